#include "sped/importspedfiscal/kDoxImpSpedFisD100.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD101.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD130.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD160.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD190.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD195.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

TImpSpedFisD100::TImpSpedFisD100(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoDFactory::CriarRegistroD100(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD100(reg); };
    FImpSpedFisD101 = std::make_unique<TImpSpedFisD101>(arquivo, r.GetRecords(), config);
    if (config.ImportaRegD100 == 4) {
        FImpSpedFisD110 = std::make_unique<TImpSpedFisD110>(arquivo, r.GetRecords(), config);
        FImpSpedFisD120 = std::make_unique<TImpSpedFisD120>(arquivo, r.GetRecords(), config);
        FImpSpedFisD130 = std::make_unique<TImpSpedFisD130>(arquivo, r.GetRecords(), config);
        FImpSpedFisD160 = std::make_unique<TImpSpedFisD160>(arquivo, r.GetRecords(), config);
    }
    FImpSpedFisD190 = std::make_unique<TImpSpedFisD190>(arquivo, r.GetRecords(), config, *this);
    FImpSpedFisD195 = std::make_unique<TImpSpedFisD195>(arquivo, r.GetRecords(), config);
}

TImpSpedFisD100::~TImpSpedFisD100() = default;

std::string TImpSpedFisD100::EspecieDoModelo(const std::string& modelo) {
    if (modelo == "57")
        return "CTE";
    if (modelo == "67")
        return "CTEOS";
    if (modelo == "63")
        return "BPE";
    static const char* const ct[] = {"7", "8", "9", "10", "11", "13", "14", "15", "16", "17", "24", "25", "26", "27"};
    for (const char* m : ct)
        if (modelo == m)
            return "CT";
    return modelo == "55" ? "NFE" : "NF";
}

ks::TDateTime TImpSpedFisD100::PegarDataCHVCTE(const std::string& chave, ks::TDateTime padrao) {
    const std::string c = ks::Trim(chave);
    if (c.empty())
        return padrao;
    const int64_t ano = c.size() >= 6 ? ks::StrToIntDef(c.substr(2, 2), -1) : -1;
    const int64_t mes = c.size() >= 6 ? ks::StrToIntDef(c.substr(4, 2), -1) : -1;
    if (ano < 0 || mes < 1 || mes > 12)
        return ks::TDateTime::EncodeDate(1899, 12, 31);
    // The first day of the next month, less one day.
    const int a = 2000 + static_cast<int>(ano), m = static_cast<int>(mes);
    const ks::TDateTime proximo =
        m == 12 ? ks::TDateTime::EncodeDate(a + 1, 1, 1) : ks::TDateTime::EncodeDate(a, m + 1, 1);
    return ks::TDateTime::FromSerial(proximo.Value() - 1);
}

void TImpSpedFisD100::ProcessarD100(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro D100...");
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    cfg.ImpFabrica->LimparReferencias();
    auto& lista = cfg.ImpFabrica->LstLctosCriados();
    if (static_cast<int64_t>(lista.size()) > 2 * static_cast<int64_t>(cfg.LimiteBD) && cfg.Gravar)
        cfg.Gravar(lista);
    // A document whose line fails leaves nothing half-built behind.
    try {
        Processar("Erro ao processar D100: ", [&] { Preencher(r); });
    } catch (...) {
        CancelarLctoFisAtual();
        throw;
    }
}

