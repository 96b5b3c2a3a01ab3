#pragma once
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"

namespace ks {

class TnSQLConnection;
class TnClientDataSet;

// What the repository of ST restitution, refund and complement is asked for: the establishment, the first day of the
// period and whether it is of RJ.
struct TnParamRessarcComplemRS {
    int codigoEmpresa = 0;
    int codigoEstab = 0;
    TDateTime data;
    bool rj = false;
};

// Stand-in for the fiscal module's repository of the accumulated ICMS ST restitution, refund and complement values
// of a period, per reason (RESSARCCOMPLEMICMS, one row per establishment, month and reason code), doing what the EFD
// block 1 reads of it. Holds a reference to the connection, which must outlive it. Not thread-safe.
class TkTalRepositorioRessarcComplemRS {
public:
    TkTalRepositorioRessarcComplemRS(TnSQLConnection& conn, TnParamRessarcComplemRS param);

    // Reads the values of the month of the parameter's date, per reason in code order.
    void AbrirValoresAcumulados();
    // Appends to `cds1255` one record per reason (COD_MOT_REST_COMPL and the five values) and to `cds1250` one record
    // with the five totals; nothing when the month has no value. Both datasets must have the 1250 and 1255 fields.
    void CarregarCds125X(TnClientDataSet& cds1250, TnClientDataSet& cds1255) const;

private:
    struct TMotivo {
        std::string codigo;
        Decimal valores[5];
    };
    TnSQLConnection& conn_;
    TnParamRessarcComplemRS param_;
    std::vector<TMotivo> motivos_;
};

} // namespace ks
