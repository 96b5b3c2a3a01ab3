#pragma once
// A synthetic establishment for the EFD benchmarks: company 1 / establishment 1 (the tests' common fixture, with
// March 2024 assessed) plus, at a chosen size, products with distinct references, one inventory row per product
// (the February inventory that March's file reports in block H, with its ICMS row) and block K stock rows at the end
// of March, and goods documents of March (block C): purchases and sales of model 55 NF-e, alternating, spread over the
// month's days, each with its items and one ICMS row per CFOP; on request (for EFD Contribuições) each item also gets
// its PIS/COFINS row (exits taxed, CST 01; entries with credit, CST 50) and the products their unit's name; and the
// month's ICMS apuração of SP (block E): the debit and credit totals of those documents, one adjustment of other
// debits per day and the ICMS to pay as a state debit. Every row is a plain INSERT with bound parameters, all in one
// transaction.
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
    int documentos = 100'000; // fiscal entries of goods, half incoming and half outgoing
    int itensPorDocumento = 3;
    bool pisCofins = false; // one PIS/COFINS row per item, and the unit's name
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

        f.Cfop(1102, "Compra para comercialização");
        f.Cfop(5102, "Venda de mercadoria adquirida");
        const std::string insLcto[2] = {
            "insert into LCTOFISENT (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, DATALCTOFIS, CODIGOPESSOA, "
            "CDMODELO, ESPECIENF, SERIENF, NUMERONF, CHAVENFEENT, DATAEMISSAO, DATAENTRADA, VALORCONTABIL, "
            "EMITENTENF, CDSITUACAO, CANCELADA, MODALIDADEFRETE) values (1, 1, :pChave, :pData, 100, '55', 'NFE', "
            "'1', :pNumero, :pChaveNfe, :pData, :pData, :pValor, 'T', 0, '0', '1')",
            "insert into LCTOFISSAI (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, DATALCTOFIS, CODIGOPESSOA, "
            "CDMODELO, ESPECIENF, SERIENF, NUMERONF, CHAVENFESAI, DATAEMISSAO, VALORCONTABIL, EMITENTENF, "
            "CDSITUACAO, CANCELADA, MODALIDADEFRETE) values (1, 1, :pChave, :pData, 100, '55', 'NFE', '1', "
            ":pNumero, :pChaveNfe, :pData, :pValor, 'T', 0, '0', '0')"};
        const std::string insItem[2] = {
            "insert into LCTOFISENTPRODUTO (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, SEQ, DATALCTOFIS, "
            "CODIGOPRODUTO, QUANTIDADE, UNIDADEMEDIDA, VALORUNITARIO, VALORTOTAL, CODIGOSITUACAOTRIBUT, CODIGOCFOP, "
            "INDMOV, BASECALCULOICMS, ALIQICMS, VALORICMS) values (1, 1, :pChave, :pSeq, :pData, :pProduto, :pQtd, "
            "'UN', :pUnit, :pTotal, 0, 1102, '0', :pTotal, 18, :pIcms)",
            "insert into LCTOFISSAIPRODUTO (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, SEQ, DATALCTOFIS, "
            "CODIGOPRODUTO, QUANTIDADE, UNIDADEMEDIDA, VALORUNITARIO, VALORTOTAL, CODIGOSITUACAOTRIBUT, CODIGOCFOP, "
            "INDMOV, BASECALCULOICMS, ALIQICMS, VALORICMS) values (1, 1, :pChave, :pSeq, :pData, :pProduto, :pQtd, "
            "'UN', :pUnit, :pTotal, 0, 5102, '0', :pTotal, 18, :pIcms)"};
        const std::string insCfop[2] = {
            "insert into LCTOFISENTCFOP (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, CODIGOCFOP, TIPOIMPOSTO, "
            "ALIQIMPOSTO, DATALCTOFIS, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO) values (1, 1, "
            ":pChave, 1102, 1, 18, :pData, :pValor, :pValor, :pIcms)",
            "insert into LCTOFISSAICFOP (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, CODIGOCFOP, TIPOIMPOSTO, "
            "ALIQIMPOSTO, DATALCTOFIS, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO) values (1, 1, "
            ":pChave, 5102, 1, 18, :pData, :pValor, :pValor, :pIcms)"};
        const std::string insPisCofins[2] = {
            "insert into LCTOFISENTPISCOFINS (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, SEQ, CODIGOPRODUTO, "
            "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS, BASECALCULOPISCOFINS, ALIQPIS, ALIQCOFINS, VALORPIS, VALORCOFINS, "
            "QUANTIDADE) values (1, 1, :pChave, :pSeq, :pProduto, '50', '50', :pBase, 1.65, 7.6, :pPis, :pCofins, "
            ":pQtd)",
            "insert into LCTOFISSAIPISCOFINS (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, SEQ, CODIGOPRODUTO, "
            "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS, BASECALCULOPISCOFINS, ALIQPIS, ALIQCOFINS, VALORPIS, VALORCOFINS, "
            "QUANTIDADE) values (1, 1, :pChave, :pSeq, :pProduto, '01', '01', :pBase, 1.65, 7.6, :pPis, :pCofins, "
            ":pQtd)"};
        if (t.pisCofins)
            c.Executar("insert into UNIDMEDIDANOME (CODIGOEMPRESA, CODIGOUN, NOMEUN) values (1, 'UN', 'UNIDADE')");
        const ks::Decimal aliquotaPis(165, 4), aliquotaCofins(760, 4);
        const ks::Decimal aliquota(18, 2);
        const int dias = InicioEFD().EndOfMonth().Day();
        ks::Decimal icmsLado[2]; // entries, exits
        for (int d = 0; d < t.documentos; ++d) {
            const int lado = d % 2;
            const int64_t chave = 1 + d;
            const ks::TDateTime data =
                InicioEFD().IncDay(static_cast<int>(static_cast<int64_t>(d) * dias / std::max(1, t.documentos)));
            ks::Decimal valor, icms;
            for (int i = 1; i <= t.itensPorDocumento; ++i) {
                const int produto = t.produtos ? 1 + (d * t.itensPorDocumento + i) % t.produtos : 1;
                const ks::Decimal qtd = ks::Decimal::FromInt(1 + (d + i) % 9);
                const ks::Decimal unit(ks::Decimal::int128(100 + (d * 7 + i) % 9900), 2);
                const ks::Decimal total = (qtd * unit).Round(2);
                const ks::Decimal imposto = (total * aliquota).Round(2);
                c.Executar(insItem[lado], {chave, i, data, produto, qtd, unit, total, imposto});
                if (t.pisCofins)
                    c.Executar(insPisCofins[lado], {chave, i, produto, total, (total * aliquotaPis).Round(2),
                                                    (total * aliquotaCofins).Round(2), qtd});
                valor = valor + total;
                icms = icms + imposto;
            }
            // A key of the usual shape: state 35, March 2024, the supplier's CNPJ, model 55, series 1, the number.
            const std::string numero = std::to_string(chave);
            const std::string chaveNfe = "352403" + std::string("44555666000181") + "55001" +
                                         std::string(9 - std::min<size_t>(9, numero.size()), '0') + numero + "1" +
                                         "00000000" + "0";
            c.Executar(insLcto[lado], {chave, data, chave, chaveNfe, valor});
            c.Executar(insCfop[lado], {chave, data, valor, icms});
            icmsLado[lado] = icmsLado[lado] + icms;
        }

        // The ICMS apuração: totals of debits (17005) and credits (17025), an adjustment of other debits per day
        // (E111) and the balance to pay as the state debit of the SP apuração (E116).
        const ks::TDateTime fim = InicioEFD().EndOfMonth();
        c.Executar("insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS) values (17005, 'Debitos'), "
                   "(17025, 'Creditos'), (49610, 'Outros debitos')");
        c.Executar("insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SIGLAESTADO, TIPOAJUSTE, DATAINICIAL, "
                   "DATAFINAL, CODIGOAJUSTE) values (49610, 'SP', 2, :pInicio, :pFim, '000799')",
                   {teste::Data(1, 1, 2009), teste::Data(31, 12, 2099)});
        const std::string insTotal = "insert into TOTALICMS (CODIGOEMPRESA, CODIGOESTAB, DATATOTAL, "
                                     "CODIGOOPERACAOFIS, SEQ, VALORTOTAL) values (1, 1, :pData, :pOperacao, 1, "
                                     ":pValor)";
        c.Executar(insTotal, {fim, 17005, icmsLado[1]});
        c.Executar(insTotal, {fim, 17025, icmsLado[0]});
        const ks::Decimal ajuste = ks::Decimal::FromInt(200);
        ks::Decimal saldo = icmsLado[1] - icmsLado[0];
        for (int dia = 0; dia < dias; ++dia) {
            c.Executar("insert into OUTRAOPERACAOICMS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, SEQ, "
                       "CODIGOOPERACAOFIS, CODIGOOPERACAOFISSPED, OBSERVOUTRAOPERACAOFIS, VALOROUTRAOPERACAOFIS) "
                       "values (1, 1, :pData, :pSeq, 49610, 49610, :pObs, :pValor)",
                       {InicioEFD().IncDay(dia), 1 + dia, "Ajuste do dia " + std::to_string(1 + dia), ajuste});
            saldo = saldo + ajuste;
        }
        if (saldo > ks::Decimal::FromInt(0))
            c.Executar("insert into DEBITOESTADUAL (CODIGOEMPRESA, CODIGOESTAB, DATALCTOCTR, SEQ, CODIGOIMPOSTO, "
                       "VARIACAOIMPOSTO, VALORDEBITO, DATAVENCIMENTO, CHAVEORIGEM) values (1, 1, :pData, 1, 46, 2, "
                       ":pValor, :pVencimento, 'FI-ICMSSP')",
                       {fim, saldo, teste::Data(20, 4, 2024)});
        c.Commit(1);
    } catch (...) {
        c.RollBack(1);
        throw;
    }
}

} // namespace kdox::bench
