#include "nfebase/kDoxDPImportarLctoFisNFE.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "shell/controls/ControleIPI.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TSavepoint.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TControleGravador.h"
#include "shell/fiscal/TnProcurarNotaFiscalDB.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

using ks::Currency;
using ks::Nullable;
using ks::TDateTime;
using ks::TLado;
using ks::Variant;

namespace {

// The four digits of a CFOP that may carry a three-digit extension.
int64_t Cfop4(int64_t cfop) {
    while (cfop > 9999)
        cfop /= 10;
    return cfop;
}

int64_t Cfop4(const Nullable<int64_t>& cfop) {
    return cfop.IsNull() ? 0 : Cfop4(cfop.Value());
}

Currency Val(const Nullable<Currency>& v) {
    return v.IsNull() ? Currency() : v.Value();
}

double Dbl(const Nullable<Currency>& v) {
    return Val(v).ToDouble();
}

// Empties a record: texts empty, amounts and quantities 0, codes and dates null.
void Resetar(ks::TRegistroImport& r) {
    for (const auto& c : r.Descricao().campos)
        c.escrever(r, Variant());
    r.ZerarValores();
}

const char* Lado(TLado l) {
    return l == TLado::Ent ? "ENT" : "SAI";
}

std::string ColunaChave(TLado l) {
    return std::string("CHAVELCTOFIS") + Lado(l);
}

std::string DataSetDoLado(TLado l) {
    return l == TLado::Ent ? "cdsLctoFisEnt" : "cdsLctoFisSai";
}

} // namespace

TkDoxDPImportarLctoFisNFE::TkDoxDPImportarLctoFisNFE(ks::Session& session) : TkTalDPImportarLctoFis(session) {
    LimparDadosAnteriores();
    LimparDadosComplementar();
    CarregarCDSImportaLctoFisXMLCompl();
}

void TkDoxDPImportarLctoFisNFE::CarregarCDSImportaLctoFisXMLCompl() {
    for (TLado lado : {TLado::Ent, TLado::Sai}) {
        const std::string nome = std::string("cdsLctoFis") + (lado == TLado::Ent ? "Ent" : "Sai");
        auto entrada = [this, lado]() -> ks::TLctoFis* {
            return LctoEncenado(lado, lado == TLado::Ent ? ChaveLctoFisEnt() : ChaveLctoFisSai());
        };
        // The last row of a list of the entry being staged.
        auto ultima = [entrada](auto membro) {
            return [entrada, membro]() -> ks::TRegistroImport* {
                ks::TLctoFis* l = entrada();
                if (!l || (l->*membro).empty())
                    return nullptr;
                return (l->*membro).back().get();
            };
        };
        FLctoFisXMLCompl.AdicionarDataSet(nome, [entrada]() -> ks::TRegistroImport* { return entrada(); });
        FLctoFisXMLCompl.AdicionarDataSet(nome + "Produto", ultima(&ks::TLctoFis::LctoFisProdutoList));
        FLctoFisXMLCompl.AdicionarDataSet(nome + "PisCofins", ultima(&ks::TLctoFis::LctoFisPISCOFINS));
        FLctoFisXMLCompl.AdicionarDataSet(nome + "Compl", ultima(&ks::TLctoFis::LctoFisComplementarList));
        FLctoFisXMLCompl.AdicionarDataSet(nome + "SubTribut", ultima(&ks::TLctoFis::LctoFisSubTributList));
        FLctoFisXMLCompl.AdicionarDataSet(nome + "CFOP",
                                          [this, lado]() -> ks::TRegistroImport* { return UltimaLinhaCFOP(lado); });
    }
}

void TkDoxDPImportarLctoFisNFE::AplicarXMLComplementar(bool item, int64_t seq) {
    FLctoFisXMLCompl.SetTipoMovimento(GetMovimento());
    if (item)
        FLctoFisXMLCompl.ProcessarTabelasNotaItem(seq);
    else
        FLctoFisXMLCompl.ProcessarTabelasNota();
    for (const auto& campo : FLctoFisXMLCompl.Avisos())
        MsgTree(GetItemPai(), "Arquivo complementar: o campo " + campo + " não pode ser alterado e foi ignorado.", 1);
}

TkDoxDPImportarLctoFisNFE::~TkDoxDPImportarLctoFisNFE() = default;

// --- Life of a run --------------------------------------------------------------------------------------------------

void TkDoxDPImportarLctoFisNFE::ValidarDado() {
    TkTalDPImportarLctoFis::ValidarDado();
    FLstLctoAjuste.clear();
}

void TkDoxDPImportarLctoFisNFE::Executar() {
    TkTalDPImportarLctoFis::Executar();
    auto texto = [&](const char* alias) {
        const ks::TnpqParamItem* p = PowerParam().Encontrar(alias);
        return p ? p->AsString() : std::string();
    };
    auto numero = [&](const char* alias) { return ks::StrToIntDef(ks::Trim(texto(alias)), 0); };
    FVersao = texto("pVersao");
    SetPermitirErro(numero("pPermitirErros") == 2);
    FTipoProcessamento = static_cast<int>(numero("pDeletarAnteriores"));
    SetDeletarAnteriores(FTipoProcessamento == 2);
    FValidaEstab = numero("pValidaEstab") == 1;
    FImportarEmitidaTerceiro = numero("pImportarEmitidaTerceiro") == 1;
    // An establishment without fiscal configuration keeps its entries out of accounting.
    const Variant contabiliza = ks::PegarValorCampo(GetSession().Conexao(), "CFGESTABFIS", "CONTABILIZA",
                                                    "CODIGOEMPRESA = :pEMPRESA and CODIGOESTAB = :pESTAB",
                                                    {GetCodigoEmpresa(), GetCodigoEstab()});
    SetContabiliza(!contabiliza.IsNull() && contabiliza.AsIntegerDef(0) != 0);
    TeveNFeCancela = false;
}

void TkDoxDPImportarLctoFisNFE::CriarEstrturasCDS() {
    auto& conn = GetSession().Conexao();
    const int64_t empresa = GetCodigoEmpresa(), estab = GetCodigoEstab();
    cfg_.SetConexao(&conn);
    cfg_.SetCODIGOEMPRESA(empresa);
    cfg_.SetCodigoestab(estab);

    cfgCFOP_.clear();
    std::string sql = "select C.CODIGOESTAB, C.CODIGOCFOP, C.APURAICMS, C.APURAISS from CFOP C where "
                      "C.CODIGOEMPRESA = :pEMPRESA";
    std::vector<Variant> params{empresa};
    if (estab != 0) {
        sql += " and C.CODIGOESTAB = :pESTAB";
        params.emplace_back(estab);
    }
    auto cur = conn.Abrir(sql, params);
    while (cur->Proximo()) {
        auto flag = [&](int i) { return !cur->Valor(i).IsNull() && ks::Trim(cur->Valor(i).AsString()) == "1"; };
        cfgCFOP_[{cur->Valor(0).AsInteger(), cur->Valor(1).AsInteger()}] = {flag(2), flag(3)};
    }

    FLstModeloDocSPED.clear();
    cur = conn.Abrir("select CODIGOMODELO from MODELODOCUMENTOSPED order by CODIGOMODELO");
    while (cur->Proximo())
        FLstModeloDocSPED.push_back(cur->Valor(0).AsString());

    // The establishment's CFOP relation tables, chosen in its fiscal configuration; none gives empty datasets.
    const std::vector<Variant> empEstab{empresa, estab};
    cdsCFOPTabelaRelac = ks::ExecutarSQL(conn,
                                         " select T.CODIGOCFOPOUTRO, T.CODIGOCFOP from TABELARELACCFOPDET T join "
                                         "CFGESTABFIS C on C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = "
                                         ":pCodigoEstab and C.CODIGOTABRELACCFOP = T.CODIGOTABRELACCFOP order by "
                                         "T.CODIGOCFOPOUTRO",
                                         empEstab);
    cdsCFOPCSTICMSTabelaRelac =
        ks::ExecutarSQL(conn,
                        " select T.CODIGOCFOPOUTRO, T.CSTICMSOUTRO, T.CSTICMS, T.ORIGEMPRODUTOOUTROS, T.ORIGEMPRODUTO "
                        "from TABELARELACCFOPDETCSTICMS T join CFGESTABFIS C on C.CODIGOEMPRESA = :pCodigoEmpresa and "
                        "C.CODIGOESTAB = :pCodigoEstab and C.CODIGOTABRELACCFOP = T.CODIGOTABRELACCFOP order by "
                        "T.CODIGOCFOPOUTRO, T.CSTICMSOUTRO, T.ORIGEMPRODUTOOUTROS",
                        empEstab);
    cdsCFOPTipItem = ks::ExecutarSQL(conn,
                                     " select T.CODIGOCFOPDESTINO, T.TIPOITEM from TABELARELACCFOPDESTITEM T join "
                                     "CFGESTABFIS C on C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = "
                                     ":pCodigoEstab and C.CODIGOTABRIPOITEM = T.CODIGOTABRELACCFOPTIPITEM order by "
                                     "T.CODIGOCFOPDESTINO, T.TIPOITEM",
                                     empEstab);
    CdsCFOPRelacCFOPNCM = ks::ExecutarSQL(
        conn,
        "select T.CODIGOTABRELACCFOPNCM, T.CODIGONCM, T.CODIGOCFOPORIGEM, T.CODIGOCFOPDESTINO, T.MOVIMENTO from "
        "TABELARELACCFOPDESTNCM T join CFGESTABFIS C on C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = "
        ":PCodigoEstab and C.CODIGOTABRELACCFOPNCM = T.CODIGOTABRELACCFOPNCM order by T.CODIGONCM, "
        "T.CODIGOCFOPORIGEM, T.MOVIMENTO",
        empEstab);
    cdsCFGImpNFEDiferimento =
        ks::ExecutarSQL(conn,
                        "select CSTICMS, DIFERIMENTO from CFGIMPNFEDIFERIMENTO where CODIGOEMPRESA = :pCodigoEmpresa "
                        "and SEQCFGIMPNFE = :pSeqCfgImpNfe order by CSTICMS ",
                        {empresa, int64_t(cfg_.GetSEQCFGIMPNFE())});

    cdsNotaCanc.clear();
    if (GetPossuiSPED())
        LimparListasDocFisReferenciado();
}

