#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Object.h"
#include "shell/core/Text.h"
#include "shell/core/Variant.h"

namespace ks {

// Dictionaries of the panel items the shell knows by name. What the panel checks of a value (see
// TnpqPowerParam::Validar): DICDATA holds a date dd/mm/yyyy; DICINTEIRO4 and the code dictionaries "CodigoEmpresa",
// "CodigoEstab" and "CodigoCont" hold an integer of 32 bits; DICSIMNAO holds "1" or "0" unless the item has a list of
// its own. Any other dictionary is plain text.
inline constexpr std::string_view DICSIMNAO = "DICSIMNAO"; // yes/no: "1" yes, "0" no
inline constexpr std::string_view DICDATA = "DICDATA";
inline constexpr std::string_view DICDIRETORIO = "DICDIRETORIO";
inline constexpr std::string_view DICINTEIRO4 = "DICINTEIRO4";

// Whether items of the dictionary hold an integer (DICINTEIRO4 and the code dictionaries, ignoring case).
bool DicionarioInteiro(std::string_view dicionario);

// The rules of a panel item, each a formula of the panel's expression language (TnExpressao) over the panel's
// aliases, "true" or "false"; an empty text is no rule. They are evaluated against the panel's current values
// (TnpqPowerParam::AplicarExpressoes, Requerido, Habilitado, Visivel).
struct TnExpressoes {
    std::string ExpressaoRequired{}; // required when it holds; empty: the item's own `obrigatorio`
    std::string ExpressaoVisible{};  // shown when it holds; empty: not `oculto`
    std::string ExpressaoEnabled{};  // editable when it holds; empty: always
    std::string ExpressaoValue{};    // the value that fills the item: only an empty one, or always with `forcarValor`
    std::string ExpressaoClear{};    // the value is emptied when it holds
    bool forcarValor = false;
};

// The declaration of one panel item, written as data by the process (designated initialisers):
//   {.alias = "pGerarBlocoH", .caption = "Gera Registro de Inventário", .dicionario = "DICSIMNAO", .padrao = "0",
//    .obrigatorio = true, .hint = "..."}
struct TnpqParamDef {
    std::string alias{};
    std::string caption{};    // empty: the dictionary's caption, else the alias
    std::string dicionario{}; // "DICSIMNAO", "DICDATA", "CodigoEmpresa"...
    std::string valores{};    // name=value list "Original=0;Retificadora=1": the name is shown, the code stored
    std::string padrao{};     // initial value (a code)
    bool obrigatorio = false;
    bool oculto = false;
    std::string hint{};
    bool secreto = false;        // a password or token: never printed, logged, or remembered
    std::string campoConsulta{}; // consult field ("CodigoEstab")
    // The list shows the usual values but others are accepted as well (the panel does not refuse a value outside
    // it). Only for items whose values are checked elsewhere; every other list is closed.
    bool listaAberta = false;
    TnExpressoes expressoes{};
};

// A period of a panel: the aliases of its first and last days, and whether it may not leave one calendar month.
struct TnpqPeriodo {
    std::string aliasInicial;
    std::string aliasFinal;
    bool umMes = false;
};

// One entry of a name=value list.
struct TnpqOpcao {
    std::string nome{};   // shown
    std::string codigo{}; // stored
};

class TnpqPowerParam;

// One item of a process's parameter panel. The value is kept as text (a code for name=value lists, dd/mm/yyyy for
// dates); an item may also carry an object reference (datasets handed from one module to another). Owned by its
// panel; not thread-safe.
class TnpqParamItem {
public:
    TnpqParamItem(TnpqPowerParam& painel, TnpqParamDef def);

    const std::string& Alias() const { return def_.alias; }
    const std::string& Caption() const { return def_.caption; }
    // The caption shown: Caption(), or when empty the dictionary's caption, or the alias.
    std::string CaptionExibicao() const;
    const std::string& Dicionario() const { return def_.dicionario; }
    const std::string& Valores() const { return def_.valores; }
    const std::string& Padrao() const { return def_.padrao; }
    bool Obrigatorio() const { return def_.obrigatorio; }
    bool Oculto() const { return def_.oculto; }
    const std::string& Hint() const { return def_.hint; }
    bool Secreto() const { return def_.secreto; }
    bool ListaAberta() const { return def_.listaAberta; }
    const std::string& CampoConsulta() const { return def_.campoConsulta; }
    const TnExpressoes& Expressoes() const { return def_.expressoes; }
    // A variant of a process may change the rules of an inherited item.
    TnExpressoes& Expressoes() { return def_.expressoes; }
    void SetObrigatorio(bool v) { def_.obrigatorio = v; }
    void SetOculto(bool v) { def_.oculto = v; }
    // A variant of a process may narrow the list of values or reword the item.
    void SetValores(std::string v) { def_.valores = std::move(v); }
    void SetCaption(std::string v) { def_.caption = std::move(v); }
    void SetHint(std::string v) { def_.hint = std::move(v); }

    // The name=value entries, in declaration order; a DICSIMNAO item without a list has "Sim=1;Não=0". Empty when the
    // item has no list.
    std::vector<TnpqOpcao> Opcoes() const;

