#pragma once
#include <string>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// The ICMS tax option of an establishment: the tax code and variation under which its own ICMS is paid.
struct TOpcaoImpostoICMS {
    int codigoImposto = 0;
    int variacaoImposto = 0;
};

// Stand-in for the fiscal module's repository of the establishments' tax options, doing what the EFD block 1 reads
// of it: the ICMS option in force on a date. Stateless; safe to share.
class TkTalRepositorioImpOptante {
public:
    // The option of the newest OPCAOICMSOUTROS row of the establishment dated on or before `data`; zeros when there
    // is none or it names no ICMS tax. `uf` is the establishment's state (the common table serves every state).
    // Raises EDatabaseError when the table cannot be read.
    static TOpcaoImpostoICMS CarregarOpcaoICMS(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab,
                                               TDateTime data, const std::string& uf);
};

} // namespace ks
