#include "sped/importspedfiscal/kDoxImpSpedFisC191.h"

#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC191::TImpSpedFisC191(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFis(arquivo, config), c100_(c100) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC191(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC191(reg); };
}

bool TImpSpedFisC191::Habilitado() {
    if (!habilitado_) {
        auto& cfg = ConfigImpSpedFis();
        auto cur = Conexao().Abrir("SELECT IMPORTARFCPC191 FROM CFGESTABFIS WHERE CODIGOEMPRESA = :pEMPRESA AND "
                                   "CODIGOESTAB = :pESTAB",
                                   {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
        habilitado_ = cur->Proximo() && !cur->Valor(0).IsNull() && cur->Valor(0).AsString() == "1";
    }
    return *habilitado_;
}

void TImpSpedFisC191::ProcessarC191(const ks::TRecord& r) {
    IncrementarProgresso();
    ks::TLctoFis* e = c100_.LctoFis();
    auto& cfg = ConfigImpSpedFis();
    if (!e || cfg.DataInicial < ks::TDateTime::EncodeDate(2019, 1, 1) || !Habilitado())
        return;
    Processar("Erro ao processar registro C191: ", [&] {
        ks::TLctoFisSPEDC191& c = e->Lado() == ks::TLado::Sai ? cfg.ImpFabrica->NovoLctoFisSaiSPEDC191()
                                                              : cfg.ImpFabrica->NovoLctoFisEntSPEDC191();
        c.Seq = FSEQ;
        c.CST = FCST;
        c.CodigoCFOP = FCFOP;
        c.AliqImposto = FALIQ;
        c.ValorFCPICMS = r.FieldByName("VL_FCP_OP").GetAsCurrency();
        c.ValorFCPST = r.FieldByName("VL_FCP_ST").GetAsCurrency();
        c.ValorFCPSTRetido = r.FieldByName("VL_FCP_RET").GetAsCurrency();
    });
}

} // namespace kdox
