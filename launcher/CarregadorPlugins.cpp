#include "launcher/CarregadorPlugins.h"

#include <algorithm>
#include <dlfcn.h>
#include <set>
#include <system_error>

#include "shell/core/Text.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace fs = std::filesystem;
using namespace ks;

namespace {

using EntradaPlugin = void (*)(TClassRegistry&);

std::set<std::string, CaseInsensitiveLess> NomesRegistrados(const TClassRegistry& r) {
    std::set<std::string, CaseInsensitiveLess> nomes;
    for (const TClassInfo* i : r.Todas())
        nomes.insert(i->nome);
    return nomes;
}

bool EhPlugin(const fs::path& p) {
    const std::string nome = p.filename().string();
    // Runtime libraries that plug-ins link share the folder and the prefix; they register nothing themselves.
    if (nome == "libkDoxSpedBase.so")
        return false;
    return nome.size() > 10 && nome.rfind("libkDox", 0) == 0 && nome.compare(nome.size() - 3, 3, ".so") == 0;
}

} // namespace

TnCarregadorPlugins::TnCarregadorPlugins(TClassRegistry& registry) : registry_(registry) {}

TnCarregadorPlugins::~TnCarregadorPlugins() {
    for (auto it = classes_.rbegin(); it != classes_.rend(); ++it)
        registry_.Remover(*it);
    for (auto it = bibliotecas_.rbegin(); it != bibliotecas_.rend(); ++it)
        ::dlclose(it->handle);
}

int TnCarregadorPlugins::CarregarPasta(const fs::path& pasta, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(pasta, ec)) {
        err << "Pasta de plug-ins não encontrada: " << pasta.string() << '\n';
        return 0;
    }
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(pasta, ec))
        if (EhPlugin(e.path()) && e.is_regular_file(ec))
            arquivos.push_back(e.path());
    std::sort(arquivos.begin(), arquivos.end());

    int carregadas = 0;
    for (const fs::path& arquivo : arquivos) {
        fs::path canonico = fs::weakly_canonical(arquivo, ec);
        if (ec)
            canonico = arquivo;
        if (std::any_of(bibliotecas_.begin(), bibliotecas_.end(),
                        [&](const Biblioteca& b) { return b.caminho == canonico; }))
            continue;

        // RTLD_NODELETE: closing never unmaps the code, so an object of a plug-in class that outlives the loader
        // cannot call into freed memory.
        void* handle = ::dlopen(canonico.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            const char* motivo = ::dlerror();
            err << "Plug-in ignorado: " << arquivo.string() << ": " << (motivo ? motivo : "não pôde ser aberto")
                << '\n';
            continue;
        }
        if (std::any_of(bibliotecas_.begin(), bibliotecas_.end(),
                        [&](const Biblioteca& b) { return b.handle == handle; })) {
            ::dlclose(handle); // the same library under another name
            continue;
        }
        ::dlerror();
        auto entrada = reinterpret_cast<EntradaPlugin>(::dlsym(handle, kEntradaPlugin));
        if (!entrada) {
            err << "Plug-in ignorado: " << arquivo.string() << ": não exporta " << kEntradaPlugin << '\n';
            ::dlclose(handle);
            continue;
        }

        const auto antes = NomesRegistrados(registry_);
        auto novas = [&] {
            std::vector<std::string> n;
            for (const TClassInfo* i : registry_.Todas())
                if (!antes.count(i->nome))
                    n.push_back(i->nome);
            return n;
        };
        try {
            entrada(registry_);
        } catch (...) {
            for (const auto& nome : novas())
                registry_.Remover(nome);
            std::string motivo = "erro desconhecido";
            try {
                throw;
            } catch (const std::exception& e) {
                motivo = e.what();
            } catch (...) {
            }
            err << "Plug-in ignorado: " << arquivo.string() << ": falha ao registrar as classes: " << motivo << '\n';
            ::dlclose(handle);
            continue;
        }
        for (auto& nome : novas())
            classes_.push_back(std::move(nome));
        bibliotecas_.push_back({canonico, handle});
        ++carregadas;
    }
    return carregadas;
}

std::vector<fs::path> TnCarregadorPlugins::Carregadas() const {
    std::vector<fs::path> r;
    for (const auto& b : bibliotecas_)
        r.push_back(b.caminho);
    return r;
}

fs::path PastaDoExecutavel() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return fs::current_path(ec);
    return exe.parent_path();
}

} // namespace kdox
