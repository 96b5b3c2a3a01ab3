#pragma once
// A stand-in of the cloud document portal behind the HTTP transport seam: it records every request and answers from
// a script (or from a function of the request), so the portal clients are tested without a network.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/core/Errors.h"
#include "shell/net/TnHTTP.h"

namespace ks::teste {

struct RequisicaoFalsa {
    std::string url, contentType, corpo;
};

// One scripted answer: a body, or a failure (no answer when `texto` is empty, else a refused answer with that body).
struct RespostaFalsa {
    RespostaFalsa() = default;
    RespostaFalsa(std::string c) : corpo(std::move(c)) {}
    RespostaFalsa(std::string c, bool f, std::string t) : corpo(std::move(c)), falha(f), texto(std::move(t)) {}
    std::string corpo;
    bool falha = false;
    std::string texto;
};

class TransporteFalso : public IHttpTransporte {
public:
    TRespostaHTTP Post(const std::string& url, const std::string& contentType, const std::string& corpo) override {
        requisicoes.push_back({url, contentType, corpo});
        RespostaFalsa r;
        if (responder)
            r = responder(requisicoes.back());
        else if (!roteiro.empty()) {
            r = roteiro.front();
            roteiro.pop_front();
        } else
            r.falha = true;
        ultima_ = r.texto;
        if (r.falha)
            throw Exception("sem resposta");
        ultima_ = r.corpo;
        return {200, r.corpo};
    }
    void FecharConexao() override { ++fechamentos; }
    const std::string& UltimaResposta() const override { return ultima_; }

    std::deque<RespostaFalsa> roteiro;
    std::function<RespostaFalsa(const RequisicaoFalsa&)> responder;
    std::vector<RequisicaoFalsa> requisicoes;
    int fechamentos = 0;

private:
    std::string ultima_;
};

// A list answer of the portal with `n` documents.
inline std::string PaginaLumo(int n, bool ultima, const std::string& item = R"({"Key":"k"})") {
    std::string itens;
    for (int i = 0; i < n; ++i)
        itens += (i ? "," : "") + item;
    return R"({"items":[)" + itens + R"(],"metaData":{"IsLastPage":)" + (ultima ? "true" : "false") + "}}";
}

} // namespace ks::teste
