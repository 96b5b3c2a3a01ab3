#include "sped/importspedfiscal/kDoxImpSpedFisC500.h"

#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TReferenciaImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisProcReferenc.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

using ks::Currency;

namespace {

std::string Txt(const ks::TRecord& r, const char* campo) {
    return r.FieldByName(campo).GetAsString();
}

Currency Vlr(const ks::TRecord& r, const char* campo) {
    return r.FieldByName(campo).GetAsCurrency();
}

const ks::TDateTime kFim2019 = ks::TDateTime::EncodeDate(2019, 12, 31);
const ks::TDateTime kInicio2020 = ks::TDateTime::EncodeDate(2020, 1, 1);
const ks::TDateTime kInicio2022 = ks::TDateTime::EncodeDate(2022, 1, 1);

} // namespace

// ---- C500 ----

TImpSpedFisC500::TImpSpedFisC500(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config), municipios_(*config.Conexao) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC500(arquivo.GetRecords());
    c590_ = std::make_unique<TImpSpedFisC590>(arquivo, config, r.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC500(reg); };
}

TImpSpedFisC500::~TImpSpedFisC500() = default;

bool TImpSpedFisC500::EhNF3e(const std::string& modelo, ks::TDateTime dataES) {
    return modelo == "66" && dataES.Value() > kFim2019.Value();
}

void TImpSpedFisC500::ProcessarC500(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro C500...");
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    cfg.ImpFabrica->LimparReferencias();
    if (ks::StrToIntDef(ks::Trim(Txt(r, "IND_OPER")), 0) == 1 && ks::Trim(Txt(r, "COD_MOD")) != "66")
        return;
    // A bill whose line fails leaves nothing half-built behind.
    try {
        Processar("Erro ao processar C500: ", [&] { Bill(r); });
    } catch (...) {
        CancelarLctoFisAtual();
        throw;
    }
}

