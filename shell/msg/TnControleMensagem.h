#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/msg/TnMsgTreeLista.h"

namespace ks {

// The message collector of a run: adds typed nodes to a message tree and remembers nodes by plain-text keys so
// later messages can be placed under them (an establishment "emp;estab", a file path...). Bound to one tree at a
// time; shares it. Clearing the tree (TnMsgTreeLista::Limpar) leaves the remembered keys pointing at freed nodes:
// rebind with SetFraListaMensagemTree after clearing. Not thread-safe.
class TnControleMensagem {
public:
    explicit TnControleMensagem(TnMsgTreeListaPtr tree = nullptr) : tree_(std::move(tree)) {}

    // Binds the collector to another tree (nullptr: unbound) and forgets every key.
    void SetFraListaMensagemTree(TnMsgTreeListaPtr tree);
    const TnMsgTreeListaPtr& GetFraListaMensagemTree() const { return tree_; }

    // Each adds a node of its kind and returns it; nullptr (and nothing added) while unbound.
    // `parentKey`: the node is placed under the node added with that own key; empty or unknown key: top level.
    // `ownKey`: when not empty, the node is remembered under it (replacing an earlier node of the same key).
    TnMsgTreeNode* AddErro(std::string texto, std::string_view parentKey = {}, std::string_view ownKey = {});
    TnMsgTreeNode* AddAviso(std::string texto, std::string_view parentKey = {}, std::string_view ownKey = {});
    TnMsgTreeNode* AddInconsistencia(std::string texto, std::string_view parentKey = {}, std::string_view ownKey = {});
    TnMsgTreeNode* AddInformacao(std::string texto, std::string_view parentKey = {}, std::string_view ownKey = {});
    TnMsgTreeNode* AddConfirmacao(std::string texto, std::string_view parentKey = {}, std::string_view ownKey = {});
    // Adds a node of any kind (the others call this).
    TnMsgTreeNode* Add(int tipo, std::string texto, std::string_view parentKey = {}, std::string_view ownKey = {});

    // The heading of a company and establishment (kind kMsgEstab) at the top level, remembered under
    // ChaveEstab(emp, estab). When that heading already exists it is returned as is. `texto` empty:
    // "Empresa <emp> - Estabelecimento <estab>". nullptr while unbound.
    TnMsgTreeNode* CriarNoEstab(int64_t emp, int64_t estab, std::string texto = {});
    // The key of an establishment heading: "<emp>;<estab>".
    static std::string ChaveEstab(int64_t emp, int64_t estab);
    // The node remembered under a key; nullptr when none.
    TnMsgTreeNode* No(std::string_view key) const;

private:
    TnMsgTreeListaPtr tree_;
    std::map<std::string, TnMsgTreeNode*, std::less<>> chaves_;
};

} // namespace ks
