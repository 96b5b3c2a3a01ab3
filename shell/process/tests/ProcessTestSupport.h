#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace ks::teste {

// A fresh folder under the system's temporary folder, removed with the object.
class PastaTemp {
public:
    PastaTemp() {
        std::string modelo = (std::filesystem::temp_directory_path() / "kdox-teste-XXXXXX").string();
        std::vector<char> buf(modelo.begin(), modelo.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            throw std::runtime_error("mkdtemp");
        path_ = buf.data();
    }
    ~PastaTemp() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    PastaTemp(const PastaTemp&) = delete;
    PastaTemp& operator=(const PastaTemp&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A Session on a private registry and a private temporary folder, with a silent progress frame.
struct SessaoTeste {
    PastaTemp pasta;
    TClassRegistry registry;
    std::unique_ptr<Session> session;

    SessaoTeste() {
        SessionOptions o;
        o.tempRoot = pasta.Path() / "tmp";
        o.logDir = pasta.Path() / "logs";
        // A data folder of its own, so no test reads or leaves files in the working folder.
        o.dataDir = pasta.Path() / "dados";
        o.registry = &registry;
        session = std::make_unique<Session>(o);
        session->SetProgresso(TnFraProgresso::CriarSilencioso());
    }
    Session& S() { return *session; }
};

// "kind:text" of every node of the tree, depth first, children indented by two blanks.
inline std::vector<std::string> ArvoreTexto(const TnMsgTreeLista& tree) {
    std::vector<std::string> r;
    std::function<void(const TnMsgTreeNode&, int)> visitar = [&](const TnMsgTreeNode& n, int nivel) {
        r.push_back(std::string(static_cast<size_t>(nivel * 2), ' ') + std::to_string(n.Tipo()) + ":" + n.Texto());
        for (const auto& f : n.Filhos())
            visitar(*f, nivel + 1);
    };
    for (const auto& n : tree.Raizes())
        visitar(*n, 0);
    return r;
}

} // namespace ks::teste
