// The E110 and E111 routines of the states whose apuração reads sources of their own besides the totals: RJ (its
// complements and FOT), MG and RN (complements of entries and exits by field), SC (totals by regime, complements by
// adjustment type).
#include <algorithm>
#include <map>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "escritura/efdicmsipi/kDoxFaixaOperacoes.h"
#include "shell/controls/ControleICMSDF.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;
using V = TnValoresE110;

using operacoes::Faixa;
using operacoes::Juntar;

struct TTotaisEstado {
    const char* uf;
    std::vector<int32_t> debitos, creditos, saldoAnterior;
};

const TTotaisEstado& TotaisDoEstado(const std::string& uf) {
    static const TTotaisEstado totais[] = {
        {"RJ", {31750}, {31754}, {31758}},
        {"MG", {23265}, {23235}, {23230}},
        {"RN", {19210}, {19230}, {19250}},
    };
    return *std::find_if(std::begin(totais), std::end(totais), [&](const auto& t) { return uf == t.uf; });
}

// The FOT of RJ is reported as an adjustment of its own up to the period that starts in March 2026.
const ks::TDateTime kFimFOTRJ = ks::TDateTime::EncodeDate(2026, 3, 31);

std::string Texto(ks::TnClientDataSet& ds, const char* campo) {
    const ks::TField& f = ds.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
}

double Numero(ks::TnClientDataSet& ds, const char* campo) {
    const ks::TField& f = ds.FieldByName(campo);
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// The E111 row of the current other operation of `ds` when its value is above 0, with its E112 row when the state
// writes one for it (`comE112`) and the E113 rows of its documents in `infAdic` when given; `numDA` names the
// column of its document number.
void InserirOutraOperacao(TkDoxDPGerarSPEDFisV1bE& m, int& chave, ks::TnClientDataSet& ds, TnValoresE110& v,
                          bool comE112, const char* numDA = "NUMERODOCUMENTO", ks::TnClientDataSet* infAdic = nullptr) {
    const double valor = Numero(ds, "VALOROUTRAOPERACAOFIS");
    if (!(valor > 0))
        return;
    const int antes = chave;
    m.InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), Texto(ds, "OBSERVOUTRAOPERACAOFIS"), valor, v);
    if (chave == antes)
        return;
    if (comE112)
        m.InserirE112(chave, Texto(ds, "NUMEROPROCESSO"), Texto(ds, "ORIGEMPROCESSO"), Texto(ds, "COMPLEMENTO"),
                      Texto(ds, numDA), Texto(ds, "DESCRPROCESSO"));
    if (infAdic)
        m.GerarE113(chave, *infAdic, ds);
}

} // namespace

bool TkDoxDPGerarSPEDFisV1bE::PopularCdsE110EstadoProprio() {
    const std::string& uf = contexto_.UF;
    if (uf == "SC") {
        PopularCdsE110SC();
        return true;
    }
    if (uf == "MT" || uf == "SE") {
        PopularCdsE110MTSE();
        return true;
    }
    if (uf != "RJ" && uf != "MG" && uf != "RN")
        return false;
    TnValoresE110 v;
    IniciarValoresE110(v);
    auto totais = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(totais); });
    const auto& codigos = TotaisDoEstado(uf);
    std::vector<TCampoOperacoes> tabela = {{codigos.debitos, &V::ValorTotDebitos},
                                           {codigos.creditos, &V::ValorTotCreditos},
                                           {codigos.saldoAnterior, &V::ValorSaldoCredorAnterior}};
    if (uf == "RJ") {
        tabela.push_back({{31015, 31120, 31121, 36905, 7463635}, &V::ValorAjusteDebitos});
        tabela.push_back({Juntar({Faixa(31265, 31269),
                                  {31305, 31306, 31307, 31309, 31310, 31882},
                                  Faixa(31885, 31887),
                                  {32530, 32535, 36621, 36900, 75047, 75048}}),
                          &V::ValorAjusteCreditos});
        tabela.push_back({Juntar({{31628}, Faixa(31946, 31948), {36890, 36895}}), &V::ValorDebitoEspecifico});
    }
    CarregarPorOperacao(*totais, "VALORTOTAL", tabela, v);

    if (uf == "RJ") {
        CarregarComplementaresRJ(v);
        PopulaE111RJ(v);
        InserirFOTRJ(*totais, v);
    } else {
        SomarComplementaresPorCampo(v);
        if (uf == "MG") {
            PopulaE111MG(v);
            // The CIAP debits, every row, after the highest key of the run.
            int chave = MaiorChaveE111();
            InserirE111CIAP(chave, 28105, false, v);
        } else {
            PopulaE111PorEntrada(v);
        }
    }
    CalcularValoresE110(v);
    AdicionarE110(v);
    PopulaE115Estado();
    PopulaE116DebitoEstadual();
    return true;
}