// --- Flush ----------------------------------------------------------------------------------------------------------

void TkDoxDPImportarLctoFisNFE::ProcessarItensProd() {
    if (GetMovimento() == 1) {
        if (FItensEnt.Seq.IsNull() || FItensEnt.Seq.Value() <= 0)
            return;
        if (Cfop4(FItensEnt.CodigoCFOP) == 1604)
            FCreditoIMOB += Dbl(FItensEnt.ValorTotal);
        SetCFOP(FLctoFisEntCFOP.CodigoCFOP.IsNull() ? 0 : FLctoFisEntCFOP.CodigoCFOP.Value());
        ProcessarItemNFEN(FItensEnt);
        if (!FLctoFisEntCFOP.TipoImposto.IsNull() && FLctoFisEntCFOP.TipoImposto.Value() != 0)
            ProcessarICMSISSEnt(FLctoFisEntCFOP);
        if (ImportarPisCofins)
            ProcessarPISCOFINSEnt(FPisCofinsEnt);
        AplicarXMLComplementar(true, FItensEnt.Seq.Value());
        LimparDadosItensEnt();
        LimparDadosLctoFisEntCFOP();
        LimparDadosPisCofins();
        LimparDadosLctoFisEntSubTribut();
    } else if (GetMovimento() == 2) {
        if (FItemNFSA.Seq.IsNull() || FItemNFSA.Seq.Value() <= 0)
            return;
        const int64_t cfop = Cfop4(FItemNFSA.CodigoCFOP);
        if (cfop == 5601 || cfop == 5602)
            FTransfCredito += Dbl(FItemNFSA.ValorTotal);
        SetCFOP(FLctoFisSaiCFOP.CodigoCFOP.IsNull() ? 0 : FLctoFisSaiCFOP.CodigoCFOP.Value());
        ProcessarItemNFSA(FItemNFSA);
        if (!FLctoFisSaiCFOP.TipoImposto.IsNull() && FLctoFisSaiCFOP.TipoImposto.Value() != 0)
            ProcessarICMSISSSai(FLctoFisSaiCFOP);
        if (ImportarPisCofins)
            ProcessarPISCOFINSSai(FPisCofinsSai);
        AplicarXMLComplementar(true, FItemNFSA.Seq.Value());
        LimparDadosItemNFSA();
        LimparDadosLctoFisSaiCFOP();
        LimparDadosPisCofins();
        LimparDadosLctoFisSaiSubTribut();
    }
}

void TkDoxDPImportarLctoFisNFE::ProcessarTransCredCiap() {
    if (GetMovimento() == 1 && FCreditoIMOB > 0) {
        FItensEnt.Seq = 994;
        FItensEnt.CodigoSituacaoTribut = GetCSTItemGerado();
        FItensEnt.ValorTotal = Currency::FromDouble(FCreditoIMOB);
        ProcessarItemNFEN(FItensEnt);
        LimparDadosItensEnt();
    } else if (GetMovimento() == 2 && FTransfCredito > 0) {
        FItemNFSA.Seq = 994;
        FItemNFSA.CodigoSituacaoTribut = GetCSTItemGerado();
        FItemNFSA.ValorTotal = Currency::FromDouble(FTransfCredito);
        ProcessarItemNFSA(FItemNFSA);
        LimparDadosItemNFSA();
    }
}

void TkDoxDPImportarLctoFisNFE::ProcessarLctos() {
    TkTalDPImportarLctoFis::ProcessarLctos();
    ProcessarItensProd();
    ProcessarTransCredCiap();
    auto docRef = [&](const ks::TLctoFis& l, int indMov, TDateTime data, int64_t chave) {
        FInsDocRef = {};
        FInsDocRef.IndMov = indMov;
        FInsDocRef.Ser = l.SerieNF;
        FInsDocRef.Sub = l.SubSerieNF;
        FInsDocRef.NumDoc = l.NumeroNF.IsNull() ? 0 : static_cast<double>(l.NumeroNF.Value());
        FInsDocRef.DtDoc = data.DateOf();
        FInsDocRef.ChaveNFe = l.ChaveNFe;
        FInsDocRef.ChaveLctoFis = static_cast<double>(chave);
        FInsDocRef.Pessoa = static_cast<int>(ks::StrToIntDef(ks::FloatToStr(GetCodigoPessoaLctoFis()), 0));
        FInsDocRef.ValorContabil = Dbl(l.ValorContabil);
        FInsDocRef.Especie = l.EspecieNF;
        FInsDocRef.CdModelo = l.CdModelo;
        FInsDocRef.EmitenteNf = l.EmitenteNF;
        CarregarDocFisReferenciado(FInsDocRef);
    };
    if (GetMovimento() == 1) {
        if (GetPossuiSPED())
            docRef(FLctoFisEnt, 1, GetDataLctoFisSaiEnt(), ChaveLctoFisEnt());
        ProcessarLctoFisEnt(FLctoFisEnt);
    } else if (GetMovimento() == 2) {
        if (GetPossuiSPED())
            docRef(FLctoFisSai, 2, GetDataLctoFis(), ChaveLctoFisSai());
        ProcessarLctoFisSai(FLctoFisSai);
    }
    AplicarXMLComplementar(false, 0);
    LimparDadosAnteriores();
}

// --- Clearing -------------------------------------------------------------------------------------------------------

void TkDoxDPImportarLctoFisNFE::LimparDadosItensEnt() {
    Resetar(FItensEnt);
    FItensEnt.Detalhes.clear();
    FItensEnt.UnidadeMedida = "UN";
    FDadosItem = {};
    SetCodigoProdutoLctoFis(0);
}

void TkDoxDPImportarLctoFisNFE::LimparDadosItemNFSA() {
    Resetar(FItemNFSA);
    FItemNFSA.Detalhes.clear();
    FItemNFSA.UnidadeMedida = "UN";
    FDadosItem = {};
    SetCodigoProdutoLctoFis(0);
}

void TkDoxDPImportarLctoFisNFE::LimparDadosLctoFisEntCFOP() {
    Resetar(FLctoFisEntCFOP);
}

void TkDoxDPImportarLctoFisNFE::LimparDadosLctoFisSaiCFOP() {
    Resetar(FLctoFisSaiCFOP);
}

void TkDoxDPImportarLctoFisNFE::LimparDadosPisCofins() {
    Resetar(GetMovimento() == 1 ? FPisCofinsEnt : FPisCofinsSai);
}