    // The stored text (empty when never set and no default).
    const std::string& AsString() const { return valor_; }
    // The stored text as an integer; 0 when it is not an integer.
    int64_t AsInteger() const;
    // The stored text as a date (dd/mm/yyyy); the empty date when it is not a date.
    TDateTime AsDate() const;
    // The stored text as a date; raises EConvertError naming the text when it is not a date (empty included).
    TDateTime AsDateStrict() const;
    // The shown text: the name of the stored code in the item's list, else the stored text.
    std::string NomeExibicao() const;

    // Checks the value against the item's declaration; an empty value (blanks only) always passes here. Raises
    // EnParam naming the alias, with the caption and the value in its text (a secret's value is never quoted), when:
    // a DICDATA value is not a date dd/mm/yyyy; an integer dictionary's value is not an integer of 32 bits; the
    // item has a list (its own, or the yes/no of DICSIMNAO), is not ListaAberta and the value is none of its codes.
    void Validar() const;

    // Stores a text. With a list: a code is stored as is; a name of the list (ignoring case) stores its code; any
    // other text is stored as is and refused later by Validar.
    void SetValue(std::string_view valor);
    void SetAsInteger(int64_t v);
    // Stores dd/mm/yyyy; the empty date stores an empty text.
    void SetAsDate(TDateTime d);

    // The object reference carried by the item; nullptr when none.
    const TObjectPtr& GetObjeto() const { return objeto_; }
    template <class T> std::shared_ptr<T> GetObjetoAs() const { return std::dynamic_pointer_cast<T>(objeto_); }
    void SetObjeto(TObjectPtr o) { objeto_ = std::move(o); }

private:
    friend class TnpqPowerParam;
    void Gravar(std::string v);
    TnpqPowerParam& painel_;
    TnpqParamDef def_;
    std::string valor_;
    TObjectPtr objeto_;
};

// The parameter panel of a process: its items in declaration order, found by alias ignoring case. Declared in code
// by the process (in DataModuleCreate). Owned by the process; not thread-safe.
class TnpqPowerParam {
public:
    TnpqPowerParam() = default;
    TnpqPowerParam(const TnpqPowerParam&) = delete;
    TnpqPowerParam& operator=(const TnpqPowerParam&) = delete;

    // Declares an item; its value starts as the default. Returns the item. Raises Exception when the alias is empty
    // or already declared (ignoring case).
    TnpqParamItem& Add(TnpqParamDef def);
    // The item of that alias (ignoring case); raises EnParam naming the alias when there is none.
    TnpqParamItem& Param(std::string_view alias);
    const TnpqParamItem& Param(std::string_view alias) const;
    // The item of that alias; nullptr when there is none.
    TnpqParamItem* Encontrar(std::string_view alias);
    const TnpqParamItem* Encontrar(std::string_view alias) const;
    // Items in declaration order.
    const std::vector<std::unique_ptr<TnpqParamItem>>& Itens() const { return itens_; }

    // Declares that two date items are the first and last days of the period the process works on and, with
    // `umMes`, that the period lies within one calendar month. Raises Exception when an alias is not declared or its
    // item is not of DICDATA.
    void DeclararPeriodo(std::string_view aliasInicial, std::string_view aliasFinal, bool umMes);
    // The periods declared, in declaration order.
    const std::vector<TnpqPeriodo>& Periodos() const { return periodos_; }

    // The functions that formulas call through EXTERNO (or by their own name): given the name and the arguments,
    // the result; raises when the name is not registered. Without it every such call fails.
    using TnFuncaoExterna = std::function<Variant(std::string_view nome, const VariantArray& argumentos)>;
    void SetFuncoesExternas(TnFuncaoExterna f) { externas_ = std::move(f); }

    // Whether the item is editable, shown, and required now, by its rules over the current values. A disabled or
    // hidden item is never required. Raise EnParam naming the item when one of its formulas fails (EExpressao's text).
    bool Habilitado(const TnpqParamItem& item) const;
    bool Visivel(const TnpqParamItem& item) const;
    bool Requerido(const TnpqParamItem& item) const;
    // Applies the value and clear rules, in panel order, until no value changes (one item's new value may change
    // another's rule): a value rule fills an empty item, or any item when forced, unless its result is null; a clear
    // rule that holds empties the item. Raises EnParam naming the item whose formula fails, or when the values do not
    // settle after as many rounds as there are items.
    void AplicarExpressoes();

    // The shell's checks of the values, before any work of a run; stops at the first fault with EnParam naming the
    // item. In panel order, each item: a required item (Requerido) whose value is empty (and carries no object)
    // raises "<caption> deve ser informado(a)."; then TnpqParamItem::Validar. Then each
    // period: an empty day raises "<caption> deve ser informado(a)."; a last day before the first names the last
    // day; with the one-month rule, a last day outside the first day's month names the last day. Changes nothing.
    void Validar() const;

    // Grows on every value written; a process compares it to know whether its panel changed.
    uint64_t Versao() const { return versao_; }
    // Called with the value of a secret item whenever one is written (the process registers it with the logs).
    void SetAoGravarSegredo(std::function<void(const std::string&)> f) { aoGravarSegredo_ = std::move(f); }

private:
    friend class TnpqParamItem;
    std::vector<std::unique_ptr<TnpqParamItem>> itens_;
    std::map<std::string, TnpqParamItem*, CaseInsensitiveLess> porAlias_;
    std::vector<TnpqPeriodo> periodos_;
    uint64_t versao_ = 0;
    std::function<void(const std::string&)> aoGravarSegredo_;
    TnFuncaoExterna externas_;
};

} // namespace ks
