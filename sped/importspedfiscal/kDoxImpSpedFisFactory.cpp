#include "sped/importspedfiscal/kDoxImpSpedFisFactory.h"

#include "sped/importspedfiscal/kDoxImpSpedFIS0150.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0000.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0200.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0450.h"

namespace kdox {

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFis0000(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    return std::make_unique<TImpSpedFis0000>(a, c);
}
std::unique_ptr<TImpSpedFIS0150> TImpSpedFisFactory::CriarImpSpedFis0150(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    return std::make_unique<TImpSpedFIS0150>(a, c);
}
std::unique_ptr<TImpSpedFis0200> TImpSpedFisFactory::CriarImpSpedFis0200(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    return std::make_unique<TImpSpedFis0200>(a, c);
}
std::unique_ptr<TImpSpedFis0450> TImpSpedFisFactory::CriarImpSpedFis0450(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    return std::make_unique<TImpSpedFis0450>(a, c);
}
std::unique_ptr<TImpSpedFis0460> TImpSpedFisFactory::CriarImpSpedFis0460(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    return std::make_unique<TImpSpedFis0460>(a, c);
}

} // namespace kdox
