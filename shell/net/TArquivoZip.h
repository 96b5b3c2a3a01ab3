#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ks {

// ZIP archives (libzip). Free functions; safe from any thread on different files.

// Extracts every file entry of `arquivo` into `pasta` (created when missing) under the entry's own name, replacing
// files of the same name, and returns the paths written, in archive order. An entry whose name would leave `pasta`
// (an absolute path or "..") is refused. Raises Exception when the archive cannot be read or an entry written;
// what was extracted until then stays on disk.
std::vector<std::filesystem::path> ExtrairZip(const std::filesystem::path& arquivo, const std::filesystem::path& pasta);

// Writes a new archive (replacing `arquivo`) holding the given entries (name, bytes), in order.
void CriarZip(const std::filesystem::path& arquivo, const std::vector<std::pair<std::string, std::string>>& entradas);

} // namespace ks
