#pragma once
#include <optional>
#include <string>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"

namespace ks {

class TnSQLConnection;

// The ICMS options of an establishment of one state in force on a date: the row of the state's option table
// (OPCAOICMS<UF>) with the latest DATAOPCAO not after the date. Positioned with SetCodigoEmpresa / SetCodigoEstab /
// SetDataOpcao; the row is read on the first question after a change of position. Holds a reference to the
// connection, which must outlive it. Not thread-safe.
class TControleOpcaoICMS {
public:
    void SetCodigoEmpresa(int codigo);
    void SetCodigoEstab(int codigo);
    void SetDataOpcao(TDateTime data);

protected:
    // `tabela` and `colunas` ("A;B") are fixed identifiers of the derived class.
    TControleOpcaoICMS(TnSQLConnection& conn, std::string tabela, std::string colunas);
    // Column `i` (0-based, in the order of `colunas`) of the row in force; Null when no row is in force.
    Variant Valor(size_t i);

private:
    TnSQLConnection& conn_;
    std::string tabela_, colunas_;
    int empresa_ = 0;
    int estab_ = 0;
    TDateTime data_;
    std::optional<VariantArray> linha_;
};

// ICMS options of SP (OPCAOICMSSP).
class ControleICMSSP : public TControleOpcaoICMS {
public:
    explicit ControleICMSSP(TnSQLConnection& conn);
    // The substitute-taxpayer indicator (1: substitute); 0 when no row is in force or it is null.
    int GetIndSubstituto();
    // Whether ST retained earlier counts in the CAT 66/2018 rows; false when no row is in force.
    bool GetConsideraSTRetidoAnt();
};

// ICMS options of RS (OPCAOICMSRS).
class ControleICMSRS : public TControleOpcaoICMS {
public:
    explicit ControleICMSRS(TnSQLConnection& conn);
    // Whether the REF apuração applies; false when no row is in force.
    bool GetApuraREF();
    // The REF credit authorization number; 0 when none.
    int64_t GetAutorizacaoCreditoREF();
    // The establishment's kind of tax substitution (2: "substituído"); 0 when no row is in force or it is null.
    int GetTipoSubTribut();
};

// ICMS options of SC (OPCAOICMSSC).
class ControleICMSSC : public TControleOpcaoICMS {
public:
    explicit ControleICMSSC(TnSQLConnection& conn);
    // The tax codes under which the ICMS and the DIFAL are booked; 0 when no row is in force or the value is null.
    int GetCodigoImpostoICMS();
    int GetCodigoImpostoDIFA();
    // Whether the sub-apurações are consolidated automatically; false when no row is in force.
    bool GetConsolidacaoAutomatica();
};

// ICMS options of MG (OPCAOICMSMG): the automated regime especial and the tax code and variation under which the ICMS
// is effectively collected.
class ControleICMSMG : public TControleOpcaoICMS {
public:
    explicit ControleICMSMG(TnSQLConnection& conn);
    // Whether the establishment is in the automated regime especial; false when no row is in force.
    bool GetRegimeEspecialAutomatizado();
    // The tax code and variation of the effective collection; 0 when no row is in force or the value is null.
    int GetCodigoImpostoRecEfetivo();
    int GetVariacaoImpostoRecEfetivo();
};

} // namespace ks
