#include "shell/db/FilterInterval.h"

#include "shell/core/Text.h"

namespace ks {

std::string TParametrosSQL::Novo(Variant v) {
    valores_.push_back(std::move(v));
    return ":pSel" + std::to_string(valores_.size());
}

namespace {

// One code of the selection as a value of the column's kind; false when a numeric code is not an integer.
bool Codigo(const std::string& texto, int tipo, Variant& out) {
    const std::string t = Trim(texto);
    if (t.empty())
        return false;
    if (tipo == 1) {
        int64_t n = 0;
        if (!TryStrToInt(t, n))
            return false;
        out = Variant(n);
        return true;
    }
    out = Variant(t);
    return true;
}

} // namespace

std::string FilterInterval(const std::string& coluna, std::string_view selecao, int tipo, bool comAnd,
                           TParametrosSQL& params) {
    const std::string s = Trim(selecao);
    if (s.empty())
        return {};
    std::vector<std::string> partes;
    for (const auto& p : Split(StringReplace(s, ",", ";"), ';')) {
        const std::string parte = Trim(p);
        if (parte.empty())
            continue;
        std::string de = parte, ate;
        bool faixa = false;
        if (const auto dd = parte.find(".."); dd != std::string::npos) {
            de = parte.substr(0, dd);
            ate = parte.substr(dd + 2);
            faixa = true;
        } else if (tipo == 1) {
            if (const auto tr = parte.find('-', 1); tr != std::string::npos) {
                de = parte.substr(0, tr);
                ate = parte.substr(tr + 1);
                faixa = true;
            }
        }
        Variant a, b;
        if (!Codigo(de, tipo, a) || (faixa && !Codigo(ate, tipo, b)))
            continue;
        if (faixa) {
            // Named in the order they appear in the text, which is the order they bind in.
            const std::string pa = params.Novo(a);
            const std::string pb = params.Novo(b);
            partes.push_back(coluna + " between " + pa + " and " + pb);
        } else
            partes.push_back(coluna + " = " + params.Novo(a));
    }
    std::string cond;
    if (partes.empty())
        cond = "1 = 0";
    else {
        cond = "(";
        for (size_t i = 0; i < partes.size(); ++i)
            cond += (i ? " or " : "") + partes[i];
        cond += ")";
    }
    return comAnd ? " AND " + cond : cond;
}

} // namespace ks
