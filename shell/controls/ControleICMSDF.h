#pragma once
#include <optional>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"

namespace ks {

class TnSQLConnection;

// The ICMS options of an establishment of the Federal District in force on a date: the row of OPCAOICMSDF with the
// latest DATAOPCAO not after the date. Positioned with SetCodigoEmpresa / SetCodigoEstab / SetDataInicial; the row
// is read on the first question after a change of position. Owned by the module that asks; holds a reference to the
// connection, which must outlive it. Not thread-safe.
class ControleICMSDF {
public:
    explicit ControleICMSDF(TnSQLConnection& conn) : conn_(conn) {}

    void SetCodigoEmpresa(int codigo);
    void SetCodigoEstab(int codigo);
    void SetDataInicial(TDateTime data);

    // The apuração regime code in force; 0 when no option row is in force or the column is null.
    int GetRegimeApuracao();
    // Whether the establishment is under the regime of Lei 5005, and whether it computes the ICMS by instalments
    // (observation codes of the regime per document); false when no option row is in force.
    bool GetLEI5005();
    bool GetCalculaICMSParcelas();

private:
    TnSQLConnection& conn_;
    int empresa_ = 0;
    int estab_ = 0;
    TDateTime data_;
    std::optional<int> regime_;
    std::optional<VariantArray> lei5005_;
    Variant Lei5005(size_t i);
};

} // namespace ks
