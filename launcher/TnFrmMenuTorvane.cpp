#include "launcher/TnFrmMenuTorvane.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

#include "shell/core/Text.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

using namespace ks;

namespace {

// A category of the menu: sub-categories by name (ignoring case) and the entries filed directly under it.
struct Categoria {
    std::map<std::string, std::unique_ptr<Categoria>, CaseInsensitiveLess> filhas;
    std::vector<const TnAction*> acoes;
};

void ImprimirCategoria(std::ostream& out, const Categoria& c, int nivel) {
    const std::string recuo(static_cast<size_t>(nivel) * 2, ' ');
    auto acoes = c.acoes;
    std::stable_sort(acoes.begin(), acoes.end(), [](const TnAction* a, const TnAction* b) {
        int ia = a->MenuIndex < 0 ? INT_MAX : a->MenuIndex;
        int ib = b->MenuIndex < 0 ? INT_MAX : b->MenuIndex;
        if (ia != ib)
            return ia < ib;
        return CompareText(a->Caption, b->Caption) < 0;
    });
    for (const auto& [nome, filha] : c.filhas) {
        out << recuo << nome << '\n';
        ImprimirCategoria(out, *filha, nivel + 1);
    }
    for (const TnAction* a : acoes)
        out << recuo << a->Caption << " [" << a->ClassName << "]\n";
}

} // namespace

TnFrmMenuTorvane::TnFrmMenuTorvane(std::string caption) : caption_(std::move(caption)) {}

TnFrmMenuTorvane::~TnFrmMenuTorvane() = default;

void TnFrmMenuTorvane::FormCreate(const TClassRegistry& registry, const TnPerModulos& modulos) {
    acoes_ = TnActionList();
    botoes_.clear();
    EncontrarForms(registry, modulos);
    CriarBtnToolBar();
}

void TnFrmMenuTorvane::EncontrarForms(const TClassRegistry& registry, const TnPerModulos& modulos) {
    for (const TClassInfo* info : registry.Todas()) {
        if (!info->gerarPrincAction)
            continue;
        TnActionList daClasse;
        info->gerarPrincAction(daClasse, modulos);
        for (TnAction a : daClasse) {
            if (a.ClassName.empty())
                a.ClassName = info->nome;
            if (a.VerificaSelecao.empty() && info->pegarVerificaSelecao)
                a.VerificaSelecao = info->pegarVerificaSelecao();
            acoes_.Add(std::move(a));
        }
    }
}

void TnFrmMenuTorvane::CriarToolButtonMain(std::string classe, std::string caption, bool flag, std::string hint,
                                           int valor) {
    botoes_.push_back({std::move(classe), std::move(caption), flag, std::move(hint), valor});
}

const TnToolButton* TnFrmMenuTorvane::EncontrarBotao(std::string_view caption) const {
    for (const auto& b : botoes_)
        if (SameText(b.caption, caption))
            return &b;
    return nullptr;
}

void TnFrmMenuTorvane::Imprimir(std::ostream& out) const {
    out << caption_ << '\n';
    Categoria raiz;
    for (const TnAction& a : acoes_) {
        Categoria* c = &raiz;
        for (const std::string& parte : Split(a.Category, '\\')) {
            std::string nome = Trim(parte);
            if (nome.empty())
                continue;
            auto& filha = c->filhas[nome];
            if (!filha)
                filha = std::make_unique<Categoria>();
            c = filha.get();
        }
        c->acoes.push_back(&a);
    }
    ImprimirCategoria(out, raiz, 0);
    if (!botoes_.empty()) {
        out << "Barra de ferramentas\n";
        for (const auto& b : botoes_)
            out << "  " << b.caption << " [" << b.classe << "]\n";
    }
}

} // namespace kdox