void TImpSpedFisD100::Preencher(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    const TnUtilCFGImpSPEDFis* cfgImp = cfg.CfgImpSPEDFis;
    cfg.Movimento = static_cast<int>(ks::StrToIntDef(ks::Trim(r.FieldByName("IND_OPER").GetAsString()), 0));
    const bool saida = cfg.Movimento != 0;
    ks::TLctoFis& e = saida ? static_cast<ks::TLctoFis&>(cfg.ImpFabrica->NovoLctoFisSai())
                            : static_cast<ks::TLctoFis&>(cfg.ImpFabrica->NovoLctoFisEnt());
    const int64_t numero = r.FieldByName("NUM_DOC").GetAsInteger();
    if (saida)
        static_cast<ks::TLctoFisSai&>(e).NumeroNFFinal = numero;
    else
        static_cast<ks::TLctoFisEnt&>(e).DataEmissao = r.FieldByName("DT_DOC").GetAsDateTime();
    const std::string codMod = r.FieldByName("COD_MOD").GetAsString();
    const std::string modelo = RetornarCdModelo(codMod, false, 99);
    e.EspecieNF = EspecieDoModelo(modelo);
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.NumeroNF = numero;
    e.SerieNF = ks::UpperCase(r.FieldByName("SER").GetAsString());
    const std::string sub = r.FieldByName("SUB").GetAsString();
    e.SubSerieNF = sub.size() > 2 ? sub.substr(sub.size() - 2) : sub;
    const int64_t codSit = r.FieldByName("COD_SIT").GetAsInteger();
    cancelado_ = codSit == 2 || codSit == 3;
    e.Cancelada = cancelado_ ? "1" : "0";
    const std::string chave = r.FieldByName("CHV_CTE").GetAsString();
    if (cancelado_) {
        if (cfgImp && cfgImp->GetPessoaSped() > 0)
            e.CodigoPessoa = cfgImp->GetPessoaSped();
        e.DataLctoFis = cfg.DataFinal;
    } else {
        if (cfg.Processar0150)
            e.CodigoPessoa = cfg.Processar0150(r.FieldByName("COD_PART").GetAsString());
        e.DataLctoFis = r.FieldByName("DT_A_P").IsNull() ? PegarDataCHVCTE(chave, cfg.DataFinal)
                                                         : r.FieldByName("DT_A_P").GetAsDateTime();
    }
    if (saida)
        static_cast<ks::TLctoFisSai&>(e).DataPrestacaoServico = e.DataLctoFis;
    else
        static_cast<ks::TLctoFisEnt&>(e).DataEntrada = e.DataLctoFis;
    const std::string chaveDuplicidade = (modelo == "57" || modelo == "63") ? chave : std::string();
    if (!ValidarLctoFiscal(e, chaveDuplicidade, {}) || !ValidarMovimento()) {
        CancelarLctoFisAtual();
        return;
    }
    if (!chaveDuplicidade.empty())
        e.DefinirWhereAlternativo({"ChaveNFe", "CdModelo"});
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    e.OrigemDado = 3;
    e.ValorContabil = r.FieldByName("VL_DOC").GetAsCurrency();
    e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = e.OutrasIPI = ks::Currency();
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(codMod, true, 99), 99);
    e.EmitenteNF = ks::Trim(r.FieldByName("IND_EMIT").GetAsString()) == "0" ? "P" : "T";
    e.CdModelo = modelo;
    e.CdSituacao = codSit;
    e.VlrDesc = r.FieldByName("VL_DESC").GetAsCurrency();
    e.VlrAbatNTrib = r.FieldByName("VL_NT").GetAsCurrency();
    e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = ks::Currency();
    e.IndPagto.assign(1, '2');
    e.ModalidadeFrete = ks::Trim(r.FieldByName("IND_FRT").GetAsString());
    for (const char* campo : {"CHV_CTE", "CHV_CTE_REF"}) {
        const std::string c = ks::Trim(r.FieldByName(campo).GetAsString());
        if (!c.empty() && !ks::ValidarChaveNFe(c))
            Aviso(DescricaoLinha() + " Aviso: o campo " + campo + " possui uma Chave CTE inválida");
    }
    e.ChaveNFe = chave;
    if (cancelado_) {
        ks::TLctofisCFOP& c = saida ? cfg.ImpFabrica->NovoLctoFisSaiCFOP() : cfg.ImpFabrica->NovoLctoFisEntCFOP();
        const int64_t natureza = PegarNaturezaNotaFiscalCancelada();
        const bool industria = natureza == 5101 || natureza == 1101;
        const int64_t cfop = industria ? natureza : (saida ? 5350 : 1350);
        c.CodigoCFOP = cfop;
        c.TipoImposto = GetTipoImpostoPorCFOP(cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), cfop);
    }
}

} // namespace kdox
