#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ks {

// Prepares the destination of a generated file: appends `ext` (".SPED") to `path` unless the file name already
// ends with it (compared ignoring ASCII case), creates the destination folder with its parents when missing, and
// checks that a file can be created there. Returns the path to write to.
// Raises Exception with a Portuguese text naming the folder or file when the folder cannot be created, when it is
// not writable, or when the file already exists read-only. An existing writable file is left as is: the writer
// replaces it only when its run completes. `ext` may be empty (nothing appended); a leading "." is added to an
// extension given without one.
std::filesystem::path PepararArquivo(const std::filesystem::path& path, const std::string& ext);

// Temporary files and folders of a run are named "<base><pid>-XXXXXX": the id of the process that owns them, then
// the six characters mkstemp/mkdtemp choose. Returns that template for this process (for mkstemp/mkdtemp).
std::string ModeloTemporario(const std::string& base);

// Removes from `pasta` the leftovers of runs killed without a chance to clean up: every entry named
// "<anything><marca><pid>-XXXXXX" (with `noInicio`, <anything> must be empty) whose owner process is gone
// (kill(pid, 0) fails with ESRCH), folders with what they hold. Entries of live processes (this one included) and
// every other name are left alone. A pid taken again by an unrelated process makes its leftover look alive: it is
// kept, never the other way round. Never throws; returns how many entries were removed.
size_t RemoverTemporariosOrfaos(const std::filesystem::path& pasta, std::string_view marca, bool noInicio);

} // namespace ks
