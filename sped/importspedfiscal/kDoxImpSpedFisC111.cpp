#include "sped/importspedfiscal/kDoxImpSpedFisC111.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TCadastrosImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC110.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC111::TImpSpedFisC111(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100, TImpSpedFisC110& c110)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC111(registros), config, c100,
                             "Erro ao processar C111: ", TMovimentos::Ambos),
      c110_(c110) {}

void TImpSpedFisC111::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    c110_.RemoverLctoFisComplementar(e);
    const std::string numProc = r.FieldByName("NUM_PROC").GetAsString();
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSPEDC111>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisSPEDC111>(e);
    d.NumProc = numProc;
    d.CodigoInfCompl = TImpSpedFisC110::CodigoInfCompl(cfg.CodInfCompl);
    d.ComplInfCompl = cfg.ComplInfCompl;

    if (!processosLidos_) {
        auto cur = Conexao().Abrir("SELECT NUMPROCREF FROM PROCESREFERENC WHERE CODIGOEMPRESA = :pCODIGOEMPRESA",
                                   {cfg.GetCodigoEmpresa()});
        while (cur->Proximo())
            processos_.insert(cur->Valor(0).AsString());
        processosLidos_ = true;
    }
    if (processos_.insert(numProc).second) {
        auto& p = cfg.ImpFabrica->Novo<ks::TProcesReferenc>();
        p.CodigoEmpresa = e.CodigoEmpresa.IsNull() ? cfg.GetCodigoEmpresa() : e.CodigoEmpresa.Value();
        p.NumProcRef = numProc;
        const std::string ind = r.FieldByName("IND_PROC").GetAsString();
        if (!ind.empty())
            p.IndProcRef = ks::StrToIntDef(ind, 9);
        // Written before the entries that reference it.
        cfg.ImpFabrica->MoverParaInicio(p);
    }
}

} // namespace kdox
