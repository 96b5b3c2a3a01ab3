#pragma once
// Test support of the E300-E316 generator: a fresh database with the schema, builders of the DIFAL/FCP apuração
// rows (totals, other operations, their documents, registrations in other states, tax options), a run of the block
// E module's step for one state and month, and the lines the writer makes of the six registers.
//
//   Total("TOTALDIFALFCP", "BA", 100005, 100, Data(1, 3, 2024));
//   auto linhas = Gerar("SP", Data(1, 3, 2024));
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxSPEDFisV1bE300.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace kdox::teste {

template <class T> ks::Variant OuNuloE300(const std::optional<T>& v) {
    return v ? ks::Variant(*v) : ks::Variant();
}

// One other operation of the new apuração (OUTRAOPERACAODIFALFCP).
struct TOutraOpeDifal {
    int operacao = 100110;
    ks::TDateTime data = Data(10, 3, 2024);
    int seq = 1;
    std::string uf = "BA";
    std::optional<std::string> sped{};
    double valor = 0;
    std::optional<std::string> numDoc{}, numProc{}, origem{}, descr{}, complemento{};
};

class E300Teste : public BlocoEFDTeste {
protected:
    // The schema alone: the generator reads no master data.
    void PrepararDados(TFixtureEFD& f) override { f.Esquema(); }
    void Registrar(ks::TClassRegistry&) override {}

    // The new apuração from `desde` on, the earlier one from 2016 until then.
    void NovaApuracaoDesde(ks::TDateTime desde) {
        Conn().Executar("delete from CFGAPURACAODIFALFCP");
        InserirLinha(Conn(), "CFGAPURACAODIFALFCP", {{"DATAINICIAL", Data(1, 1, 2016)}, {"NOVAAPURACAO", 0}});
        InserirLinha(Conn(), "CFGAPURACAODIFALFCP", {{"DATAINICIAL", desde}, {"NOVAAPURACAO", 1}});
    }

    // A totals row of the month starting on `inicio` ("TOTALDIFALFCP" or "TOTALSUBTRIBUT").
    void Total(const std::string& tabela, const std::string& uf, int operacao, double valor, ks::TDateTime inicio) {
        InserirLinha(Conn(), tabela,
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"DATAINICIAL", inicio},
                      {"DATAFINAL", inicio.EndOfMonth()},
                      {"SIGLAESTADO", uf},
                      {"CODIGOOPERACAOFIS", operacao},
                      {"VALORTOTAL", Num(valor)}});
    }

    // The establishment's registration in state `uf`.
    void Inscricao(const std::string& uf, std::optional<std::string> ie = "123",
                   std::optional<int> receitaDifal = std::nullopt, std::optional<int> receitaFcp = std::nullopt,
                   std::optional<int> dia = std::nullopt) {
        InserirLinha(Conn(), "SUBTRIBUTINSCRESTAD",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"SIGLAESTADO", uf},
                      {"INSCRESTAD", OuNuloE300(ie)},
                      {"CODIGORECEITADIFAL", OuNuloE300(receitaDifal)},
                      {"CODIGORECEITADIFALFCP", OuNuloE300(receitaFcp)},
                      {"DIAVENCIMENTODIFAL", OuNuloE300(dia)}});
    }

    void Imposto(int codigo, int variacao, const std::string& grupo, std::optional<std::string> codigoArquivo = {},
                 std::optional<int> diaVencimento = {}) {
        InserirLinha(Conn(), "IMPOSTO",
                     {{"CODIGOIMPOSTO", codigo},
                      {"VARIACAOIMPOSTO", variacao},
                      {"CODIGOGRUPOIMPOSTO", grupo},
                      {"CODIGOIMPOSTODCTF", OuNuloE300(codigoArquivo)},
                      {"DIAVENCIMENTO", OuNuloE300(diaVencimento)}});
    }

    // The ICMS options of the own state (common table) from `data` on.
    void OpcaoICMS(ks::TDateTime data, int difal, int varDifal, int fcp, int varFcp, const std::string& apura = "1") {
        InserirLinha(Conn(), "OPCAOICMSOUTROS",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"DATAICMSOUTROS", data},
                      {"APURAICMSOUTROS", apura},
                      {"CODIGOIMPOSTODIFAL", difal},
                      {"VARIACAOIMPOSTODIFAL", varDifal},
                      {"CODIGOIMPOSTOFCP", fcp},
                      {"VARIACAOIMPOSTOFCP", varFcp}});
    }

    void OperacaoFis(int operacao, const std::string& descricao) {
        InserirLinha(Conn(), "OPERACAOFIS", {{"CODIGOOPERACAOFIS", operacao}, {"DESCROPERACAOFIS", descricao}});
    }

    // An E311 adjustment code of `operacao` for the states `ufs`, valid through 2030.
    void Ajuste(int operacao, const std::string& ufs, const std::string& codigo,
                ks::TDateTime inicio = Data(1, 1, 2016)) {
        InserirLinha(Conn(), "OPERACAOFISAJUSTE",
                     {{"CODIGOOPERACAOFIS", operacao},
                      {"TIPOAJUSTE", 11},
                      {"DATAINICIAL", inicio},
                      {"DATAFINAL", Data(31, 12, 2030)},
                      {"SIGLAESTADO", ufs},
                      {"CODIGOAJUSTE", codigo}});
    }

    void OutraOpe(const TOutraOpeDifal& o) {
        InserirLinha(Conn(), "OUTRAOPERACAODIFALFCP",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CODIGOOPERACAOFIS", o.operacao},
                      {"DATALCTOFIS", o.data},
                      {"SEQ", o.seq},
                      {"SIGLAESTADO", o.uf},
                      {"CODIGOOPERACAOFISSPED", OuNuloE300(o.sped)},
                      {"VALOROUTRAOPERACAODIFALFCP", Num(o.valor)},
                      {"NUMERODOCUMENTO", OuNuloE300(o.numDoc)},
                      {"NUMEROPROCESSO", OuNuloE300(o.numProc)},
                      {"ORIGEMPROCESSO", OuNuloE300(o.origem)},
                      {"DESCRPROCESSO", OuNuloE300(o.descr)},
                      {"COMPLEMENTO", OuNuloE300(o.complemento)}});
    }

    void OutraOpeST(int operacao, ks::TDateTime data, int seq, const std::string& uf, double valor,
                    const std::string& obs = "", std::optional<std::string> sped = {}) {
        InserirLinha(Conn(), "OUTRAOPERACAOSUBTRIBUT",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CODIGOOPERACAOFIS", operacao},
                      {"DATALCTOFIS", data},
                      {"SEQ", seq},
                      {"SIGLAESTADO", uf},
                      {"CODIGOOPERACAOFISSPED", OuNuloE300(sped)},
                      {"OBSERVOUTRAOPERACAOFIS", obs},
                      {"VALOROUTRAOPERACAOFIS", Num(valor)}});
    }

    // An output with its DIFAL and FCP for destination `uf`.
    void SaidaDifal(int64_t chave, ks::TDateTime data, const std::string& uf, double difal, double fcp) {
        InserirLinha(Conn(), "LCTOFISSAI",
                     {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", chave}, {"DATALCTOFIS", data}});
        InserirLinha(Conn(), "LCTOFISSAIDIFAL",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISSAI", chave},
                      {"SEQ", 1},
                      {"DATALCTOFIS", data},
                      {"SIGLAESTADODEST", uf},
                      {"VLRICMSINTUFDEST", Num(difal)},
                      {"VLRICMSFCPUFDEST", Num(fcp)}});
    }

    // Runs the block E step for state `uf` and the month starting on `inicio` (layout of that date unless given).
    TDatasetsE300 Rodar(const std::string& uf, ks::TDateTime inicio, int32_t versao = 0) {
        if (versao == 0)
            versao = VersaoSPEDPorData(inicio);
        TDatasetsE300 ds = CriarDatasetsE300(versao);
        PopularCdsE300(Conn(), uf, TParamsE300::Create(1, 1, inicio, inicio.EndOfMonth(), versao), ds);
        return ds;
    }

    // The lines the writer writes of the six registers.
    std::vector<std::string> Linhas(const TDatasetsE300& ds, ks::TDateTime inicio) {
        TDatasetsEFD datasets;
        for (const auto& d : {ds.E300, ds.E310, ds.E311, ds.E312, ds.E313, ds.E316})
            datasets.Definir(d->Name(), d);
        TParametrosGravadorSPEDFis p;
        p.codigoEmpresa = 1;
        p.codigoEstab = 1;
        p.dataInicial = inicio;
        p.dataFinal = inicio.EndOfMonth();
        std::vector<std::string> r;
        for (const auto& l : LinhasGravadas(S(), datasets, std::move(p)))
            if (l.rfind("|E3", 0) == 0)
                r.push_back(l);
        return r;
    }

    std::vector<std::string> Gerar(const std::string& uf, ks::TDateTime inicio, int32_t versao = 0) {
        return Linhas(Rodar(uf, inicio, versao), inicio);
    }

    // The value of `campo` of the E310 row of `uf` as the line would show it, sign kept ("-3"); "?" without row.
    static std::string ValorE310(const TDatasetsE300& ds, const std::string& uf, const std::string& campo) {
        if (!ds.E310->FindKey({ks::Variant(uf)}))
            return "?";
        const auto& f = ds.E310->FieldByName(campo);
        return f.IsNull() ? "" : f.AsDecimal().ToString();
    }
};

} // namespace kdox::teste
