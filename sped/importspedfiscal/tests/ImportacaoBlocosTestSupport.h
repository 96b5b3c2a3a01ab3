#pragma once
// The import process run on a file of the test's own lines, and the texts of the message tree it leaves.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/msg/TnMsgTreeLista.h"
#include "sped/importspedfiscal/tests/ImportacaoSpedTestSupport.h"

namespace kdox::teste {

class ProcessoBlocosTeste : public ProcessoSpedTeste {
protected:
    // The opening line, `cadastro` and `corpo`, then the closing line counting them all; returns the file's path.
    std::string ArquivoEfd(const std::vector<std::string>& cadastro, const std::vector<std::string>& corpo) {
        std::vector<std::string> l{Linha0000()};
        l.insert(l.end(), cadastro.begin(), cadastro.end());
        l.insert(l.end(), corpo.begin(), corpo.end());
        l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
        return Arquivo("efd.txt", l);
    }
    void Rodar(const std::string& arquivo, std::map<std::string, std::string> extra = {}) {
        extra["pCaminhoArquivo"] = arquivo;
        ProcessoSpedTeste::Rodar(extra);
    }
    // Every text of the run's message tree, as kind ":" text.
    std::vector<std::string> Mensagens() {
        std::vector<std::string> r;
        std::function<void(const ks::TnMsgTreeNode&)> visitar = [&](const ks::TnMsgTreeNode& n) {
            r.push_back(std::to_string(n.Tipo()) + ":" + n.Texto());
            for (const auto& f : n.Filhos())
                visitar(*f);
        };
        for (const auto& raiz : Processo().GetMsgTreeLista()->Raizes())
            visitar(*raiz);
        return r;
    }
    bool TemMensagem(const std::string& texto) {
        for (const auto& m : Mensagens())
            if (m == texto)
                return true;
        return false;
    }
};

} // namespace kdox::teste
