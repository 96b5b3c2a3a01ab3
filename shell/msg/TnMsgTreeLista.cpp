#include "shell/msg/TnMsgTreeLista.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace ks {

namespace {

const char* Rotulo(int tipo) {
    switch (tipo) {
    case kMsgErro:
        return "Erro: ";
    case kMsgAviso:
        return "Aviso: ";
    case kMsgInconsistencia:
        return "Inconsistência: ";
    case kMsgCancelamento:
        return "Cancelado: ";
    default:
        return "";
    }
}

std::string Aplicar(const TnMascara& mascara, const std::string& texto) {
    return mascara ? mascara(texto) : texto;
}

void EscreverNo(std::ostream& out, const TnMsgTreeNode& no, int nivel, const TnMascara& mascara) {
    const std::string recuo(static_cast<size_t>(nivel) * 2, ' ');
    std::string texto = Aplicar(mascara, no.Texto());
    out << recuo << Rotulo(no.Tipo());
    size_t inicio = 0;
    for (;;) {
        size_t fim = texto.find('\n', inicio);
        std::string_view linha(texto.data() + inicio, (fim == std::string::npos ? texto.size() : fim) - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        out << linha << '\n';
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
        out << recuo;
    }
    for (const auto& f : no.Filhos())
        EscreverNo(out, *f, nivel + 1, mascara);
}

nlohmann::json NoJson(const TnMsgTreeNode& no, const TnMascara& mascara) {
    nlohmann::json filhos = nlohmann::json::array();
    for (const auto& f : no.Filhos())
        filhos.push_back(NoJson(*f, mascara));
    return {{"texto", Aplicar(mascara, no.Texto())}, {"tipo", no.Tipo()}, {"filhos", std::move(filhos)}};
}

bool TemErroEm(const std::vector<std::unique_ptr<TnMsgTreeNode>>& nos) {
    for (const auto& n : nos)
        if (n->Tipo() == kMsgErro || TemErroEm(n->Filhos()))
            return true;
    return false;
}

size_t Contar(const std::vector<std::unique_ptr<TnMsgTreeNode>>& nos) {
    size_t n = nos.size();
    for (const auto& no : nos)
        n += Contar(no->Filhos());
    return n;
}

} // namespace

TnMsgTreeNode* TnMsgTreeLista::Add(TnMsgTreeNode* pai, std::string texto, int tipo) {
    auto& destino = pai ? pai->filhos_ : raizes_;
    return destino.emplace_back(std::make_unique<TnMsgTreeNode>(pai, std::move(texto), tipo)).get();
}

bool TnMsgTreeLista::TemErro() const {
    return TemErroEm(raizes_);
}

size_t TnMsgTreeLista::Count() const {
    return Contar(raizes_);
}

void TnMsgTreeLista::Limpar() {
    raizes_.clear();
}

std::string TnMsgTreeLista::ComoTexto(const TnMascara& mascara) const {
    std::ostringstream out;
    Imprimir(out, mascara);
    return out.str();
}

void TnMsgTreeLista::Imprimir(std::ostream& out, const TnMascara& mascara) const {
    for (const auto& r : raizes_)
        EscreverNo(out, *r, 0, mascara);
}

nlohmann::json TnMsgTreeLista::ComoJson(const TnMascara& mascara) const {
    nlohmann::json arr = nlohmann::json::array();
    for (const auto& r : raizes_)
        arr.push_back(NoJson(*r, mascara));
    return arr;
}

} // namespace ks
