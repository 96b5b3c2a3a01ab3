#include "sped/importspedfiscal/kDoxImpSpedFis0000.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxSpedFisBloco0Factory.h"

namespace kdox {

TImpSpedFis0000::TImpSpedFis0000(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco0Factory::CriarRegistro0000(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar0000(reg); };
}

void TImpSpedFis0000::Processar0000(ks::TRecord& r) {
    IncrementarProgresso();
    const std::string& cnpj = r.FieldByName("CNPJ").GetAsString();
    const std::string inscricao = ks::Trim(cnpj).empty() ? r.FieldByName("CPF").GetAsString() : cnpj;
    // Kept also for a file that is refused: the date is the file's, whatever becomes of it.
    ConfigImpSpedFis().DataFinalArquivo = r.FieldByName("DT_FIM").GetAsDateTime();
    if (!ks::SameText(inscricao, ConfigImpSpedFis().InscrFedEmpresa)) {
        Erro("Empresa/Filial selecionada difere do arquivo digital");
        throw ks::EAbort();
    }
}

} // namespace kdox