void TImpSpedFisC500::Bill(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    const int64_t indOper = ks::StrToIntDef(ks::Trim(Txt(r, "IND_OPER")), 0);
    cfg.Movimento = static_cast<int>(indOper);
    const bool saida = indOper != 0;
    ks::TLctoFisSai* sai = saida ? &cfg.ImpFabrica->NovoLctoFisSai() : nullptr;
    ks::TLctoFisEnt* ent = saida ? nullptr : &cfg.ImpFabrica->NovoLctoFisEnt();
    ks::TLctoFis& e = sai ? static_cast<ks::TLctoFis&>(*sai) : static_cast<ks::TLctoFis&>(*ent);
    const std::string codMod = Txt(r, "COD_MOD");
    const std::string modelo = RetornarCdModelo(codMod, false, 99);
    const ks::TDateTime dtES = r.FieldByName("DT_E_S").GetAsDateTime(), dtDoc = r.FieldByName("DT_DOC").GetAsDateTime();
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.SerieNF = ks::UpperCase(Txt(r, "SER"));
    e.SubSerieNF = Txt(r, "SUB");
    e.NumeroNF = r.FieldByName("NUM_DOC").GetAsInteger();
    e.EspecieNF = modelo == "55" ? "NFE" : "NF";
    e.DataLctoFis = dtES;
    if (sai) {
        sai->DataPrestacaoServico = dtDoc;
    } else {
        ent->DataEntrada = dtES;
        e.DataEmissao = dtDoc;
    }
    const int64_t pessoa = cfg.Processar0150 ? cfg.Processar0150(Txt(r, "COD_PART")) : 0;
    e.CodigoPessoa = pessoa;
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    e.OrigemDado = 3;
    const bool nf3e = EhNF3e(ks::Trim(codMod), dtES);
    if (nf3e) {
        e.ChaveNFe = Txt(r, "CHV_DOCe");
        e.ChaveNFeRef = Txt(r, "CHV_DOCe_REF");
        if (sai) {
            auto& s = *sai;
            const int64_t dest = ks::StrToIntDef(ks::Trim(Txt(r, "IND_DEST")), 0);
            s.Contribuinte = dest == 9 || dest == 2 ? 0 : dest;
            const int64_t munDest = ks::StrToIntDef(ks::Trim(Txt(r, "COD_MUN_DEST")), 0);
            if (munDest != 0) {
                if (munDest == 9999999) {
                    s.SiglaEstadoDestino = "EX";
                    s.CodigoMunicDestino = 1;
                } else if (const TRecDadosMunic* m = municipios_.PegarDadosMunic(std::to_string(munDest))) {
                    s.SiglaEstadoDestino = m->SiglaEstado;
                    s.CodigoMunicDestino = m->CodigoMunic;
                } else {
                    s.SiglaEstadoDestino.clear();
                    s.CodigoMunicDestino = 0;
                }
            }
            s.NumeroNFFinal = e.NumeroNF;
            if (cfg.CodigoMunicEmpOri != 0) {
                e.SiglaEstadoOrigem = cfg.SiglaEstadoEmpOri;
                e.CodigoMunicOrigem = cfg.CodigoMunicEmpOri;
            }
        }
    }
    const std::string chave = modelo == "66" ? Txt(r, "CHV_DOCe") : std::string();
    if (!ValidarLctoFiscal(e, chave) || !ValidarMovimento()) {
        CancelarLctoFisAtual();
        return;
    }
    if (!chave.empty())
        e.DefinirWhereAlternativo({"ChaveNFe", "CdModelo"});
    e.ValorContabil = Vlr(r, "VL_DOC");
    e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = e.OutrasIPI = Currency();
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(codMod, true, 99), 99);
    e.EmitenteNF = "T";
    e.Cancelada = "0";
    e.CdModelo = modelo;
    e.CdSituacao = r.FieldByName("COD_SIT").GetAsInteger();
    e.VlrDesc = Vlr(r, "VL_DESC");
    e.VlrAbatNTrib = Vlr(r, "VL_SERV_NT");
    e.VlrFrete = e.VlrSeguro = Currency();

    auto ref = std::make_shared<ks::TnRegistroC500>();
    ref->CodigoEmpresa = e.CodigoEmpresa.Value();
    ref->Codigoestab = e.CodigoEstab.Value();
    ref->NumeroLinhaArquivo = ImporterFile().LinhaAtual();
    ref->DataLctoFis = dtES;
    ref->TipoOperacao = std::to_string(cfg.Movimento);
    ref->CodigoPessoaC500 = std::to_string(pessoa);
    ref->CODIGOCONSUMO = ks::Trim(Txt(r, "COD_CONS")).empty() ? "01" : Txt(r, "COD_CONS");
    ref->VALORTERCEIRO = Vlr(r, "VL_TERC");
    ref->VALORFORNECIMENTO = Vlr(r, "VL_FORN");
    ref->TIPOLIGACAO = ks::StrToIntDef(ks::Trim(Txt(r, "TP_LIGACAO")), 0);
    ref->CODIGOGRUPTENSAO = Txt(r, "COD_GRUPO_TENSAO");
    ref->VALORSERVNAOTRIB = Vlr(r, "VL_SERV_NT");
    if (dtES.Value() >= kInicio2022.Value()) {
        ref->CHAVENFREF = Txt(r, "CHV_DOCe_REF");
        ref->CODMODDOCREF = Txt(r, "COD_MOD_DOC_REF");
        ref->CODAUTENTICACAO = Txt(r, "HASH_DOC_REF");
        ref->SERIEDOCREF = Txt(r, "SER_DOC_REF");
        ref->NUMDOCREF = ks::Trim(Txt(r, "NUM_DOC_REF")).empty()
                             ? std::string()
                             : std::to_string(r.FieldByName("NUM_DOC_REF").GetAsInteger());
        ref->MESDOCREF = r.FieldByName("MES_DOC_REF").GetAsDateTime();
        ref->ENERGIAINJETADA = Vlr(r, "ENER_INJET");
        ref->OUTRASDEDUCOES = Vlr(r, "OUTRAS_DED");
    }
    if (nf3e)
        ref->FINALIDADEEMISSAO = ks::StrToIntDef(ks::Trim(Txt(r, "FIN_DOCe")), 0);
    e.Referencias.push_back(ref);
    if (cfg.ImpSpedFisProcessoRefer)
        cfg.ImpSpedFisProcessoRefer->IncluirC500(std::move(ref));
}

// ---- C590 ----

TImpSpedFisC590::TImpSpedFisC590(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros)
    : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC590(registros);
    c591_ = std::make_unique<TImpSpedFisC591>(arquivo, config, r.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC590(reg); };
}

TImpSpedFisC590::~TImpSpedFisC590() = default;

void TImpSpedFisC590::ProcessarC590(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro C590...");
    ks::TLctoFis* e = LctoFisAtual();
    if (!e)
        return;
    Processar("Erro ao processar C590: ", [&] { Linha(r, *e); });
}

