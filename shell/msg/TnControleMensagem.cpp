#include "shell/msg/TnControleMensagem.h"

#include <fmt/format.h>

namespace ks {

void TnControleMensagem::SetFraListaMensagemTree(TnMsgTreeListaPtr tree) {
    tree_ = std::move(tree);
    chaves_.clear();
}

TnMsgTreeNode* TnControleMensagem::Add(int tipo, std::string texto, std::string_view parentKey,
                                       std::string_view ownKey) {
    if (!tree_)
        return nullptr;
    TnMsgTreeNode* no = tree_->Add(No(parentKey), std::move(texto), tipo);
    if (!ownKey.empty())
        chaves_.insert_or_assign(std::string(ownKey), no);
    return no;
}

TnMsgTreeNode* TnControleMensagem::AddErro(std::string texto, std::string_view parentKey, std::string_view ownKey) {
    return Add(kMsgErro, std::move(texto), parentKey, ownKey);
}

TnMsgTreeNode* TnControleMensagem::AddAviso(std::string texto, std::string_view parentKey, std::string_view ownKey) {
    return Add(kMsgAviso, std::move(texto), parentKey, ownKey);
}

TnMsgTreeNode* TnControleMensagem::AddInconsistencia(std::string texto, std::string_view parentKey,
                                                     std::string_view ownKey) {
    return Add(kMsgInconsistencia, std::move(texto), parentKey, ownKey);
}

TnMsgTreeNode* TnControleMensagem::AddInformacao(std::string texto, std::string_view parentKey,
                                                 std::string_view ownKey) {
    return Add(kMsgGrupo, std::move(texto), parentKey, ownKey);
}

TnMsgTreeNode* TnControleMensagem::AddConfirmacao(std::string texto, std::string_view parentKey,
                                                  std::string_view ownKey) {
    return Add(kMsgSucesso, std::move(texto), parentKey, ownKey);
}

std::string TnControleMensagem::ChaveEstab(int64_t emp, int64_t estab) {
    return fmt::format("{};{}", emp, estab);
}

TnMsgTreeNode* TnControleMensagem::CriarNoEstab(int64_t emp, int64_t estab, std::string texto) {
    if (!tree_)
        return nullptr;
    const std::string chave = ChaveEstab(emp, estab);
    if (TnMsgTreeNode* existente = No(chave))
        return existente;
    if (texto.empty())
        texto = fmt::format("Empresa {} - Estabelecimento {}", emp, estab);
    return Add(kMsgEstab, std::move(texto), {}, chave);
}

TnMsgTreeNode* TnControleMensagem::No(std::string_view key) const {
    if (key.empty())
        return nullptr;
    auto it = chaves_.find(key);
    return it == chaves_.end() ? nullptr : it->second;
}

} // namespace ks
