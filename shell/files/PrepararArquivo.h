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

// Temporary files and folders of a run are named "<base><host>-<pid>-XXXXXX": this machine's name (gethostname,
// every character outside [A-Za-z0-9-] made a "-"), the id of the process that owns them, then the six characters
// mkstemp/mkdtemp choose. The machine's name matters: the delivery folder is often an office's shared folder, and a
// pid says nothing about a process of another machine (or of another pid namespace sharing the folder).
// Returns that template for this process (for mkstemp/mkdtemp).
std::string ModeloTemporario(const std::string& base);
// This machine's name as temporary names carry it.
const std::string& MaquinaDosTemporarios();

enum class TTemporario {
    Arquivo, // a writer's file "<final name><marca><host>-<pid>-XXXXXX": only regular files are removed
    Pasta,   // a run's folder "<marca><host>-<pid>-XXXXXX": only folders, with what they hold
};

// Removes from `pasta` the leftovers of runs of this machine killed without a chance to clean up: every entry of the
// kind `tipo` and its name form, carrying this machine's name, whose owner process is gone (kill(pid, 0) fails with
// ESRCH). Entries of live processes (this one included), of other machines, of the other kind (a symbolic link
// included) and every other name are left alone. A pid taken again by an unrelated process makes its leftover look
// alive: it is kept, never the other way round. Never throws; returns how many entries were removed.
size_t RemoverTemporariosOrfaos(const std::filesystem::path& pasta, std::string_view marca, TTemporario tipo);

} // namespace ks
