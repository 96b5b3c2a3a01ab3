#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace ks {
class TClassRegistry;
}

namespace kdox {

// The name of the C function every plug-in exports: extern "C" void kdox_plugin_register(ks::TClassRegistry&).
inline constexpr const char* kEntradaPlugin = "kdox_plugin_register";

// Loads the plug-in libraries ("libkDox*.so") of one or more folders and lets each register its classes with a
// registry. Owns what it loaded: on destruction it removes from the registry every class its libraries registered
// and closes the libraries (which stay mapped, so no code a lingering object points to is unmapped). Objects
// created from plug-in classes must be gone before the loader is destroyed. Not thread-safe.
class TnCarregadorPlugins {
public:
    // `registry` must outlive the loader.
    explicit TnCarregadorPlugins(ks::TClassRegistry& registry);
    ~TnCarregadorPlugins();
    TnCarregadorPlugins(const TnCarregadorPlugins&) = delete;
    TnCarregadorPlugins& operator=(const TnCarregadorPlugins&) = delete;

    // Opens every libkDox*.so of `pasta`, in file-name order, and calls its entry point. A library that cannot be
    // opened, lacks the entry point, or whose registration raises is reported on `err` (one line naming the file and
    // the reason) and skipped; the classes it registered before failing are removed. A library already loaded by
    // this loader (the same file reached twice) is skipped silently. A folder that does not exist is reported.
    // Returns the number of libraries loaded from this folder.
    int CarregarPasta(const std::filesystem::path& pasta, std::ostream& err);

    // Paths of the libraries loaded, in loading order.
    std::vector<std::filesystem::path> Carregadas() const;
    // The classes registered by the loaded libraries: library by library, each library's sorted by name.
    const std::vector<std::string>& ClassesRegistradas() const { return classes_; }

private:
    struct Biblioteca {
        std::filesystem::path caminho;
        void* handle;
    };
    ks::TClassRegistry& registry_;
    std::vector<Biblioteca> bibliotecas_;
    std::vector<std::string> classes_;
};

// The folder of the running executable (where its plug-ins are by default); the working folder when it cannot be
// known.
std::filesystem::path PastaDoExecutavel();

} // namespace kdox
