#pragma once
#include "shell/files/TConjuntoRegistros.h"

namespace kdox {

// The register datasets of one EFD ICMS/IPI run ("Cds0000", "CdsC100", "Cds0200Anterior", "CdsSubApuracaoC"...).
using TDatasetsEFD = ks::TConjuntoRegistros;

} // namespace kdox
