#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"

namespace kdox {

TnVersao VersaoDoPeriodo(ks::TDateTime inicio) {
    using ks::TDateTime;
    const TDateTime d = inicio.DateOf();
    if (d < TDateTime::EncodeDate(2012, 7, 1))
        return TnVersao::v002;
    if (d < TDateTime::EncodeDate(2018, 6, 1))
        return TnVersao::v003;
    if (d < TDateTime::EncodeDate(2019, 1, 1))
        return TnVersao::v004;
    if (d < TDateTime::EncodeDate(2020, 1, 1))
        return TnVersao::v005;
    return TnVersao::v006;
}

std::string CodVer(TnVersao v) {
    return "00" + std::to_string(static_cast<int>(v) + 2);
}

std::vector<ks::Variant> TkDoxDPGerarSPEDPisCofinsBlocoBase::MontarParametros(std::vector<ks::Variant> valores,
                                                                              const ks::Variant& codigo) const {
    const ks::TEstabAtivo* e = EstabAtual();
    if (e && e->FiltroEstab != 0)
        valores.insert(valores.begin() + (valores.empty() ? 0 : 1), codigo);
    return valores;
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::RetornarIndProc(int origem) {
    if (origem == 4)
        return "1";
    if (origem == 5)
        return "3";
    return std::to_string(origem);
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::RetornarCodSituacao(const std::string& codigo) {
    return codigo == "99" ? "00" : codigo;
}

} // namespace kdox