void TkDoxDPImportarLctoFisNFE::LimparDadosLctoFisEnt() {
    Resetar(FLctoFisEnt);
}

void TkDoxDPImportarLctoFisNFE::LimparDadosLctoFisSai() {
    Resetar(FLctoFisSai);
}

void TkDoxDPImportarLctoFisNFE::LimparDadosLctoFisEntSubTribut() {
    Resetar(FLctoFisEntSubTribut);
    FPrimeiroValorSubTributEnt = -1.0;
}

void TkDoxDPImportarLctoFisNFE::LimparDadosLctoFisSaiSubTribut() {
    Resetar(FLctoFisSaiSubTribut);
    FPrimeiroValorSubTributSai = -1.0;
}

void TkDoxDPImportarLctoFisNFE::LimparDadosComplementar() {
    Resetar(FLctoFisCompl);
    FLctoFisCompl.CodigoOperacaoFis = 1;
}

void TkDoxDPImportarLctoFisNFE::LimparDadosAnteriores() {
    LimparDadosLctoFisSai();
    LimparDadosItemNFSA();
    LimparDadosLctoFisSaiCFOP();
    LimparDadosLctoFisSaiSubTribut();
    LimparDadosLctoFisEnt();
    LimparDadosItensEnt();
    LimparDadosLctoFisEntCFOP();
    LimparDadosLctoFisEntSubTribut();
    LimparDadosComplementar();
    Resetar(FPisCofinsEnt);
    Resetar(FPisCofinsSai);
    FRateioValoresItem = {};
    SetNFNumero(0);
    SetNFSerie("");
    SetNFEspecie("");
    FTransfCredito = 0;
    FCreditoIMOB = 0;
    FPrimeiroValorSubTributEnt = 1.0;
    FPrimeiroValorSubTributSai = 1.0;
    SetCodigoProdutoLctoFis(0);
}

// --- Per-CFOP ICMS and ISS ------------------------------------------------------------------------------------------

int TkDoxDPImportarLctoFisNFE::GetTipoImposto(int64_t cfop) const {
    // A CFOP that apurates ISS and not ICMS is a service (2); every other one, configured or not, books ICMS (1).
    auto it = cfgCFOP_.find({GetCodigoEstab(), Cfop4(cfop)});
    if (it == cfgCFOP_.end() && GetCodigoEstab() == 0)
        for (const auto& [k, v] : cfgCFOP_)
            if (k.second == Cfop4(cfop)) {
                it = cfgCFOP_.find(k);
                break;
            }
    if (it != cfgCFOP_.end() && it->second.iss && !it->second.icms)
        return 2;
    return 1;
}

int TkDoxDPImportarLctoFisNFE::GetTipoImpostoEnt() const {
    return GetTipoImposto(FLctoFisEntCFOP.CodigoCFOP.IsNull() ? 0 : FLctoFisEntCFOP.CodigoCFOP.Value());
}

int TkDoxDPImportarLctoFisNFE::GetTipoImpostoSai() const {
    return GetTipoImposto(FLctoFisSaiCFOP.CodigoCFOP.IsNull() ? 0 : FLctoFisSaiCFOP.CodigoCFOP.Value());
}

int TkDoxDPImportarLctoFisNFE::ImportarFrete(int cst) {
    return cfg_.GetCfgDespesasCST(cst).GetImportarFrete();
}
int TkDoxDPImportarLctoFisNFE::ImportarSeguro(int cst) {
    return cfg_.GetCfgDespesasCST(cst).GetImportarSeguro();
}
int TkDoxDPImportarLctoFisNFE::ImportarDesconto(int cst) {
    return cfg_.GetCfgDespesasCST(cst).GetImportarDesconto();
}
int TkDoxDPImportarLctoFisNFE::ImportarOutrasDesp(int cst) {
    return cfg_.GetCfgDespesasCST(cst).GetImportarOutrasDesp();
}

void TkDoxDPImportarLctoFisNFE::ProcessarCFOPICMS(bool somarST) {
    ProcessarCFOPICMSLado(GetMovimento() == 1 ? TLado::Ent : TLado::Sai, somarST);
}

void TkDoxDPImportarLctoFisNFE::ProcessarCFOPISS() {
    ProcessarCFOPISSLado(GetMovimento() == 1 ? TLado::Ent : TLado::Sai);
}

void TkDoxDPImportarLctoFisNFE::ProcessarCFOPICMSLado(TLado lado, bool somarST) {
    ks::TLctoFisProduto& item = lado == TLado::Ent ? FItensEnt : FItemNFSA;
    ks::TLctofisCFOP& c = lado == TLado::Ent ? FLctoFisEntCFOP : FLctoFisSaiCFOP;
    const Currency st = FDadosItem.ValorST;
    c.TipoImposto = lado == TLado::Ent ? GetTipoImpostoEnt() : GetTipoImpostoSai();
    c.AliqImposto = Val(item.AliqICMS);
    const Currency contabil = Val(item.ValorTotal) + (somarST ? st : Currency()) - Val(item.ValorDesconto) -
                              FDadosItem.ValorICMSDesonerado + Val(item.VlrFrete) + Val(item.VlrSeguro) +
                              Val(item.ValorDespesa);
    c.ValorContabilImposto = contabil;
    c.BaseCalculoImposto = Val(item.BaseCalculoICMS);
    c.ValorImposto = Val(item.ValorICMS);
    Currency isentas = Val(item.IsentasICMS), outras = Val(item.OutrasICMS), exclusao;
    if (ImportarSTCfop != 4 && st > Currency() && somarST) {
        if (ImportarSTCfop == 1)
            outras = outras + st;
        else if (ImportarSTCfop == 2)
            isentas = isentas + st;
        else if (ImportarSTCfop == 3)
            exclusao = st;
    }
    c.ValorExValorAdicional = exclusao;
    auto fechar = [&] {
        c.IsentasImposto = isentas;
        c.OutrasImposto = outras;
    };
    if (contabil.Round(2) == Val(item.BaseCalculoICMS).Round(2))
        return fechar();

    const int cst = item.CodigoSituacaoTribut.IsNull() ? 0 : static_cast<int>(item.CodigoSituacaoTribut.Value());
    const ks::TnCfgDespesas& ratear = cfg_.GetCfgDespesas();
    auto destinar = [&](int destino, Currency v) {
        if (destino == 1)
            outras = outras + v;
        else if (destino == 2)
            isentas = isentas + v;
    };
    if (!ratear.GetRatearFrete())
        destinar(ImportarFrete(cst), Val(item.VlrFrete));
    if (!ratear.GetRatearSeguro())
        destinar(ImportarSeguro(cst), Val(item.VlrSeguro));
    if (!ratear.GetRatearOutros()) {
        const Currency despesa = Currency::FromDouble(FRateioValoresItem.Despesa);
        (FRateioValoresItem.EhOutras ? outras : isentas) = (FRateioValoresItem.EhOutras ? outras : isentas) - despesa;
        destinar(ImportarOutrasDesp(cst), Val(item.ValorDespesa));
    }
    if (!ratear.GetRatearDesconto()) {
        const Currency desconto = Currency::FromDouble(FRateioValoresItem.Desconto);
        (FRateioValoresItem.EhOutras ? outras : isentas) = (FRateioValoresItem.EhOutras ? outras : isentas) + desconto;
        destinar(ImportarDesconto(cst), -Val(item.ValorDesconto));
    }
    fechar();
}

void TkDoxDPImportarLctoFisNFE::ProcessarCFOPISSLado(TLado lado) {
    ks::TLctoFisProduto& item = lado == TLado::Ent ? FItensEnt : FItemNFSA;
    ks::TLctofisCFOP& c = lado == TLado::Ent ? FLctoFisEntCFOP : FLctoFisSaiCFOP;
    c.TipoImposto = lado == TLado::Ent ? GetTipoImpostoEnt() : GetTipoImpostoSai();
    c.AliqImposto = Val(item.AliqISS);
    c.ValorContabilImposto = Val(item.ValorTotal) - Val(item.ValorDesconto) + Val(item.VlrFrete) + Val(item.VlrSeguro) +
                             Val(item.ValorDespesa);
    c.BaseCalculoImposto = Val(item.BaseCalculoISS);
    c.ValorImposto = Val(item.ValorISS);
    c.IsentasImposto = Val(item.IsentasISS);
    c.OutrasImposto = Val(item.OutrasISS);
    c.ValorExValorAdicional = Currency();
}

