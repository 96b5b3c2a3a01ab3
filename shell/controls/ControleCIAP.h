#pragma once
#include <optional>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// The CIAP options of an establishment in force on a date: the row of OPCAOCIAP with the latest DATAOPCAO not after
// the date. Positioned with SetCodigoEmpresa / SetCodigoEstab / SetDataInicial before the questions; the row is read
// on the first question after a change of position and kept for the next ones. Owned by the module that asks (one
// per run); holds a reference to the connection, which must outlive it. Not thread-safe.
class ControleCIAP {
public:
    explicit ControleCIAP(TnSQLConnection& conn) : conn_(conn) {}

    void SetCodigoEmpresa(int codigo);
    void SetCodigoEstab(int codigo);
    void SetDataInicial(TDateTime data);

    // Whether the establishment appropriates CIAP credits on the date; false when no option row is in force.
    bool EhOptanteCIAP();
    // Whether components of goods under construction take instalments of their own; false when no option row is
    // in force.
    bool GetGeraCreditoCiapComponente();
    // The way the CIAP credit is reported in the ICMS apuração (2: as E111 adjustments of the debits); 0 when no
    // option row is in force or it is null.
    int GetModoCIAP();

    // Number of monthly instalments of a good's credit under its calculation rule (LCTOBEM.REGRACALCULO):
    // 1 -> 60, 2 -> 48, 3 -> 12, 4 -> 36, 5 -> 42, 6 -> 24, 7 -> 30; any other rule takes the credit at once (1).
    static int QuantidadeParcelas(int regraCalculo);

private:
    struct TOpcao {
        bool optante = false;
        bool creditoComponente = false;
        int modo = 0;
    };
    const TOpcao& Opcao();

    TnSQLConnection& conn_;
    int empresa_ = 0;
    int estab_ = 0;
    TDateTime data_;
    std::optional<TOpcao> opcao_;
};

} // namespace ks
