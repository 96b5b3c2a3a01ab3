#pragma once
#include "escritura/efdicmsipi/nAutoCodAjustesRepositorioSubApuracao.h"

namespace kdox {

// For the states without sub-apurações: the texts read every row of the period, whatever its indicator, so the same
// adjustments come under every group of the run.
class TnAutoCodAjustesRepositorioSemSubApuracao : public IRepositorioSubApuracao {
public:
    std::string GetSelectOutraOperacaoICMS1921() const override;
    std::string GetSelectOutraOperacaoICMS1925() const override;
    std::string GetSelectTotalICMSDebEspeciais1921() const override;
};

} // namespace kdox
