#include "sped/importspedfiscal/kDoxImpSpedFisFactory.h"

#include "shell/core/Text.h"

#include "sped/importspedfiscal/kDoxImpSpedFIS0150.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0000.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0200.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0450.h"
#include "sped/importspedfiscal/kDoxImpSpedFis1100.h"
#include "sped/importspedfiscal/kDoxImpSpedFis1300.h"
#include "sped/importspedfiscal/kDoxImpSpedFis1350.h"
#include "sped/importspedfiscal/kDoxImpSpedFis1600.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC300.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC350.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC400.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC500.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC600.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC800.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD300.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD350.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD400.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD500.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD700.h"
#include "sped/importspedfiscal/kDoxImpSpedFisE111.h"
#include "sped/importspedfiscal/kDoxImpSpedFisE220.h"
#include "sped/importspedfiscal/kDoxImpSpedFisH005.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK100.h"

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

std::unique_ptr<TImpSpedFisC100> TImpSpedFisFactory::CriarImpSpedFisC100(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegC100 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisC100>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisC400(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    switch (c.ImportaRegC400) {
    case 1:
    case 4:
        return std::make_unique<TImpSpedFisC400CompletoCumpoFiscal>(a, c);
    case 2:
        return std::make_unique<TImpSpedFisC400TotalDiarioSPED>(a, c);
    case 3:
        return std::make_unique<TImpSpedFisC400ECF>(a, c);
    case 5:
        return std::make_unique<TImpSpedFisC400PerfilB>(a, c);
    default:
        return nullptr;
    }
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisC300(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegC300 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisC300>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisC350(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegC350 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisC350>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisC500(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegC500 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisC500>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisC600(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegC500 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisC600>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisC800(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegC800 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisC800>(a, c);
}

std::unique_ptr<TImpSpedFisD100> TImpSpedFisFactory::CriarImpSpedFisD100(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegD100 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisD100>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisD300(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegD300 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisD300>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisD350(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegD350 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisD350>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisD400(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegD400 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisD400>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisD500(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegD500 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisD500>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisD700(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegD700 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisD700>(a, c);
}

std::unique_ptr<TImpSpedFisE111> TImpSpedFisFactory::CriarImpSpedFisE111(ks::TImporterFile& a, TConfigImpSpedFis& c,
                                                                         int tipoAjuste) {
    if (c.ImportaRegE113 == 0)
        return nullptr;
    const std::string uf = ks::UpperCase(c.SiglaEstadoEmpOri);
    if (uf == "SC")
        return std::make_unique<TImpSpedFisE111SC>(a, c, tipoAjuste);
    if (uf == "RS")
        return std::make_unique<TImpSpedFisE111RS>(a, c, tipoAjuste);
    if (tipoAjuste != 2)
        return nullptr;
    if (uf == "MG")
        return std::make_unique<TImpSpedFisE111MG>(a, c, tipoAjuste);
    if (uf == "RJ")
        return std::make_unique<TImpSpedFisE111RJ>(a, c, tipoAjuste);
    return nullptr;
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFisE220(ks::TImporterFile& a, TConfigImpSpedFis& c,
                                                                     const TImpSpedFisE111* e111) {
    if (c.ImportaRegE113 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisE220>(a, c, 3, e111);
}

std::unique_ptr<TImpSpedFis1100> TImpSpedFisFactory::CriarImpSpedFis1100(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaReg1100 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFis1100>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFis1200(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaReg1200 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFis1200>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFis1600(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaReg1600 == 0)
        return nullptr;
    if (c.DataInicial.Year() < 2022)
        return std::make_unique<TImpSpedFis1600>(a, c);
    return std::make_unique<TImpSpedFis1601>(a, c);
}

std::unique_ptr<TImpSpedFis> TImpSpedFisFactory::CriarImpSpedFis1990(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    return std::make_unique<TImpSpedFis1990>(a, c);
}

std::unique_ptr<TImpSpedFis1300> TImpSpedFisFactory::CriarImpSpedFis1300(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaReg1300 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFis1300>(a, c);
}

std::unique_ptr<TImpSpedFisH005> TImpSpedFisFactory::CriarImpSpedFisH005(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    if (c.ImportaRegH010 == 0)
        return nullptr;
    return std::make_unique<TImpSpedFisH005>(a, c);
}

std::unique_ptr<TImpSpedFisK100> TImpSpedFisFactory::CriarImpSpedFisK100(ks::TImporterFile& a, TConfigImpSpedFis& c) {
    return std::make_unique<TImpSpedFisK100>(a, c);
}

} // namespace kdox
