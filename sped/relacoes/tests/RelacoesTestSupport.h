#pragma once
// A company with one establishment, two persons, two products, CFOPs (some withholding taxes), municipal services,
// NBS codes and income natures, ready for the supplier relations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/dataset/TnClientDataSet.h"
#include "spedbase/tests/EsquemaTestSupport.h"

namespace kdox::teste {

class RelacoesTeste : public EsquemaTeste {
protected:
    void Preparar() override {
        auto& c = Conn();
        c.Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'EMPRESA TESTE')");
        c.Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'MATRIZ')");
        c.Executar("INSERT INTO CFGESTABFIS (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
        c.Executar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (10, 'FORNECEDOR A')");
        c.Executar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (20, 'FORNECEDOR B')");
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, CODIGONCM) VALUES "
                   "(1, 100, 'P100', 'PARAFUSO', '73181500')");
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, CODIGONCM) VALUES "
                   "(1, 200, 'P200', 'PORCA', '73181600')");
        for (auto [cfop, descr, iss, ret] : {std::tuple{1102, "COMPRA", "0", "0"},
                                             {5102, "VENDA", "0", "0"},
                                             {1933, "SERVICO TOMADO", "1", "0"},
                                             {1949, "SERVICO RETIDO", "1", "1"}})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, DESCRCFOP, APURAISS, APURAIRRFRET) "
                       "VALUES (1, 1, :c, :d, :i, :r)",
                       {cfop, descr, iss, ret});
        // Two rows of the service list share code 01.01: only the lowest ID stands for it.
        for (auto [id, codigo, descr] : {std::tuple{5, "01.01", "ANALISE DE SISTEMAS"},
                                         {7, "01.01", "ANALISE (REPETIDO)"},
                                         {9, "17.01", "ASSESSORIA"}})
            c.Executar("INSERT INTO SERVICOMUNICIPAL (ID, TIPO, CODIGO, DESCRICAO) VALUES (:i, 0, :c, :d)",
                       {id, codigo, descr});
        c.Executar("INSERT INTO NBS (CODIGONBS, DESCRICAO) VALUES ('115011000', 'CONSULTORIA')");
        c.Executar("INSERT INTO NBS (CODIGONBS, DESCRICAO) VALUES ('125021000', 'ENGENHARIA')");
        for (auto [nat, grupo] : {std::pair{15001, 15}, {20001, 20}, {20010, 20}, {13002, 13}, {12001, 12}})
            c.Executar("INSERT INTO NATUREZARENDIMENTO (CODIGONATUREZARENDIMENTO, DESCRICAO, "
                       "CODIGOGRUPONATUREZARENDIMENTO) VALUES (:n, 'NATUREZA', :g)",
                       {nat, grupo});
    }

    // The rows of a query, each as its values' texts joined by "|" (null as ""), sorted.
    std::vector<std::string> Linhas(const std::string& sql) {
        std::vector<std::string> r;
        auto cur = Conn().Abrir(sql);
        while (cur->Proximo()) {
            std::string l;
            for (size_t i = 0; i < cur->Colunas().size(); ++i) {
                const auto v = cur->Valor(static_cast<int>(i));
                l += (i ? "|" : "") + (v.IsNull() ? std::string() : v.AsString());
            }
            r.push_back(l);
        }
        std::sort(r.begin(), r.end());
        return r;
    }

    // The grid's visible rows, each as the named fields' texts joined by "|", sorted.
    static std::vector<std::string> Grade(ks::TnClientDataSet& g, const std::vector<std::string>& campos) {
        std::vector<std::string> r;
        for (g.First(); !g.Eof(); g.Next()) {
            std::string l;
            for (size_t i = 0; i < campos.size(); ++i)
                l += (i ? "|" : "") + g.FieldByName(campos[i]).AsString();
            r.push_back(l);
        }
        std::sort(r.begin(), r.end());
        return r;
    }

    // Moves the grid to the first row whose field has that text; fails the test when none.
    static void Ir(ks::TnClientDataSet& g, const std::string& campo, const std::string& valor) {
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName(campo).AsString() == valor)
                return;
        FAIL() << "sem linha " << campo << "=" << valor;
    }
};

} // namespace kdox::teste
