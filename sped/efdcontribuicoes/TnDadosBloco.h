#pragma once
// The walk of the block modules over their repository datasets: the key of a group of rows that one line sums, the
// ranges that narrow a child dataset to its parent line, and the reading of column values.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"

namespace ks {
class TnClientDataSet;
class TField;
class TFieldRef;
} // namespace ks

namespace kdox {

// Cancels the range of a child dataset and sets it to the rows of one parent key (equal start and end); the cursor
// goes to the first row in range. Does nothing on a null or closed dataset.
void RangeChave(ks::TnClientDataSet* ds, const std::vector<ks::Variant>& chave);
// The values of `campos` on the current row of `ds`, in order (a parent key for RangeChave).
std::vector<ks::Variant> ValoresChave(ks::TnClientDataSet& ds, const std::vector<std::string>& campos);
// Whether a dataset has a row at its cursor within its range; false for null or closed.
bool TemLinha(const ks::TnClientDataSet* ds);
// Whether a dataset has any row (in its range); false for null or closed.
bool TemRegistros(const ks::TnClientDataSet* ds);
// Moves to the next row; whether there is one (within the range). False for a null dataset.
bool Avancar(ks::TnClientDataSet* ds);

// The key of the groups of a dataset whose consecutive rows with one key make one line (a document spread over
// rows): the key columns, bound once per load, and the key of the row read last. Not thread-safe.
class TnChaveGrupo {
public:
    // Binds the key columns of `ds` (raises the dataset's error for a missing column) and forgets the stored key.
    void Mapear(ks::TnClientDataSet& ds, const std::vector<std::string>& campos);
    // Stores the key of the current row, moves to the next row and tells whether the group ended: true at the end of
    // the dataset or when a key column of the new row differs from the stored one (numbers and dates by value, texts
    // exactly, null only equal to null).
    bool ProximoRegVerifGera();
    // The stored key, in column order; empty before the first call or after Limpar.
    const std::vector<ks::Variant>& Chave() const { return chave_; }
    const ks::Variant& Chave(size_t i) const { return chave_.at(i); }
    // Forgets the stored key (the group state of a new dataset or establishment).
    void Limpar() { chave_.clear(); }

private:
    ks::TnClientDataSet* ds_ = nullptr;
    std::vector<ks::TField*> campos_;
    std::vector<ks::Variant> chave_;
};

// Values of a column as the lines take them: text ("" for null), integer (0 for null or a text that is not a
// number), amount (0 for null), float (0 for null), date as "ddmmyyyy" ("" for null).
std::string TextoCampo(const ks::TField& f);
int64_t InteiroCampo(const ks::TField& f);
ks::Currency ValorCampo(const ks::TField& f);
double FloatCampo(const ks::TField& f);
std::string DataCampo(const ks::TField& f);
std::string TextoCampo(const ks::TFieldRef& f);
int64_t InteiroCampo(const ks::TFieldRef& f);
ks::Currency ValorCampo(const ks::TFieldRef& f);
double FloatCampo(const ks::TFieldRef& f);
std::string DataCampo(const ks::TFieldRef& f);

// A floating-point amount as a line's currency column takes it (rounded to four places).
ks::Currency ValorFloat(double v);
// A code as a field with zeros on the left writes it: trimmed, then padded to `tamanho` characters ("1" gives "01");
// "" stays "" and a longer code is kept whole.
std::string CodigoZeros(const std::string& v, size_t tamanho);
// The four-digit CFOP of a stored one that may carry a three-digit extension, as an SQL expression of `coluna`.
std::string SQLCfop4(const std::string& coluna);

} // namespace kdox