void TkDoxDPGerarSPEDFisV1bE::CarregarComplementaresRJ(TnValoresE110& v) {
    static const std::vector<TCampoOperacoes> tabela = {
        {Juntar({{31600, 31601, 31607, 31629}, Faixa(31925, 31970)}), &V::ValorDebitoEspecifico},
        {Juntar({Faixa(31900, 31910), {79550}}), &V::ValorAjusteCreditos},
        {Juntar({Faixa(31915, 31920), Faixa(75050, 75052), {79555, 79561}}), &V::ValorAjusteDebitos},
    };
    auto ds = ExecutarSQL(Repo::GetSQLE110RJComplementares(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    CarregarPorOperacao(*ds, "VALORCOMPL", tabela, v);
}

void TkDoxDPGerarSPEDFisV1bE::SomarComplementaresPorCampo(TnValoresE110& v) {
    // Entries and exits add alike: one query over both sides gives the sums of the two tables.
    static const std::vector<TCampoOperacoes> mg = {
        {{28225, 28226, 28227, 28230, 28235, 28240, 28244, 28247, 28248, 28249, 28459, 28461, 28462, 28570, 28581,
          7463630},
         &V::ValorAjusteDebitos},
        {Juntar({{28146, 28147, 28148, 28149},
                 Faixa(28150, 28215, 5),
                 {28198, 28201, 28202, 28206, 28207, 28218, 28456, 28457, 28458, 28560, 28565, 28578, 28579, 28580,
                  28610}}),
         &V::ValorAjusteCreditos},
        {Juntar({{28084}, Faixa(28250, 28325, 5), {28251, 28252, 28253, 28254, 28256, 28257, 28258}}),
         &V::ValorDebitoEspecifico},
        {{28415}, &V::ValorTotalDeducao},
    };
    static const std::vector<TCampoOperacoes> rn = {
        {Juntar({Faixa(20050, 20120, 5), Faixa(20482, 20487)}), &V::ValorAjusteDebitos},
        {Juntar({Faixa(20000, 20035, 5), {20481, 21236, 21237, 21238}}), &V::ValorAjusteCreditos},
        {Juntar({{20130, 20135, 20140}, Faixa(20150, 20195, 5), {20210, 20455}}), &V::ValorDebitoEspecifico},
    };
    const auto& tabela = contexto_.UF == "MG" ? mg : rn;
    std::vector<int32_t> operacoes;
    for (const auto& c : tabela)
        operacoes.insert(operacoes.end(), c.operacoes.begin(), c.operacoes.end());
    auto ds = ExecutarSQL(Repo::GetSQLComplementares(operacoes), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    CarregarPorOperacao(*ds, "VALORCOMPL", tabela, v);
}

void TkDoxDPGerarSPEDFisV1bE::InserirFOTRJ(ks::TnClientDataSet& totais, TnValoresE110& v) {
    for (totais.First(); !totais.Eof(); totais.Next()) {
        if (totais.FieldByName("CODIGOOPERACAOFIS").AsInteger() != 79549)
            continue;
        const double valor = Numero(totais, "VALORTOTAL");
        // A FOT of 0 or less is reported in E115; from April 2026 a positive one is no adjustment any more.
        if (valor > 0 && GetDataInicial() <= kFimFOTRJ) {
            int chave = MaiorChaveE111();
            InserirE111(chave, "RJ050019", "FOT a Recolher " + GetDataInicial().Format("mm/yyyy"), valor, v);
        } else if (!(valor > 0)) {
            GerarRegistroRJ000005E115();
        }
        return;
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111RJ(TnValoresE110& v) {
    const bool comFOTPropria = GetDataInicial() <= kFimFOTRJ;
    int chave = 1;
    auto ds = ExecutarSQL(Repo::GetSQLOutraOpeICMS(contexto_, {}, true), RetornaParansEmpresaEstabDataIniFim());
    auto infAdic = CarregarDadosE113Estado();
    ks::TAoSair liberar([&] {
        DestruirSQL(ds);
        infAdic->CancelRange();
        DestruirSQL(infAdic);
    });
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const std::string codigo = Texto(*ds, "CODIGOAJUSTE");
        // Up to March 2026 the FOT comes from the totals, never from an entry, and only the entries of SPED
        // operation 36522 list their documents.
        if (comFOTPropria && codigo == "RJ050019")
            continue;
        const bool comE113 =
            !comFOTPropria || ds->FieldByName("CODIGOOPERACAOFISSPED").Value().AsIntegerDef(0) == 36522;
        InserirOutraOperacao(*this, chave, *ds, v, true, "NUMERODOCUMENTO", comE113 ? infAdic.get() : nullptr);
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111MG(TnValoresE110& v) {
    const std::vector<int32_t> listaE112 = ListaOperacoesFis("LstOperE112MG");
    int chave = 1;
    {
        auto ds = ExecutarSQL(Repo::GetSQLOutraOpeICMS(contexto_, {}, true), RetornaParansEmpresaEstabDataIniFim());
        auto infAdic = CarregarDadosE113Estado();
        ks::TAoSair liberar([&] {
            DestruirSQL(ds);
            infAdic->CancelRange();
            DestruirSQL(infAdic);
        });
        // E112 only for the SPED operations of the list; the documents of every entry written.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int64_t sped = ds->FieldByName("CODIGOOPERACAOFISSPED").Value().AsIntegerDef(0);
            InserirOutraOperacao(*this, chave, *ds, v,
                                 std::find(listaE112.begin(), listaE112.end(), sped) != listaE112.end(),
                                 "NUMERODOCUMENTO", infAdic.get());
        }
    }
    {
        auto ds = ExecutarSQL(Repo::GetSQLE111MGTotalICMS(contexto_), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const double valor = Numero(*ds, "VALORTOTAL");
            if (valor > 0)
                InserirE111(chave, Texto(*ds, "SIGLAESTADO") + Texto(*ds, "CODIGOAJUSTE"), "", valor, v);
        }
    }
    const std::vector<int32_t> e113 = ListaOperacoesFis("LstOperacaoE113MG");
    if (!e113.empty())
        PopulaE113(v, chave, e113, nullptr);
}

int TkDoxDPGerarSPEDFisV1bE::OpcaoICMSSC(const char* coluna) {
    // `coluna` is one of the fixed names of this file.
    const ks::Variant v = ks::PegarValorCampo(
        GetSession().Conexao(), "OPCAOICMSSC", coluna,
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAOPCAO <= :pData order by DATAOPCAO "
        "desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial())});
    return static_cast<int>(v.AsIntegerDef(0));
}

bool TkDoxDPGerarSPEDFisV1bE::OpcaoICMSSCCodigoImpostoICMSIgualDIFA() {
    const int difal = OpcaoICMSSC("CODIGOIMPOSTODIFA");
    return difal != 0 && difal == OpcaoICMSSC("CODIGOIMPOSTOICMS");
}

std::vector<int32_t> TkDoxDPGerarSPEDFisV1bE::OperacoesSC(std::vector<int32_t> fixos,
                                                          const std::vector<std::string>& listas) {
    for (const auto& nome : listas) {
        const auto lista = ListaOperacoesFis(nome);
        fixos.insert(fixos.end(), lista.begin(), lista.end());
    }
    return fixos;
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE110SC() {
    TnValoresE110 v;
    IniciarValoresE110(v);
    auto totais = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(totais); });
    bool confronto = false;
    for (totais->First(); !totais->Eof() && !confronto; totais->Next()) {
        const int64_t op = totais->FieldByName("CODIGOOPERACAOFIS").AsInteger();
        confronto = op == 648 || op == 651;
    }
    const int regime = OpcaoICMSSC("REGIMEAPURACAO");
    const std::vector<TCampoOperacoes> tabelaTotais =
        regime == 3 ? std::vector<TCampoOperacoes>{{{877}, &V::ValorTotDebitos}, {{872}, &V::ValorTotCreditos}}
                    : std::vector<TCampoOperacoes>{{{570}, &V::ValorTotDebitos},
                                                   {{581}, &V::ValorTotCreditos},
                                                   {{580}, &V::ValorSaldoCredorAnterior}};
    CarregarPorOperacao(*totais, "VALORTOTAL", tabelaTotais, v);

    // The complements by adjustment type; a code in no list of its type adds nothing.
    const bool igualDIFA = OpcaoICMSSCCodigoImpostoICMSIgualDIFA();
    std::vector<int32_t> ajusteDebitos = {574,   579,   1364,  1807,  15020, 15025, 15030, 15050,
                                          15055, 15062, 15063, 15066, 15067, 15170, 15175, 15176,
                                          15177, 15180, 15185, 15190, 15191, 15215, 15216};
    const auto faixa = Faixa(15755, 15990);
    ajusteDebitos.insert(ajusteDebitos.end(), faixa.begin(), faixa.end());
    ajusteDebitos.insert(ajusteDebitos.end(), {57365, 100044, 100089, 100160, 122110, 122525, 122615, 140060});
    std::vector<int32_t> ajusteCreditos = {140050, 140055};
    const auto listaCreditos = ListaOperacoesFis("LstOperE110Valor_Ajuste_Credito");
    ajusteCreditos.insert(ajusteCreditos.end(), listaCreditos.begin(), listaCreditos.end());
    struct TTipo {
        int tipo;
        std::vector<TCampoOperacoes> campos;
    };
    const TTipo tipos[] = {
        {1,
         {{{571, 572}, igualDIFA ? &V::ValorAjusteDebitos : &V::ValorDebitoEspecifico},
          {ajusteDebitos, &V::ValorAjusteDebitos},
          {{660, 662, 15000, 15001, 15002, 15003, 15004, 15005, 15006, 15035, 15040, 15045, 15241},
           &V::ValorDebitoEspecifico},
          {{15195}, &V::ValorTotalDeducao},
          {ajusteCreditos, &V::ValorAjusteCreditos}}},
        {6, {{{57360, 122105}, &V::ValorAjusteCreditos}, {{57370}, &V::ValorAjusteDebitos}}},
        {13, {{{122610}, &V::ValorAjusteCreditos}, {{122605}, &V::ValorAjusteDebitos}}},
        {12, {{{122600}, &V::ValorAjusteDebitos}}},
    };
    const auto operacoes =
        OperacoesSC(Repo::GetE111SCLstOpeComplementarFixos(GetDataInicial()), Repo::GetE111SCListasComplementar());
    for (const auto& t : tipos) {
        auto ds = ExecutarSQL(Repo::GetSQLComplementaresComCodigoAjuste(contexto_, operacoes, t.tipo),
                              RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair devolver([&] { DestruirSQL(ds); });
        CarregarPorOperacao(*ds, "VALOR", t.campos, v);
    }

    if (totais->IsEmpty()) {
        AdicionarE110(v);
        return;
    }
    double debitoEspecial = 0;
    PopulaE111SC(confronto, v, debitoEspecial);
    CalcularValoresE110(v);
    AdicionarE110(v);
    PopulaE115Estado();
    PopulaE116DebitoEstadual();
}

std::string TkDoxDPGerarSPEDFisV1bE::GetCodigoAjusteE111SC(int64_t operacao, const std::string& codigo, int tipo) {
    const std::string& uf = contexto_.UF;
    switch (operacao) {
    case 571:
        return OpcaoICMSSCCodigoImpostoICMSIgualDIFA() ? uf + "000007" : codigo;
    case 572:
        return OpcaoICMSSCCodigoImpostoICMSIgualDIFA() ? uf + "009999" : codigo;
    case 660:
        return tipo == -1 ? uf + "050002" : codigo;
    case 661:
        return tipo == -1 ? uf + "059999" : codigo;
    case 770: {
        static constexpr const char* codigos[] = {"020056", "020025", "020026", "020024"};
        return tipo >= 1 && tipo <= 4 ? uf + codigos[tipo - 1] : codigo;
    }
    case 15241: {
        // Its code under a shared ICMS and DIFAL tax is the office's data. A stored code that does not make the
        // eight characters of COD_AJ_APUR with the state would be cut into another code: the adjustment keeps its own.
        if (!OpcaoICMSSCCodigoImpostoICMSIgualDIFA())
            return codigo;
        auto c = GetSession().Conexao().Abrir("select CODIGOAJUSTE from AJUSTEE111DIFALESTADO where SIGLAESTADO = :pUF "
                                              "and CODIGOOPERACAOFIS = :pOperacao",
                                              {ks::Variant(uf), ks::Variant(operacao)});
        if (!c->Proximo() || c->Valor(0).IsNull())
            return codigo;
        const std::string tabela = uf + ks::Trim(c->Valor(0).AsString());
        return tabela.size() == 8 ? tabela : codigo;
    }
    default:
        return codigo;
    }
}

std::string TkDoxDPGerarSPEDFisV1bE::GetDescricaoE111SCOrigem(int tipo) {
    static constexpr const char* textos[] = {"AUC Relativa ao crédito recebido em transferência",
                                             "Aplicações ao FUNCULTURAL", "Aplicações ao FUNTURISMO",
                                             "Aplicações ao FUNDESPORTE"};
    return tipo >= 1 && tipo <= 4 ? textos[tipo - 1] : std::string();
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111SC(bool confrontoValores, TnValoresE110& v, double& debitoEspecial) {
    int chave = 1;
    std::shared_ptr<ks::TnClientDataSet> infAdic;
    ks::TAoSair liberar([&] {
        if (infAdic) {
            infAdic->CancelRange();
            DestruirSQL(infAdic);
        }
    });
    const int regime = OpcaoICMSSC("REGIMEAPURACAO");
    const auto operacoes = OperacoesSC(Repo::GetE111SCLstOpeFixos(GetDataInicial()), Repo::GetE111SCListas());
    auto percorrer = [&](const std::string& sql, const std::function<void(ks::TnClientDataSet&)>& linha) {
        auto ds = ExecutarSQL(sql, RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next())
            linha(*ds);
    };
    // Other debits marked for the EFD.
    percorrer(Repo::GetSQLE111SCOutrosDebitos(operacoes), [&](ks::TnClientDataSet& ds) {
        InserirE111(
            chave,
            GetCodigoAjusteE111SC(ds.FieldByName("CODIGOOPERACAOFIS").AsInteger(), Texto(ds, "CODIGOAJUSTE"), -1),
            Texto(ds, "DESCROPERACAOFIS"), Numero(ds, "VALORDEBITO"), v);
    });
    // The confrontation of values of regime 3.
    if (regime == 3 && confrontoValores)
        percorrer(Repo::GetSQLE111SCTotalICMS(contexto_), [&](ks::TnClientDataSet& ds) {
            InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), "", Numero(ds, "VALORDEBITO"), v);
        });
    // Totals reported as adjustments.
    std::vector<int32_t> totais = OpcaoICMSSC("CONSOLIDACAOAUTOMATICA") == 1
                                      ? std::vector<int32_t>{57040, 632, 638, 647, 650}
                                      : std::vector<int32_t>{57040};
    if (GetDataInicial() < ks::TDateTime::EncodeDate(2023, 3, 1))
        totais.insert(totais.end(), {56060, 56050});
    if (OpcaoICMSSC("TIPOESTABELECIMENTO") == 2)
        totais.push_back(650);
    percorrer(Repo::GetSQLE111TotalICMS(contexto_, totais), [&](ks::TnClientDataSet& ds) {
        InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), Texto(ds, "DESCROPERACAOFIS"), Numero(ds, "VALORTOTAL"), v);
    });
    // Other operations, with their E112.
    percorrer(Repo::GetSQLOutraOpeICMSSC(operacoes), [&](ks::TnClientDataSet& ds) {
        const int64_t operacao = ds.FieldByName("CODIGOOPERACAOFIS").AsInteger();
        const int origem = static_cast<int>(ds.FieldByName("ORIGEMOPERACAOFIS").Value().AsIntegerDef(0));
        const std::string codigo = GetCodigoAjusteE111SC(operacao, Texto(ds, "CODIGOAJUSTE"), origem);
        const ks::TField& obs = ds.FieldByName("OBSERVOUTRAOPERACAOFIS");
        std::string descricao = obs.IsNull()                       ? std::string("Ajuste")
                                : ks::Trim(obs.AsString()).empty() ? Texto(ds, "DESCROPERACAOFIS")
                                                                   : obs.AsString();
        if (operacao == 770) {
            if (origem < 1 || origem > 4)
                return;
            descricao = GetDescricaoE111SCOrigem(origem) + " " + Texto(ds, "OBSERVOUTRAOPERACAOFIS");
        }
        const double valor = Numero(ds, "VALOROUTRAOPERACAOFIS");
        const int antes = chave;
        InserirE111(chave, codigo, descricao, valor, v);
        if (chave != antes) {
            InserirE112(chave, Texto(ds, "NUMEROPROCESSO"), Texto(ds, "ORIGEMPROCESSO"), Texto(ds, "COMPLEMENTO"),
                        Texto(ds, "NUMERODOCUMENTO"), Texto(ds, "DESCRPROCESSO"));
            // The documents of the entry.
            if (!infAdic) {
                infAdic = CarregarDadosE113Estado();
                infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
            }
            PopulaE113DaEntrada(chave, *infAdic, ds);
        }
        if (regime == 3 && operacao == 15014)
            debitoEspecial += valor;
    });
    // The CIAP debits, every row.
    if (auto ciap = CarregarDadosCIAPE111(582)) {
        ks::TAoSair liberar([&] { DestruirSQL(ciap); });
        for (ciap->First(); !ciap->Eof(); ciap->Next())
            InserirE111(chave,
                        GetCodigoAjusteE111SC(ciap->FieldByName("CODIGOOPERACAOFIS").AsInteger(),
                                              Texto(*ciap, "CODIGOAJUSTE"), -1),
                        Texto(*ciap, "DESCROPERACAOFIS"), Numero(*ciap, "VALORTOTAL"), v);
    }
}

} // namespace kdox

namespace kdox {

void TkDoxDPGerarSPEDFisV1bE::PopulaE111EntradasEstado(TnValoresE110& v) {
    const std::string& uf = contexto_.UF;
    if (uf == "MA" || uf == "BA")
        return PopulaE111Agrupado(v);
    if (uf == "GO")
        return PopulaE111GO(v);
    if (uf == "PR")
        return PopulaE111PR(v);
    if (uf == "PE")
        return PopulaE111PE(v);
    if (uf == "RS")
        return PopulaE111RS(v);
    if (uf != "PB" && uf != "RO" && uf != "SE")
        return;
    int chave = 1;
    auto ds = ExecutarSQL(uf == "PB"   ? Repo::GetSQLE111PB()
                          : uf == "SE" ? Repo::GetSQLE111SE()
                                       : Repo::GetSqlE111ROOutrasOperacoes(),
                          RetornaParansEmpresaEstabDataIniFim());
    // RO's entries give their E112 and E113 rows.
    std::shared_ptr<ks::TnClientDataSet> infAdic = uf == "RO" ? CarregarDadosE113Estado() : nullptr;
    ks::TAoSair liberar([&] {
        DestruirSQL(ds);
        if (infAdic) {
            infAdic->CancelRange();
            DestruirSQL(infAdic);
        }
    });
    for (ds->First(); !ds->Eof(); ds->Next())
        InserirOutraOperacao(*this, chave, *ds, v, uf == "RO", "NUMERODOCUMENTOAJUSTE", infAdic.get());
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111DemaisFontes(int& chave, TnValoresE110& v) {
    const std::string& uf = contexto_.UF;
    auto totais = [&](const std::string& sql, const std::vector<ks::Variant>& params, bool descricaoDaFaixaDF) {
        auto ds = ExecutarSQL(sql, params);
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const double valor = Numero(*ds, "VALORTOTAL");
            if (!(valor > 0))
                continue;
            const int64_t operacao = ds->FieldByName("CODIGOOPERACAOFIS").AsInteger();
            // DF describes only the totals of its Lei 5005 operations.
            const std::string descricao = descricaoDaFaixaDF && operacao >= 104225 && operacao <= 104815
                                              ? Texto(*ds, "DESCROPERACAOFIS")
                                              : std::string();
            InserirE111(chave, Texto(*ds, "SIGLAESTADO") + Texto(*ds, "CODIGOAJUSTE"), descricao, valor, v);
        }
    };
    if (uf == "SP") {
        const auto operacoes = Juntar({Faixa(17125, 17205, 5, {17220, 17222, 17225}), Faixa(17265, 17295, 5),
                                       Faixa(17305, 17420, 5), Faixa(17435, 17450, 5, {17460, 17462}),
                                       Faixa(17465, 17515, 5, {17518}), Faixa(17520, 17550, 5, {17548})});
        std::map<std::string, double> porCodigo;
        {
            auto ds = ExecutarSQL(Repo::GetSQLComplementaresComCodigoAjuste(contexto_, operacoes, 2),
                                  RetornaParansEmpresaEstabDataIniFim());
            ks::TAoSair liberar([&] { DestruirSQL(ds); });
            for (ds->First(); !ds->Eof(); ds->Next())
                porCodigo[uf + Texto(*ds, "CODIGOAJUSTE")] += Numero(*ds, "VALOR");
        }
        for (const auto& [codigo, valor] : porCodigo)
            InserirE111(chave, codigo, "", valor, v);
        totais(Repo::GetSQLE111SPTotalICMS(contexto_), RetornaParansEmpresaEstabDataIniFim(int64_t{17223}), false);
    } else if (uf == "DF") {
        ks::ControleICMSDF opcao(GetSession().Conexao());
        opcao.SetCodigoEmpresa(GetCodigoEmpresa());
        opcao.SetCodigoEstab(GetCodigoEstab());
        opcao.SetDataInicial(GetDataInicial());
        const auto operacoes = Repo::GetE111DFOperacoesTotal(opcao.GetLEI5005(), opcao.GetRegimeApuracao());
        if (!operacoes.empty())
            totais(Repo::GetSQLE111DFTotalICMS(contexto_, operacoes), RetornaParansEmpresaEstabDataIniFim(), true);
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111Agrupado(TnValoresE110& v) {
    const std::string& uf = contexto_.UF;
    struct TEntrada {
        std::string codigo, descricao;
        double valor = 0;
    };
    // Written in key order.
    std::map<std::string, TEntrada> entradas;
    auto somar = [&](const std::string& chave, const std::string& codigo, const std::string& descricao, double valor) {
        auto [it, nova] = entradas.try_emplace(chave, TEntrada{codigo, descricao, 0});
        it->second.valor += valor;
    };
    auto percorrer = [&](const std::string& sql, const std::function<void(ks::TnClientDataSet&)>& linha) {
        auto ds = ExecutarSQL(sql, RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next())
            linha(*ds);
    };
    if (uf == "MA") {
        // Entries merge per code and observation; complements per code, with the entries of an empty observation.
        percorrer(Repo::GetSQLOutraOpeICMS(contexto_, {}, true), [&](ks::TnClientDataSet& ds) {
            const std::string codigo = Texto(ds, "CODIGOAJUSTE"), obs = Texto(ds, "OBSERVOUTRAOPERACAOFIS");
            somar(codigo + obs, codigo, obs, Numero(ds, "VALOROUTRAOPERACAOFIS"));
        });
        const int32_t complementares[] = {26330, 26335, 26340, 26345};
        percorrer(Repo::GetSQLComplementaresComCodigoAjuste(contexto_, complementares, 2),
                  [&](ks::TnClientDataSet& ds) {
                      const std::string codigo = uf + Texto(ds, "CODIGOAJUSTE");
                      somar(codigo, codigo, "", Numero(ds, "VALOR"));
                  });
    } else { // BA
        const int32_t totais[] = {30088, 30405, 30410};
        percorrer(Repo::GetSQLE111TotalICMS(contexto_, totais), [&](ks::TnClientDataSet& ds) {
            const std::string codigo = Texto(ds, "CODIGOAJUSTE");
            somar(codigo, codigo, Texto(ds, "DESCROPERACAOFIS"), Numero(ds, "VALORTOTAL"));
        });
        // An entry of 30410 repeating the total its code already holds is that total again; any other is a row of
        // its own.
        int vistas30410 = 0;
        percorrer(Repo::GetSQLOutraOpeICMS(contexto_, {}, true), [&](ks::TnClientDataSet& ds) {
            const std::string codigo = Texto(ds, "CODIGOAJUSTE");
            const double valor = Numero(ds, "VALOROUTRAOPERACAOFIS");
            const auto existente = entradas.find(codigo);
            if (ds.FieldByName("OPERACAO").Value().AsIntegerDef(0) == 30410) {
                ++vistas30410;
                if (valor == (existente == entradas.end() ? 0.0 : existente->second.valor))
                    return;
                somar(codigo + std::to_string(vistas30410), codigo, Texto(ds, "OBSERVOUTRAOPERACAOFIS"), valor);
                return;
            }
            somar(codigo, codigo, Texto(ds, "OBSERVOUTRAOPERACAOFIS"), valor);
        });
    }
    int chave = 1;
    for (const auto& [chaveMapa, e] : entradas)
        InserirE111(chave, e.codigo, e.descricao, e.valor, v);
    if (uf == "BA") {
        const int32_t e113[] = {30065, 30300};
        PopulaE113(v, chave, e113, nullptr);
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE110MTSE() {
    const bool mt = contexto_.UF == "MT";
    TnValoresE110 v;
    IniciarValoresE110(v);
    auto totais = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(totais); });
    if (mt) {
        static const std::vector<TCampoOperacoes> tabela = {
            {{29700}, &V::ValorTotDebitos},
            {{29715}, &V::ValorTotCreditos},
            {{29730}, &V::ValorSaldoCredorAnterior},
            {{33013, 34428, 34429, 34430, 122180, 746415, 746445, 746455, 746460, 746470}, &V::ValorAjusteCreditos},
            {{34113, 34116}, &V::ValorEstornosDebito},
            {{29790, 29791, 34431, 34432}, &V::ValorDebitoEspecifico},
        };
        CarregarPorOperacao(*totais, "VALORTOTAL", tabela, v);
        // Each adjustment-of-debits total leaves out the other operations of 29788 reported under 34143.
        static const std::vector<int32_t> ajusteDebitos = {29450, 29451, 29787,  29788, 33016,
                                                           34098, 34435, 122185, 746475};
        std::optional<double> outras;
        for (totais->First(); !totais->Eof(); totais->Next()) {
            if (std::find(ajusteDebitos.begin(), ajusteDebitos.end(),
                          totais->FieldByName("CODIGOOPERACAOFIS").AsInteger()) == ajusteDebitos.end())
                continue;
            if (!outras) {
                auto ds = ExecutarSQL(Repo::GetSQLValorOutraOperacaoMT(), RetornaParansEmpresaEstabDataIniFim());
                ks::TAoSair devolver([&] { DestruirSQL(ds); });
                ds->First();
                outras = ds->Eof() ? 0.0 : Numero(*ds, "VALOROUTRAOPER");
            }
            SomarValor(v.ValorAjusteDebitos, Numero(*totais, "VALORTOTAL") - *outras);
        }
        // MT declares its other operations also without an apuração.
        if (totais->IsEmpty()) {
            AdicionarE110(v);
            PopulaE115Estado();
            return;
        }
        PopulaE111MT(v);
        CalcularValoresE110(v);
        AdicionarE110(v);
        PopulaE115Estado();
        PopulaE116DebitoEstadual();
        return;
    }
    // SE reports its balances as its apuração computed them.
    static const std::vector<TCampoOperacoes> tabela = {
        {{61595, 61600}, &V::ValorDebitoEspecifico}, {{61700}, &V::ValorTotDebitos},   {{61740}, &V::ValorTotCreditos},
        {{61770}, &V::ValorSaldoCredorAnterior},     {{61800}, &V::ValorSaldoApurado}, {{61815}, &V::ValorICMSRecolher},
        {{61820}, &V::ValorSaldoCredorTransportar},
    };
    CarregarPorOperacao(*totais, "VALORTOTAL", tabela, v);
    PopulaE111EntradasEstado(v);
    PopulaE116DebitoEstadual();
    AdicionarE110(v);
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111GO(TnValoresE110& v) {
    const std::string& uf = contexto_.UF;
    const std::vector<int32_t> listaE112 = ListaOperacoesFis("LstOperE112GO");
    std::map<std::string, TDadoE111> dados;
    std::vector<std::string> ordem; // keys in creation order: each key's row takes the next CHAVE
    // The other operation (operation, date, sequence) that created each key: its documents are the key's E113 rows.
    std::map<std::string, std::vector<ks::Variant>> entradas;
    auto somar = [&](const std::string& chave, TDadoE111 novo) {
        const auto it = dados.find(chave);
        if (it != dados.end()) {
            it->second.Valor += novo.Valor;
            return false;
        }
        novo.Chave = static_cast<int>(dados.size()) + 1;
        dados.emplace(chave, std::move(novo));
        ordem.push_back(chave);
        return true;
    };
    {
        auto ds = ExecutarSQL(Repo::GetSQLOutraOpeICMS(contexto_, {}, false), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int64_t operacao = ds->FieldByName("CODIGOOPERACAOFIS").AsInteger();
            TDadoE111 d;
            d.CodigoAJuste = Texto(*ds, "CODIGOAJUSTE");
            d.Descricao = Texto(*ds, "OBSERVOUTRAOPERACAOFIS");
            d.Valor = Numero(*ds, "VALOROUTRAOPERACAOFIS");
            if (std::find(listaE112.begin(), listaE112.end(), operacao) != listaE112.end()) {
                d.NumDoc = Texto(*ds, "NUMERODOCUMENTO");
                d.NumProc = Texto(*ds, "NUMEROPROCESSO");
                d.IndProc = Texto(*ds, "ORIGEMPROCESSO");
                d.DescrProc = Texto(*ds, "DESCRPROCESSO");
                d.ComplProc = Texto(*ds, "COMPLEMENTO");
            }
            // Each date of operation 39792 is a row of its own.
            const std::string chave =
                operacao == 39792
                    ? d.CodigoAJuste + "_" + ds->FieldByName("DATALCTOFIS").AsDateTime().Format("yyyymmdd")
                    : d.CodigoAJuste;
            if (somar(chave, std::move(d)))
                entradas[chave] = {ds->FieldByName("CODIGOOPERACAOFIS").Value(), ds->FieldByName("DATALCTOFIS").Value(),
                                   ds->FieldByName("SEQ").Value()};
        }
    }
    {
        const int32_t complementares[] = {39063};
        auto ds = ExecutarSQL(Repo::GetSQLComplementaresComCodigoAjuste(contexto_, complementares, 2),
                              RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TDadoE111 d;
            d.CodigoAJuste = uf + Texto(*ds, "CODIGOAJUSTE");
            d.Valor = Numero(*ds, "VALOR");
            const std::string chave = d.CodigoAJuste;
            somar(chave, std::move(d));
        }
    }
    // The incentive's totals (ProGoiás: 40716; Fomentar/Produzir: the operation its configuration for the whole
    // period names), then the CIAP debits, merged per code.
    auto somarTotais = [&](ks::TnClientDataSet& ds, const char* descricao, const char* valor) {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            TDadoE111 d;
            d.CodigoAJuste = Texto(ds, "CODIGOAJUSTE");
            d.Descricao = Texto(ds, descricao);
            d.Valor = Numero(ds, valor);
            const std::string chave = d.CodigoAJuste;
            somar(chave, std::move(d));
        }
    };
    const int32_t incentivo = OperacaoIncentivoGO();
    if (incentivo != 0) {
        const int32_t operacoes[] = {incentivo};
        auto ds = ExecutarSQL(Repo::GetSQLE111GOTotalICMS(contexto_, operacoes), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        somarTotais(*ds, "DESCRICAO", "VALORTOTAL");
    }
    if (auto ciap = CarregarDadosCIAPE111(39432)) {
        ks::TAoSair liberar([&] { DestruirSQL(ciap); });
        somarTotais(*ciap, "DESCROPERACAOFIS", "VALORTOTAL");
    }
    auto infAdic = CarregarDadosE113Estado();
    ks::TAoSair liberar([&] {
        infAdic->CancelRange();
        DestruirSQL(infAdic);
    });
    infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
    for (const auto& chaveMapa : ordem) {
        const TDadoE111& d = dados.at(chaveMapa);
        int chave = d.Chave - 1;
        InserirE111(chave, d.CodigoAJuste, d.Descricao, d.Valor, v);
        if (chave != d.Chave)
            continue;
        if (!(d.NumProc.empty() && d.NumDoc.empty()))
            InserirE112(d.Chave, d.NumProc, d.IndProc, d.ComplProc, d.NumDoc, d.DescrProc);
        if (const auto e = entradas.find(chaveMapa); e != entradas.end()) {
            infAdic->SetRange(e->second, e->second);
            PopulaE113OutrasOperacoes(d.Chave, *infAdic);
            infAdic->CancelRange();
        }
    }
    const std::vector<int32_t> e113 = ListaOperacoesFis("LstOperE113GO");
    if (!e113.empty())
        PopulaE113(v, static_cast<int>(dados.size()), e113, &dados);
}

} // namespace kdox