std::string TkDoxDPImportarLctoFisNFE::ChaveDestinoCFOP(double chave, double cfop, int tipoImposto, double aliquota) {
    return fmt::format("{:.0f};{:.0f};{};{:.4f}", chave, cfop, tipoImposto, ks::RoundValor(aliquota, 4));
}

void TkDoxDPImportarLctoFisNFE::RegistrarDestino(TLado lado, uint8_t destino) {
    if (destino > 3)
        return;
    const ks::TLctofisCFOP& c = lado == TLado::Ent ? FLctoFisEntCFOP : FLctoFisSaiCFOP;
    const int64_t cfop = c.CodigoCFOP.IsNull() ? 0 : c.CodigoCFOP.Value();
    if (cfop == 0)
        return;
    TnDestinoCFOP d;
    d.ChaveLcto = static_cast<double>(lado == TLado::Ent ? ChaveLctoFisEnt() : ChaveLctoFisSai());
    d.CodigoCFOP = static_cast<double>(cfop);
    d.TipoImposto = c.TipoImposto.IsNull() ? 0 : static_cast<int>(c.TipoImposto.Value());
    d.AliqImposto = Dbl(c.AliqImposto);
    // An incoming purchase for the fixed assets is booked without rate.
    if (lado == TLado::Ent && (Cfop4(cfop) == 1551 || Cfop4(cfop) == 2551))
        d.AliqImposto = 0;
    d.Destino = destino;
    auto& lista = lado == TLado::Ent ? FLstDestinoCFOPEnt : FLstDestinoCFOPSai;
    lista.emplace(ChaveDestinoCFOP(d.ChaveLcto, d.CodigoCFOP, d.TipoImposto, d.AliqImposto), d);
}

void TkDoxDPImportarLctoFisNFE::RegistrarDestinoIsentasOutrasEnt(uint8_t destino) {
    RegistrarDestino(TLado::Ent, destino);
}

void TkDoxDPImportarLctoFisNFE::RegistrarDestinoIsentasOutrasSai(uint8_t destino) {
    RegistrarDestino(TLado::Sai, destino);
}

void TkDoxDPImportarLctoFisNFE::AjustarIsentasOutrasNegativas(TLado lado) {
    auto& lista = lado == TLado::Ent ? FLstDestinoCFOPEnt : FLstDestinoCFOPSai;
    for (const auto& [chave, d] : lista) {
        ks::TLctoFis* l = LctoEncenado(lado, static_cast<int64_t>(d.ChaveLcto));
        if (!l)
            continue;
        const Currency aliq = Currency::FromDouble(d.AliqImposto);
        for (auto& c : l->LctoFisCFOPList) {
            if (c->CodigoCFOP.IsNull() || c->CodigoCFOP.Value() != static_cast<int64_t>(d.CodigoCFOP) ||
                c->TipoImposto.IsNull() || c->TipoImposto.Value() != d.TipoImposto || Val(c->AliqImposto) != aliq)
                continue;
            const Currency isentas = Val(c->IsentasImposto), outras = Val(c->OutrasImposto), zero;
            if (isentas >= zero && outras >= zero)
                break;
            const bool paraIsentas = d.Destino == 0 || d.Destino == 2;
            Currency soma = paraIsentas ? isentas + std::min(outras, zero) : outras + std::min(isentas, zero);
            // A sum below a cent rounds to nothing: it must not leave the row with a negative fraction.
            if (soma < zero && soma.Round(2) == zero)
                soma = zero;
            if (soma.Round(2) < zero) {
                c->IsentasImposto = zero;
                c->OutrasImposto = zero;
            } else if (paraIsentas) {
                c->IsentasImposto = soma;
                if (outras < zero)
                    c->OutrasImposto = zero;
            } else {
                c->OutrasImposto = soma;
                if (isentas < zero)
                    c->IsentasImposto = zero;
            }
            break;
        }
    }
    lista.clear();
}

void TkDoxDPImportarLctoFisNFE::AjustarIsentasOutrasNegativasEnt() {
    AjustarIsentasOutrasNegativas(TLado::Ent);
}

void TkDoxDPImportarLctoFisNFE::AjustarIsentasOutrasNegativasSai() {
    AjustarIsentasOutrasNegativas(TLado::Sai);
}

bool TkDoxDPImportarLctoFisNFE::ApuraIPI() const {
    return ks::GetApuraIPI(GetSession().Conexao(), GetCodigoEmpresa(), GetCodigoEstab(), GetDataFinal());
}

std::string TkDoxDPImportarLctoFisNFE::GetIndicadorTipo(const std::string& cfop) const {
    if (!cdsCFOPTipItem)
        return "0";
    const int64_t codigo = ks::StrToIntDef(ks::Trim(cfop), 0);
    if (cdsCFOPTipItem->FindKey({codigo})) {
        const Variant v = cdsCFOPTipItem->FieldByName("TIPOITEM").Value();
        return v.IsNull() ? "0" : v.AsString();
    }
    return "0";
}

// --- Supplier relation of an item ----------------------------------------------------------------------------------

void TkDoxDPImportarLctoFisNFE::CarregarProdutoRefer() {
    relacBanco_.clear();
    auto cur = GetSession().Conexao().Abrir(
        "SELECT R.CODIGOPESSOA, R.REFERITEMFORNEC, R.CODIGOCFOPORIGEM, R.CODIGOPRODUTO, R.CODIGOCFOP, R.CSTICMS, "
        "R.CSTIPI, R.STATUS FROM RELACPRODUTOFORNEC R JOIN PRODUTO P ON P.CODIGOEMPRESA = R.CODIGOEMPRESA AND "
        "P.CODIGOPRODUTO = R.CODIGOPRODUTO WHERE R.CODIGOEMPRESA = :pCODIGOEMPRESA AND R.CODIGOESTAB = :pCODIGOESTAB "
        "ORDER BY R.CODIGOPESSOA, R.REFERITEMFORNEC, R.CODIGOCFOPORIGEM, R.SEQ",
        {GetCodigoEmpresa(), GetCodigoEstab()});
    auto texto = [&](int i) { return cur->Valor(i).IsNull() ? std::string() : ks::Trim(cur->Valor(i).AsString()); };
    while (cur->Proximo())
        relacBanco_.push_back({cur->Valor(0).AsIntegerDef(0), texto(1), texto(2), cur->Valor(3).AsIntegerDef(0),
                               texto(4), texto(5), texto(6), texto(7)});
    relacBancoCarregada_ = true;
}

void TkDoxDPImportarLctoFisNFE::LimparRelacProdFornec() {
    const bool origem = FRelacProdFornec.ORIGEMBANCO;
    FRelacProdFornec = {};
    FRelacProdFornec.ORIGEMBANCO = origem;
}

void TkDoxDPImportarLctoFisNFE::ProcesarProdutoRefer(const std::string& referencia, const std::string& cfopOrigem,
                                                     const std::string& notaMaster, const std::string& cstCsosn) {
    LimparRelacProdFornec();
    const std::string cst = cstCsosn == "0" ? std::string() : cstCsosn;
    const int64_t pessoa = static_cast<int64_t>(GetCodigoPessoaLctoFis());
    auto aplicar = [&](int64_t produto, const std::string& origem, const std::string& cfop, const std::string& icms,
                       const std::string& ipi, const std::string& status) {
        SetCodigoProdutoLctoFis(produto);
        FRelacProdFornec.CodigoCFOPOrigem = origem;
        FRelacProdFornec.CodigoCFOP = cfop;
        FRelacProdFornec.CSTICMS = icms;
        FRelacProdFornec.CSTIPI = ipi;
        FRelacProdFornec.STATUS = status;
        FRelacProdFornec.CSTCSOSN = cst;
    };
    for (const std::string& origem : {cfopOrigem, std::string()})
        for (const auto& r : relacEncenadas_)
            if (r.CodigoPessoa == pessoa && r.ReferItemFornec == referencia && r.CodigoCFOPOrigem == origem &&
                (notaMaster.empty() || r.NotaMaster == notaMaster)) {
                aplicar(r.CodigoProduto, r.CodigoCFOPOrigem, r.CodigoCFOP, r.CSTICMS, r.CSTIPI, r.STATUS);
                return;
            }
    if (!relacBancoCarregada_)
        CarregarProdutoRefer();
    for (const std::string& origem : {cfopOrigem, std::string()})
        for (const auto& r : relacBanco_)
            if (r.pessoa == pessoa && r.referencia == referencia && r.cfopOrigem == origem) {
                aplicar(r.produto, r.cfopOrigem, r.cfop, r.csticms, r.cstipi, r.status);
                return;
            }
    SetCodigoProdutoLctoFis(0);
}

