#include "shell/dfe/TkDoxUtilImportacaoNFe.h"

#include <algorithm>
#include <array>

#include "shell/core/Currency.h"
#include "shell/core/Text.h"
#include "shell/core/TextMarkers.h"

namespace ks {

namespace {

// The cStat of the first element that starts with `abertura` (its own block up to `fechamento`), or -1 when the text
// has no such element or it has no readable cStat.
int64_t CStatDoBloco(std::string_view xml, std::string_view abertura, std::string_view fechamento) {
    const size_t ini = PosicaoMarcador(xml, abertura);
    if (ini == std::string_view::npos)
        return -1;
    size_t fim = PosicaoMarcador(xml, fechamento, ini);
    const std::string_view bloco = xml.substr(ini, fim == std::string_view::npos ? std::string_view::npos : fim - ini);
    int64_t cStat = -1;
    if (!TryStrToInt(Trim(PegarEntre(bloco, "<cStat>", "</cStat>")), cStat))
        return -1;
    return cStat;
}

bool Em(int64_t v, std::initializer_list<int64_t> lista) {
    return std::find(lista.begin(), lista.end(), v) != lista.end();
}

} // namespace

int TkDoxUtilImportacaoNFe::PegarCodigoSituacao(std::string_view xml) {
    const int64_t prot = CStatDoBloco(xml, "<infProt", "</infProt>");
    if (prot >= 0) {
        if (Em(prot, {101, 151, 135}))
            return SituacaoCancelada;
        if (Em(prot, {110, 205, 301, 302, 303, 654}))
            return SituacaoDenegada;
        return SituacaoRegular;
    }
    const int64_t evento = CStatDoBloco(xml, "<retEvento", "</retEvento>");
    if (evento >= 0)
        return Em(evento, {135, 136, 155}) ? SituacaoCancelada : SituacaoEventoRejeitado;
    return SituacaoRegular;
}

TDateTime TkDoxUtilImportacaoNFe::CarregarDataCancelamento(std::string_view chave) {
    if (chave.size() < 6)
        return TDateTime();
    int64_t aa = 0, mm = 0;
    if (!TryStrToInt(chave.substr(2, 2), aa) || !TryStrToInt(chave.substr(4, 2), mm) || aa < 0 || mm < 1 || mm > 12)
        return TDateTime();
    return TDateTime::EncodeDate(2000 + static_cast<int>(aa), static_cast<int>(mm), 1);
}

double TkDoxUtilImportacaoNFe::CalcularIsentaOutra(double valorTotal, double baseCalculo) {
    return (Currency::FromDouble(valorTotal) - Currency::FromDouble(baseCalculo)).ToDouble();
}

} // namespace ks
