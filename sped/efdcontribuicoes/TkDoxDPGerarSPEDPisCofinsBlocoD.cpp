#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoD.h"

#include <cmath>
#include <map>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"
#include "shell/siblings/TkTalControleModalidadeFrete.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

namespace {

const std::vector<std::string> kChaveD100 = {"DATALCTOFIS", "CODIGOPESSOA", "NUMERONF",
                                             "ESPECIENF",   "SERIENF",      "SUBSERIENF"};

// The situations whose documents carry dates, amounts and details: regular, extemporaneous, complementary and
// regime-especial documents (99 is the books' regular one).
bool SituacaoComValores(int64_t s) {
    return s == 0 || s == 1 || s == 6 || s == 7 || s == 8 || s == 99;
}

// The situation code as the file numbers it ("99" becomes 0).
int64_t CodSit(int64_t situacao) {
    return ks::StrToIntDef(TkDoxDPGerarSPEDPisCofinsBlocoBase::RetornarCodSituacao(std::to_string(situacao)), 0);
}

// A filter condition of equality; an empty text or null matches only null, as the client dataset keeps an empty
// text as null.
std::string Igual(const std::string& campo, const ks::Variant& v) {
    if (v.IsNull() || (v.Type() == ks::VarType::String && ks::Trim(v.AsString()).empty()))
        return campo + " IS NULL";
    return campo + " = " + ks::ValorParaFiltro(v);
}

std::unique_ptr<ks::TRecord> LayoutProcesso(const std::string& nome) {
    return ks::TRecord::Declarar(nome, {{"NUM_PROC", 20}, {"IND_PROC", 1}});
}

} // namespace

TkDoxDPGerarSPEDPisCofinsBlocoD::TkDoxDPGerarSPEDPisCofinsBlocoD(ks::Session& s)
    : TkDoxDPGerarSPEDPisCofinsBlocoBase(s) {}

TkDoxDPGerarSPEDPisCofinsBlocoD::~TkDoxDPGerarSPEDPisCofinsBlocoD() = default;

