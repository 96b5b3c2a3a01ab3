#pragma once
#include <bitset>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ks {

// The set of product modules whose menus are being built: member k is bit k (0 to 191).
using TnPerModulos = std::bitset<192>;

// Ordinals of the product family's modules in TnPerModulos.
inline constexpr int kOrn = 0;
inline constexpr int kLed = 1;
inline constexpr int kPai = 2;
inline constexpr int kTal = 4;
inline constexpr int kSol = 6;
inline constexpr int kDox = 9;
inline constexpr int kVor = 15;

// A set holding the given modules. Raises Exception for an ordinal outside 0..191.
TnPerModulos PerModulos(std::initializer_list<int> modulos);

// One menu entry a process publishes. A plain value.
struct TnAction {
    std::string Category{};        // menu path, parts joined by a single backslash: "70 Arquivos\30 Estaduais"
    std::string Caption{};         // the entry's text
    std::string Name{};            // "act" followed by the class name
    std::string ClassName{};       // the class created by name when the entry is chosen
    int MenuIndex = -1;            // position inside its category; -1 = no number
    bool MenuSeparador = false;    // a separator line before the entry
    bool ControlaDireito = false;  // user rights control
    std::string VerificaSelecao{}; // selections the entry requires ("CodigoEmpresa;CodigoEstab"); empty: none
    std::string DadoAdicional{};   // free data the process reads back ("ICMS/RS")
};

// The entries collected from every registered class. Owns its entries; a reference or pointer to an entry stays
// valid while the list lives (entries are never moved). Not thread-safe.
class TnActionList {
public:
    // Appends an entry and returns it.
    TnAction& Add(TnAction a);
    size_t Count() const { return itens_.size(); }
    const TnAction& operator[](size_t i) const { return itens_.at(i); }
    // The entry with that Name (ignoring case); nullptr when none.
    const TnAction* Find(std::string_view name) const;
    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

private:
    std::deque<TnAction> itens_;
};

// Adds one entry for class `className` when any of `modulosDoMenu` is in `modulos` (the set being built), with
// Name "act" + className. Returns the entry added so the caller can set the other fields, or nullptr when none of
// the modules is in the set (nothing added).
TnAction* GerarPrincAction(TnActionList& list, const TnPerModulos& modulos, std::initializer_list<int> modulosDoMenu,
                           std::string category, std::string caption, std::string className, int menuIndex = -1,
                           std::string verificaSelecao = {});

} // namespace ks
