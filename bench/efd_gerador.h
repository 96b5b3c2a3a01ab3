#pragma once
// A synthetic establishment for the EFD benchmarks: company 1 / establishment 1 (the tests' common fixture, with
// March 2024 assessed) plus, at a chosen size, products with distinct references, one inventory row per product
// (the February inventory that March's file reports in block H, with its ICMS row) and block K stock rows at the end
// of March. Every row is a plain INSERT with bound parameters, all in one transaction.
#include <algorithm>
#include <cstdint>
#include <string>

#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox::bench {

struct TTamanhoEFD {
    int produtos = 100'000;
    int inventario = 100'000; // inventory rows, one per product (at most `produtos`)
    int estoqueK = 100'000;   // K200 rows (cycling over the products)
};

// The period the generated data is for.
inline ks::TDateTime InicioEFD() {
    return teste::Data(1, 3, 2024);
}

// Fills a new database (the schema is applied here) at the given size.
inline void GerarEstabelecimentoEFD(ks::TnSQLConnection& c, const TTamanhoEFD& t) {
    teste::TFixtureEFD f(c);
    f.Basico(InicioEFD());
    c.StartTransaction(1);
    try {
        f.Pessoa({.codigo = 100});
        const std::string insProduto =
            "insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA, "
            "INDICADORTIPO, CODIGONCM) values (1, :pCodigo, :pRef, :pDescr, 'UN', 0, '12345678')";
        for (int p = 1; p <= t.produtos; ++p)
            c.Executar(insProduto, {p, "P" + std::to_string(p), "PRODUTO SINTETICO " + std::to_string(p)});

        const ks::TDateTime inventario = teste::Data(1, 2, 2024);
        const std::string insInv = "insert into LCTOINV (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, MOTIVOINVENTARIO, "
                                   "CODIGOPRODUTO) values (1, 1, :pData, 1, :pProduto)";
        const std::string insProp =
            "insert into LCTOINVPROPRIEDADE (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, MOTIVOINVENTARIO, CODIGOPRODUTO, "
            "SEQ, QUANTIDADE, PRECOUNIT, VALORIR, INDICADORPROPRIEDADE) "
            "values (1, 1, :pData, 1, :pProduto, 1, :pQtd, :pPreco, :pValor, 0)";
        const std::string insCst =
            "insert into LCTOINVCST (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, MOTIVOINVENTARIO, CODIGOPRODUTO, SEQ, "
            "CST, BASECALCULO, VALORIMPOSTO) values (1, 1, :pData, 1, :pProduto, 1, 0, :pBase, :pIcms)";
        for (int i = 0; i < std::min(t.inventario, t.produtos); ++i) {
            const int produto = 1 + i;
            const int64_t qtd = 1 + i % 97;
            const ks::Decimal preco(ks::Decimal::int128(1000 + i % 5000), 3); // 1,000 .. 5,999
            const ks::Decimal valor = (preco * ks::Decimal::FromInt(qtd)).Round(2);
            c.Executar(insInv, {inventario, produto});
            c.Executar(insProp, {inventario, produto, ks::Decimal::FromInt(qtd), preco, valor});
            c.Executar(insCst, {inventario, produto, valor, (valor * ks::Decimal(18, 2)).Round(2)});
        }

        const std::string insK200 = "insert into SPEDFISK200 (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, "
                                    "CODIGOPRODUTO, QUANTIDADE, INDICADORESTOQUE) values (1, 1, :pData, :pProduto, "
                                    ":pQtd, 0)";
        const ks::TDateTime fimMes = InicioEFD().EndOfMonth();
        for (int i = 0; i < t.estoqueK; ++i) {
            const int produto = t.produtos ? 1 + i % t.produtos : 1;
            c.Executar(insK200, {fimMes, produto, ks::Decimal(ks::Decimal::int128(10 + i % 1000), 1)});
        }
        c.Commit(1);
    } catch (...) {
        c.RollBack(1);
        throw;
    }
}

} // namespace kdox::bench