// --- The note and earlier entries -----------------------------------------------------------------------------------

bool TkDoxDPImportarLctoFisNFE::ProcurarEstab(int64_t empresa, int64_t estab, const std::string& inscrFederal,
                                              bool produtorRural) const {
    const std::string digitos = ks::LimparStrToInscricaoFederal(inscrFederal);
    const std::string formatada = ks::FormatarInscrFederal(digitos, digitos.size() == 11 ? 1 : 2);
    std::string condicao = "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB";
    std::vector<Variant> params{empresa, estab, formatada};
    if (!produtorRural) {
        condicao += " AND INSCRFEDERAL = :pINSCR";
    } else {
        condicao += " AND ((INSCRFEDERAL = :pINSCR) OR (CAEPF = :pCAEPF AND INSCRFEDERALPRODRURAL = :pINSCRRURAL) OR "
                    "(TIPOINSCR = 3 AND CPFRESPCNO = :pINSCR))";
        params.emplace_back(int64_t(2));
        params.emplace_back(inscrFederal);
    }
    return ks::PegarTemRegistro(GetSession().Conexao(), "ESTAB", "CODIGOEMPRESA", condicao, params);
}

std::string TkDoxDPImportarLctoFisNFE::PegarTipoEmitente(const std::string& inscrFederalEmitente) const {
    if (GetMovimento() != 1)
        return {};
    const Variant v = ks::PegarValorCampo(GetSession().Conexao(), "ESTAB", "INSCRFEDERAL",
                                          "CODIGOEMPRESA = :pEMPRESA and CODIGOESTAB = :pESTAB",
                                          {GetCodigoEmpresa(), GetCodigoEstab()});
    std::string propria = ks::LimparStrToInscricaoFederal(v.IsNull() ? "0" : v.AsString());
    if (propria.empty())
        propria = "0";
    if ((propria.empty() && inscrFederalEmitente.empty()) || (propria == "0" && inscrFederalEmitente == "0"))
        return "T";
    return ks::SameText(propria, inscrFederalEmitente) ? "P" : "T";
}

bool TkDoxDPImportarLctoFisNFE::ProcurarNotaFiscal() const {
    ks::TnProcurarNotaFiscalDB finder(&GetSession().Conexao());
    finder.SetCodigoEmpresa(GetCodigoEmpresa());
    finder.SetCodigoEstab(GetCodigoEstab());
    finder.SetIncluirData(FTipoProcessamento == 2);
    const bool entrada = GetMovimento() == 1;
    const TDateTime dataNota = entrada ? GetDataLctoFisSaiEnt() : GetDataLctoFis();
    // The last day of the month before the note's.
    const TDateTime data = dataNota.DateOf().StartOfMonth().IncMonth(-1).EndOfMonth().DateOf();
    const Nullable<int64_t> pessoa = static_cast<int64_t>(GetCodigoPessoaLctoFis());
    const std::string& chave = entrada ? FLctoFisEnt.ChaveNFe : FLctoFisSai.ChaveNFe;
    return finder.EncontrouNotaFiscalLcto(pessoa, Nullable<int64_t>(GetNFNumero()), GetNFEspecie(), GetNFSerie(),
                                          GetNFSubSerie(), entrada ? "A" : "B", data, chave);
}

void TkDoxDPImportarLctoFisNFE::ProcurarNotaFiscalLocal() {
    const TLado lado = GetMovimento() == 1 ? TLado::Ent : TLado::Sai;
    const int64_t atual = lado == TLado::Ent ? ChaveLctoFisEnt() : ChaveLctoFisSai();
    auto igual = [](const std::string& a, const std::string& b) { return ks::Trim(a) == ks::Trim(b); };
    std::vector<int64_t> copias;
    for (int64_t chave : ChavesEncenadas(lado)) {
        if (chave == atual || !TemCabecalho(lado, chave))
            continue;
        const ks::TLctoFis& l = *LctoEncenado(lado, chave);
        if (l.NumeroNF.IsNull() || l.NumeroNF.Value() != GetNFNumero() || !igual(l.EspecieNF, GetNFEspecie()) ||
            !igual(l.SerieNF, GetNFSerie()) || !igual(l.SubSerieNF, GetNFSubSerie()))
            continue;
        if (lado == TLado::Ent &&
            (l.CodigoPessoa.IsNull() || l.CodigoPessoa.Value() != static_cast<int64_t>(GetCodigoPessoaLctoFis())))
            continue;
        copias.push_back(chave);
    }
    for (int64_t chave : copias) {
        ExcluirDocFisReferenciadoLcto(static_cast<double>(chave));
        LctoRemovidoLocal(ColunaChave(lado), static_cast<double>(chave));
        ExcluirLctoEncenado(lado, chave);
    }
}

TFiltroSQL TkDoxDPImportarLctoFisNFE::MontarFiltroNotaCancelada(const TNotaCanc& n) const {
    TFiltroSQL f;
    if (n.CDModelo == "2" && IntegracaoVNB) {
        f.sql = " AND CODIGOPESSOA = :pPESSOA and NUMERONF = :pNUMERO and ESPECIENF = :pESPECIE and SERIENF = :pSERIE";
        f.params = {n.CodigoPessoa ? Variant(*n.CodigoPessoa) : Variant(),
                    n.NumeroNF ? Variant(*n.NumeroNF) : Variant(), n.EspecieNF, n.SerieNF};
        if (!ks::Trim(n.SubSerieNF).empty()) {
            f.sql += " and SUBSERIENF = :pSUBSERIE";
            f.params.emplace_back(n.SubSerieNF);
        } else {
            f.sql += " and (SUBSERIENF is null or SUBSERIENF = :pSUBSERIE)";
            f.params.emplace_back(std::string());
        }
    } else {
        f.sql = " and CHAVENFESAI = :pCHAVENFE";
        f.params = {n.ChaveNotaCanc};
    }
    return f;
}

// --- Referenced documents -------------------------------------------------------------------------------------------

void TkDoxDPImportarLctoFisNFE::CarregarDocFisReferenciado(const TnInsDocRef& d) {
    FDocRef.push_back(d);
}

void TkDoxDPImportarLctoFisNFE::AdicionarRegistroSpedC113(const TnRegistroSpedC113& r) {
    if (GetPossuiSPED())
        FLstRegSpedC113.push_back(r);
}

void TkDoxDPImportarLctoFisNFE::ExcluirDocFisReferenciadoLcto(double chave) {
    if (!GetPossuiSPED())
        return;
    const int mov = GetMovimento();
    std::erase_if(FLstRegSpedC113,
                  [&](const TnRegistroSpedC113& r) { return r.IndMov == mov && r.ChaveLctoFis == chave; });
    std::erase_if(FDocRef, [&](const TnInsDocRef& d) { return d.IndMov == mov && d.ChaveLctoFis == chave; });
}

void TkDoxDPImportarLctoFisNFE::LimparListasDocFisReferenciado() {
    FDocRef.clear();
    FLstRegSpedC113.clear();
    c113Pendentes_.clear();
}

TDateTime TkDoxDPImportarLctoFisNFE::FormatarDataDocFisReferenciado(const std::string& texto) {
    if (texto.size() != 4)
        return TDateTime();
    int64_t aa = 0, mm = 0;
    if (!ks::TryStrToInt(texto.substr(0, 2), aa) || !ks::TryStrToInt(texto.substr(2, 2), mm) ||
        texto.find_first_not_of("0123456789") != std::string::npos)
        throw ks::EConvertError("Data inválida: " + texto);
    return TDateTime::EncodeDate(2000 + static_cast<int>(aa), static_cast<int>(mm), 1);
}

