#pragma once
#include <filesystem>
#include <string>

namespace ks {

// Prepares the destination of a generated file: appends `ext` (".SPED") to `path` unless the file name already
// ends with it (compared ignoring ASCII case), creates the destination folder with its parents when missing, and
// checks that a file can be created there. Returns the path to write to.
// Raises Exception with a Portuguese text naming the folder or file when the folder cannot be created, when it is
// not writable, or when the file already exists read-only. An existing writable file is left as is: the writer
// replaces it only when its run completes. `ext` may be empty (nothing appended); a leading "." is added to an
// extension given without one.
std::filesystem::path PepararArquivo(const std::filesystem::path& path, const std::string& ext);

} // namespace ks
