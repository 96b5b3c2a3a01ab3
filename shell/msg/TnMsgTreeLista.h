#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ks {

// Kinds of message-tree nodes (the icon the user sees).
inline constexpr int kMsgErro = 0;           // error: a run whose tree holds one ends with exit code 1
inline constexpr int kMsgAviso = 1;          // notice
inline constexpr int kMsgInconsistencia = 2; // listed warning
inline constexpr int kMsgGrupo = 4;          // step or group heading
inline constexpr int kMsgSucesso = 5;        // success or file
inline constexpr int kMsgProgresso = 7;      // progress of a web service
inline constexpr int kMsgCancelamento = 8;   // cancellation or refusal
inline constexpr int kMsgEstab = 77;         // company or establishment heading

// One node of the tree: a text, a kind and children in insertion order. Owned by its parent (or by the tree for a
// top-level node); its address is stable for the life of the tree.
class TnMsgTreeNode {
public:
    TnMsgTreeNode(TnMsgTreeNode* pai, std::string texto, int tipo) : pai_(pai), texto_(std::move(texto)), tipo_(tipo) {}
    const std::string& Texto() const { return texto_; }
    void SetTexto(std::string t) { texto_ = std::move(t); }
    int Tipo() const { return tipo_; }
    void SetTipo(int t) { tipo_ = t; }
    // The parent node; nullptr for a top-level node.
    TnMsgTreeNode* Pai() const { return pai_; }
    const std::vector<std::unique_ptr<TnMsgTreeNode>>& Filhos() const { return filhos_; }

private:
    friend class TnMsgTreeLista;
    TnMsgTreeNode* pai_;
    std::string texto_;
    int tipo_;
    std::vector<std::unique_ptr<TnMsgTreeNode>> filhos_;
};

// Applied to every text when a tree is printed (hides secrets); empty: texts printed as they are.
using TnMascara = std::function<std::string(std::string_view)>;

// The message tree of a run. Several modules may add to one tree (shared through a shared_ptr: the process hands
// its tree to the modules it creates). Not thread-safe.
class TnMsgTreeLista {
public:
    // Adds a node under `pai` (nullptr: top level) and returns it. `pai` must belong to this tree.
    TnMsgTreeNode* Add(TnMsgTreeNode* pai, std::string texto, int tipo);
    const std::vector<std::unique_ptr<TnMsgTreeNode>>& Raizes() const { return raizes_; }
    // True when any node, at any depth, is of kind kMsgErro.
    bool TemErro() const;
    // Number of nodes at every depth.
    size_t Count() const;
    bool Vazia() const { return raizes_.empty(); }
    void Limpar();

    // Indented text, one node per line, two spaces per level; errors, notices, listed warnings and cancellations
    // carry a label ("Erro: ", "Aviso: ", "Inconsistência: ", "Cancelado: "). Continuation lines of a multi-line
    // text keep the node's indentation. Each line ends with "\n".
    std::string ComoTexto(const TnMascara& mascara = {}) const;
    void Imprimir(std::ostream& out, const TnMascara& mascara = {}) const;
    // A JSON array of the top-level nodes; each node is {"texto": string, "tipo": int, "filhos": [...]}.
    nlohmann::json ComoJson(const TnMascara& mascara = {}) const;

private:
    std::vector<std::unique_ptr<TnMsgTreeNode>> raizes_;
};

using TnMsgTreeListaPtr = std::shared_ptr<TnMsgTreeLista>;

} // namespace ks
