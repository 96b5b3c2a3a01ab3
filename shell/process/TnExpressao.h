#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "shell/core/Errors.h"
#include "shell/core/Variant.h"

namespace ks {

// A formula of the panel's expression language that is malformed, names an item or a function that does not exist,
// or gives a function the wrong arguments. The message names the formula.
class EExpressao : public Exception {
public:
    using Exception::Exception;
};

// What a formula reads while it is evaluated: the panel's values by alias and the functions registered with the
// program. Implemented by the panel; a test may implement it over a map.
class TnContextoExpressao {
public:
    virtual ~TnContextoExpressao() = default;
    // The value of the item of that alias (ignoring case), as text. Raises EExpressao when the panel has no such item.
    virtual Variant Valor(std::string_view alias) const = 0;
    // The result of the registered function of that name (ignoring case). Raises EExpressao when none is registered.
    virtual Variant Externo(std::string_view nome, const VariantArray& argumentos) const = 0;
};

// A formula of the panel's expression language, parsed once and evaluated against a context as often as needed.
// The language is its own small grammar and nothing else: literals ("true", "false", whole or decimal numbers,
// "text" in double quotes), lists [a, b, ...], identifiers (the panel's aliases, ignoring case) and calls
// NAME(arg, ...). The functions:
//   IGUAL(a, b), DIFERENTE(a, b), MAIORQUE, MAIORIGUAL, MENORQUE, MENORIGUAL: comparisons. Two dates dd/mm/yyyy
//     compare as dates, two numbers as numbers (a panel's "01" equals 1), anything else as text; a logical value
//     counts as 1 or 0.
//   ENTRE(x, a, b): a <= x <= b, compared as above.
//   IN(x, [a, b, ...]): x equals one of the list.
//   AND([...]), OR([...]) (or their operands given one by one): evaluated left to right, stopping at the first that
//     decides.
//   NOT(c); IF(c, a[, b]): only the chosen branch is evaluated; without b a false condition gives null.
//   VAZIO(x): x is null or blanks.
//   EXTERNO("NAME", [args]): the registered function NAME; any other NAME(args) not listed here also calls the
//     registered function of that name with its arguments.
// Immutable once built; may be shared between threads if the context is.
class TnExpressao {
public:
    // Parses the text. Raises EExpressao naming the text and the position of the fault when it is malformed (an
    // empty text included).
    explicit TnExpressao(std::string_view texto);
    ~TnExpressao();
    TnExpressao(const TnExpressao&);
    TnExpressao& operator=(const TnExpressao&);

    const std::string& Texto() const { return texto_; }

    // The value of the formula: a logical value, a number, a text, a list or null. Raises EExpressao (naming the
    // formula) on an unknown alias or function, or on arguments a function cannot take.
    Variant Avaliar(const TnContextoExpressao& contexto) const;
    // The value read as a condition (see ValorLogico).
    bool AvaliarLogico(const TnContextoExpressao& contexto) const;

    struct No;

private:
    std::string texto_;
    std::shared_ptr<const No> raiz_;
};

// A value read as a condition: a logical value as is; null and blank text are false; a number is true when not zero;
// the text "true" or "false" (any case) or a number as text. Raises EExpressao for any other text and for a list.
bool ValorLogico(const Variant& v);
// A value as a panel item's text: a logical value is "1" or "0", null is "", numbers and text as Variant::AsString.
std::string ValorTextoPainel(const Variant& v);

} // namespace ks