bool TkDoxDPImportarLctoFisNFE::ProcurarReferenciaBanco(const TnRegistroSpedC113& r, ks::TLctoFisSPEDC113& c113,
                                                        std::string& indOper) {
    std::string filtro = " where L.CODIGOEMPRESA = :pEMPRESA and L.CODIGOESTAB = :pESTAB";
    std::vector<Variant> params{GetCodigoEmpresa(), GetCodigoEstab()};
    const bool porChave = !ks::Trim(r.ChaveNFeRef).empty();
    if (!porChave) {
        filtro += " and L.DATALCTOFIS >= :pDATA";
        params.emplace_back(r.DataDocRef);
        if (ks::Trim(r.SerDocRef).empty()) {
            filtro += " and L.SERIENF is null";
        } else {
            filtro += " and L.SERIENF = :pSERIE";
            params.emplace_back(ks::Trim(r.SerDocRef));
        }
        if (ks::Trim(r.NumDocRef).empty()) {
            filtro += " and L.NUMERONF is null";
        } else {
            filtro += " and L.NUMERONF = :pNUMERO";
            params.emplace_back(ks::StrToIntDef(ks::Trim(r.NumDocRef), 0));
        }
    }
    // An incoming note refers first to exits, an outgoing one first to entries.
    const TLado ordem[2] = {r.IndMov == 1 ? TLado::Sai : TLado::Ent, r.IndMov == 1 ? TLado::Ent : TLado::Sai};
    for (TLado lado : ordem) {
        const std::string s = Lado(lado);
        std::string sql = "select L.CHAVELCTOFIS" + s +
                          ", CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTOFIS, VALORCONTABIL, "
                          "CDMODELO, EMITENTENF, CHAVENFE" +
                          s + " from LCTOFIS" + s + " L" + filtro;
        std::vector<Variant> p = params;
        if (porChave) {
            sql += " and L.CHAVENFE" + s + " = :pCHAVE";
            p.emplace_back(ks::Trim(r.ChaveNFeRef));
        }
        sql += " order by L.CHAVELCTOFIS" + s;
        auto cur = GetSession().Conexao().Abrir(sql, p);
        if (!cur->Proximo())
            continue;
        auto texto = [&](int i) { return cur->Valor(i).IsNull() ? std::string() : cur->Valor(i).AsString(); };
        auto inteiro = [&](int i) {
            return cur->Valor(i).IsNull() ? Nullable<int64_t>() : Nullable<int64_t>(cur->Valor(i).AsInteger());
        };
        auto data = [&](int i) {
            return cur->Valor(i).IsNull() ? Nullable<TDateTime>() : Nullable<TDateTime>(cur->Valor(i).AsDateTime());
        };
        auto valor = [&](int i) {
            return cur->Valor(i).IsNull() ? Nullable<Currency>() : Nullable<Currency>(cur->Valor(i).AsCurrency());
        };
        if (lado == TLado::Sai) {
            indOper = "1";
            c113.ChaveLctoFisSaiRef = inteiro(0);
            c113.CodigoPessoaSai = inteiro(1);
            c113.NumeroNFSai = inteiro(2);
            c113.EspecieNFSai = texto(3);
            c113.SerieNFSai = texto(4);
            c113.SubSerieSai = texto(5);
            c113.DataLctoFisSai = data(6);
            c113.ValorContabilSai = valor(7);
            c113.CdModeloSai = texto(8);
            c113.EmitenteNFSai = texto(9);
            c113.ChaveNFeSai = texto(10);
        } else {
            indOper = "0";
            c113.ChaveLctoFisEntRef = inteiro(0);
            c113.CodigoPessoaEnt = inteiro(1);
            c113.NumeroNFEnt = inteiro(2);
            c113.EspecieNFEnt = texto(3);
            c113.SerieNFEnt = texto(4);
            c113.SubSerieEnt = texto(5);
            c113.DataLctoFisEnt = data(6);
            c113.ValorContabilEnt = valor(7);
            c113.CdModeloEnt = texto(8);
            c113.EmitenteNFEnt = texto(9);
            c113.ChaveNFeEnt = texto(10);
        }
        return true;
    }
    return false;
}

void TkDoxDPImportarLctoFisNFE::ProcessarDocFisReferenciado() {
    if (!GetPossuiSPED() || FLstRegSpedC113.empty())
        return;
    for (const auto& r : FLstRegSpedC113) {
        std::unique_ptr<ks::TLctoFisSPEDC113> c113;
        if (r.IndMov == 1)
            c113 = std::make_unique<ks::TLctoFisEntSPEDC113>();
        else
            c113 = std::make_unique<ks::TLctoFisSaiSPEDC113>();
        std::string indOper;
        const TnInsDocRef* achado = nullptr;
        if (!ks::Trim(r.ChaveNFeRef).empty()) {
            for (const auto& d : FDocRef)
                if (d.ChaveNFe == ks::Trim(r.ChaveNFeRef)) {
                    achado = &d;
                    break;
                }
        } else {
            const int64_t numero = ks::StrToIntDef(ks::Trim(r.NumDocRef), 0);
            for (const auto& d : FDocRef)
                if (d.Ser == r.SerDocRef && static_cast<int64_t>(d.NumDoc) == numero) {
                    achado = &d;
                    break;
                }
        }
        bool encontrado = false;
        if (achado) {
            encontrado = true;
            indOper = achado->IndMov == 1 ? "0" : "1";
            const Nullable<int64_t> chave = static_cast<int64_t>(achado->ChaveLctoFis),
                                    pessoa = static_cast<int64_t>(achado->Pessoa),
                                    numero = static_cast<int64_t>(achado->NumDoc);
            const Nullable<TDateTime> data = achado->DtDoc;
            const Nullable<Currency> valor = Currency::FromDouble(achado->ValorContabil);
            if (indOper == "0") {
                c113->ChaveLctoFisEntRef = chave;
                c113->CodigoPessoaEnt = pessoa;
                c113->NumeroNFEnt = numero;
                c113->EspecieNFEnt = achado->Especie;
                c113->SerieNFEnt = achado->Ser;
                c113->SubSerieEnt = achado->Sub;
                c113->DataLctoFisEnt = data;
                c113->ValorContabilEnt = valor;
                c113->CdModeloEnt = achado->CdModelo;
                c113->EmitenteNFEnt = achado->EmitenteNf;
                c113->ChaveNFeEnt = achado->ChaveNFe;
            } else {
                c113->ChaveLctoFisSaiRef = chave;
                c113->CodigoPessoaSai = pessoa;
                c113->NumeroNFSai = numero;
                c113->EspecieNFSai = achado->Especie;
                c113->SerieNFSai = achado->Ser;
                c113->SubSerieSai = achado->Sub;
                c113->DataLctoFisSai = data;
                c113->ValorContabilSai = valor;
                c113->CdModeloSai = achado->CdModelo;
                c113->EmitenteNFSai = achado->EmitenteNf;
                c113->ChaveNFeSai = achado->ChaveNFe;
            }
        } else if (!ks::Trim(r.ChaveNFeRef).empty() || !r.DataDocRef.IsEmpty()) {
            encontrado = ProcurarReferenciaBanco(r, *c113, indOper);
        }
        if (!encontrado)
            continue;
        c113->CodigoEmpresa = GetCodigoEmpresa();
        c113->CodigoEstab = GetCodigoEstab();
        c113->ChaveLctoFis = static_cast<int64_t>(r.ChaveLctoFis);
        c113->Seq = r.Seq;
        c113->DataLctoFis = r.DataLctoFis;
        c113->IndOper = ks::StrToIntDef(indOper, 0);
        if (!ks::Trim(r.CodigoInfCompl).empty()) {
            c113->CodigoInfCompl = ks::StrToIntDef(ks::Trim(r.CodigoInfCompl), 0);
        } else {
            c113->CodigoInfCompl = 999999;
            ProcessarSpedFis0450(999999, "Documento Referenciado");
        }
        c113->ComplInfCompl = r.ComplInfCompl;
        c113Pendentes_.push_back(std::move(c113));
    }
    // Each reference is resolved once; those of later notes come in the next batch.
    FLstRegSpedC113.clear();
}

