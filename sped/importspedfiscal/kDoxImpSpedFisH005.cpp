#include "sped/importspedfiscal/kDoxImpSpedFisH005.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "sped/importspedfiscal/kDoxImpSpedFisH010.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoHFactory.h"

namespace kdox {

TImpSpedFisH005::TImpSpedFisH005(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoHFactory::CriarRegistroH005(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarH005(reg); };
    FImpSpedFisH0010 = std::make_unique<TImpSpedFisH010>(arquivo, config, r.GetRecords());
}

TImpSpedFisH005::~TImpSpedFisH005() = default;

void TImpSpedFisH005::ExcluirAnteriores(ks::TDateTime data, int64_t motivo) {
    if (!excluidos_.emplace(data.Value(), motivo).second)
        return;
    const auto& cfg = ConfigImpSpedFis();
    for (const char* tabela : {"LCTOINVCST", "LCTOINVPROPRIEDADE", "LCTOINV"})
        Conexao().Executar(std::string("DELETE FROM ") + tabela +
                               " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND DATAINVENT = :pDATA "
                               "AND MOTIVOINVENTARIO = :pMOTIVO",
                           {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), data, motivo});
}

void TImpSpedFisH005::ProcessarH005(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro H005...");
    FImpSpedFisH0010->SetProcessarRegistro(false);
    Processar("Erro ao processar H005: ", [&] {
        const ks::TDateTime dia = r.FieldByName("DT_INV").GetAsDateTime().StartOfMonth().DateOf();
        const auto& cfg = ConfigImpSpedFis();
        if (dia >= cfg.DataInicial && dia <= cfg.DataFinal) {
            FImpSpedFisH0010->SetProcessarRegistro(true);
            FImpSpedFisH0010->SetDataInventario(dia);
            const int64_t motivo = ks::StrToIntDef(ks::Trim(r.FieldByName("MOT_INV").GetAsString()), 0);
            FImpSpedFisH0010->SetMotivoInventario(motivo);
            if (cfg.GetDeletarAnteriores())
                ExcluirAnteriores(dia, motivo);
        } else {
            Aviso(DescricaoLinha() + "Registro do Inventário com Data em: " + dia.ToString() +
                  " Encontra-se fora do período selecionado.");
        }
    });
}

} // namespace kdox
