#pragma once
#include <memory>

#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

class TImpSpedFIS0150;
class TImpSpedFis0200;
class TImpSpedFis0450;
class TImpSpedFis0460;
class TImpSpedFisC100;
class TImpSpedFis1100;
class TImpSpedFis1300;
class TImpSpedFisD100;
class TImpSpedFisE111;
class TImpSpedFisH005;
class TImpSpedFisK100;

// Creates the top-level register importer of each register group that the options enable, in the parser's record
// list (each importer declares its layouts and creates its children). A group this build does not import yet, or
// one the options switch off, gives nullptr. Stateless.
class TImpSpedFisFactory {
public:
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFis0000(ks::TImporterFile& a, TConfigImpSpedFis& c);
    static std::unique_ptr<TImpSpedFIS0150> CriarImpSpedFis0150(ks::TImporterFile& a, TConfigImpSpedFis& c);
    static std::unique_ptr<TImpSpedFis0200> CriarImpSpedFis0200(ks::TImporterFile& a, TConfigImpSpedFis& c);
    static std::unique_ptr<TImpSpedFis0450> CriarImpSpedFis0450(ks::TImporterFile& a, TConfigImpSpedFis& c);
    static std::unique_ptr<TImpSpedFis0460> CriarImpSpedFis0460(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // When ImportaRegC100 is not 0.
    static std::unique_ptr<TImpSpedFisC100> CriarImpSpedFisC100(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // The fiscal-printer importer of the level of ImportaRegC400 (1 or 4 coupons, 2 daily totals, 3 ECF records, 5 the
    // day summed); nullptr for the other levels.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisC400(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // The consumer-note summary importer (C300 group); nullptr when ImportaRegC300 is 0.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisC300(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // The consumer-note importer (C350 group); nullptr when ImportaRegC350 is 0.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisC350(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // The utility-document importer (C500 group); nullptr when ImportaRegC500 is 0.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisC500(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // The utility-consolidation importer (C600 group), made with the C500 one; nullptr when ImportaRegC500 is 0.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisC600(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // The CF-e SAT importer (C800 and C850); nullptr when ImportaRegC800 is 0.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisC800(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // When ImportaRegD100 is not 0.
    static std::unique_ptr<TImpSpedFisD100> CriarImpSpedFisD100(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // Block D's other documents, each when its option is not 0: D300 (ImportaRegD300), D400 (ImportaRegD400), D500
    // (ImportaRegD500), D700 (ImportaRegD700).
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisD300(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // When ImportaRegD350 is not 0.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisD350(ks::TImporterFile& a, TConfigImpSpedFis& c);
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisD400(ks::TImporterFile& a, TConfigImpSpedFis& c);
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisD500(ks::TImporterFile& a, TConfigImpSpedFis& c);
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisD700(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // When ImportaRegE113 is not 0, for a company of SC, RS, MG or RJ: the E111 importer of its state with
    // `tipoAjuste` 2, or (SC and RS only) the 1921 importer with 15; nullptr otherwise.
    static std::unique_ptr<TImpSpedFisE111> CriarImpSpedFisE111(ks::TImporterFile& a, TConfigImpSpedFis& c,
                                                                int tipoAjuste);
    // When ImportaRegE113 is not 0, whatever the company's state (its lines are only handled for RS and SC): the
    // E220 importer with adjustment type 3, reading the company's E111 importer `e111` (may be nullptr).
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFisE220(ks::TImporterFile& a, TConfigImpSpedFis& c,
                                                            const TImpSpedFisE111* e111);
    // When ImportaReg1100 is not 0.
    static std::unique_ptr<TImpSpedFis1100> CriarImpSpedFis1100(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // When ImportaReg1200 is not 0.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFis1200(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // When ImportaReg1600 is not 0: 1600 when the import begins before 2022, else 1601.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFis1600(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // Always: the closing check of block 1.
    static std::unique_ptr<TImpSpedFis> CriarImpSpedFis1990(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // When ImportaReg1300 is not 0.
    static std::unique_ptr<TImpSpedFis1300> CriarImpSpedFis1300(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // When ImportaRegH010 is not 0.
    static std::unique_ptr<TImpSpedFisH005> CriarImpSpedFisH005(ks::TImporterFile& a, TConfigImpSpedFis& c);
    // Always: ImportaRegK decides per period which lines are handled.
    static std::unique_ptr<TImpSpedFisK100> CriarImpSpedFisK100(ks::TImporterFile& a, TConfigImpSpedFis& c);
};

} // namespace kdox
