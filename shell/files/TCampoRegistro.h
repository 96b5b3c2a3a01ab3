#pragma once
#include <span>
#include <string>

#include "shell/dataset/TField.h"

namespace ks {

class TnClientDataSet;

// The Tag of a register field tells the line engine (LinhaRegistro.h) whether the field goes into the line.
// kTagGravar: written as its text. kTagVazioSeZero: written, but empty when the value is numeric and zero (or null).
// Any other value (kTagNaoGravar by convention): never written; the field serves as a key or a work value. A block
// may switch a field's Tag at run time to adapt a register to the layout version of the period.
inline constexpr int kTagGravar = 0;
inline constexpr int kTagVazioSeZero = 99;
inline constexpr int kTagNaoGravar = 1;

// Whether a field with this Tag goes into the line.
constexpr bool TagGravada(int tag) {
    return tag == kTagGravar || tag == kTagVazioSeZero;
}

// Whether a field of this type holds a number (integers, floats, currency, BCD and FMTBcd): the types the
// kTagVazioSeZero rule and the zeroing of a fresh row apply to.
bool EhCampoNumerico(TFieldType t);

// One field of a register dataset, in line order: name, type, string size (or 0), BCD precision and scale, and its
// Tag. Register datasets are declared as static tables of these, one table per register, and built by
// DeclararRegistro; a layout change is a change to a table, never a sequence of calls.
struct TCampoRegistro {
    const char* nome;
    TFieldType tipo;
    int tamanho = 0;
    int precisao = 0;
    int escala = 0;
    int tag = kTagGravar;
};

// Builds `ds` from the table: closes it when open, replaces its field definitions by the table's (in table order,
// with their Tags), creates it empty and sets `indice` ("A;B"; "" for none) as its index. The same object is
// rebuilt, so references to it stay valid. Raises Exception when the table is empty or names a field twice (the
// dataset's own check), EnField when the index names an unknown field.
void DeclararRegistro(TnClientDataSet& ds, std::span<const TCampoRegistro> campos, const std::string& indice = "");

} // namespace ks
