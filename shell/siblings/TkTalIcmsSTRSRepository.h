#pragma once
#include <memory>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;
class TnClientDataSet;

// Stand-in for the fiscal module's repository of the ICMS ST apuração of RS, doing what the EFD block 1 reads of
// it: the totals of the sub-apuração of ST (operations 101000 to 101011 of the RS ICMS totals) of a period. Holds a
// reference to the connection, which must outlive it. Not thread-safe.
class TkTalIcmsSTRSRepository {
public:
    // `indicador` narrows nothing yet (-1: every sub-apuração), as the block asks.
    TkTalIcmsSTRSRepository(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab, TDateTime dataInicial,
                            TDateTime dataFinal, int indicador);
    // One row per operation with a total in the period (CODIGOOPERACAOFIS, VALORTOTAL: the sum), in operation
    // order; empty when there is none. The caller owns the dataset.
    std::shared_ptr<TnClientDataSet> GetDadosSubApuracao();

private:
    TnSQLConnection& conn_;
    int codigoEmpresa_, codigoEstab_;
    TDateTime dataInicial_, dataFinal_;
};

} // namespace ks
