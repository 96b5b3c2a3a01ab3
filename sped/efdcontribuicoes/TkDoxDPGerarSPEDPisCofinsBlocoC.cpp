#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

#include "shell/controls/ControleEstab.h"
#include "shell/controls/ControleSPEDFis.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/LinhaRegistro.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/process/Session.h"
#include "shell/registros/TnControleBloco0.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"
#include "sped/efdcontribuicoes/TnControleBloco1.h"

namespace kdox {

TkDoxDPGerarSPEDPisCofinsBlocoC::TkDoxDPGerarSPEDPisCofinsBlocoC(ks::Session& s)
    : TkDoxDPGerarSPEDPisCofinsBlocoBase(s) {}

TkDoxDPGerarSPEDPisCofinsBlocoC::~TkDoxDPGerarSPEDPisCofinsBlocoC() = default;

void TkDoxDPGerarSPEDPisCofinsBlocoC::GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m) {
    GerarPrincActionBloco(l, m, "C", kNomeClasse);
}

void TkDoxDPGerarSPEDPisCofinsBlocoC::DataModuleCreate() {
    CriarPainelBloco();
}

// ---- Services to the families ----

TkDoxRepositorioSPEDPisCofinsBlocoC& TkDoxDPGerarSPEDPisCofinsBlocoC::GetRepositorioSpedPisCofins() {
    if (!repositorio_) {
        auto& conn = GetSession().Conexao();
        if (EmpresaPossuiEstabSCP)
            repositorio_ = std::make_unique<TkDoxRepositorioSPEDPisCofinsBlocoCConsiderarSCP>(conn);
        else
            repositorio_ = std::make_unique<TkDoxRepositorioSPEDPisCofinsBlocoC>(conn);
    }
    return *repositorio_;
}

TnParansBlocoC TkDoxDPGerarSPEDPisCofinsBlocoC::Parametros(int movimento) const {
    TnParansBlocoC p;
    p.CodigoEmpresa = CodigoEmpresa;
    const ks::TEstabAtivo* e = EstabAtual();
    p.FiltroEstab = e ? std::to_string(e->CodigoEstab) : "0";
    p.CodigoEstab = CodigoEstab;
    p.DataInicial = DataInicial;
    p.DataFinal = DataFinal;
    p.AgruparFiliais = AgruparFiliais;
    p.Movimento = movimento;
    p.IndApuracao = static_cast<int16_t>(IndApuracao);
    p.EstabSCP = EstabSCP;
    p.GerarREG0450 = REG0450;
    return p;
}

TnParansBlocoC TkDoxDPGerarSPEDPisCofinsBlocoC::ParametrosVazios(int movimento) const {
    TnParansBlocoC p;
    p.FiltroEstab.assign(1, '0');
    p.AgruparFiliais = AgruparFiliais;
    p.Movimento = movimento;
    p.IndApuracao = static_cast<int16_t>(IndApuracao);
    return p;
}

// ---- Block hooks ----

void TkDoxDPGerarSPEDPisCofinsBlocoC::AntesExecutarBloco() {
    TkDoxDPGerarSPEDPisCofinsBlocoBase::AntesExecutarBloco();
    // The complementary texts are numbered by the file when the SPED settings of the selection say so.
    ks::ControleSPEDFis sped(GetSession().Conexao());
    sped.SetCodigoEmpresa(static_cast<int>(CodigoEmpresa));
    sped.SetCodigoEstab(static_cast<int>(ks::StrToIntDef(ks::Trim(CodigoEstab), 0)));
    REG0450 = sped.GetNumeracaoAutomatica0450();
    CriarRecordC010();
}

void TkDoxDPGerarSPEDPisCofinsBlocoC::ExecutarBloco() {
    if (GerarBlocosPresumido())
        return;
    TkDoxDPGerarSPEDPisCofinsBlocoBase::ExecutarBloco();
}

void TkDoxDPGerarSPEDPisCofinsBlocoC::DepoisExecutarBloco() {
    TkDoxDPGerarSPEDPisCofinsBlocoBase::DepoisExecutarBloco();
    for (auto& f : familias_)
        f->Liberar();
    lstInfCompl0450_.Limpar();
}

