#pragma once
#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// Stand-in for the fiscal module's functions that the EFD generation asks: whether the ST refund and complement
// registers (C180 to C185 in block C, 1250 and 1255 in block 1) are due for an establishment. Stateless.
class TkTalFuncoes {
public:
    // Whether the establishment reports them in the period starting on `data`: its EFD configuration's switch
    // (CFGSPEDFIS.GERARC18X = 1); false without a configuration row. Raises EDatabaseError when it cannot be read.
    static bool DeveGerarRegistrosC18XSpedFis(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab,
                                              TDateTime data);
    // The same question for an establishment of RJ, which follows the same switch.
    static bool DeveGerarRegistrosC18XSpedFisRJ(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab,
                                                TDateTime data);
};

} // namespace ks