void TkDoxDPGerarSPEDPisCofinsBlocoD::GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m) {
    GerarPrincActionBloco(l, m, "D", kNomeClasse);
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::DataModuleCreate() {
    CriarPainelBloco();
}

TkDoxRepositorioSPEDPisCofinsBlocoD& TkDoxDPGerarSPEDPisCofinsBlocoD::GetRepositorioSPEDPisCofins() {
    if (!repositorio_) {
        auto& conn = GetSession().Conexao();
        if (EmpresaPossuiEstabSCP)
            repositorio_ = std::make_unique<TkDoxRepositorioSPEDPisCofinsBlocoDConsiderarSCP>(conn);
        else
            repositorio_ = std::make_unique<TkDoxRepositorioSPEDPisCofinsBlocoD>(conn);
    }
    return *repositorio_;
}

TnParansBlocoD TkDoxDPGerarSPEDPisCofinsBlocoD::MontarParansBlocoD() const {
    TnParansBlocoD p;
    p.CodigoEmpresa = CodigoEmpresa;
    const ks::TEstabAtivo* e = EstabAtual();
    p.FiltroEstab = e ? std::to_string(e->CodigoEstab) : "0";
    p.CodigoEstab = CodigoEstab;
    p.DataInicial = DataInicial;
    p.DataFinal = DataFinal;
    p.AgruparFiliais = AgruparFiliais;
    p.EstabSCP = EstabSCP;
    return p;
}

// ---- Block hooks ----

void TkDoxDPGerarSPEDPisCofinsBlocoD::AntesExecutarBloco() {
    TkDoxDPGerarSPEDPisCofinsBlocoBase::AntesExecutarBloco();
    CriarRecordD010();
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::ExecutarBloco() {
    if (GerarBlocosPresumido())
        return;
    TkDoxDPGerarSPEDPisCofinsBlocoBase::ExecutarBloco();
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::DepoisExecutarBloco() {
    TkDoxDPGerarSPEDPisCofinsBlocoBase::DepoisExecutarBloco();
    for (TDados* d : {&d100_, &d101_, &d105_, &d111_, &d200_, &d201_, &d205_, &d209_, &d300_, &d309_, &d350_, &d500_,
                      &d501_, &d505_, &d509_, &d600_, &d601_, &d605_, &d609_})
        d->reset();
    recD100Aux_.reset();
    recD500Aux_.reset();
    recD600Aux_.reset();
    recD601Aux_.reset();
    recD201Aux_.reset();
}

// ---- Record tree ----

void TkDoxDPGerarSPEDPisCofinsBlocoD::CriarRecordD010() {
    if (!GeneratorFile().Records().empty())
        return;
    auto rec = ks::TRecord::Declarar("D010", {{"CNPJ", 14}});
    rec->OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordD010(r, skip); };
    rec->OnNextRecord = [this](ks::TRecord& r, bool& mais) { ProximoEstab(r, mais); };
    ixD010CNPJ = rec->Indice("CNPJ");
    auto& d010 = GeneratorFile().AddRecord(std::move(rec));

    // A child of a document writes one line per row of its dataset in the document's range.
    auto filho = [this](ks::TRecord& pai, std::unique_ptr<ks::TRecord> layout, const bool& procesFilho, TDados& ds,
                        auto preencher) {
        auto& r = pai.AddChild(std::move(layout));
        r.OnNeedData = [this, &procesFilho, &ds, preencher](ks::TRecord& rec, bool& skip) {
            if (!procesFilho || !TemLinha(ds.get())) {
                skip = true;
                return;
            }
            preencher(rec, *ds);
        };
        r.OnNextRecord = [this, &ds](ks::TRecord&, bool& mais) {
            AfterScrollProgresso();
            mais = Avancar(ds.get());
        };
    };

    // D100: freight taken.
    auto& d100 = d010.AddChild(ks::TRecord::Declarar(
        "D100", {{"IND_OPER", 1}, {"IND_EMIT", 1},    {"COD_PART", 60},      {"COD_MOD", 2},     {"COD_SIT", 2},
                 {"SER", 4},      {"SUB", 3},         {"NUM_DOC", 9, 0},     {"CHV_CTE", 44},    {"DT_DOC", 8},
                 {"DT_A_P", 8},   {"TP_CT-e", 1},     {"CHV_CTE_REF", 44},   {"VL_DOC", 15, 2},  {"VL_DESC", 15, 2},
                 {"IND_FRT", 1},  {"VL_SERV", 15, 2}, {"VL_BC_ICMS", 15, 2}, {"VL_ICMS", 15, 2}, {"VL_NT", 15, 2},
                 {"COD_INF", 6},  {"COD_CTA", 60}}));
    d100.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordD100(r, skip); };
    d100.OnNextRecord = [this](ks::TRecord&, bool& mais) {
        AfterScrollProgresso();
        mais = TemLinha(d100_.get());
        if (!mais)
            LimparChavesAnteriores();
    };
    if (!recD100Aux_)
        recD100Aux_ = std::make_unique<TRecD100Aux>();
    recAuxIsClear_ = true;
    for (bool pis : {true, false}) {
        const std::string t = pis ? "PIS" : "COFINS";
        filho(d100,
              ks::TRecord::Declarar(pis ? "D101" : "D105", {{"IND_NAT_FRT", 1},
                                                            {"VL_ITEM", 15, 2},
                                                            {("CST_" + t).c_str(), 2},
                                                            {"NAT_BC_CRED", 2},
                                                            {("VL_BC_" + t).c_str(), 15, 2},
                                                            {("ALIQ_" + t).c_str(), 8, 4},
                                                            {("VL_" + t).c_str(), 15, 2},
                                                            {"COD_CTA", 60}}),
              procesD100Filho_, pis ? d101_ : d105_,
              [this, pis](ks::TRecord& r, ks::TnClientDataSet& d) { SetarDadosRecD101D105(r, d, pis); });
    }
    filho(d100, LayoutProcesso("D111"), procesD100Filho_, d111_,
          [this](ks::TRecord& r, ks::TnClientDataSet& d) { SetarDadosRecProcesso(r, d); });

    // D200: transport rendered, consolidated.
    auto& d200 = d010.AddChild(ks::TRecord::Declarar("D200", {{"COD_MOD", 2},
                                                              {"COD_SIT", 2},
                                                              {"SER", 4},
                                                              {"SUB", 3},
                                                              {"NUM_DOC_INI", 9, 0},
                                                              {"NUM_DOC_FIN", 9, 0},
                                                              {"CFOP", 4},
                                                              {"DT_REF", 8},
                                                              {"VL_DOC", 15, 2},
                                                              {"VL_DESC", 15, 2}}));
    d200.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordD200(r, skip); };
    d200.OnNextRecord = [this](ks::TRecord&, bool& mais) {
        AfterScrollProgresso();
        mais = Avancar(d200_.get());
        if (!mais)
            LimparChavesAnteriores();
    };
    if (!recD201Aux_)
        recD201Aux_ = std::make_unique<TRecD201Aux>();
    for (bool pis : {true, false}) {
        const std::string t = pis ? "PIS" : "COFINS";
        auto& r = d200.AddChild(ks::TRecord::Declarar(pis ? "D201" : "D205", {{("CST_" + t).c_str(), 2},
                                                                              {"VL_ITEM", 15, 2},
                                                                              {("VL_BC_" + t).c_str(), 15, 2},
                                                                              {("ALIQ_" + t).c_str(), 8, 4},
                                                                              {("VL_" + t).c_str(), 15, 2},
                                                                              {"COD_CTA", 60}}));
        r.OnNeedData = [this, pis](ks::TRecord& rec, bool& skip) { ProcessaRecordD201D205(rec, skip, pis); };
        // The pass itself moves the rows it sums.
        r.OnNextRecord = [this, pis](ks::TRecord&, bool& mais) {
            AfterScrollProgresso();
            mais = TemLinha((pis ? d201_ : d205_).get());
        };
    }
    filho(d200, LayoutProcesso("D209"), procesD200Filho_, d209_, [this](ks::TRecord& r, ks::TnClientDataSet& d) {
        SetarDadosRecProcesso(r, d);
        // One process per consolidation: the first of its range.
        d.Last();
    });

    // D300: passenger tickets, consolidated; its processes always follow (no child flag).
    auto& d300 = d010.AddChild(ks::TRecord::Declarar("D300", {{"COD_MOD", 2},
                                                              {"SER", 4},
                                                              {"SUB", 3},
                                                              {"NUM_DOC_INI", 6, 0},
                                                              {"NUM_DOC_FIN", 6, 0},
                                                              {"CFOP", 4},
                                                              {"DT_REF", 8},
                                                              {"VL_DOC", 15, 2},
                                                              {"VL_DESC", 15, 2},
                                                              {"CST_PIS", 2},
                                                              {"VL_BC_PIS", 15, 2},
                                                              {"ALIQ_PIS", 8, 4},
                                                              {"VL_PIS", 15, 2},
                                                              {"CST_COFINS", 2},
                                                              {"VL_BC_COFINS", 15, 2},
                                                              {"ALIQ_COFINS", 8, 4},
                                                              {"VL_COFINS", 15, 2},
                                                              {"COD_CTA", 60}}));
    d300.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordD300(r, skip); };
    d300.OnNextRecord = [this](ks::TRecord&, bool& mais) {
        AfterScrollProgresso();
        mais = Avancar(d300_.get());
        if (!mais)
            LimparChavesAnteriores();
    };
    static const bool sempre = true;
    filho(d300, LayoutProcesso("D309"), sempre, d309_,
          [this](ks::TRecord& r, ks::TnClientDataSet& d) { SetarDadosRecProcesso(r, d, false); });

    // D350: the ticket printers' daily summaries.
    auto& d350 = d010.AddChild(ks::TRecord::Declarar("D350", {{"COD_MOD", 2},
                                                              {"ECF_MOD", 20},
                                                              {"ECF_FAB", 21},
                                                              {"DT_DOC", 8},
                                                              {"CRO", 3},
                                                              {"CRZ", 6},
                                                              {"NUM_COO_FIN", 6},
                                                              {"GT_FIN", 15, 2},
                                                              {"VL_BRT", 15, 2},
                                                              {"CST_PIS", 2},
                                                              {"VL_BC_PIS", 15},
                                                              {"ALIQ_PIS", 15},
                                                              {"QUANT_BC_PIS", 15},
                                                              {"ALIQ_PIS_QUANT", 15},
                                                              {"VL_PIS", 15, 2},
                                                              {"CST_COFINS", 2},
                                                              {"VL_BC_COFINS", 15},
                                                              {"ALIQ_COFINS", 15},
                                                              {"QUANT_BC_COFINS", 15},
                                                              {"ALIQ_COFINS_QUANT", 15},
                                                              {"VL_COFINS", 15, 2},
                                                              {"COD_CTA", 60}}));
    d350.OnNeedData = [this](ks::TRecord& r, bool& skip) {
        if (!TemLinha(d350_.get())) {
            skip = true;
            return;
        }
        SetarDadosRecD350(r);
    };
    d350.OnNextRecord = [this](ks::TRecord&, bool& mais) {
        AfterScrollProgresso();
        mais = Avancar(d350_.get());
        if (!mais)
            LimparChavesAnteriores();
    };

    // D500: communication services taken.
    std::vector<ks::TRecord::TCampo> campos500 = {{"IND_OPER", 1},    {"IND_EMIT", 1},       {"COD_PART", 60},
                                                  {"COD_MOD", 2},     {"COD_SIT", 2},        {"SER", 4},
                                                  {"SUB", 3},         {"NUM_DOC", 9, 0},     {"DT_DOC", 8},
                                                  {"DT_A_P", 8},      {"VL_DOC", 15, 2},     {"VL_DESC", 15, 2},
                                                  {"VL_SERV", 15, 2}, {"VL_SERV_NT", 15, 2}, {"VL_TERC", 15, 2},
                                                  {"VL_DA", 15, 2},   {"VL_BC_ICMS", 15, 2}, {"VL_ICMS", 15, 2},
                                                  {"COD_INF", 6},     {"VL_PIS", 15, 2},     {"VL_COFINS", 15, 2}};
    if (ComChaveDocE())
        campos500.push_back({"CHV_DOC_E", 44});
    auto& d500 = d010.AddChild(ks::TRecord::Declarar("D500", campos500));
    d500.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordD500(r, skip); };
    d500.OnNextRecord = [this](ks::TRecord&, bool& mais) {
        AfterScrollProgresso();
        mais = TemLinha(d500_.get());
        if (!mais)
            LimparChavesAnteriores();
    };
    if (!recD500Aux_)
        recD500Aux_ = std::make_unique<TRecD500Aux>();
    for (bool pis : {true, false}) {
        const std::string t = pis ? "PIS" : "COFINS";
        filho(d500,
              ks::TRecord::Declarar(pis ? "D501" : "D505", {{("CST_" + t).c_str(), 2},
                                                            {"VL_ITEM", 15, 2},
                                                            {"NAT_BC_CRED", 2},
                                                            {("VL_BC_" + t).c_str(), 15, 2},
                                                            {("ALIQ_" + t).c_str(), 8, 4},
                                                            {("VL_" + t).c_str(), 15, 2},
                                                            {"COD_CTA", 60}}),
              procesD500Filho_, pis ? d501_ : d505_,
              [this, pis](ks::TRecord& r, ks::TnClientDataSet& d) { SetarDadosRecD101D105(r, d, pis); });
    }
    filho(d500, LayoutProcesso("D509"), procesD500Filho_, d509_,
          [this](ks::TRecord& r, ks::TnClientDataSet& d) { SetarDadosRecProcesso(r, d); });
    // D600: communication services rendered, consolidated by the block.
    auto& d600 = d010.AddChild(ks::TRecord::Declarar("D600", {{"COD_MOD", 2},
                                                              {"COD_MUN", 7},
                                                              {"SER", 4},
                                                              {"SUB", 3},
                                                              {"IND_REC", 1},
                                                              {"QTD_CONS", 15, 0},
                                                              {"DT_DOC_INI", 8},
                                                              {"DT_DOC_FIN", 8},
                                                              {"VL_DOC", 15, 2},
                                                              {"VL_DESC", 15, 2},
                                                              {"VL_SERV", 15, 2},
                                                              {"VL_SERV_NT", 15, 2},
                                                              {"VL_TERC", 15, 2},
                                                              {"VL_DA", 15, 2},
                                                              {"VL_BC_ICMS", 15, 2},
                                                              {"VL_ICMS", 15, 2},
                                                              {"VL_PIS", 15, 2},
                                                              {"VL_COFINS", 15, 2}}));
    d600.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordD600(r, skip); };
    d600.OnNextRecord = [this](ks::TRecord&, bool& mais) {
        AfterScrollProgresso();
        mais = TemLinha(d600_.get());
        if (!mais)
            LimparChavesAnteriores();
    };
    if (!recD600Aux_)
        recD600Aux_ = std::make_unique<TRecD600Aux>();
    if (!recD601Aux_)
        recD601Aux_ = std::make_unique<TRecD601Aux>();
    for (bool pis : {true, false}) {
        const std::string t = pis ? "PIS" : "COFINS";
        auto& r = d600.AddChild(ks::TRecord::Declarar(pis ? "D601" : "D605", {{"COD_CLASS", 4},
                                                                              {"VL_ITEM", 15, 2},
                                                                              {"VL_DESC", 15, 2},
                                                                              {("CST_" + t).c_str(), 2},
                                                                              {("VL_BC_" + t).c_str(), 15, 2},
                                                                              {("ALIQ_" + t).c_str(), 8, 4},
                                                                              {("VL_" + t).c_str(), 15, 2},
                                                                              {"COD_CTA", 60}}));
        r.OnNeedData = [this, pis](ks::TRecord& rec, bool& skip) { ProcessaRecordD601D605(rec, skip, pis); };
        // The pass itself moves the rows it sums.
        r.OnNextRecord = [this, pis](ks::TRecord&, bool& mais) {
            AfterScrollProgresso();
            mais = TemLinha((pis ? d601_ : d605_).get());
        };
    }
    // D609 has no child flag: the processes of every consolidation are written.
    filho(d600, LayoutProcesso("D609"), sempre, d609_,
          [this](ks::TRecord& r, ks::TnClientDataSet& d) { SetarDadosRecProcesso(r, d); });
}

