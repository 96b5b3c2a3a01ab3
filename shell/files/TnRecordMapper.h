#pragma once
#include <string>
#include <string_view>

#include "shell/core/Variant.h"

namespace ks {

class TRecord;

// An object whose named properties can be set by name, the way a record mapper fills it. Property names compare
// case-insensitively.
class IPropriedadesMapeaveis {
public:
    virtual ~IPropriedadesMapeaveis() = default;
    // The index of property `nome`; -1 when the object has none of that name.
    virtual int IndicePropriedade(std::string_view nome) const = 0;
    // Sets the property at `indice` (from IndicePropriedade) from a value; a null value empties it. Raises
    // EConvertError when the value does not fit the property.
    virtual void SetPropriedade(int indice, const Variant& valor) = 0;
};

// Binds the fields of a record layout to the same-named properties of an object: after each line of that layout is
// read, every bound property holds the value of its field. Stateless; the bindings live in the record.
class TnRecordMapper {
public:
    // Binds each field of `registro` to the property of `objeto` named `prefixo` + the field's name; fields without
    // such a property stay unbound. Returns the number of fields bound. `objeto` must outlive the reading of the file
    // (it is not owned).
    static int MapearFields(TRecord& registro, IPropriedadesMapeaveis& objeto, const std::string& prefixo = {});
};

// The mapper, as callers reach it.
inline TnRecordMapper RecordMapper() {
    return {};
}

} // namespace ks
