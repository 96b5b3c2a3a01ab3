#include "shell/files/TCampoRegistro.h"

#include "shell/core/Errors.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {

bool EhCampoNumerico(TFieldType t) {
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

void DeclararRegistro(TnClientDataSet& ds, std::span<const TCampoRegistro> campos, const std::string& indice) {
    if (campos.empty())
        throw Exception(ds.Name() + ": registro sem campos");
    if (ds.Active())
        ds.Close();
    ds.SetIndexFieldNames("");
    auto& defs = ds.FieldDefs();
    defs.Clear();
    for (const auto& c : campos)
        defs.Add(c.nome, c.tipo, c.tamanho, c.precisao, c.escala, c.tag);
    ds.CreateDataSet();
    ds.SetIndexFieldNames(indice);
}

} // namespace ks