// ---- D010 ----

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaRecordD010(ks::TRecord& r, bool& skip) {
    const ks::TEstabAtivo* e = EstabAtual();
    if (!e) {
        skip = true;
        return;
    }
    // Every establishment reloads the details of its first document.
    iniD100_ = fimD100_ = iniD200_ = fimD200_ = iniD300_ = fimD300_ = iniD500_ = fimD500_ = iniD600_ = fimD600_ =
        ks::TDateTime();
    AbrirDadosD100();
    AbrirDadosD200();
    AbrirDadosD300();
    AbrirDadosD350();
    AbrirDadosD500();
    AbrirDadosD600();
    if (!ExisteDadosBlocoD()) {
        skip = true;
        return;
    }
    SetarDadosRecX010(r, ixD010CNPJ);
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::AbrirDadosD100() {
    auto& repo = GetRepositorioSPEDPisCofins();
    const TnParansBlocoD p = MontarParansBlocoD();
    repo.CarregarDadosD100(d100_, p);
    LimparChavesAnteriores();
    if (d100_->IsEmpty())
        return;
    chaveD100_.Mapear(*d100_, kChaveD100);
    // The details are read one day at a time: opened empty, the first document's day loads them.
    TnParansBlocoD nenhum = p;
    nenhum.DataInicial = nenhum.DataFinal = ks::TDateTime();
    repo.CarregarDadosD101(d101_, nenhum);
    repo.CarregarDadosD105(d105_, nenhum);
    repo.CarregarDadosD111(d111_, nenhum);
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::AbrirDadosD200() {
    auto& repo = GetRepositorioSPEDPisCofins();
    const TnParansBlocoD p = MontarParansBlocoD();
    repo.CarregarDadosD200(d200_, p);
    if (d200_->IsEmpty())
        return;
    TnParansBlocoD nenhum = p;
    nenhum.DataInicial = nenhum.DataFinal = ks::TDateTime();
    repo.CarregarDadosD201(d201_, nenhum);
    chaveD201_.Mapear(*d201_, {"CDSITUATRIBUTPIS", "ALIQPIS", "CONTACTB"});
    repo.CarregarDadosD205(d205_, nenhum);
    chaveD205_.Mapear(*d205_, {"CDSITUATRIBUTCOFINS", "ALIQCOFINS", "CONTACTB"});
    repo.CarregarDadosD209(d209_, nenhum);
}

bool TkDoxDPGerarSPEDPisCofinsBlocoD::ExisteDadosBlocoD() const {
    return TemRegistros(d100_.get()) || TemRegistros(d200_.get()) || TemRegistros(d300_.get()) ||
           TemRegistros(d350_.get()) || TemRegistros(d500_.get()) || TemRegistros(d600_.get());
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::RecarregarDados(const TDados& ds, ks::TDateTime ini, ks::TDateTime fim) {
    ds->CancelRange();
    ks::RefreshSQL(*ds, TkDoxRepositorioSPEDPisCofinsBlocoD::ParametrosPeriodo(MontarParansBlocoD(), ini, fim));
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::LimparChavesAnteriores() {
    chaveD100_.Limpar();
    chaveD500_.Limpar();
    chaveD201_.Limpar();
    chaveD205_.Limpar();
    chaveD601_.Limpar();
    chaveD605_.Limpar();
    chaveD600_ = TChaveD600{};
    recAuxIsClear_ = true;
}

// ---- D100 ----

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaDocumento(ks::TRecord& r, bool& skip, const TDocumento& doc) {
    if (!TemLinha(doc.dados.get())) {
        skip = true;
        return;
    }
    (this->*doc.setarAux)();
    if (!doc.chave.ProximoRegVerifGera()) {
        skip = true;
        return;
    }
    (this->*doc.setarRec)(r);
    const ks::TDateTime dia = doc.chave.Chave(0).AsDateTime();
    if (MudouPeriodo(dia, doc.ini, doc.fim))
        for (const TDados* d : doc.filhos)
            RecarregarDados(*d, dia, dia);
    if (doc.rangeFilhos)
        for (const TDados* d : doc.filhos)
            RangeChave(d->get(), doc.chave.Chave());
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaRecordD100(ks::TRecord& r, bool& skip) {
    ProcessaDocumento(r, skip,
                      {d100_,
                       chaveD100_,
                       &TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecAuxD100,
                       &TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecD100,
                       iniD100_,
                       fimD100_,
                       {&d101_, &d105_, &d111_},
                       procesD100Filho_});
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecAuxD100() {
    auto& d = *d100_;
    auto& a = *recD100Aux_;
    const auto campo = [&d](const char* nome) -> const ks::TField& { return d.FieldByName(nome); };
    a.indEmit = TextoCampo(campo("EMITENTENF")) == "P" ? "0" : "1";
    a.codPart = campo("CODIGOPESSOA").IsNull() ? std::string() : std::to_string(InteiroCampo(campo("CODIGOPESSOA")));
    a.codMod = TextoCampo(campo("CDMODELO"));
    const int64_t situacao = InteiroCampo(campo("CDSITUACAO"));
    a.codSit = CodSit(situacao);
    if (TextoCampo(campo("CANCELADA")) == "1") {
        a.ser.clear();
        a.sub.clear();
    } else if (campo("NUMERONF").IsNull()) {
        a.ser = "U";
        a.sub.clear();
    } else {
        a.ser = TextoCampo(campo("SERIENF"));
        a.sub = TextoCampo(campo("SUBSERIENF"));
    }
    a.numDoc = InteiroCampo(campo("NUMERONF"));
    a.indFrt = std::to_string(ks::TkTalControleModalidadeFrete::GetModFreteExportarConformeAno(
        TextoCampo(campo("MODALIDADEFRETE")), DataFinal));
    a.codInf = TextoCampo(campo("CODOBS0450"));
    a.conta = campo("CONTACTB").Value();
    a.tpCte = TextoCampo(campo("TPCTE"));
    a.chvCte = ks::LimparStrToInteger(TextoCampo(campo("CHAVENFEENT")));
    if (!SituacaoComValores(situacao))
        return;
    a.dtDoc = DataCampo(campo("DATAEMISSAO"));
    a.dtAP = DataCampo(campo("DATALCTOFIS"));
    const int64_t tipo = ks::StrToIntDef(ks::Trim(a.tpCte), -1);
    if (tipo == 1 || tipo == 2)
        a.chvCteRef = ks::LimparStrToInteger(TextoCampo(campo("CHAVENFEENTREF")));
    a.comValores = true;
    a.vlDoc += FloatCampo(campo("VALORCONTABIL"));
    a.vlDesc += FloatCampo(campo("VLRDESC"));
    a.vlServ += FloatCampo(campo("VALORTOTAL"));
    a.vlBcIcms += FloatCampo(campo("BASECALCULOICMS"));
    a.vlIcms += FloatCampo(campo("VALORICMS"));
    a.vlNt += FloatCampo(campo("VLRABATNTRIB"));
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecD100(ks::TRecord& r) {
    auto& a = *recD100Aux_;
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("IND_OPER", "0");
    r.Set("IND_EMIT", a.indEmit);
    r.Set("COD_PART", a.codPart);
    r.Set("COD_MOD", CodigoZeros(a.codMod, 2));
    r.Set("COD_SIT", CodigoZeros(std::to_string(a.codSit), 2));
    r.Set("SER", a.ser);
    r.Set("SUB", a.sub);
    r.SetNumero(r.Indice("NUM_DOC"), a.numDoc);
    r.Set("CHV_CTE", a.chvCte);
    r.Set("DT_DOC", a.dtDoc);
    r.Set("DT_A_P", a.dtAP);
    r.Set("TP_CT-e", a.tpCte);
    r.Set("CHV_CTE_REF", a.chvCteRef);
    if (a.comValores) {
        r.SetValor(r.Indice("VL_DOC"), ValorFloat(a.vlDoc));
        r.SetValor(r.Indice("VL_DESC"), ValorFloat(a.vlDesc));
        r.SetValor(r.Indice("VL_SERV"), ValorFloat(a.vlServ));
        r.SetValor(r.Indice("VL_BC_ICMS"), ValorFloat(a.vlBcIcms));
        r.SetValor(r.Indice("VL_ICMS"), ValorFloat(a.vlIcms));
        r.SetValor(r.Indice("VL_NT"), ValorFloat(a.vlNt));
    }
    r.Set("IND_FRT", a.indFrt);
    r.Set("COD_INF", a.codInf);
    r.Set("COD_CTA", ContaCtbArquivo(a.conta));
    if (!a.codPart.empty())
        AddRegistro0("0150", ks::Variant(a.codPart));
    if (!a.codInf.empty())
        AddRegistro0("0450", ks::Variant(a.codInf));
    AddRegistro0("0500", a.conta);
    IncRegistros9("D100");
    procesD100Filho_ = a.codSit == 0 || a.codSit == 1 || a.codSit == 6 || a.codSit == 7 || a.codSit == 8;
    a = TRecD100Aux{};
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecD101D105(ks::TRecord& r, ks::TnClientDataSet& d, bool pis) {
    const std::string t = pis ? "PIS" : "COFINS";
    const ks::Variant conta = d.FieldByName("CONTACTB").Value();
    r.Limpar();
    r.Set("REG", r.Nome());
    if (const int ix = r.IndexOf("IND_NAT_FRT"); ix >= 0)
        r.Set(ix, TextoCampo(d.FieldByName("INDNATFRT")));
    r.SetValor(r.Indice("VL_ITEM"), ValorCampo(d.FieldByName("VALORTOTAL")));
    r.Set("CST_" + t, CodigoZeros(TextoCampo(d.FieldByName("CDSITUATRIBUT" + t)), 2));
    r.Set("NAT_BC_CRED", CodigoZeros(GetCodigoTipoDebitoTipoCredito(TextoCampo(d.FieldByName("TIPOCREDITO"))), 2));
    r.SetValor(r.Indice("VL_BC_" + t), ValorCampo(d.FieldByName("BASECALCULOPISCOFINS")));
    r.SetValor(r.Indice("ALIQ_" + t), ValorCampo(d.FieldByName("ALIQ" + t)));
    r.SetValor(r.Indice("VL_" + t), ValorCampo(d.FieldByName("VALOR" + t)));
    r.Set("COD_CTA", ContaCtbArquivo(conta));
    AddRegistro0("0500", conta);
    IncRegistros9(r.Nome());
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecProcesso(ks::TRecord& r, ks::TnClientDataSet& d, bool bloco1) {
    const std::string numero = TextoCampo(d.FieldByName("NUMPROC"));
    const int origem = static_cast<int>(InteiroCampo(d.FieldByName("INDPROCREF")));
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("NUM_PROC", numero);
    r.Set("IND_PROC", RetornarIndProc(origem));
    // Block 1 gets the origin as stored.
    if (bloco1)
        AddProcReferenc(numero, origem);
    IncRegistros9(r.Nome());
}

// ---- D300 and D350 ----

void TkDoxDPGerarSPEDPisCofinsBlocoD::AbrirDadosD300() {
    auto& repo = GetRepositorioSPEDPisCofins();
    const TnParansBlocoD p = MontarParansBlocoD();
    repo.CarregarDadosD300(d300_, p);
    if (d300_->IsEmpty())
        return;
    TnParansBlocoD nenhum = p;
    nenhum.DataInicial = nenhum.DataFinal = ks::TDateTime();
    repo.CarregarDadosD309(d309_, nenhum);
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::AbrirDadosD350() {
    GetRepositorioSPEDPisCofins().CarregarDadosD350(d350_, MontarParansBlocoD());
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaRecordD300(ks::TRecord& r, bool& skip) {
    if (!TemLinha(d300_.get())) {
        skip = true;
        return;
    }
    auto& d = *d300_;
    const auto campo = [&d](const char* nome) -> const ks::TField& { return d.FieldByName(nome); };
    const auto valor = [&d](const char* nome) { return d.FieldByName(nome).Value(); };
    const ks::Variant conta = valor("CONTACTB");
    const std::string cstCofins = CodigoZeros(TextoCampo(campo("CDSITUATRIBUTCOFINS")), 2);
    const ks::Currency vlDoc = ValorCampo(campo("VALORTOTAL"));
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("COD_MOD", CodigoZeros(TextoCampo(campo("CDMODELO")), 2));
    r.Set("SER", TextoCampo(campo("SERIENF")));
    r.Set("SUB", TextoCampo(campo("SUBSERIENF")));
    r.SetNumero(r.Indice("NUM_DOC_INI"), InteiroCampo(campo("NUMERONF")));
    r.SetNumero(r.Indice("NUM_DOC_FIN"), InteiroCampo(campo("NUMERONFFINAL")));
    r.Set("CFOP", std::to_string(InteiroCampo(campo("CODIGOCFOPN"))));
    r.Set("DT_REF", DataCampo(campo("DATALCTOFIS")));
    r.SetValor(r.Indice("VL_DOC"), vlDoc);
    r.SetValor(r.Indice("VL_DESC"), ValorCampo(campo("VALORDESCONTO")));
    r.Set("CST_PIS", CodigoZeros(TextoCampo(campo("CDSITUATRIBUTPIS")), 2));
    r.SetValor(r.Indice("VL_BC_PIS"), ValorCampo(campo("BASECALCULOPISCOFINS")));
    r.SetValor(r.Indice("ALIQ_PIS"), ValorCampo(campo("ALIQPIS")));
    r.SetValor(r.Indice("VL_PIS"), ValorCampo(campo("VALORPIS")));
    r.Set("CST_COFINS", cstCofins);
    r.SetValor(r.Indice("VL_BC_COFINS"), ValorCampo(campo("BASECALCULOPISCOFINS")));
    r.SetValor(r.Indice("ALIQ_COFINS"), ValorCampo(campo("ALIQCOFINS")));
    r.SetValor(r.Indice("VL_COFINS"), ValorCampo(campo("VALORCOFINS")));
    r.Set("COD_CTA", ContaCtbArquivo(conta));
    AddRegistro0("0500", conta);
    Totalizar0900("D300", cstCofins, vlDoc);
    IncRegistros9("D300");
    const ks::TDateTime dia = campo("DATALCTOFIS").AsDateTime();
    if (MudouPeriodo(dia, iniD300_, fimD300_))
        RecarregarDados(d309_, dia, dia);
    // The tickets of the number range; the CFOP counts only at the range's first and last number.
    d309_->CancelRange();
    d309_->SetRange({valor("CDMODELO"), valor("SERIENF"), valor("SUBSERIENF"), valor("DATALCTOFIS"), valor("NUMERONF"),
                     valor("CODIGOCFOPN")},
                    {valor("CDMODELO"), valor("SERIENF"), valor("SUBSERIENF"), valor("DATALCTOFIS"),
                     valor("NUMERONFFINAL"), valor("CODIGOCFOPN")});
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecD350(ks::TRecord& r) {
    auto& d = *d350_;
    const auto campo = [&d](const char* nome) -> const ks::TField& { return d.FieldByName(nome); };
    // Bases, quantities and rates go as formatted numbers: on value, or per unit for the revenue type 10.
    const auto numero = [&](const char* nome) { return FormatarNumero(FloatCampo(campo(nome)), 2); };
    const bool porQuantidade = InteiroCampo(d.FieldByName("DACONTIPORECEITA")) == 10;
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("COD_MOD", TextoCampo(campo("CDMODELO")));
    r.Set("ECF_MOD", TextoCampo(campo("DESCRIMPRESSORAFISCAL")));
    r.Set("ECF_FAB", TextoCampo(campo("NUMEROSERIE")));
    r.Set("DT_DOC", DataCampo(campo("DATALCTOFIS")));
    r.Set("CRO", std::to_string(InteiroCampo(campo("CONTADORREINICIOOPERACAO"))));
    r.Set("CRZ", std::to_string(InteiroCampo(campo("CONTADORREDUCAOZ"))));
    r.Set("NUM_COO_FIN", std::to_string(InteiroCampo(campo("CUPOMFINAL"))));
    r.SetValor(r.Indice("GT_FIN"), ValorCampo(campo("TOTALGERAL")));
    r.SetValor(r.Indice("VL_BRT"), ValorCampo(campo("TOTALBRUTO")));
    for (bool pis : {true, false}) {
        const std::string t = pis ? "PIS" : "COFINS";
        r.Set("CST_" + t, CodigoZeros(TextoCampo(campo(pis ? "CDSITUATRIBUTPIS" : "CDSITUATRIBUTCOFINS")), 2));
        if (porQuantidade) {
            r.Set("QUANT_BC_" + t, numero(pis ? "QUANTIDADEPIS" : "QUANTIDADECOFINS"));
            r.Set("ALIQ_" + t + "_QUANT", numero(pis ? "ALIQPISQTD" : "ALIQCOFINSQUANT"));
        } else {
            r.Set("VL_BC_" + t, numero(pis ? "BASECALCULOPIS" : "BASECALCULOCOFINS"));
            r.Set("ALIQ_" + t, numero(pis ? "ALIQPIS" : "ALIQCOFINS"));
        }
        r.SetValor(r.Indice("VL_" + t), ValorCampo(campo(pis ? "VALORPIS" : "VALORCOFINS")));
    }
    r.Set("COD_CTA", ContaCtbArquivo(campo("CONTACTBEFD").Value()));
    IncRegistros9("D350");
}

// ---- D500 ----

bool TkDoxDPGerarSPEDPisCofinsBlocoD::ComChaveDocE() const {
    return DataInicial.DateOf() >= ks::TDateTime::EncodeDate(2025, 4, 1);
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::AbrirDadosD500() {
    auto& repo = GetRepositorioSPEDPisCofins();
    const TnParansBlocoD p = MontarParansBlocoD();
    repo.CarregarDadosD500(d500_, p);
    chaveD500_.Limpar();
    if (d500_->IsEmpty())
        return;
    chaveD500_.Mapear(*d500_, kChaveD100);
    TnParansBlocoD nenhum = p;
    nenhum.DataInicial = nenhum.DataFinal = ks::TDateTime();
    repo.CarregarDadosD501(d501_, nenhum);
    repo.CarregarDadosD505(d505_, nenhum);
    repo.CarregarDadosD509(d509_, nenhum);
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaRecordD500(ks::TRecord& r, bool& skip) {
    ProcessaDocumento(r, skip,
                      {d500_,
                       chaveD500_,
                       &TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecAuxD500,
                       &TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecD500,
                       iniD500_,
                       fimD500_,
                       {&d501_, &d505_, &d509_},
                       procesD500Filho_});
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecAuxD500() {
    auto& d = *d500_;
    auto& a = *recD500Aux_;
    const auto campo = [&d](const char* nome) -> const ks::TField& { return d.FieldByName(nome); };
    a.indEmit = TextoCampo(campo("EMITENTENF")) == "P" ? "0" : "1";
    a.codPart = campo("CODIGOPESSOA").IsNull() ? std::string() : std::to_string(InteiroCampo(campo("CODIGOPESSOA")));
    a.codMod = TextoCampo(campo("CDMODELO"));
    const int64_t situacao = InteiroCampo(campo("CDSITUACAO"));
    a.codSit = CodSit(situacao);
    if (TextoCampo(campo("CANCELADA")) == "1") {
        a.ser.clear();
        a.sub.clear();
    } else if (campo("NUMERONF").IsNull()) {
        a.ser = "U";
        a.sub.clear();
    } else {
        a.ser = TextoCampo(campo("SERIENF"));
        a.sub = ks::LimparStrToInteger(TextoCampo(campo("SUBSERIENF")));
    }
    a.numDoc = InteiroCampo(campo("NUMERONF"));
    a.codInf = TextoCampo(campo("CODOBS0450"));
    if (ComChaveDocE() && ks::Trim(a.codMod) == "62")
        a.chvDocE = TextoCampo(campo("CHAVENFEENT"));
    if (!SituacaoComValores(situacao))
        return;
    a.dtDoc = DataCampo(campo("DATAEMISSAO"));
    a.dtAP = DataCampo(campo("DATALCTOFIS"));
    a.comValores = true;
    a.vlDoc += FloatCampo(campo("VALORCONTABIL"));
    a.vlDesc += FloatCampo(campo("VLRDESC"));
    a.vlServ += FloatCampo(campo("VALORTOTAL"));
    a.vlServNt += FloatCampo(campo("VLRABATNTRIB"));
    a.vlTerc += FloatCampo(campo("VALORTERCEIRO"));
    a.vlDa += FloatCampo(campo("VLROUTRDESP"));
    a.vlBcIcms += FloatCampo(campo("BASECALCULOICMS"));
    a.vlIcms += FloatCampo(campo("VALORICMS"));
    a.vlPis += FloatCampo(campo("VALORPIS"));
    a.vlCofins += FloatCampo(campo("VALORCOFINS"));
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecD500(ks::TRecord& r) {
    auto& a = *recD500Aux_;
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("IND_OPER", "0");
    r.Set("IND_EMIT", a.indEmit);
    r.Set("COD_PART", a.codPart);
    r.Set("COD_MOD", CodigoZeros(a.codMod, 2));
    r.Set("COD_SIT", CodigoZeros(std::to_string(a.codSit), 2));
    r.Set("SER", a.ser);
    r.Set("SUB", a.sub);
    r.SetNumero(r.Indice("NUM_DOC"), a.numDoc);
    r.Set("DT_DOC", a.dtDoc);
    r.Set("DT_A_P", a.dtAP);
    if (a.comValores) {
        const std::pair<const char*, double> valores[] = {
            {"VL_DOC", a.vlDoc},   {"VL_DESC", a.vlDesc},    {"VL_SERV", a.vlServ},      {"VL_SERV_NT", a.vlServNt},
            {"VL_TERC", a.vlTerc}, {"VL_DA", a.vlDa},        {"VL_BC_ICMS", a.vlBcIcms}, {"VL_ICMS", a.vlIcms},
            {"VL_PIS", a.vlPis},   {"VL_COFINS", a.vlCofins}};
        for (const auto& [campo, valor] : valores)
            r.SetValor(r.Indice(campo), ValorFloat(valor));
    }
    r.Set("COD_INF", a.codInf);
    if (ComChaveDocE() && ks::Trim(a.codMod) == "62")
        r.Set("CHV_DOC_E", a.chvDocE);
    if (!a.codPart.empty())
        AddRegistro0("0150", ks::Variant(a.codPart));
    if (!a.codInf.empty())
        AddRegistro0("0450", ks::Variant(a.codInf));
    IncRegistros9("D500");
    procesD500Filho_ = a.codSit == 0 || a.codSit == 1 || a.codSit == 6 || a.codSit == 7 || a.codSit == 8;
    a = TRecD500Aux{};
}

// ---- D600 ----

void TkDoxDPGerarSPEDPisCofinsBlocoD::AbrirDadosD600() {
    auto& repo = GetRepositorioSPEDPisCofins();
    const TnParansBlocoD p = MontarParansBlocoD();
    repo.CarregarDadosD600(d600_, p);
    if (d600_->IsEmpty())
        return;
    TnParansBlocoD nenhum = p;
    nenhum.DataInicial = nenhum.DataFinal = ks::TDateTime();
    repo.CarregarDadosD601(d601_, nenhum);
    chaveD601_.Mapear(*d601_, {"CODIGOCLASS", "CDSITUATRIBUTPIS", "ALIQPIS", "CONTACTB"});
    repo.CarregarDadosD605(d605_, nenhum);
    chaveD605_.Mapear(*d605_, {"CODIGOCLASS", "CDSITUATRIBUTCOFINS", "ALIQCOFINS", "CONTACTB"});
    repo.CarregarDadosD609(d609_, nenhum);
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaRecordD600(ks::TRecord& r, bool& skip) {
    if (!TemLinha(d600_.get())) {
        skip = true;
        return;
    }
    SetarDadosRecAuxD600();
    if (!ProximoRegVerifGeraD600()) {
        skip = true;
        return;
    }
    SetarDadosRecD600(r);
    if (MudouPeriodoMes(chaveD600_.dataIni, iniD600_, fimD600_))
        for (const TDados* d : {&d601_, &d605_, &d609_})
            RecarregarDados(*d, iniD600_, fimD600_);
    RangeCdsFilhosD600();
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecAuxD600() {
    auto& d = *d600_;
    auto& a = *recD600Aux_;
    auto& k = chaveD600_;
    const auto campo = [&d](const char* nome) -> const ks::TField& { return d.FieldByName(nome); };
    const ks::TDateTime data = campo("DATALCTOFIS").AsDateTime();
    if (recAuxIsClear_) {
        a.codMod = TextoCampo(campo("CDMODELO"));
        a.codMun = campo("CODIGORAIS").IsNull() ? std::string() : std::to_string(InteiroCampo(campo("CODIGORAIS")));
        a.ser = TextoCampo(campo("SERIENF"));
        a.sub = ks::LimparStrToInteger(TextoCampo(campo("SUBSERIENF")));
        // The file's revenue indicator of the books' one; an unknown one is left empty.
        static const std::map<std::string, std::string> kIndRec = {{"0", "0"}, {"1", "1"}, {"2", "7"}, {"3", "3"},
                                                                   {"4", "7"}, {"5", "8"}, {"9", "8"}};
        const auto it = kIndRec.find(ks::Trim(TextoCampo(campo("INDRECEITA"))));
        a.indRec = it == kIndRec.end() ? std::string() : it->second;
        a.dtDocIni = DataCampo(campo("DATALCTOFIS"));
        k.dataIni = data;
        a.qtdCons = 0;
        recAuxIsClear_ = false;
    }
    // A document spread over rows counts once, also across two consolidations (the previous row is remembered).
    const bool mesmoDocumento = k.lida && data == k.data && campo("NUMERONF").Value() == k.numero &&
                                campo("ESPECIENF").Value() == k.especie && campo("SERIENF").Value() == k.serie &&
                                campo("SUBSERIENF").Value() == k.subserie;
    if (!mesmoDocumento)
        ++a.qtdCons;
    a.vlDoc += FloatCampo(campo("VALORCONTABIL"));
    a.vlDesc += FloatCampo(campo("VLRDESC"));
    a.vlTerc += FloatCampo(campo("VALORTERCEIRO"));
    a.vlDa += FloatCampo(campo("VLROUTRDESP"));
    a.vlServ += FloatCampo(campo("BASECALCULOIMPOSTO"));
    a.vlServNt += FloatCampo(campo("ISENTASIMPOSTO"));
    a.vlBcIcms += FloatCampo(campo("BASECALCULOIMPOSTO"));
    a.vlIcms += FloatCampo(campo("VALORIMPOSTO"));
    a.vlPis += FloatCampo(campo("VALORPIS"));
    a.vlCofins += FloatCampo(campo("VALORCOFINS"));
}

bool TkDoxDPGerarSPEDPisCofinsBlocoD::ProximoRegVerifGeraD600() {
    auto& d = *d600_;
    auto& k = chaveD600_;
    const auto valor = [&d](const char* nome) { return d.FieldByName(nome).Value(); };
    k.numero = valor("NUMERONF");
    k.especie = valor("ESPECIENF");
    k.modelo = valor("CDMODELO");
    k.municipio = valor("CODIGORAIS");
    k.serie = valor("SERIENF");
    k.subserie = valor("SUBSERIENF");
    k.indRec = valor("INDRECEITA");
    k.data = d.FieldByName("DATALCTOFIS").AsDateTime();
    k.lida = true;
    d.Next();
    if (d.Eof())
        return true;
    const ks::TDateTime data = d.FieldByName("DATALCTOFIS").AsDateTime();
    return !(valor("CDMODELO") == k.modelo) || !(valor("CODIGORAIS") == k.municipio) ||
           !(valor("SERIENF") == k.serie) || !(valor("SUBSERIENF") == k.subserie) ||
           !(valor("INDRECEITA") == k.indRec) || data.Year() != k.data.Year() || data.Month() != k.data.Month();
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::SetarDadosRecD600(ks::TRecord& r) {
    auto& a = *recD600Aux_;
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("COD_MOD", CodigoZeros(a.codMod, 2));
    r.Set("COD_MUN", a.codMun);
    r.Set("SER", a.ser);
    r.Set("SUB", a.sub);
    r.Set("IND_REC", a.indRec);
    r.SetNumero(r.Indice("QTD_CONS"), a.qtdCons);
    r.Set("DT_DOC_INI", a.dtDocIni);
    r.Set("DT_DOC_FIN", DataSPED(chaveD600_.data));
    const std::pair<const char*, double> valores[] = {
        {"VL_DOC", a.vlDoc},   {"VL_DESC", a.vlDesc},    {"VL_SERV", a.vlServ},      {"VL_SERV_NT", a.vlServNt},
        {"VL_TERC", a.vlTerc}, {"VL_DA", a.vlDa},        {"VL_BC_ICMS", a.vlBcIcms}, {"VL_ICMS", a.vlIcms},
        {"VL_PIS", a.vlPis},   {"VL_COFINS", a.vlCofins}};
    for (const auto& [campo, valor] : valores)
        r.SetValor(r.Indice(campo), ValorFloat(valor));
    IncRegistros9("D600");
    a = TRecD600Aux{};
    recAuxIsClear_ = true;
}

bool TkDoxDPGerarSPEDPisCofinsBlocoD::MudouPeriodoMes(ks::TDateTime data, ks::TDateTime& ini,
                                                      ks::TDateTime& fim) const {
    if (data >= ini && data <= fim)
        return false;
    ini = data;
    const ks::TDateTime fimMes = data.EndOfMonth().DateOf();
    fim = DataFinal.DateOf() < fimMes ? DataFinal.DateOf() : fimMes;
    return true;
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::RangeCdsFilhosD600() {
    const auto& k = chaveD600_;
    const std::string filtro = Igual("CDMODELO", k.modelo) + " and " + Igual("CODIGORAIS", k.municipio) + " and " +
                               Igual("SERIENF", k.serie) + " and " + Igual("SUBSERIENF", k.subserie) + " and " +
                               Igual("INDRECEITA", k.indRec) +
                               " and DATALCTOFIS >= " + ks::ValorParaFiltro(ks::Variant(k.dataIni)) +
                               " and DATALCTOFIS <= " + ks::ValorParaFiltro(ks::Variant(k.data));
    for (const TDados* c : {&d601_, &d605_}) {
        (*c)->SetFiltered(false);
        (*c)->SetFilter(filtro);
        (*c)->SetFiltered(true);
        (*c)->First();
    }
    d609_->CancelRange();
    d609_->SetRange({k.modelo, k.municipio, k.serie, k.subserie, k.indRec, ks::Variant(k.dataIni)},
                    {k.modelo, k.municipio, k.serie, k.subserie, k.indRec, ks::Variant(k.data)});
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaRecordD601D605(ks::TRecord& r, bool& skip, bool pis) {
    auto& d = *(pis ? d601_ : d605_);
    auto& chave = pis ? chaveD601_ : chaveD605_;
    const std::string t = pis ? "PIS" : "COFINS";
    if (!TemLinha(&d)) {
        skip = true;
        return;
    }
    auto& a = *recD601Aux_;
    if (recAuxIsClear_) {
        a.classe = d.FieldByName("CODIGOCLASS").Value();
        a.cst = d.FieldByName("CDSITUATRIBUT" + t).Value();
        a.aliquota = d.FieldByName("ALIQ" + t).Value();
        a.conta = d.FieldByName("CONTACTB").Value();
        recAuxIsClear_ = false;
    }
    a.vlItem += FloatCampo(d.FieldByName("VALORTOTAL"));
    if (!InformarExclBCDetPisCofins)
        a.vlDesc += FloatCampo(d.FieldByName("VALORDESCONTO"));
    a.vlBc += FloatCampo(d.FieldByName("BASECALCULOPISCOFINS"));
    // The contribution of the summed base, rounded half to even to cents.
    const double aliquota = a.aliquota.IsNull() ? 0.0 : a.aliquota.AsFloatDef(0.0);
    a.vl = std::nearbyint(a.vlBc * aliquota / 100 / 0.01) * 0.01;
    if (!chave.ProximoRegVerifGera()) {
        skip = true;
        return;
    }
    const std::string cst = a.cst.IsNull() ? std::string() : CodigoZeros(a.cst.AsString(), 2);
    const ks::Currency valorItem = ValorFloat(a.vlItem);
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("COD_CLASS", a.classe.IsNull() ? std::string() : a.classe.AsString());
    r.SetValor(r.Indice("VL_ITEM"), valorItem);
    r.SetValor(r.Indice("VL_DESC"), ValorFloat(InformarExclBCDetPisCofins ? a.vlItem - a.vlBc : a.vlDesc));
    r.Set("CST_" + t, cst);
    r.SetValor(r.Indice("VL_BC_" + t), ValorFloat(a.vlBc));
    r.SetValor(r.Indice("ALIQ_" + t), a.aliquota.IsNull() ? ks::Currency() : a.aliquota.AsCurrency());
    r.SetValor(r.Indice("VL_" + t), ValorFloat(a.vl));
    r.Set("COD_CTA", ContaCtbArquivo(a.conta));
    AddRegistro0("0500", a.conta);
    if (!pis)
        Totalizar0900("D605", cst, valorItem);
    IncRegistros9(r.Nome());
    a = TRecD601Aux{};
    recAuxIsClear_ = true;
}

// ---- D200 ----

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaRecordD200(ks::TRecord& r, bool& skip) {
    if (!TemLinha(d200_.get())) {
        skip = true;
        return;
    }
    auto& d = *d200_;
    const int64_t situacao = InteiroCampo(d.FieldByName("CDSITUACAO"));
    const ks::TDateTime dia = d.FieldByName("DATALCTOFIS").AsDateTime();
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("COD_MOD", CodigoZeros(TextoCampo(d.FieldByName("CDMODELO")), 2));
    r.Set("COD_SIT", CodigoZeros(std::to_string(CodSit(situacao)), 2));
    r.Set("SER", TextoCampo(d.FieldByName("SERIENF")));
    r.Set("SUB", TextoCampo(d.FieldByName("SUBSERIENF")));
    r.SetNumero(r.Indice("NUM_DOC_INI"), InteiroCampo(d.FieldByName("NUMERONF")));
    r.SetNumero(r.Indice("NUM_DOC_FIN"), InteiroCampo(d.FieldByName("NUMERONFFINAL")));
    r.Set("CFOP", std::to_string(InteiroCampo(d.FieldByName("CODIGOCFOP"))));
    r.Set("DT_REF", DataCampo(d.FieldByName("DATALCTOFIS")));
    r.SetValor(r.Indice("VL_DOC"), ValorCampo(d.FieldByName("VALORTOTAL")));
    r.SetValor(r.Indice("VL_DESC"), ValorCampo(d.FieldByName("VALORDESCONTO")));
    procesD200Filho_ = SituacaoComValores(situacao);
    IncRegistros9("D200");
    if (MudouPeriodo(dia, iniD200_, fimD200_))
        for (const TDados* c : {&d201_, &d205_, &d209_})
            RecarregarDados(*c, dia, dia);
    RangeCdsFilhosD200();
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::RangeCdsFilhosD200() {
    if (!procesD200Filho_)
        return;
    auto& d = *d200_;
    const auto valor = [&d](const char* nome) { return d.FieldByName(nome).Value(); };
    const std::string filtro =
        Igual("CDMODELO", valor("CDMODELO")) + " and " + Igual("CDSITUACAO", valor("CDSITUACAO")) + " and " +
        Igual("SUBSERIENF", valor("SUBSERIENF")) + " and " + Igual("SERIENF", valor("SERIENF")) + " and " +
        Igual("CODIGOCFOP", valor("CODIGOCFOP")) + " and " + Igual("DATALCTOFIS", valor("DATALCTOFIS")) +
        " and NUMERONF >= " + ks::ValorParaFiltro(valor("NUMERONF")) +
        " and NUMERONF <= " + ks::ValorParaFiltro(valor("NUMERONFFINAL"));
    for (const TDados* c : {&d201_, &d205_}) {
        (*c)->SetFiltered(false);
        (*c)->SetFilter(filtro);
        (*c)->SetFiltered(true);
        (*c)->First();
    }
    d209_->CancelRange();
    d209_->SetRange({valor("CDMODELO"), valor("CDSITUACAO"), valor("SERIENF"), valor("SUBSERIENF"),
                     valor("DATALCTOFIS"), valor("NUMERONF")},
                    {valor("CDMODELO"), valor("CDSITUACAO"), valor("SERIENF"), valor("SUBSERIENF"),
                     valor("DATALCTOFIS"), valor("NUMERONFFINAL")});
}

void TkDoxDPGerarSPEDPisCofinsBlocoD::ProcessaRecordD201D205(ks::TRecord& r, bool& skip, bool pis) {
    auto& d = *(pis ? d201_ : d205_);
    auto& chave = pis ? chaveD201_ : chaveD205_;
    const std::string t = pis ? "PIS" : "COFINS";
    if (!procesD200Filho_ || !TemLinha(&d)) {
        d.Next();
        skip = true;
        return;
    }
    auto& a = *recD201Aux_;
    if (recAuxIsClear_) {
        a.cst = d.FieldByName("CDSITUATRIBUT" + t).Value();
        a.aliquota = d.FieldByName("ALIQ" + t).Value();
        a.conta = d.FieldByName("CONTACTB").Value();
        recAuxIsClear_ = false;
    }
    a.vlItem += FloatCampo(d.FieldByName("VALORTOTAL"));
    a.vlBc += FloatCampo(d.FieldByName("BASECALCULOPISCOFINS"));
    a.vl += FloatCampo(d.FieldByName("VALOR" + t));
    if (!chave.ProximoRegVerifGera()) {
        skip = true;
        return;
    }
    const std::string cst = a.cst.IsNull() ? std::string() : CodigoZeros(a.cst.AsString(), 2);
    const ks::Currency valorItem = ValorFloat(a.vlItem);
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("CST_" + t, cst);
    r.SetValor(r.Indice("VL_ITEM"), valorItem);
    r.SetValor(r.Indice("VL_BC_" + t), ValorFloat(a.vlBc));
    r.SetValor(r.Indice("ALIQ_" + t), a.aliquota.IsNull() ? ks::Currency() : a.aliquota.AsCurrency());
    r.SetValor(r.Indice("VL_" + t), ValorFloat(a.vl));
    r.Set("COD_CTA", ContaCtbArquivo(a.conta));
    AddRegistro0("0500", a.conta);
    if (!pis)
        Totalizar0900("D205", cst, valorItem);
    IncRegistros9(r.Nome());
    a = TRecD201Aux{};
    recAuxIsClear_ = true;
}

void RegistrarkDoxDPGerarSPEDPisCofinsBlocoD(ks::TClassRegistry& r) {
    ks::nRegisterClass<TkDoxDPGerarSPEDPisCofinsBlocoD>(r, TkDoxDPGerarSPEDPisCofinsBlocoD::kNomeClasse);
}

} // namespace kdox
