// The E111 rows of PE and MT, which merge their sources in a map before writing them, and the sources some states
// add to their entries: the CIAP debits and AL's other apurações.
#include <algorithm>
#include <map>

#include "escritura/efdicmsipi/kDoxCamposBlocoE.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

using camposE::Numero;
using camposE::Texto;

// The adjustments of one routine by key, written in the order their keys first appeared; an entry keeps the data
// of its first row and adds the values of the others.
struct TMapaE111 {
    std::map<std::string, TDadoE111> dados;
    std::vector<std::string> ordem;
    // The entry of the first row of each key (operation, date, sequence), whose documents are its E113 rows.
    std::map<std::string, std::vector<ks::Variant>> entradas;

    // Whether the key was new.
    bool Somar(const std::string& chave, TDadoE111 novo) {
        const auto it = dados.find(chave);
        if (it != dados.end()) {
            it->second.Valor += novo.Valor;
            return false;
        }
        novo.Chave = static_cast<int>(dados.size()) + 1;
        dados.emplace(chave, std::move(novo));
        ordem.push_back(chave);
        return true;
    }
};

TDadoE111 Dado(const std::string& codigo, const std::string& descricao, double valor) {
    TDadoE111 d;
    d.CodigoAJuste = codigo;
    d.Descricao = descricao;
    d.Valor = valor;
    return d;
}

void DadosProcesso(TDadoE111& d, ks::TnClientDataSet& ds) {
    d.NumDoc = Texto(ds, "NUMERODOCUMENTO");
    d.NumProc = Texto(ds, "NUMEROPROCESSO");
    d.IndProc = Texto(ds, "ORIGEMPROCESSO");
    d.DescrProc = Texto(ds, "DESCRPROCESSO");
    d.ComplProc = Texto(ds, "COMPLEMENTO");
}

std::vector<ks::Variant> Entrada(ks::TnClientDataSet& ds) {
    return {ds.FieldByName("CODIGOOPERACAOFIS").Value(), ds.FieldByName("DATALCTOFIS").Value(),
            ds.FieldByName("SEQ").Value()};
}

// Writes the entries of `mapa` under their own keys, each written row with its E112 row and the E113 rows of the
// documents of its first entry.
void EscreverMapa(TkDoxDPGerarSPEDFisV1bE& m, TMapaE111& mapa, ks::TnClientDataSet& infAdic, TnValoresE110& v) {
    for (const auto& k : mapa.ordem) {
        const TDadoE111& d = mapa.dados.at(k);
        int chave = d.Chave - 1;
        m.InserirE111(chave, d.CodigoAJuste, d.Descricao, d.Valor, v);
        if (chave != d.Chave)
            continue;
        m.InserirE112(d.Chave, d.NumProc, d.IndProc, d.ComplProc, d.NumDoc, d.DescrProc);
        const auto e = mapa.entradas.find(k);
        if (e == mapa.entradas.end())
            continue;
        infAdic.SetRange(e->second, e->second);
        m.PopulaE113OutrasOperacoes(d.Chave, infAdic);
        infAdic.CancelRange();
    }
}

} // namespace

void TkDoxDPGerarSPEDFisV1bE::PopulaE113DaEntrada(int chave, ks::TnClientDataSet& infAdic, ks::TnClientDataSet& ds) {
    const auto entrada = Entrada(ds);
    infAdic.SetRange(entrada, entrada);
    ks::TAoSair cancelar([&] { infAdic.CancelRange(); });
    PopulaE113OutrasOperacoes(chave, infAdic);
}

void TkDoxDPGerarSPEDFisV1bE::InserirE111CIAP(int& chave, int32_t operacao, bool soPositivos, TnValoresE110& v) {
    auto ciap = CarregarDadosCIAPE111(operacao);
    if (!ciap)
        return;
    ks::TAoSair liberar([&] { DestruirSQL(ciap); });
    for (ciap->First(); !ciap->Eof(); ciap->Next()) {
        const double valor = Numero(*ciap, "VALORTOTAL");
        if (!soPositivos || valor > 0)
            InserirE111(chave, Texto(*ciap, "CODIGOAJUSTE"), Texto(*ciap, "DESCROPERACAOFIS"), valor, v);
    }
}

void TkDoxDPGerarSPEDFisV1bE::InserirE111ALOutrasApuracoes(int& chave, TnValoresE110& v) {
    PercorrerE111(Repo::GetSQLE111ALOutrasApuracoes(), RetornaParansEmpresaEstabDataIniFim(),
                  [&](ks::TnClientDataSet& ds) {
                      const double valor = Numero(ds, "VALOROUTRA");
                      if (valor > 0)
                          InserirE111(chave, contexto_.UF + "059999", "", valor, v);
                  });
}

