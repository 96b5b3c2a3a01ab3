#pragma once
// Reading a column of the current row of a block E query as the rows are written: a null text is empty, a null
// number is 0, a null integer is 0.
#include <cstdint>
#include <string>

#include "shell/dataset/TnClientDataSet.h"

namespace kdox::camposE {

inline std::string Texto(ks::TnClientDataSet& ds, const char* nome) {
    const ks::TField& f = ds.FieldByName(nome);
    return f.IsNull() ? std::string() : f.AsString();
}

inline double Numero(ks::TnClientDataSet& ds, const char* nome) {
    const ks::TField& f = ds.FieldByName(nome);
    return f.IsNull() ? 0.0 : f.AsFloat();
}

inline int64_t Inteiro(ks::TnClientDataSet& ds, const char* nome) {
    return ds.FieldByName(nome).Value().AsIntegerDef(0);
}

} // namespace kdox::camposE
