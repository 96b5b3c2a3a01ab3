#include "shell/siblings/TkTalControleModalidadeFrete.h"

#include "shell/core/Text.h"

namespace ks {

int TkTalControleModalidadeFrete::GetModFreteExportarConformeAno(const std::string& modalidade, TDateTime dataFinal) {
    const std::string m = Trim(modalidade);
    if (m.size() != 1 || m[0] < '0' || (m[0] > '4' && m[0] != '9'))
        return 9;
    const int v = m[0] - '0';
    if (v == 9)
        return 9;
    if (dataFinal >= TDateTime::EncodeDate(2018, 1, 1))
        return v;
    // Own transport did not exist as a code: it counts as freight by the sender or by the recipient.
    const int porConta = v == 3 ? 0 : v == 4 ? 1 : v;
    if (dataFinal >= TDateTime::EncodeDate(2012, 1, 1))
        return porConta;
    // Until 2011: 0 third party, 1 issuer (the sender), 2 recipient.
    return porConta == 0 ? 1 : porConta == 1 ? 2 : 0;
}

} // namespace ks
