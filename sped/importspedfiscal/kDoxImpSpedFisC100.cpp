#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC101.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC105.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC110.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC120.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC130.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC140.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC160.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC165.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC170.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC190.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC195.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

namespace {

ks::Currency Valor(const ks::TRecord& r, const char* campo) {
    return r.FieldByName(campo).GetAsCurrency();
}

bool DataVazia(const ks::TRecord& r, const char* campo) {
    return r.FieldByName(campo).IsNull();
}

} // namespace

TImpSpedFisC100::TImpSpedFisC100(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC100(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC100(reg); };
    detalhes_.push_back(std::make_unique<TImpSpedFisC101>(arquivo, r.GetRecords(), config, *this));
    if (config.ImportaRegC100 == 4) {
        detalhes_.push_back(std::make_unique<TImpSpedFisC105>(arquivo, r.GetRecords(), config, *this));
        c110_ = std::make_unique<TImpSpedFisC110>(arquivo, r.GetRecords(), config, *this);
        detalhes_.push_back(std::make_unique<TImpSpedFisC120>(arquivo, r.GetRecords(), config, *this));
        detalhes_.push_back(std::make_unique<TImpSpedFisC130>(arquivo, r.GetRecords(), config, *this));
        detalhes_.push_back(std::make_unique<TImpSpedFisC160>(arquivo, r.GetRecords(), config, *this));
        detalhes_.push_back(std::make_unique<TImpSpedFisC165>(arquivo, r.GetRecords(), config, *this));
    }
    if (config.ImportaRegC100 == 4 || config.ImportaRegC100 == 3)
        detalhes_.push_back(std::make_unique<TImpSpedFisC140>(arquivo, r.GetRecords(), config, *this));
    c190_ = std::make_unique<TImpSpedFisC190>(arquivo, r.GetRecords(), config, *this);
    if (config.ImportaRegC100 != 5)
        c170_ = std::make_unique<TImpSpedFisC170>(arquivo, r.GetRecords(), config, *this);
    c195_ = std::make_unique<TImpSpedFisC195>(arquivo, r.GetRecords(), config, *this);
}

TImpSpedFisC100::~TImpSpedFisC100() = default;

std::string TImpSpedFisC100::EspecieDoModelo(const std::string& modelo) {
    if (modelo == "55")
        return "NFE";
    if (modelo == "65")
        return "NFCE";
    return "NF";
}

int TImpSpedFisC100::SituacaoDoDocumento(int64_t codSit) {
    switch (codSit) {
    case 2:
    case 3:
        return 1;
    case 4:
        return 3;
    case 5:
        return 2;
    default:
        return 0;
    }
}

ks::TLctoFis* TImpSpedFisC100::LctoFis() const {
    auto* fabrica = ConfigImpSpedFis().ImpFabrica;
    return fabrica ? fabrica->LctoFis() : nullptr;
}

void TImpSpedFisC100::CancelarImportacaoLancamento() {
    auto* fabrica = ConfigImpSpedFis().ImpFabrica;
    if (!fabrica)
        return;
    if (ks::TLctoFis* e = fabrica->LctoFis())
        fabrica->CancelarImportacaoLancamento(*e);
    fabrica->LimparReferencias();
}

void TImpSpedFisC100::ProcessarC100(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro C100...");
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    cfg.ImpFabrica->LimparReferencias();
    const std::string indOper = ks::Trim(r.FieldByName("IND_OPER").GetAsString());
    if (!(cfg.TipoMovimento == 3 || (indOper == "0" && cfg.TipoMovimento == 1) ||
          (indOper == "1" && cfg.TipoMovimento == 2)))
        return;
    if (static_cast<int64_t>(cfg.ImpFabrica->LstLctosCriados().size()) > cfg.LimiteBD && cfg.Gravar)
        cfg.Gravar(cfg.ImpFabrica->LstLctosCriados());
    // A document whose line fails leaves nothing half-built behind.
    try {
        Processar("Erro ao processar C100: ", [&] { Preencher(r); });
    } catch (...) {
        CancelarImportacaoLancamento();
        throw;
    }
}