void TkDoxDPImportarLctoFisNFE::AposGravarLctosFiscais(const ks::TControleTrocaChave& troca,
                                                       const std::set<std::string>& naoGravadas) {
    TkTalDPImportarLctoFis::AposGravarLctosFiscais(troca, naoGravadas);
    if (c113Pendentes_.empty())
        return;
    const std::string empresa = std::to_string(GetCodigoEmpresa());
    // A staged key becomes the key it was saved under; a row whose entry, or whose referenced staged entry, was not
    // saved is dropped.
    auto trocar = [&](TLado lado, Nullable<int64_t>& chave) {
        if (chave.IsNull() || chave.Value() >= 0)
            return true;
        const std::string texto = std::to_string(chave.Value());
        const auto r = troca.PegarChaveTrocada(DataSetDoLado(lado), {empresa, texto});
        if (r.size() < 2 || r[1] == texto)
            return false;
        chave = std::stoll(r[1]);
        return true;
    };
    ks::TListaImport lista;
    for (auto& c : c113Pendentes_) {
        const TLado lado = dynamic_cast<ks::TLctoFisEntSPEDC113*>(c.get()) ? TLado::Ent : TLado::Sai;
        if (!trocar(lado, c->ChaveLctoFis) || !trocar(TLado::Ent, c->ChaveLctoFisEntRef) ||
            !trocar(TLado::Sai, c->ChaveLctoFisSaiRef))
            continue;
        lista.push_back(std::move(c));
    }
    c113Pendentes_.clear();
    ks::TControleGravador gravador(GetSession().Conexao(), GetCodigoEmpresa(), GetPermitirErro());
    gravador.GravarListaLancamento(lista);
}

// --- Cancelled and denied notes -------------------------------------------------------------------------------------

void TkDoxDPImportarLctoFisNFE::IncluirNotaCancelada(const std::string& chave) {
    for (const auto& n : cdsNotaCanc)
        if (n.ChaveNotaCanc == chave && n.Denegada == 0)
            return;
    TNotaCanc n;
    n.ChaveNotaCanc = chave;
    n.Denegada = 0;
    cdsNotaCanc.push_back(std::move(n));
}

void TkDoxDPImportarLctoFisNFE::IncluirNotaDenegada(const std::string& chave) {
    for (const auto& n : cdsNotaCanc)
        if (n.ChaveNotaCanc == chave && n.Denegada == 1)
            return;
    TNotaCanc n;
    n.ChaveNotaCanc = chave;
    n.Denegada = 1;
    cdsNotaCanc.push_back(std::move(n));
}

void TkDoxDPImportarLctoFisNFE::IncluirNotaCancelada(const std::string& chave, const TRecDadosNota& dados) {
    TNotaCanc n;
    n.ChaveNotaCanc = chave;
    n.CodigoEmpresa = dados.CodigoEmpresa;
    n.CodigoPessoa = dados.CodigoPessoa;
    n.NumeroNF = static_cast<int64_t>(dados.NumeroNF);
    n.EspecieNF = dados.EspecieNF;
    n.SerieNF = dados.SerieNF;
    n.SubSerieNF = dados.SubSerieNF;
    n.CDModelo = dados.CDModelo;
    cdsNotaCanc.push_back(std::move(n));
}

bool TkDoxDPImportarLctoFisNFE::VerificarNotaExisteBanco(int64_t empresa, int64_t estab, int movimento,
                                                         const std::string& chave) const {
    const TLado lado = movimento == 1 ? TLado::Ent : TLado::Sai;
    return ks::PegarTemRegistro(GetSession().Conexao(), std::string("LCTOFIS") + Lado(lado), "CODIGOEMPRESA",
                                "CODIGOEMPRESA = :pEMPRESA and CODIGOESTAB = :pESTAB and CHAVENFE" +
                                    std::string(Lado(lado)) + " = :pCHAVE and CDSITUACAO = 0",
                                {empresa, estab, chave});
}

void TkDoxDPImportarLctoFisNFE::RemoverFilhos(ks::TLctoFis& l) const {
    l.LctoFisProdutoList.clear();
    l.LctoFisPISCOFINS.clear();
    l.LctoFisComplementarList.clear();
    l.LctoFisSubTributList.clear();
    l.LctoFisSPEDC191List.clear();
    l.LctoFisDetalhes.clear();
}

void TkDoxDPImportarLctoFisNFE::ZerarLcto(ks::TLctoFis& l, bool denegada) const {
    const Currency zero;
    for (auto* v : {&l.ValorContabil, &l.BaseCalculoIPI, &l.ValorIPI, &l.IsentasIPI, &l.OutrasIPI, &l.VlrDesc,
                    &l.VlrAbatNTrib, &l.VlrFrete, &l.VlrSeguro, &l.VlrOutrDesp})
        *v = zero;
    l.Cancelada = denegada ? "0" : "1";
    l.CdSituacao = denegada ? 4 : 2;
    l.SiglaEstadoOrigem.clear();
    if (auto* s = dynamic_cast<ks::TLctoFisSai*>(&l)) {
        s->Contribuinte = 0;
        s->CodigoMunicOrigem.Clear();
    }
    if (l.LctoFisCFOPList.size() > 1)
        l.LctoFisCFOPList.erase(l.LctoFisCFOPList.begin(), l.LctoFisCFOPList.end() - 1);
    for (auto& c : l.LctoFisCFOPList) {
        for (auto* v : {&c->ValorContabilImposto, &c->BaseCalculoImposto, &c->AliqImposto, &c->ValorImposto,
                        &c->IsentasImposto, &c->OutrasImposto, &c->ValorExValorAdicional})
            *v = zero;
    }
}

