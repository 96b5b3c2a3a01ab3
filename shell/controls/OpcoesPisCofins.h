#pragma once
#include <cstdint>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// The company's EFD Contribuições option in force at a date: the row of OPCAOEFD with the latest DATAOPCAO on or
// before it. A company without a row has not opted. Not thread-safe.
class ControleOpcaoEFD {
public:
    void Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data);
    bool GetEhOptanteEFD() const { return optante_; }
    // Whether the share of cumulative revenue is computed for the apportionment of credits.
    bool GetPropCumulativa() const { return propCumulativa_; }
    // Whether the apportionment of credits is entered by hand (EFDCONTROLECREDITO).
    bool GetRateioManual() const { return rateioManual_; }

private:
    bool optante_ = false, propCumulativa_ = false, rateioManual_ = false;
};

// The company's income-tax regime option in force at the end of a period (real or presumed profit): the row of
// OPCAOLUCROREAL or OPCAOLUCROPRESUMIDO with the latest DATAOPCAO on or before the date. Not thread-safe.
class ControleLucro {
public:
    enum class Regime { Real, Presumido };
    explicit ControleLucro(Regime r) : regime_(r) {}
    void Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data);
    // The option date found; the empty date when none.
    TDateTime DataOpcao() const { return dataOpcao_; }
    // Whether the company computes its taxes under this regime at the option date.
    bool Apura() const { return apura_; }
    bool GetPropCumulativa() const { return propCumulativa_; }

private:
    Regime regime_;
    TDateTime dataOpcao_;
    bool apura_ = false, propCumulativa_ = false;
};

} // namespace ks
