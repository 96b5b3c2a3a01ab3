#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// Decides whether an other-operation row of PR (its fiscal operation and the SPED operation it is reported under)
// may still become an E111 adjustment: some of those rows repeat values that PR's ICMS totals of the period
// already carry as ADRC-ST adjustments, and such a row is rejected when that total exists. Decisions are kept per
// pair of codes for the handler's life. One handler per run of the PR routine, on that run's connection; not
// thread-safe.
class TnAdrcstOperacaoHandler {
public:
    TnAdrcstOperacaoHandler(ks::TnSQLConnection& conn, int32_t codigoEmpresa, int32_t codigoEstab,
                            ks::TDateTime dataInicial, ks::TDateTime dataFinal);

    // The decision of ValidarOutraOperacaoAdrcst, read once per pair of codes. Database errors propagate.
    bool EhOutraOperacaoICMSValida(int32_t operacao, int32_t operacaoSPED);
    // True for a SPED operation 0 or a fiscal operation other than 1692 and 1681; otherwise true unless the SPED
    // operation is an ADRC-ST total (66102, 66103, 66104, 66107, 66108) that exists in the period, or an other
    // operation of one of them (66580, 66585, 66435, 66505, 66565) whose total exists.
    bool ValidarOutraOperacaoAdrcst(int32_t operacao, int32_t operacaoSPED);
    // Whether PR's ICMS totals of the company and establishment hold a total of `operacao` dated in the period.
    bool ExisteTotalAdrcst(int32_t operacao);

private:
    ks::TnSQLConnection& conn_;
    int32_t FCodigoEmpresa;
    int32_t FCodigoEstab;
    ks::TDateTime FDataInicial;
    ks::TDateTime FDataFinal;
    std::map<std::string, bool> FCache;
    // The SPED operation of an other operation to the ADRC-ST total it repeats.
    std::map<int32_t, int32_t> FDicOutrasOperacoesAdrcst;
    // The fiscal operations the test applies to.
    std::vector<int32_t> FLstOperacoesConsiderar;
};

} // namespace kdox
