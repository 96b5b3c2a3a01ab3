#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoA.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/SQLRotinas.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/process/Session.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

namespace {

using Campo = ks::TRecord::TCampo;

// The key of a document in each side's datasets, in their index order.
const std::vector<std::string> kChaveEntrada = {"DATALCTOFIS", "CODIGOPESSOA", "NUMERONF",
                                                "ESPECIENF",   "SERIENF",      "SUBSERIENF"};
const std::vector<std::string> kChaveSaida = {"DATALCTOFIS", "NUMERONF", "ESPECIENF", "SERIENF", "SUBSERIENF"};
// The index of the filter of the services taken.
const std::vector<std::string> kChaveFiltro = {"NUMERONF",   "ESPECIENF",   "SERIENF",
                                               "SUBSERIENF", "DATALCTOFIS", "CODIGOPESSOA"};

} // namespace

std::unique_ptr<ks::TRecord> TnRecordBlocoAFabrica::CriarRecordGenerator(const std::string& nome, ks::TDateTime data) {
    const std::string reg = nome.substr(0, 4);
    if (reg == "A010")
        return ks::TRecord::Declarar(nome, {{"CNPJ", 14}});
    if (reg == "A100")
        return ks::TRecord::Declarar(
            nome, {{"IND_OPER", 1},      {"IND_EMIT", 1},       {"COD_PART", 60},         {"COD_SIT", 2},
                   {"SER", 20},          {"SUB", 20},           {"NUM_DOC", 60},          {"CHV_NFSE", 60},
                   {"DT_DOC", 8},        {"DT_EXE_SERV", 8},    {"VL_DOC", 15, 2},        {"IND_PGTO", 1},
                   {"VL_DESC", 15, 2},   {"VL_BC_PIS", 15, 2},  {"VL_PIS", 15, 2},        {"VL_BC_COFINS", 15, 2},
                   {"VL_COFINS", 15, 2}, {"VL_PIS_RET", 15, 2}, {"VL_COFINS_RET", 15, 2}, {"VL_ISS", 15, 2}});
    if (reg == "A110")
        return ks::TRecord::Declarar(nome, {{"COD_INF", 6}, {"TXT_COMPL", 255}});
    if (reg == "A111")
        return ks::TRecord::Declarar(nome, {{"NUM_PROC", 20}, {"IND_PROC", 1}});
    if (reg == "A120")
        return ks::TRecord::Declarar(nome, {{"VL_TOT_SERV", 15, 2},
                                            {"VL_BC_PIS", 15, 2},
                                            {"VL_PIS_IMP", 15, 2},
                                            {"DT_PAG_PIS", 8},
                                            {"VL_BC_COFINS", 15, 2},
                                            {"VL_COFINS_IMP", 15, 2},
                                            {"DT_PAG_COFINS", 8},
                                            {"LOC_EXE_SERV", 1}});
    if (reg == "A170") {
        // From 2023 the rates go with four decimals.
        const int casas = data.DateOf() >= ks::TDateTime::EncodeDate(2023, 1, 1) ? 4 : 2;
        return ks::TRecord::Declarar(nome, {{"NUM_ITEM", 3, 0},
                                            {"COD_ITEM", 60},
                                            {"DESCR_COMPL", 255},
                                            {"VL_ITEM", 15, 2},
                                            {"VL_DESC", 15, 2},
                                            {"NAT_BC_CRED", 2},
                                            {"IND_ORIG_CRED", 1},
                                            {"CST_PIS", 2},
                                            {"VL_BC_PIS", 15, 2},
                                            {"ALIQ_PIS", 6, casas},
                                            {"VL_PIS", 15, 2},
                                            {"CST_COFINS", 2},
                                            {"VL_BC_COFINS", 15, 2},
                                            {"ALIQ_COFINS", 6, casas},
                                            {"VL_COFINS", 15, 2},
                                            {"COD_CTA", 255},
                                            {"COD_CCUS", 255}});
    }
    if (reg == "A990")
        return ks::TRecord::Declarar(nome, {{"QTD_LIN_A", 18, 0}});
    throw ks::Exception("Record " + nome + " inexistente para fabrica TnRecordBlocoAFabrica");
}

