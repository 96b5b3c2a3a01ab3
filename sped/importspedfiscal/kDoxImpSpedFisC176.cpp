#include "sped/importspedfiscal/kDoxImpSpedFisC176.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TReferenciaImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisProcReferenc.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC176::TImpSpedFisC176(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC176(registros), config,
                             "Erro ao processar registro C176: ", TMovimentos::Ambos) {}

void TImpSpedFisC176::Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) {
    auto& cfg = ConfigImpSpedFis();
    auto txt = [&](const char* c) { return r.FieldByName(c).GetAsString(); };
    auto dec = [&](const char* c) { return r.FieldByName(c).GetAsDecimal(); };
    auto val = [&](const char* c) { return r.FieldByName(c).GetAsCurrency(); };
    auto inteiro = [&](const char* c) { return ks::StrToIntDef(ks::Trim(txt(c)), 0); };
    auto ref = std::make_shared<ks::TnRegistroC176>();
    ref->Seq = item.Seq.ValueOr(0);
    ref->IndMov = cfg.Movimento;
    ref->CodigoEmpresa = e.CodigoEmpresa.ValueOr(cfg.GetCodigoEmpresa());
    ref->CodigoEstab = e.CodigoEstab.ValueOr(cfg.GetCodigoEstab());
    ref->DataLctoFis = e.DataLctoFis;
    ref->Qtde = dec("QUANT_ULT_E");
    ref->Valor = dec("VL_UNIT_ULT_E");
    ref->BaseCalc = dec("VL_UNIT_BC_ST");
    ref->ChaveNFE = txt("CHAVE_NFE_ULT_E");
    ref->VlrUnitBCICMSRemetente = val("VL_UNIT_BC_ICMS_ULT_E");
    ref->AliqICMS = val("ALIQ_ICMS_ULT_E");
    ref->VlrUnitBCICMSRetencao = val("VL_UNIT_LIMITE_BC_ICMS_ULT_E");
    ref->VlrUnitCreditoICMS = dec("VL_UNIT_ICMS_ULT_E");
    ref->AliqICMSST = val("ALIQ_ST_ULT_E");
    ref->VlrUnitICMSSTRessarc = dec("VL_UNIT_RES");
    ref->RespRetICMSST = inteiro("COD_RESP_RET");
    ref->MotivoRessarc = inteiro("COD_MOT_RES");
    ref->ChaveNFESubs = txt("CHAVE_NFE_RET");
    ref->CodigoParticRetICMSST = txt("COD_PART_NFE_RET");
    ref->SerieRetICMSST = ks::UpperCase(txt("SER_NFE_RET"));
    ref->NumeroRetICMSST = inteiro("NUM_NFE_RET");
    ref->SeqProdutoRetICMSST = inteiro("ITEM_NFE_RET");
    ref->CodigoDocArrecadacao = inteiro("COD_DA");
    ref->NumeroDocArrecadacao = inteiro("NUM_DA");
    ref->NumeroLinhaArquivo = ImporterFile().LinhaAtual();
    ref->CodigoPessoaC176 = cfg.GetCodigoPessoa ? cfg.GetCodigoPessoa(txt("COD_PART_ULT_E")) : 0;
    ref->CodModeloRef = txt("COD_MOD_ULT_E");
    ref->NumDocRef = txt("NUM_DOC_ULT_E");
    ref->DataRef = txt("DT_ULT_E");
    ref->NumItem = txt("NUM_ITEM_ULT_E");
    ref->SerieRef = ks::UpperCase(txt("SER_ULT_E"));
    ref->ValorUnitRessarcFCP = dec("VL_UNIT_RES_FCP_ST");
    e.Referencias.push_back(ref);
    if (cfg.ImpSpedFisProcessoRefer)
        cfg.ImpSpedFisProcessoRefer->IncluirC176(std::move(ref));
}

} // namespace kdox