void TkDoxDPGerarSPEDPisCofinsBlocoC::CriarRecordC010() {
    if (!GeneratorFile().Records().empty())
        return;
    auto rec = ks::TRecord::Padrao("C010");
    rec->CreateFieldToString("CNPJ", 14).CreateFieldToString("IND_ESCRI", 1).CreateFieldToString("Fim", 0);
    rec->OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC010(r, skip); };
    rec->OnNextRecord = [this](ks::TRecord& r, bool& mais) { ProximoEstab(r, mais); };
    ixC010CNPJ = rec->Indice("CNPJ");
    ixC010IND_ESCRI = rec->Indice("IND_ESCRI");
    auto& c010 = GeneratorFile().AddRecord(std::move(rec));

    // The families in file order; C400 and C490 exclude each other by the apuração indicator.
    using Fabrica = std::unique_ptr<TnFamiliaBlocoC> (*)(TkDoxDPGerarSPEDPisCofinsBlocoC&);
    const Fabrica fabricas[] = {
        CriarFamiliaC180, CriarFamiliaC380, CriarFamiliaC395, IndApuracao == 2 ? CriarFamiliaC400 : CriarFamiliaC490,
        CriarFamiliaC500, CriarFamiliaC600, CriarFamiliaC860};
    familias_.clear();
    familias_.push_back(CriarFamiliaDocumentos());
    for (auto fabrica : fabricas)
        if (auto f = fabrica(*this))
            familias_.push_back(std::move(f));
    for (auto& f : familias_)
        f->CriarRecords(c010);
}

void TkDoxDPGerarSPEDPisCofinsBlocoC::ProcessaRecordC010(ks::TRecord& r, bool& skip) {
    const ks::TEstabAtivo* e = EstabAtual();
    if (!e) {
        skip = true;
        return;
    }
    auto& conn = GetSession().Conexao();
    // The establishment's IPI option in force at the start of the period.
    apuraIPI_ = periodoIPIMensal_ = false;
    auto ipi = conn.Abrir("SELECT O.APURAIPI, O.PERIODOAPUIPI FROM OPCAOIPI O WHERE O.CODIGOEMPRESA = :pEMPRESA AND "
                          "O.CODIGOESTAB = :pESTAB AND O.DATAIPI = (SELECT MAX(X.DATAIPI) FROM OPCAOIPI X WHERE "
                          "X.CODIGOEMPRESA = :pEMPRESA AND X.CODIGOESTAB = :pESTAB AND X.DATAIPI <= :pDATA)",
                          {ks::Variant(CodigoEmpresa), ks::Variant(e->CodigoEstab), ks::Variant(DataInicial)});
    if (ipi->Proximo()) {
        apuraIPI_ = ipi->Valor(0).AsIntegerDef(0) == 1;
        periodoIPIMensal_ = ks::Trim(Texto(ipi->Valor(1))) == "3";
    }
    ipi.reset();

    AntesCarregarEstab();
    bool temDados = false;
    for (auto& f : familias_) {
        f->Carregar();
        temDados = temDados || f->TemDados();
    }
    if (!temDados) {
        skip = true;
        return;
    }
    for (auto& f : familias_)
        f->IniciarEstab();
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set(ixC010CNPJ, ks::LimparStrToInscricaoFederal(e->InscrFederal));
    r.Set(ixC010IND_ESCRI, std::to_string(IndApuracao));
    ControleBloco0->SetCodigoEstab(e->CodigoEstab);
    AddRegistro0("0140", ks::Variant(e->CodigoEstab));
    IncRegistros9("C010");
    DepoisPreencherC010(*e);
}

bool TkDoxDPGerarSPEDPisCofinsBlocoC::DistingueItensMatrizFilial(const ks::TEstabAtivo& e) {
    // Item codes of an establishment that tells head-office and branch items apart go without the reference mask,
    // as its 0200 lines do.
    ks::ControleEstab estab(GetSession().Conexao());
    estab.SetCodigoEmpresa(static_cast<int>(CodigoEmpresa));
    estab.SetCodigoEstab(static_cast<int>(e.CodigoEstab));
    return estab.GetValorOpcaoTexto("DISTINGUIRITENSMTZFL") == "1";
}

void RegistrarkDoxDPGerarSPEDPisCofinsBlocoC(ks::TClassRegistry& r) {
    ks::nRegisterClass<TkDoxDPGerarSPEDPisCofinsBlocoC>(r, TkDoxDPGerarSPEDPisCofinsBlocoC::kNomeClasse);
}

} // namespace kdox

namespace kdox {

std::string Numerico(int64_t v, int tamanho) {
    return ks::PreencherEsquerda(std::to_string(v), static_cast<size_t>(tamanho), '0');
}

} // namespace kdox
