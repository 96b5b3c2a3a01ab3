#include "sped/importspedfiscal/kDoxImpSpedFisD130.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TTransporteImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"

namespace kdox {

ks::TLctoFisSaiSPEDD130& ComplementoD130(TConfigImpSpedFis& config, ks::TLctoFis& e) {
    for (const auto& d : e.LctoFisDetalhes)
        if (auto* c = dynamic_cast<ks::TLctoFisSaiSPEDD130*>(d.get()))
            return *c;
    auto& c = config.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiSPEDD130>(ks::TLado::Sai);
    c.TipoTransporte = 1;
    return c;
}

namespace {

// Municipalities, vehicle and its state: what D120 and D130 share.
void Trajeto(const ks::TRecord& r, ks::TLctoFisSaiSPEDD130& c) {
    c.CdRaisOrig = r.FieldByName("COD_MUN_ORIG").GetAsInteger();
    c.CdRaisDest = r.FieldByName("COD_MUN_DEST").GetAsInteger();
    c.VeicId = r.FieldByName("VEIC_ID").GetAsString();
    c.UFId = r.FieldByName("UF_ID").GetAsString();
}

} // namespace

TImpSpedFisD120::TImpSpedFisD120(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD120(registros), config,
                          "Error ao processar D120: ", "Processando registro D120...", true) {}

void TImpSpedFisD120::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    if (e.Lado() != ks::TLado::Sai || e.CdModelo != "7")
        return;
    auto& c = ComplementoD130(ConfigImpSpedFis(), e);
    c.IndTpFrete.assign(1, '9');
    Trajeto(r, c);
}

TImpSpedFisD130::TImpSpedFisD130(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD130(registros), config,
                          "Error ao processar D130: ", "Processando registro D130...", true) {}

void TImpSpedFisD130::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    if (e.Lado() != ks::TLado::Sai)
        return;
    auto& cfg = ConfigImpSpedFis();
    auto& c = ComplementoD130(cfg, e);
    auto pessoa = [&](const char* campo, ks::Nullable<int64_t>& destino) {
        const std::string cod = ks::Trim(r.FieldByName(campo).GetAsString());
        if (!cod.empty() && cfg.Processar0150)
            destino = cfg.Processar0150(cod);
    };
    pessoa("COD_PART_CONSG", c.CdPartConsg);
    pessoa("COD_PART_RED", c.CdPartRed);
    c.IndTpFrete = r.FieldByName("IND_FRT_RED").GetAsString();
    Trajeto(r, c);
    c.VlrLiqFrete = r.FieldByName("VL_LIQ_FRT").GetAsCurrency();
    c.VlrSecCat = r.FieldByName("VL_SEC_CAT").GetAsCurrency();
    c.VlrDesp = r.FieldByName("VL_DESP").GetAsCurrency();
    c.VlrPedg = r.FieldByName("VL_PEDG").GetAsCurrency();
    c.VlrOut = r.FieldByName("VL_OUT").GetAsCurrency();
    c.VlrFrete = r.FieldByName("VL_FRT").GetAsCurrency();
}

} // namespace kdox