void TImpSpedFisC100::Preencher(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    const TnUtilCFGImpSPEDFis* cfgImp = cfg.CfgImpSPEDFis;
    const std::string indOper = ks::Trim(r.FieldByName("IND_OPER").GetAsString());
    const ks::Currency vlDoc = Valor(r, "VL_DOC"), vlMerc = Valor(r, "VL_MERC");
    cfg.ImportouC170 = false;
    cfg.Movimento = indOper == "0" ? 0 : 1;
    cfg.Emitente = static_cast<int>(ks::StrToIntDef(ks::Trim(r.FieldByName("IND_EMIT").GetAsString()), 0));
    cfg.CodigoParticipante = r.FieldByName("COD_PART").GetAsString();
    cfg.TotalMercadoriaIgualTotalDocumento = vlMerc == vlDoc;
    cfg.ValidarParticipanteSpedC113 = cfgImp && cfgImp->GetValidarParticipanteSpedC113();
    cfg.CodInfCompl.clear();
    cfg.ComplInfCompl.clear();
    if (cfg.Processar0450)
        cfg.Processar0450("");
    cfg.ValorTotalMercadorias = 0;
    cfg.ValorTotalDescontoMercadorias = 0;

    const std::string modelo = RetornarCdModelo(r.FieldByName("COD_MOD").GetAsString(), false, 99);
    ks::TLctoFis& e = cfg.Movimento != 0 ? static_cast<ks::TLctoFis&>(cfg.ImpFabrica->NovoLctoFisSai())
                                         : static_cast<ks::TLctoFis&>(cfg.ImpFabrica->NovoLctoFisEnt());
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.NumeroNF = r.FieldByName("NUM_DOC").GetAsInteger();
    e.EspecieNF = EspecieDoModelo(modelo);
    e.SerieNF = ks::UpperCase(r.FieldByName("SER").GetAsString());
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    const int64_t codSit = r.FieldByName("COD_SIT").GetAsInteger();
    situacao_ = SituacaoDoDocumento(codSit);

    // Dates.
    const std::string chave = r.FieldByName("CHV_NFE").GetAsString();
    const bool saida = cfg.Movimento != 0;
    const ks::TDateTime dtDoc = r.FieldByName("DT_DOC").GetAsDateTime(), dtES = r.FieldByName("DT_E_S").GetAsDateTime();
    const bool semData = saida ? DataVazia(r, "DT_DOC") : DataVazia(r, "DT_E_S");
    e.DataLctoFis = saida ? dtDoc : dtES;
    if (saida) {
        auto& s = static_cast<ks::TLctoFisSai&>(e);
        if (!DataVazia(r, "DT_DOC"))
            s.DataPrestacaoServico = dtDoc;
        s.NumeroNFFinal = e.NumeroNF;
    } else {
        auto& en = static_cast<ks::TLctoFisEnt&>(e);
        if (!DataVazia(r, "DT_E_S"))
            en.DataEntrada = dtES;
        if (!DataVazia(r, "DT_DOC"))
            e.DataEmissao = dtDoc;
    }
    if (situacao_ != 0 && semData) {
        ks::TDateTime data = cfg.DataFinal;
        if (!ks::Trim(chave).empty() && chave.size() >= 6) {
            const int ano = static_cast<int>(ks::StrToIntDef(chave.substr(2, 2), -1));
            const int mes = static_cast<int>(ks::StrToIntDef(chave.substr(4, 2), -1));
            if (ano < 0 || mes < 1 || mes > 12)
                throw ks::Exception("Chave de acesso " + chave + " sem mês de emissão válido");
            data = ks::TDateTime::EncodeDate(2000 + ano, mes, 1).EndOfMonth();
        }
        e.DataLctoFis = data;
        if (saida)
            static_cast<ks::TLctoFisSai&>(e).DataPrestacaoServico = data;
        else
            static_cast<ks::TLctoFisEnt&>(e).DataEntrada = data;
        if (!saida && DataVazia(r, "DT_DOC"))
            e.DataEmissao = cfg.DataFinal;
    }

    // Participant.
    const std::string codPart = r.FieldByName("COD_PART").GetAsString();
    int64_t pessoa = cfg.Processar0150 ? cfg.Processar0150(codPart) : 0;
    if (pessoa == 0 && (situacao_ != 0 || modelo == "65") && cfgImp && cfgImp->GetPessoaSped() > 0)
        pessoa = cfgImp->GetPessoaSped();
    if (pessoa == 0) {
        if (cfg.Mensagens)
            cfg.Mensagens->AddInconsistencia(
                DescricaoLinha() + (codPart.empty() ? "Pessoa não informada no registro C100, o registro foi ignorado."
                                                    : "Pessoa informada no registro C100 não foi encontrada no "
                                                      "registro 0150, o registro foi ignorado."),
                cfg.CaminhoArquivo);
        CancelarImportacaoLancamento();
        return;
    }
    e.CodigoPessoa = pessoa;

    const std::string modFrete = ks::Trim(r.FieldByName("IND_FRT").GetAsString());
    const std::string chaveDuplicidade = (modelo == "55" || modelo == "65") ? chave : std::string();
    if (!ValidarLctoFiscal(e, chaveDuplicidade, {})) {
        CancelarImportacaoLancamento();
        return;
    }
    if (!chaveDuplicidade.empty())
        e.DefinirWhereAlternativo({"ChaveNFe", "CdModelo"});
    if (c170_)
        c170_->SetICMSDesonerado(cfgImp ? cfgImp->GetICMSDesonerado() : 0);
    valorTotalMercadorias_ = vlMerc > ks::Currency() ? vlMerc : vlDoc;

    e.ValorContabil = vlDoc;
    e.ValorIPI = Valor(r, "VL_IPI");
    e.BaseCalculoIPI = e.IsentasIPI = e.OutrasIPI = ks::Currency();
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(r.FieldByName("COD_MOD").GetAsString(), true, 99), 99);
    e.EmitenteNF = ks::Trim(r.FieldByName("IND_EMIT").GetAsString()) == "0" ? "P" : "T";
    e.Cancelada = (codSit == 2 || codSit == 3 || codSit == 4) ? "1" : "0";
    e.CdModelo = modelo;
    e.CdSituacao = codSit;
    e.VlrDesc = Valor(r, "VL_DESC");
    e.VlrFrete = Valor(r, "VL_FRT");
    e.VlrSeguro = Valor(r, "VL_SEG");
    e.VlrOutrDesp = Valor(r, "VL_OUT_DA");
    e.OrigemDado = 3;
    const std::string indPgto = ks::Trim(r.FieldByName("IND_PGTO").GetAsString());
    if (!indPgto.empty())
        e.IndPagto = std::to_string(ks::StrToIntDef(indPgto, 9));
    else if (cfgImp && cfgImp->GetIndPgtoNatureza() == 1)
        e.IndPagto = "9";
    e.VlrAbatNTrib = (cfgImp && cfgImp->GetICMSDesonerado() == 1) ? ks::Currency() : Valor(r, "VL_ABAT_NT");
    if (!ks::Trim(chave).empty() && !ks::ValidarChaveNFe(ks::Trim(chave)))
        Aviso(DescricaoLinha() + " Aviso: o campo CHV_NFE possui uma Chave Eletrônica inválida");
    e.ChaveNFe = chave;
    e.ModalidadeFrete = saida && (situacao_ == 1 || situacao_ == 3) ? "9" : modFrete;
    if (!saida)
        static_cast<ks::TLctoFisEnt&>(e).ValorFunrural = ks::Currency();

    if (situacao_ != 0) {
        ks::TLctofisCFOP& c = saida ? cfg.ImpFabrica->NovoLctoFisSaiCFOP() : cfg.ImpFabrica->NovoLctoFisEntCFOP();
        const int64_t cfop = PegarNaturezaNotaFiscalCancelada();
        c.CodigoCFOP = cfop;
        c.TipoImposto = GetTipoImpostoPorCFOP(cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), cfop);
    }
}

} // namespace kdox