TkDoxDPGerarSPEDPisCofinsBlocoA::TkDoxDPGerarSPEDPisCofinsBlocoA(ks::Session& s)
    : TkDoxDPGerarSPEDPisCofinsBlocoBase(s) {
    entrada_.movimento = 0;
    entrada_.sufixo = "ENT";
    saida_.movimento = 1;
    saida_.sufixo = "SAI";
}

TkDoxDPGerarSPEDPisCofinsBlocoA::~TkDoxDPGerarSPEDPisCofinsBlocoA() = default;

void TkDoxDPGerarSPEDPisCofinsBlocoA::GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m) {
    GerarPrincActionBloco(l, m, "A", kNomeClasse);
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::DataModuleCreate() {
    CriarPainelBloco();
}

TkDoxRepositorioSPEDPisCofinsBlocoA& TkDoxDPGerarSPEDPisCofinsBlocoA::GetRepositorioSPEDPisCofins() {
    if (!repositorio_) {
        auto& conn = GetSession().Conexao();
        if (EmpresaPossuiEstabSCP)
            repositorio_ = std::make_unique<TkDoxRepositorioSPEDPisCofinsBlocoAConsiderarSCP>(conn);
        else
            repositorio_ = std::make_unique<TkDoxRepositorioSPEDPisCofinsBlocoA>(conn);
    }
    return *repositorio_;
}

TnParansBlocoA TkDoxDPGerarSPEDPisCofinsBlocoA::MontarParansBlocoA(int movimento) const {
    TnParansBlocoA p;
    p.CodigoEmpresa = CodigoEmpresa;
    const ks::TEstabAtivo* e = EstabAtual();
    p.FiltroEstab = e ? std::to_string(e->CodigoEstab) : "0";
    p.CodigoEstab = CodigoEstab;
    p.DataInicial = DataInicial;
    p.DataFinal = DataFinal;
    p.AgruparFiliais = AgruparFiliais;
    p.Movimento = movimento;
    p.EstabSCP = EstabSCP;
    return p;
}

// ---- Block hooks ----

void TkDoxDPGerarSPEDPisCofinsBlocoA::AntesExecutarBloco() {
    TkDoxDPGerarSPEDPisCofinsBlocoBase::AntesExecutarBloco();
    CriarRecordA010();
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::ExecutarBloco() {
    if (GerarBlocosPresumido())
        return;
    TkDoxDPGerarSPEDPisCofinsBlocoBase::ExecutarBloco();
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::DepoisExecutarBloco() {
    TkDoxDPGerarSPEDPisCofinsBlocoBase::DepoisExecutarBloco();
    DestruirCDSs();
    recA100Aux_.reset();
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::DestruirCDSs() noexcept {
    for (TLado* l : {&entrada_, &saida_})
        for (TDados* d : {&l->a100, &l->a100Aux, &l->a110, &l->a111, &l->a120, &l->a170})
            d->reset();
}

// ---- Record tree ----

void TkDoxDPGerarSPEDPisCofinsBlocoA::CriarRecordA010() {
    if (!GeneratorFile().Records().empty())
        return;
    auto rec = TnRecordBlocoAFabrica::CriarRecordGenerator("A010");
    rec->OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordA010(r, skip); };
    rec->OnNextRecord = [this](ks::TRecord& r, bool& mais) { ProximoEstab(r, mais); };
    ixA010CNPJ = rec->Indice("CNPJ");
    auto& a010 = GeneratorFile().AddRecord(std::move(rec));
    CriarRecordA100(a010, entrada_);
    CriarRecordA100(a010, saida_);
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::CriarRecordA100(ks::TRecord& a010, TLado& l) {
    auto& a100 = a010.AddChild(TnRecordBlocoAFabrica::CriarRecordGenerator("A100" + l.sufixo));
    a100.OnNeedData = [this, &l](ks::TRecord& r, bool& skip) { ProcessaRecordA100(l, r, skip); };
    a100.OnNextRecord = [this, &l](ks::TRecord&, bool& mais) {
        AfterScrollProgresso();
        MoreDataRegRecordA100(l, mais);
    };
    if (!recA100Aux_)
        recA100Aux_ = std::make_unique<TRecA100Aux>();
    seqProd_ = 1;

    // A child writes one line per row of its dataset in the document's range, when the document has children.
    using Preencher = void (TkDoxDPGerarSPEDPisCofinsBlocoA::*)(ks::TRecord&, TLado&);
    auto filho = [&](const std::string& reg, TDados TLado::*dados, Preencher preencher) {
        auto& r = a100.AddChild(TnRecordBlocoAFabrica::CriarRecordGenerator(reg + l.sufixo, DataInicial));
        r.OnNeedData = [this, &l, dados, preencher](ks::TRecord& rec, bool& skip) {
            if (!l.procesFilho || !TemLinha((l.*dados).get())) {
                skip = true;
                return;
            }
            (this->*preencher)(rec, l);
        };
        r.OnNextRecord = [this, &l, dados](ks::TRecord&, bool& mais) {
            AfterScrollProgresso();
            mais = Avancar((l.*dados).get());
        };
    };
    filho("A110", &TLado::a110, &TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA110);
    filho("A111", &TLado::a111, &TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA111);
    if (l.movimento == 0)
        filho("A120", &TLado::a120, &TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA120);
    filho("A170", &TLado::a170, &TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA170);
}

// ---- A010 ----

void TkDoxDPGerarSPEDPisCofinsBlocoA::ProcessaRecordA010(ks::TRecord& r, bool& skip) {
    const ks::TEstabAtivo* e = EstabAtual();
    if (!e) {
        skip = true;
        return;
    }
    AbrirDadosA100(entrada_);
    AbrirDadosA100(saida_);
    if (PossuiDadosBlocoA()) {
        SetarDadosRecX010(r, ixA010CNPJ);
        ConfigurarLimparRefProduto(e->CodigoEstab);
        return;
    }
    skip = true;
    // The first establishment of the run is in Bloco 0 even without services.
    if (e == &CdsEmpresaEstab->front()) {
        ControleBloco0->SetCodigoEstab(e->CodigoEstab);
        AddRegistro0("0140", ks::Variant(e->CodigoEstab));
    }
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::AbrirDadosA100(TLado& l) {
    auto& repo = GetRepositorioSPEDPisCofins();
    const TnParansBlocoA p = MontarParansBlocoA(l.movimento);
    repo.CarregarDadosA100(l.a100, p);
    LimparChaveA100(l);
    if (l.a100->IsEmpty())
        return;
    ks::TnFieldMapper::MapearFields(*l.a100, l.mapA100);
    l.chave.Mapear(*l.a100, l.movimento == 0 ? kChaveEntrada : kChaveSaida);
    if (l.movimento == 0) {
        repo.CarregarDadosA100Aux(l.a100Aux, p);
        repo.CarregarDadosA120(l.a120, p);
    }
    repo.CarregarDadosA110(l.a110, p);
    repo.CarregarDadosA111(l.a111, p);
    // The items are read one day at a time: opened empty, the first document's day loads them.
    TnParansBlocoA nenhum = p;
    nenhum.DataInicial = nenhum.DataFinal = ks::TDateTime();
    repo.CarregarDadosA170(l.a170, nenhum);
    ks::TnFieldMapper::MapearFields(*l.a170, l.mapA170);
}

bool TkDoxDPGerarSPEDPisCofinsBlocoA::PossuiDadosBlocoA() const {
    return TemRegistros(entrada_.a100.get()) || TemRegistros(saida_.a100.get());
}

// ---- A100 ----

void TkDoxDPGerarSPEDPisCofinsBlocoA::ProcessaRecordA100(TLado& l, ks::TRecord& r, bool& skip) {
    if (!TemLinha(l.a100.get())) {
        skip = true;
        return;
    }
    if (l.movimento == 0 && !l.a100Aux->FindKey(ValoresChave(*l.a100, kChaveFiltro))) {
        // A service taken outside the filter writes no line at all.
        l.a100->Next();
        skip = true;
        return;
    }
    SetarDadosRecA100Aux(l);
    if (!l.chave.ProximoRegVerifGera()) {
        skip = true;
        return;
    }
    SetarDadosRecA100(r, l);
    if (ks::TkDoxDPGerarSPEDGeneratorBase::MudouPeriodo(l.chave.Chave(0).AsDateTime(), l.dataIniDados, l.dataFimDados))
        RecarregarDadosA170(l);
    RangeCdsFilhosA100(l);
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::MoreDataRegRecordA100(TLado& l, bool& mais) {
    seqProd_ = 1;
    mais = TemLinha(l.a100.get());
    if (!mais)
        LimparChaveA100(l);
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::LimparChaveA100(TLado& l) {
    l.dataIniDados = l.dataFimDados = ks::TDateTime();
    l.chave.Limpar();
    l.procesFilho = false;
    inscricaoFederal_ = false;
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA100Aux(TLado& l) {
    const auto& m = l.mapA100;
    auto& a = *recA100Aux_;
    // The participant is written for a service taken with PIS or COFINS, else only when it has a registration.
    if (l.movimento == 0 && (ValorCampo(m.VALORPIS).Raw() != 0 || ValorCampo(m.VALORCOFINS).Raw() != 0))
        inscricaoFederal_ = true;
    else
        inscricaoFederal_ = !ks::LimparStrToInscricaoFederal(TextoCampo(m.INSCRFEDERAL)).empty();
    a.indEmit = TextoCampo(m.EMITENTENF) == "P" ? "0" : "1";
    const int64_t situacao = InteiroCampo(m.CDSITUACAO);
    a.codSit = ks::StrToIntDef(RetornarCodSituacao(std::to_string(situacao)), 0);
    a.codPart = m.CODIGOPESSOA.IsNull() ? std::string() : std::to_string(InteiroCampo(m.CODIGOPESSOA));
    if (TextoCampo(m.CANCELADA) == "1") {
        a.codPart.clear();
        a.ser = TextoCampo(m.SERIENF);
        a.sub.clear();
    } else if (m.NUMERONF.IsNull()) {
        a.ser = "U";
        a.sub.clear();
    } else {
        a.ser = TextoCampo(m.SERIENF);
        a.sub = TextoCampo(m.SUBSERIENF);
    }
    a.numDoc = m.NUMERONF.IsNull() ? std::string() : std::to_string(InteiroCampo(m.NUMERONF));
    const std::string modelo = ks::Trim(TextoCampo(m.CDMODELO));
    if ((modelo == "55" || modelo == "99") && TextoCampo(m.EMITENTENF) == "P" && situacao != 2)
        a.chvNfse = TextoCampo(m.CHAVENFE);
    if (situacao != 0 && situacao != 99)
        return;
    if (l.movimento == 0)
        a.dtDoc = DataCampo(m.DATAEMISSAO);
    else
        a.dtDoc = m.DATAPRESTACAOSERVICO.IsNull() ? DataCampo(m.DATALCTOFIS) : DataCampo(m.DATAPRESTACAOSERVICO);
    a.dtExeServ = DataCampo(m.DATALCTOFIS);
    a.vlDoc = a.vlDoc + ValorCampo(m.VALORCONTABIL);
    const std::string pagamento = TextoCampo(m.INDPAGTO);
    a.indPgto = pagamento == "2" ? "9" : pagamento;
    a.vlDesc = a.vlDesc + ValorCampo(m.VLRDESC);
    a.vlBcPis = a.vlBcPis + ValorCampo(m.BASECALCULOPISCOFINS);
    a.vlPis = a.vlPis + ValorCampo(m.VALORPIS);
    a.vlBcCofins = a.vlBcCofins + ValorCampo(m.BASECALCULOPISCOFINS);
    a.vlCofins = a.vlCofins + ValorCampo(m.VALORCOFINS);
    a.vlPisRet = a.vlPisRet + ValorCampo(m.VALORPISRET);
    a.vlCofinsRet = a.vlCofinsRet + ValorCampo(m.VALORCOFINSRET);
    a.vlIss = a.vlIss + ValorCampo(m.VALORISS);
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA100(ks::TRecord& r, TLado& l) {
    auto& a = *recA100Aux_;
    r.Limpar();
    if (inscricaoFederal_)
        r.Set("COD_PART", a.codPart);
    r.Set("REG", r.Nome());
    r.Set("IND_OPER", std::to_string(l.movimento));
    r.Set("IND_EMIT", a.indEmit);
    r.Set("COD_SIT", CodigoZeros(std::to_string(a.codSit), 2));
    r.Set("SER", a.ser);
    r.Set("SUB", a.sub);
    r.Set("NUM_DOC", a.numDoc);
    r.Set("CHV_NFSE", a.chvNfse);
    r.Set("DT_DOC", a.dtDoc);
    r.Set("DT_EXE_SERV", a.dtExeServ);
    if (a.codSit == 0) {
        r.SetValor(r.Indice("VL_DOC"), a.vlDoc);
        r.Set("IND_PGTO", a.indPgto);
        r.SetValor(r.Indice("VL_DESC"), a.vlDesc);
        r.SetValor(r.Indice("VL_BC_PIS"), a.vlBcPis);
        r.SetValor(r.Indice("VL_PIS"), a.vlPis);
        r.SetValor(r.Indice("VL_BC_COFINS"), a.vlBcCofins);
        r.SetValor(r.Indice("VL_COFINS"), a.vlCofins);
        r.SetValor(r.Indice("VL_PIS_RET"), a.vlPisRet);
        r.SetValor(r.Indice("VL_COFINS_RET"), a.vlCofinsRet);
        r.SetValor(r.Indice("VL_ISS"), a.vlIss);
    }
    if (inscricaoFederal_ && !a.codPart.empty())
        AddRegistro0("0150", ks::Variant(a.codPart));
    IncRegistros9("A100");
    l.procesFilho = a.codSit == 0;
    a = TRecA100Aux{};
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::RecarregarDadosA170(TLado& l) {
    l.a170->CancelRange();
    ks::RefreshSQL(*l.a170,
                   TkDoxRepositorioSPEDPisCofinsBlocoA::ParametrosDia(MontarParansBlocoA(l.movimento), l.dataIniDados));
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::RangeCdsFilhosA100(TLado& l) {
    if (!l.procesFilho)
        return;
    for (TDados* d : {&l.a110, &l.a111, &l.a120, &l.a170})
        RangeChave(d->get(), l.chave.Chave());
}

// ---- Children ----

void TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA110(ks::TRecord& r, TLado& l) {
    const std::string codigo = TextoCampo(l.a110->FieldByName("CODOBS0450"));
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("COD_INF", codigo);
    r.Set("TXT_COMPL", TextoCampo(l.a110->FieldByName("COMPLOBS0450")));
    AddRegistro0("0450", ks::Variant(codigo));
    IncRegistros9("A110");
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA111(ks::TRecord& r, TLado& l) {
    const std::string numero = ks::Utf8Left(TextoCampo(l.a111->FieldByName("NUMPROC")), 20);
    const std::string indicador = RetornarIndProc(static_cast<int>(InteiroCampo(l.a111->FieldByName("INDPROCREF"))));
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("NUM_PROC", numero);
    r.Set("IND_PROC", indicador);
    AddProcReferenc(numero, static_cast<int>(ks::StrToIntDef(indicador, 0)));
    IncRegistros9("A111");
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA120(ks::TRecord& r, TLado& l) {
    auto& d = *l.a120;
    r.Limpar();
    r.Set("REG", r.Nome());
    r.SetValor(r.Indice("VL_TOT_SERV"), ValorCampo(d.FieldByName("VLTOTSER")));
    r.SetValor(r.Indice("VL_BC_PIS"), ValorCampo(d.FieldByName("VLBCPIS")));
    r.SetValor(r.Indice("VL_PIS_IMP"), ValorCampo(d.FieldByName("VLPISIMP")));
    r.Set("DT_PAG_PIS", DataCampo(d.FieldByName("DTPAGPIS")));
    r.SetValor(r.Indice("VL_BC_COFINS"), ValorCampo(d.FieldByName("VLBCCOFINS")));
    r.SetValor(r.Indice("VL_COFINS_IMP"), ValorCampo(d.FieldByName("VLCOFINSIMP")));
    r.Set("DT_PAG_COFINS", DataCampo(d.FieldByName("DTPAGCOFINS")));
    r.Set("LOC_EXE_SERV", TextoCampo(d.FieldByName("LOCEXESERV")));
    IncRegistros9("A120");
}

void TkDoxDPGerarSPEDPisCofinsBlocoA::SetarDadosRecA170(ks::TRecord& r, TLado& l) {
    const auto& m = l.mapA170;
    const std::string referencia = TextoCampo(m.REFERENPRODUTO);
    const std::string tipo = ks::Trim(TextoCampo(m.TIPODEBCRED));
    const std::string cstCofins = CodigoZeros(TextoCampo(m.CDSITUATRIBUTCOFINS), 2);
    const ks::Variant conta = m.CONTACTB.Value();
    const ks::Currency valorItem = ValorCampo(m.VALORTOTAL);
    r.Limpar();
    r.Set("REG", r.Nome());
    r.SetNumero(r.Indice("NUM_ITEM"), seqProd_++);
    r.Set("COD_ITEM", CodigoItem(referencia));
    r.SetValor(r.Indice("VL_ITEM"), valorItem);
    r.SetValor(r.Indice("VL_DESC"), ValorCampo(m.VALORDESCONTO));
    if (l.movimento == 0) {
        // Only the detailed credit types of services taken name the nature of their credit base.
        if (tipo.rfind("4.3.07", 0) == 0 && tipo != "4.3.07.00")
            r.Set("NAT_BC_CRED", GetCodigoTipoDebitoTipoCredito(tipo));
        r.Set("IND_ORIG_CRED", InteiroCampo(m.TIPOINSCR) == 4 ? "1" : "0");
    }
    r.Set("CST_PIS", CodigoZeros(TextoCampo(m.CDSITUATRIBUTPIS), 2));
    r.SetValor(r.Indice("VL_BC_PIS"), ValorCampo(m.BASECALCULOPISCOFINS));
    r.SetValor(r.Indice("ALIQ_PIS"), ValorCampo(m.ALIQPIS));
    r.SetValor(r.Indice("VL_PIS"), ValorCampo(m.VALORPIS));
    r.Set("CST_COFINS", cstCofins);
    r.SetValor(r.Indice("VL_BC_COFINS"), ValorCampo(m.BASECALCULOPISCOFINS));
    r.SetValor(r.Indice("ALIQ_COFINS"), ValorCampo(m.ALIQCOFINS));
    r.SetValor(r.Indice("VL_COFINS"), ValorCampo(m.VALORCOFINS));
    r.Set("COD_CTA", ContaCtbArquivo(conta));
    const std::string centro = m.CODIGOCENTROCUSTO.IsNull() ? std::string() : TextoCampo(m.CODIGOCENTROCUSTO);
    r.Set("COD_CCUS", centro);
    AddRegistro0("0200", ks::Variant(referencia));
    AddRegistro0("0500", conta);
    if (!centro.empty())
        AddRegistro0("0600", ks::Variant(centro));
    Totalizar0900(r.Nome(), cstCofins, valorItem);
    IncRegistros9("A170");
}

void RegistrarkDoxDPGerarSPEDPisCofinsBlocoA(ks::TClassRegistry& r) {
    ks::nRegisterClass<TkDoxDPGerarSPEDPisCofinsBlocoA>(r, TkDoxDPGerarSPEDPisCofinsBlocoA::kNomeClasse);
}

} // namespace kdox
