#pragma once
#include <optional>
#include <string>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// The EFD ICMS/IPI settings of an establishment (its row of CFGSPEDFIS): the date from which it files the EFD, the
// activity indicator, the industrial classification and the automatic numbering of the complementary information.
// Positioned with SetCodigoEmpresa / SetCodigoEstab (and SetDataInicial for GetEhOpetanteSPED) before the
// questions; the row is read by CarregarDados or on the first question after a change of position, and kept for
// the next ones. Owned by the module that asks (one per run); holds a reference to the connection, which must
// outlive it. Not thread-safe.
class ControleSPEDFis {
public:
    explicit ControleSPEDFis(TnSQLConnection& conn) : conn_(conn) {}

    void SetCodigoEmpresa(int codigo);
    void SetCodigoEstab(int codigo);
    // The date GetEhOpetanteSPED is asked for.
    void SetDataInicial(TDateTime data);

    // Reads the settings row of the establishment (again when `recarregar`, otherwise only when the position
    // changed since the last read). Returns whether the establishment has a settings row.
    bool CarregarDados(bool recarregar = false);

    // DATAINISPED: the date the establishment started filing the EFD; the empty date when there is no row or no
    // date.
    TDateTime GetDataInicial();
    // INDATIVIDADE ("0" industrial or equivalent, "1" other); "" when there is no row or no value.
    std::string GetIndAtividade();
    // CLASSESTABIND, the industrial classification of register 0002 (trimmed); "" when there is none.
    std::string GetClassificacaoIndustrial();
    // Whether the complementary information of the documents is numbered automatically (NUMERACAOAUTO0450 = 1);
    // false when there is no row.
    bool GetNumeracaoAutomatica0450();
    // Whether the establishment files the EFD ICMS/IPI on the date of SetDataInicial: it has a settings row and
    // that row's start date is empty or not later than the date.
    bool GetEhOpetanteSPED();

private:
    struct TDados {
        bool encontrado = false;
        TDateTime dataInicio;
        std::string indAtividade;
        std::string classificacao;
        bool numeracaoAuto0450 = false;
    };
    const TDados& Dados();

    TnSQLConnection& conn_;
    int empresa_ = 0;
    int estab_ = 0;
    TDateTime data_;
    std::optional<TDados> dados_;
};

} // namespace ks
