#pragma once
#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

// Register 0000: checks that the file belongs to the establishment being imported (its CNPJ, or CPF when the CNPJ
// is blank, equal to the options' InscrFedEmpresa, case ignored) and keeps the file's final date in the options.
// A file of another establishment gets the error "Empresa/Filial selecionada difere do arquivo digital" under its
// node and its import ends (EAbort), leaving nothing written.
class TImpSpedFis0000 : public TImpSpedFis {
public:
    TImpSpedFis0000(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

private:
    void Processar0000(ks::TRecord& r);
};

} // namespace kdox
