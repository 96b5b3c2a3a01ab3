#pragma once
#include <filesystem>
#include <vector>

#include "shell/dataset/ColumnStore.h"
#include "shell/dataset/OrderedRows.h"
#include "shell/dataset/TField.h"

namespace ks::detail {

// The dataset file: our own binary format for temporary files (part files, spills), never exchanged with other
// programs. Little-endian throughout, text in UTF-8:
//   "KSDS", u32 version (1), u32 field count,
//   per field: u32 name length + name, u8 type (TFieldType order), i32 size, i32 precision, i32 scale, i32 tag,
//              u8 visible,
//   u64 row count,
//   per row: a null bitmap of ceil(fields / 8) bytes (bit i of byte i/8 set = field i null), then each non-null
//            value: integers and currency (raw 10^-4 units) i64; floats and dates f64; decimals the i128 mantissa
//            at the field's scale (low u64, high u64); booleans u8; texts u32 length + bytes.

// Writes the rows listed in `order` (ids of `store`). Raises Exception naming the file when it cannot be written.
void WriteDataSetFile(const std::filesystem::path& path, const std::vector<TFieldDef>& defs, const ColumnStore& store,
                      const OrderedRows& order);

struct DataSetFileContent {
    std::vector<TFieldDef> defs;
    ColumnStore store; // row ids 0..n-1 in file order
};

// Raises Exception naming the file when it is missing, not a dataset file, of another version, or truncated.
DataSetFileContent ReadDataSetFile(const std::filesystem::path& path);

} // namespace ks::detail