void TImpSpedFisC590::Linha(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const std::string codObs = Txt(r, "COD_OBS");
    const std::string cst = ks::Trim(Txt(r, "CST_ICMS"));
    const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
    const Currency aliq = Vlr(r, "ALIQ_ICMS");
    c591_->CFOP = cfop;
    c591_->CST = ks::StrToIntDef(cst, 0);
    c591_->ALIQ = aliq;
    c591_->SEQ = 1;
    if (cfg.Processar0460)
        cfg.Processar0460(codObs);
    const bool saida = e.Lado() == ks::TLado::Sai;
    const int64_t codigo = cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetC500CodigoProduto() : -1;
    ks::TProduto* produto = cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(codigo) : nullptr;
    if (!produto)
        throw ks::Exception("Produto " + std::to_string(codigo) + " configurado para o registro C500 não encontrado.");
    ks::TLctoFisProduto& i = saida ? cfg.ImpFabrica->NovoLctoFisSaiProduto() : cfg.ImpFabrica->NovoLctoFisEntProduto();
    const Currency vlOpr = Vlr(r, "VL_OPR");
    i.CodigoProduto = produto->CodigoProduto;
    i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
    i.CodigoSituacaoTribut = ks::StrToIntDef(cst, 0);
    i.CodigoCFOP = cfop;
    i.AliqICMS = aliq;
    i.BaseCalculoICMS = Vlr(r, "VL_BC_ICMS");
    i.ValorICMS = Vlr(r, "VL_ICMS");
    i.BaseCalculoSubTribut = Vlr(r, "VL_BC_ICMS_ST");
    i.ValorSubTribut = Vlr(r, "VL_ICMS_ST");
    i.Quantidade = ks::Decimal::FromInt(1);
    i.UnidadeMedida = "UN";
    i.ValorTotal = vlOpr;
    i.ValorUnitario = ks::Decimal(vlOpr.Raw(), 4);
    AplicarTratamentoICMS(i, cst);
    SomarNaCFOP(i, e);
    if (!ks::Trim(codObs).empty()) {
        ks::TLctoFisComplementar& c =
            saida ? cfg.ImpFabrica->NovoLctoFisSaiCompl() : cfg.ImpFabrica->NovoLctoFisEntCompl();
        c.Seq = i.Seq;
        c.CodigoOperacaoFis = 1788;
        c.BaseCalculoCompl = c.AliqCompl = c.ValorCompl = Currency();
        c.CodigoObs = codObs;
    }
    if (cfg.ImportarPISCOFINS) {
        ks::TLctoFisPISCOFINS& p =
            saida ? cfg.ImpFabrica->NovoLctoFisSaiPisCofins() : cfg.ImpFabrica->NovoLctoFisEntPisCofins();
        p.Seq = i.Seq;
        p.CodigoProduto = i.CodigoProduto;
        p.CodigoCFOP = i.CodigoCFOP;
        p.ReceitaPisCofins = p.BaseCalculoPisCofins = vlOpr;
        p.Quantidade = ks::Decimal();
        p.ValorPis = p.AliqPis = p.ValorCofins = p.AliqCofins = Currency();
        p.CdSituaTributPis = p.CdSituaTributCofins = "00";
        // The credit or debit types of the configured product when the import follows the products' setup.
        auto tipo = [&](const std::string& doProduto) {
            return cfg.ImportarPisCofinsPelaConfig && !ks::Trim(doProduto).empty() ? doProduto
                                                                                   : std::string("4.3.07.00");
        };
        if (saida) {
            p.TipoDebitoPis = tipo(produto->TipoDebito);
            p.TipoDebito = tipo(produto->TipoDebitoCofins);
        } else {
            p.TipoCreditoPis = tipo(produto->TipoCredito);
            p.TipoCredito = tipo(produto->TipoCreditoCofins);
        }
    }
}

// ---- C591 ----

TImpSpedFisC591::TImpSpedFisC591(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros)
    : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC591(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC591(reg); };
}

void TImpSpedFisC591::ProcessarC591(const ks::TRecord& r) {
    IncrementarProgresso();
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFis* e = LctoFisAtual();
    if (!e || cfg.DataInicial.Value() < kInicio2020.Value())
        return;
    Processar("Erro ao processar registro C591: ", [&] {
        const bool saida = e->Lado() == ks::TLado::Sai;
        ks::TLctoFisSPEDC191& f =
            saida ? cfg.ImpFabrica->NovoLctoFisSaiSPEDC191() : cfg.ImpFabrica->NovoLctoFisEntSPEDC191();
        // The last two digits of the CST written with three.
        const std::string cst = ks::PreencherEsquerda(std::to_string(CST), 3, '0').substr(1, 2);
        f.Seq = SEQ;
        f.CST = CST;
        f.CodigoCFOP = CFOP;
        f.AliqImposto = ALIQ;
        f.ValorFCPICMS = cst == "00" || cst == "20" ? Vlr(r, "VL_FCP_OP") : Currency();
        f.ValorFCPST = cst == "10" ? Vlr(r, "VL_FCP_ST") : Currency();
        f.ValorFCPSTRetido = Currency();
    });
}

} // namespace kdox
