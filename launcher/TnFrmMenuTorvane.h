#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// One button of the main toolbar: opens the class `classe` by name when chosen. The class need not be registered:
// the button exists regardless, and opening it is what reports a missing class.
struct TnToolButton {
    std::string classe;
    std::string caption;
    bool flag = false;
    std::string hint;
    int valor = 0;
};

// The product family's main menu form, as a terminal program has it: a caption, the menu tree collected from every
// registered class's menu entries (GerarPrincAction) for a set of product modules, and the toolbar. A module's menu
// form derives from it and adds its toolbar buttons in CriarBtnToolBar. Not thread-safe.
class TnFrmMenuTorvane {
public:
    explicit TnFrmMenuTorvane(std::string caption);
    virtual ~TnFrmMenuTorvane();
    TnFrmMenuTorvane(const TnFrmMenuTorvane&) = delete;
    TnFrmMenuTorvane& operator=(const TnFrmMenuTorvane&) = delete;

    const std::string& Caption() const { return caption_; }

    // Builds the form: the menu entries of every class of `registry` for `modulos` (EncontrarForms), then the
    // toolbar (CriarBtnToolBar). Calling it again rebuilds both from scratch.
    void FormCreate(const ks::TClassRegistry& registry, const ks::TnPerModulos& modulos);

    // Collects the menu entries: every registered class's GerarPrincAction, in class-name order; an entry whose
    // class gives no VerificaSelecao of its own gets the class's PegarVerificaSelecao.
    virtual void EncontrarForms(const ks::TClassRegistry& registry, const ks::TnPerModulos& modulos);
    // Adds the toolbar buttons. The base adds none.
    virtual void CriarBtnToolBar() {}

    // Adds one toolbar button.
    void CriarToolButtonMain(std::string classe, std::string caption, bool flag, std::string hint, int valor);

    const ks::TnActionList& Acoes() const { return acoes_; }
    const std::vector<TnToolButton>& BotoesToolBar() const { return botoes_; }
    // The toolbar button of that caption (ignoring case); nullptr when none.
    const TnToolButton* EncontrarBotao(std::string_view caption) const;

    // Prints the caption, then the menu tree (categories split at "\", sorted by name, two spaces per level; entries
    // as "caption [class]", ordered by MenuIndex, entries without one last, then by caption), then the toolbar under
    // "Barra de ferramentas".
    void Imprimir(std::ostream& out) const;

private:
    std::string caption_;
    ks::TnActionList acoes_;
    std::vector<TnToolButton> botoes_;
};

} // namespace kdox