std::string TkDoxDPGerarSPEDFisV1bE::GerarCodigoAjusteProdepe(const std::string& codigo, const std::string& apuracao) {
    const std::string a = ks::Trim(apuracao);
    if (a.empty() || a.size() > 2 || ks::Trim(codigo).empty() || codigo.size() < 6)
        return codigo;
    return codigo.substr(0, 4) + ks::PreencherEsquerda(a, 2, '0') + codigo.substr(6);
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111PE(TnValoresE110& v) {
    const std::string& uf = contexto_.UF;
    const auto params = RetornaParansEmpresaEstabDataIniFim();
    TMapaE111 mapa;
    // The other apurações, each a row of its own.
    PercorrerE111(Repo::GetSQLE111PEOutrasApuracoes(), params, [&](ks::TnClientDataSet& ds) {
        const double valor = Numero(ds, "VALOROUTRA");
        if (!(valor > 0))
            return;
        const std::string codigo = Texto(ds, "CODIGOAJUSTE");
        mapa.Somar(Texto(ds, "CODIGOOPERACAOFIS") + uf + codigo + Texto(ds, "SEQ"),
                   Dado(uf + codigo, Texto(ds, "DESCROPERACAOFIS") + "(" + Texto(ds, "OBSERVACAOOUTRA") + ")", valor));
    });
    // The other operations, merged per code, sequence and date; PRODEPE beneficiaries code them by apuração.
    const ks::Variant prodepe = ks::PegarValorCampo(
        GetSession().Conexao(), "OPCAOICMSPE", "BENEFPRODEPE",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAOPCAO <= :pData order by DATAOPCAO "
        "desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial())});
    const bool comProdepe = prodepe.AsIntegerDef(0) == 1;
    PercorrerE111(Repo::GetSQLOutraOpeICMS(contexto_, {}, false), params, [&](ks::TnClientDataSet& ds) {
        std::string codigo = Texto(ds, "CODIGOAJUSTE");
        if (comProdepe)
            codigo = GerarCodigoAjusteProdepe(codigo, Texto(ds, "CODIGOAPURACAO"));
        const std::string chave = Texto(ds, "CODIGOAJUSTE") + "|" + Texto(ds, "SEQ") + "|" +
                                  ds.FieldByName("DATALCTOFIS").AsDateTime().Format("yyyy-mm-dd");
        TDadoE111 d = Dado(codigo, Texto(ds, "DESCROPERACAOFIS") + "(" + Texto(ds, "OBSERVOUTRAOPERACAOFIS") + ")",
                           Numero(ds, "VALOROUTRAOPERACAOFIS"));
        if (!ks::Trim(Texto(ds, "NUMERODOCUMENTO") + Texto(ds, "NUMEROPROCESSO") + Texto(ds, "DESCRPROCESSO") +
                      Texto(ds, "COMPLEMENTO"))
                 .empty())
            DadosProcesso(d, ds);
        if (mapa.Somar(chave, std::move(d)))
            mapa.entradas[chave] = Entrada(ds);
    });
    // The complements of PE's adjustment operations, per code.
    const int32_t complementares[] = {35095, 35100, 35105, 35160, 35250};
    PercorrerE111(Repo::GetSQLComplementaresComCodigoAjuste(contexto_, complementares, 2), params,
                  [&](ks::TnClientDataSet& ds) {
                      const std::string codigo = uf + Texto(ds, "CODIGOAJUSTE");
                      mapa.Somar(codigo, Dado(codigo, "", Numero(ds, "VALOR")));
                  });
    if (auto ciap = CarregarDadosCIAPE111(35085)) {
        ks::TAoSair liberar([&] { DestruirSQL(ciap); });
        for (ciap->First(); !ciap->Eof(); ciap->Next()) {
            const std::string codigo = Texto(*ciap, "CODIGOAJUSTE");
            mapa.Somar(codigo, Dado(codigo, Texto(*ciap, "DESCROPERACAOFIS"), Numero(*ciap, "VALORTOTAL")));
        }
    }
    auto infAdic = CarregarDadosE113Estado();
    ks::TAoSair liberar([&] {
        infAdic->CancelRange();
        DestruirSQL(infAdic);
    });
    infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
    EscreverMapa(*this, mapa, *infAdic, v);
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111MT(TnValoresE110& v) {
    const std::string& uf = contexto_.UF;
    const auto params = RetornaParansEmpresaEstabDataIniFim();
    TMapaE111 mapa;
    // The complementary debits, per code and description; the DIFAL of use and consumption goods (1600) booked
    // under the ICMS tax is MT009999.
    const auto impostos = ImpostosEstado(uf);
    const bool difalNoICMS = impostos.codigoDIFA != 0 && impostos.codigoDIFA == impostos.codigo;
    PercorrerE111(Repo::GetSQLE111MTOutrosDebitos(), params, [&](ks::TnClientDataSet& ds) {
        const std::string codigo = ds.FieldByName("CODIGOOPERACAOFIS").AsInteger() == 1600 && difalNoICMS
                                       ? uf + "009999"
                                       : Texto(ds, "CODIGOAJUSTE");
        std::string descricao;
        for (const char* campo : {"CODIGOOBS", "DESCROBS", "COMPLOBS"}) {
            const std::string t = ks::Trim(Texto(ds, campo));
            if (!t.empty())
                descricao += (descricao.empty() ? "" : " ") + t;
        }
        if (descricao.empty())
            descricao = Texto(ds, "DESCROPERACAOFIS");
        mapa.Somar(codigo + descricao, Dado(codigo, descricao, Numero(ds, "VALORTOTAL")));
    });
    // The other operations by SPED operation, per code; all the entries of a code give its E113 rows.
    auto outras = ExecutarSQL(Repo::GetSQLOutraOpeICMS(contexto_, {}, true), params);
    auto infAdic = CarregarDadosE113Estado();
    ks::TAoSair liberar([&] {
        DestruirSQL(outras);
        infAdic->CancelRange();
        DestruirSQL(infAdic);
    });
    for (outras->First(); !outras->Eof(); outras->Next()) {
        TDadoE111 d = Dado(Texto(*outras, "CODIGOAJUSTE"), Texto(*outras, "OBSERVOUTRAOPERACAOFIS"),
                           Numero(*outras, "VALOROUTRAOPERACAOFIS"));
        DadosProcesso(d, *outras);
        mapa.Somar(d.CodigoAJuste, std::move(d));
    }
    if (auto ciap = CarregarDadosCIAPE111(29557)) {
        ks::TAoSair devolver([&] { DestruirSQL(ciap); });
        for (ciap->First(); !ciap->Eof(); ciap->Next()) {
            const std::string codigo = Texto(*ciap, "CODIGOAJUSTE");
            mapa.Somar(codigo, Dado(codigo, Texto(*ciap, "DESCROPERACAOFIS"), Numero(*ciap, "VALORTOTAL")));
        }
    }
    // The PRODEIC and FETHAB totals are written at once, before the merged rows, on the same counter.
    int chave = 1;
    static constexpr int32_t prodeic[] = {29762, 34391, 29765, 29768};
    PercorrerE111(Repo::GetSQLE111TotalICMS(contexto_, prodeic), params, [&](ks::TnClientDataSet& ds) {
        InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), Texto(ds, "DESCROPERACAOFIS"), Numero(ds, "VALORTOTAL"), v);
    });
    infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
    outras->SetIndexFieldNames("CODIGOAJUSTE");
    for (const auto& k : mapa.ordem) {
        const TDadoE111& d = mapa.dados.at(k);
        const int antes = chave;
        InserirE111(chave, d.CodigoAJuste, d.Descricao, d.Valor, v);
        if (chave == antes)
            continue;
        InserirE112(chave, d.NumProc, d.IndProc, d.ComplProc, d.NumDoc, d.DescrProc);
        outras->SetRange({ks::Variant(d.CodigoAJuste)}, {ks::Variant(d.CodigoAJuste)});
        for (outras->First(); !outras->Eof(); outras->Next()) {
            PopulaE113DaEntrada(chave, *infAdic, *outras);
        }
        outras->CancelRange();
    }
}

} // namespace kdox

namespace kdox {

int32_t TkDoxDPGerarSPEDFisV1bE::OperacaoIncentivoGO() {
    auto& conn = GetSession().Conexao();
    const ks::Variant incentivo = ks::PegarValorCampo(
        conn, "OPCAOICMSGO", "INCENTIVOSFISCAIS",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAICMSGO <= :pData order by "
        "DATAICMSGO desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial())});
    switch (incentivo.AsIntegerDef(0)) {
    case 1:
        return 40716;
    case 2:
        return static_cast<int32_t>(
            ks::PegarValorCampo(conn, "CFGFOMENTARPRODUZIR", "CODOPERACAOFISICMSINCENTIVO",
                                "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAINI <= "
                                ":pInicio and DATAFIN >= :pFim",
                                {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()),
                                 ks::Variant(GetDataInicial()), ks::Variant(GetDataFinal())})
                .AsIntegerDef(0));
    default:
        return 0;
    }
}

} // namespace kdox
