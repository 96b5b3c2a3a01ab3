#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "shell/core/DateTime.h"
#include "shell/dataset/TnClientDataSet.h"

namespace kdox {

// Helpers of the CF-e and CT-e portal consultations.

// A date member of the portal ("yyyy-mm-dd", possibly followed by a time); the empty date when it is not one.
ks::TDateTime DataLumo(const std::string& texto);
// A value member: a JSON number as it is, a text read with the decimal comma; 0 when neither.
double ValorLumo(const nlohmann::json& doc, const std::string& nome);
// The new API's value: its text with every "." turned into ",", read with the decimal comma; 0 when not a number.
double ValorLumoApi(const std::string& texto);
// The new API's situation code as its text: 0 "Autorizado", 1 "Cancelado", 2 "Denegado", other values (and a
// missing member, -1) empty.
std::string SituacaoLumoApi(const std::string& texto);
// Adds a grid field.
void CampoGrade(ks::TnClientDataSet& t, const char* nome, ks::TFieldType tipo, int tamanho = 0, bool visivel = true);

} // namespace kdox
