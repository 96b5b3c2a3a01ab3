#include "sped/importspedfiscal/kDoxImpSpedFisC114.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC110.h"
#include "sped/importspedfiscal/kDoxImpSpedFisEquipamentos.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

namespace {

TEquipamentosImportados& Equipamentos(TConfigImpSpedFis& cfg) {
    if (!cfg.Equipamentos)
        throw ks::Exception("Importação sem cadastro de equipamentos");
    return *cfg.Equipamentos;
}

} // namespace

TImpSpedFisC114::TImpSpedFisC114(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100, TImpSpedFisC110& c110)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC114(registros), config, c100,
                             "Erro ao processar C114: ", TMovimentos::Ambos),
      c110_(c110) {}

void TImpSpedFisC114::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const std::string modelo = RetornarCdModelo(r.FieldByName("COD_MOD").GetAsString(), false, 99);
    const int64_t impressora = Equipamentos(cfg).ImpFiscal(
        r.FieldByName("ECF_FAB").GetAsString(), modelo,
        ks::StrToIntDef(ks::Trim(r.FieldByName("ECF_CX").GetAsString()), 0), *cfg.ImpFabrica);
    c110_.RemoverLctoFisComplementar(e);
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSPEDC114>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisSPEDC114>(e);
    d.NumeroNF = r.FieldByName("NUM_DOC").GetAsInteger();
    if (!r.FieldByName("DT_DOC").IsNull())
        d.DataDocRef = r.FieldByName("DT_DOC").GetAsDateTime();
    d.CdModelo = modelo;
    d.CodigoImpressoraFiscal = impressora;
    d.CodigoInfCompl = TImpSpedFisC110::CodigoInfCompl(cfg.CodInfCompl);
    d.ComplInfCompl = cfg.ComplInfCompl;
}

TImpSpedFisC116::TImpSpedFisC116(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC116(registros), config, c100,
                             "Erro ao processar C116: ", TMovimentos::Ambos) {}

void TImpSpedFisC116::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const int64_t sat = Equipamentos(cfg).CodigoSAT(r.FieldByName("NR_SAT").GetAsString(), *cfg.ImpFabrica);
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSPEDC116>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisSPEDC116>(e);
    d.NumeroCupom = r.FieldByName("NUM_CFE").GetAsInteger();
    if (!r.FieldByName("DT_DOC").IsNull())
        d.DataEmissao = r.FieldByName("DT_DOC").GetAsDateTime();
    d.CdModelo = RetornarCdModelo(r.FieldByName("COD_MOD").GetAsString(), false, 99);
    d.NumeroSerieSAT = sat;
    d.ChaveAcessoCupom = r.FieldByName("CHV_CFE").GetAsString();
    d.CodigoInfCompl = TImpSpedFisC110::CodigoInfCompl(cfg.CodInfCompl);
    d.Complemento = cfg.ComplInfCompl;
}

} // namespace kdox