bool TkDoxDPImportarLctoFisNFE::ProcessarCanceladasEncenadas(TLado lado) {
    const std::string coluna = ColunaChave(lado);
    // Removing a staged entry's references acts on the current movement: the pass works on its own side.
    const int movimentoAnterior = GetMovimento();
    SetMovimento(lado == TLado::Ent ? 1 : 2);
    struct Restaurar {
        TkDoxDPImportarLctoFisNFE& m;
        int mov;
        ~Restaurar() { m.SetMovimento(mov); }
    } restaurar{*this, movimentoAnterior};
    int settled = 0;
    for (size_t i = 0; i < cdsNotaCanc.size();) {
        const TNotaCanc n = cdsNotaCanc[i];
        std::vector<int64_t> chaves;
        // A note listed without access key (one of the small-business integration) is settled in the database only:
        // a blank key would match every staged note that has none.
        if (ks::Trim(n.ChaveNotaCanc).empty()) {
            ++i;
            continue;
        }
        for (int64_t k : ChavesEncenadas(lado))
            if (TemCabecalho(lado, k) && LctoEncenado(lado, k)->ChaveNFe == n.ChaveNotaCanc)
                chaves.push_back(k);
        if (chaves.empty()) {
            ++i;
            continue;
        }
        // Only the last staged copy of the note is settled; the earlier ones go.
        for (size_t j = 0; j + 1 < chaves.size(); ++j) {
            ExcluirDocFisReferenciadoLcto(static_cast<double>(chaves[j]));
            LctoRemovidoLocal(coluna, static_cast<double>(chaves[j]));
            ExcluirLctoEncenado(lado, chaves[j]);
        }
        const int64_t chave = chaves.back();
        ks::TLctoFis& l = *LctoEncenado(lado, chave);
        const bool fica = lado == TLado::Sai || ks::Trim(l.EmitenteNF) == "P";
        if (fica) {
            RemoverFilhos(l);
            ZerarLcto(l, n.Denegada == 1);
        } else {
            LctoRemovidoLocal(coluna, static_cast<double>(chave));
            ExcluirLctoEncenado(lado, chave);
        }
        ExcluirDocFisReferenciadoLcto(static_cast<double>(chave));
        ++settled;
        if (VerificarNotaExisteBanco(GetCodigoEmpresa(), GetCodigoEstab(), lado == TLado::Ent ? 1 : 2, n.ChaveNotaCanc))
            ++i;
        else
            cdsNotaCanc.erase(cdsNotaCanc.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return settled > 0;
}

void TkDoxDPImportarLctoFisNFE::ProcessarCanceladasBanco() {
    auto& conn = GetSession().Conexao();
    const int64_t empresa = GetCodigoEmpresa(), estab = GetCodigoEstab();
    ks::TControleGravador gravador(conn, empresa, false);
    const Variant di = GetDataInicial(), df = GetDataFinal();

    // The entries of the period under the key (or the filter), lowest key first; the surplus ones go whole.
    auto buscar = [&](TLado lado, const std::string& condicao, std::vector<Variant> params) {
        const std::string s = Lado(lado);
        std::vector<Variant> p{empresa, estab, di, df};
        p.insert(p.end(), params.begin(), params.end());
        auto cur = conn.Abrir("select CHAVELCTOFIS" + s + ", EMITENTENF from LCTOFIS" + s +
                                  " where CODIGOEMPRESA = :pEMPRESA and CODIGOESTAB = :pESTAB and DATALCTOFIS between "
                                  ":pDATAINICIAL and :pDATAFINAL " +
                                  condicao + " order by CHAVELCTOFIS" + s,
                              p);
        std::vector<std::pair<int64_t, std::string>> linhas;
        while (cur->Proximo())
            linhas.emplace_back(cur->Valor(0).AsInteger(),
                                cur->Valor(1).IsNull() ? std::string() : ks::Trim(cur->Valor(1).AsString()));
        return linhas;
    };
    // An own note stays cancelled or denied with its values zeroed, its CFOP lines reduced to the last one.
    auto zerar = [&](TLado lado, int64_t chave, bool denegada) {
        const std::string s = Lado(lado);
        const std::vector<Variant> p{empresa, estab, chave};
        const std::string onde =
            " where CODIGOEMPRESA = :pEMPRESA and CODIGOESTAB = :pESTAB and CHAVELCTOFIS" + s + " = :pCHAVE";
        conn.Executar("update LCTOFIS" + s +
                          " set VALORCONTABIL = 0, BASECALCULOIPI = 0, VALORIPI = 0, ISENTASIPI = 0, OUTRASIPI = 0, "
                          "VLRDESC = 0, VLRABATNTRIB = 0, VLRFRETE = 0, VLRSEGURO = 0, VLROUTRDESP = 0, CANCELADA = "
                          "'1', CDSITUACAO = " +
                          std::string(denegada ? "4" : "2") + (lado == TLado::Sai ? ", ACRESCIMOFINANCEIRO = 0" : "") +
                          onde,
                      p);
        const std::vector<const char*> filhas =
            lado == TLado::Ent
                ? std::vector<const char*>{"COMPL", "SUBTRIBUT", "PISCOFINS", "PRODUTO", "DIFAL"}
                : std::vector<const char*>{"CONFRETE", "COMPL", "SUBTRIBUT", "PISCOFINS", "RETIDO", "PRODUTO", "DIFAL"};
        for (const char* f : filhas)
            conn.Executar("delete from LCTOFIS" + s + f + onde, p);
        conn.Executar("delete from DUPLICATA" + s +
                          "PARCELA where CODIGOEMPRESA = :pEMPRESA and CODIGOESTAB = :pESTAB "
                          "and CHAVEDUPLICATA" +
                          s + " in (select CHAVEDUPLICATA" + s + " from DUPLICATA" + s + onde + ")",
                      p);
        conn.Executar("delete from DUPLICATA" + s + onde, p);
        auto cur = conn.Abrir("select CODIGOCFOP, TIPOIMPOSTO, ALIQIMPOSTO from LCTOFIS" + s + "CFOP" + onde +
                                  " order by CODIGOCFOP, TIPOIMPOSTO, ALIQIMPOSTO",
                              p);
        std::vector<std::vector<Variant>> linhas;
        while (cur->Proximo())
            linhas.push_back({cur->Valor(0), cur->Valor(1), cur->Valor(2)});
        cur.reset();
        const std::string ondeLinha =
            onde + " and CODIGOCFOP = :pCFOP and TIPOIMPOSTO = :pTIPO and ALIQIMPOSTO = :pALIQ";
        for (size_t i = 0; i < linhas.size(); ++i) {
            std::vector<Variant> pl = p;
            pl.insert(pl.end(), linhas[i].begin(), linhas[i].end());
            if (i + 1 < linhas.size())
                conn.Executar("delete from LCTOFIS" + s + "CFOP" + ondeLinha, pl);
            else
                conn.Executar("update LCTOFIS" + s +
                                  "CFOP set VALORCONTABILIMPOSTO = 0, BASECALCULOIMPOSTO = 0, VALORIMPOSTO = 0, "
                                  "ISENTASIMPOSTO = 0, OUTRASIMPOSTO = 0, VALOREXVALORADICIONAL = 0, VALORCBS = 0, "
                                  "VALORIBSUF = 0, VALORIBSMUN = 0, VALORIMPSEL = 0, ALIQIMPOSTO = 0" +
                                  ondeLinha,
                              pl);
        }
    };

    ks::TSavepoint sp(conn);
    try {
        for (size_t i = 0; i < cdsNotaCanc.size();) {
            const TNotaCanc n = cdsNotaCanc[i];
            const bool denegada = n.Denegada == 1;
            bool resolvido = false;
            if (TipoMovimento != 2) {
                auto linhas = buscar(TLado::Ent, " and CHAVENFEENT = :pCHAVENFE", {n.ChaveNotaCanc});
                for (size_t j = 1; j < linhas.size(); ++j)
                    gravador.ExcluirLancamento(TLado::Ent, estab, linhas[j].first);
                if (!linhas.empty()) {
                    if (linhas.front().second != "P")
                        gravador.ExcluirLancamento(TLado::Ent, estab, linhas.front().first);
                    else
                        zerar(TLado::Ent, linhas.front().first, denegada);
                    resolvido = true;
                }
            }
            if (!resolvido) {
                const TFiltroSQL f = MontarFiltroNotaCancelada(n);
                auto linhas = buscar(TLado::Sai, f.sql, f.params);
                for (size_t j = 1; j < linhas.size(); ++j)
                    gravador.ExcluirLancamento(TLado::Sai, estab, linhas[j].first);
                if (!linhas.empty()) {
                    zerar(TLado::Sai, linhas.front().first, denegada);
                    resolvido = true;
                }
            }
            if (!resolvido)
                MsgTree(GetItemPai(), "Chave " + n.ChaveNotaCanc + ": nota não encontrada para cancelamento.", 1);
            else
                ++canceladasBanco_;
            cdsNotaCanc.erase(cdsNotaCanc.begin() + static_cast<std::ptrdiff_t>(i));
        }
        sp.Release();
    } catch (const std::exception& e) {
        sp.RollBack();
        MsgTree(GetItemPai(), std::string("Processando Notas Canceladas Banco Dados: ") + e.what(), 0);
        SetTemErro(true);
    }
}

void TkDoxDPImportarLctoFisNFE::ProcessarNotaCancelada() {
    if (cdsNotaCanc.empty())
        return;
    const size_t total = cdsNotaCanc.size();
    ks::TnMsgTreeNode* no = MsgTree(GetItemPai(), "Registros para Notas Canceladas", 5);
    SetItemPai(no);
    MsgTree(no, "Total de Registros para Cancelamento: " + std::to_string(total), 4);
    canceladasBanco_ = 0;
    int64_t canceladas = 0;
    for (TLado lado : {TLado::Ent, TLado::Sai}) {
        if (ChavesEncenadas(lado).empty())
            continue;
        const size_t antes = cdsNotaCanc.size();
        try {
            ProcessarCanceladasEncenadas(lado);
        } catch (const std::exception& e) {
            MsgTree(no,
                    std::string(lado == TLado::Ent ? "Processando Notas Canceladas de Entrada: "
                                                   : "Processando Notas Canceladas de Saída: ") +
                        e.what(),
                    0);
            SetTemErro(true);
        }
        canceladas += static_cast<int64_t>(antes - cdsNotaCanc.size());
    }
    if (!cdsNotaCanc.empty())
        ProcessarCanceladasBanco();
    canceladas += canceladasBanco_;
    MsgTree(no, "Total de Registros Cancelados: " + std::to_string(canceladas), 5);
    SetTotalRegistrosCancelados(canceladas);
    if (canceladas != 0)
        SetTeveNotasCanceladas(true);
}

void TkDoxDPImportarLctoFisNFE::LctoRemovidoLocal(const std::string&, double) {}

std::string TkDoxDPImportarLctoFisNFE::PegarSerialCertificado(int64_t, int64_t) {
    return CertificadoDigital;
}

bool TkDoxDPImportarLctoFisNFE::PrepararListaRelacionamentoProdutoFornec() {
    return false;
}

void RegistrarkDoxDPImportarLctoFisNFE(ks::TClassRegistry& r) {
    ks::nRegisterClass<TkDoxDPImportarLctoFisNFE>(r, "TkDoxDPImportarLctoFisNFE");
}

} // namespace kdox
