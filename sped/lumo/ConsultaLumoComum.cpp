#include "sped/lumo/ConsultaLumoComum.h"

#include <nlohmann/json.hpp>

#include "shell/core/Text.h"
#include "shell/lumo/TkDoxDPConsultaLUMOBase.h"

namespace kdox {

ks::TDateTime DataLumo(const std::string& texto) {
    if (texto.size() < 10)
        return {};
    try {
        return ks::TDateTime::FromISO(texto.substr(0, 10));
    } catch (const std::exception&) {
        return {};
    }
}

double ValorLumo(const nlohmann::json& doc, const std::string& nome) {
    if (doc.is_object())
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (ks::SameText(it.key(), nome)) {
                if (it->is_number())
                    return it->get<double>();
                double v = 0;
                if (it->is_string() && ks::TryStrToFloat(it->get<std::string>(), v))
                    return v;
                return 0;
            }
    return 0;
}

double ValorLumoApi(const std::string& texto) {
    double v = 0;
    return ks::TryStrToFloat(ks::StringReplace(texto, ".", ","), v) ? v : 0;
}

std::string SituacaoLumoApi(const std::string& texto) {
    int64_t s = -1;
    if (!ks::TryStrToInt(ks::Trim(texto), s))
        s = -1;
    switch (s) {
    case 0:
        return "Autorizado";
    case 1:
        return "Cancelado";
    case 2:
        return "Denegado";
    default:
        return {};
    }
}

void CampoGrade(ks::TnClientDataSet& t, const char* nome, ks::TFieldType tipo, int tamanho, bool visivel) {
    t.FieldDefs().Add(nome, tipo, tamanho).Visible = visivel;
}

} // namespace kdox
