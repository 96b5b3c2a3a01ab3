#include "shell/process/TnExpressao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Text.h"

namespace ks {

struct TnExpressao::No {
    enum class Tipo { Literal, Lista, Identificador, Chamada } tipo = Tipo::Literal;
    Variant valor{};                               // Literal
    std::string nome{};                            // Identificador, Chamada (upper case)
    std::vector<std::shared_ptr<const No>> filhos; // Lista, Chamada
};

namespace {

using No = TnExpressao::No;
using NoPtr = std::shared_ptr<const No>;

// Recursive descent over the text; each fault names the position (1-based) where it was found.
class Analisador {
public:
    explicit Analisador(std::string_view texto) : t_(texto) {}

    NoPtr Tudo() {
        NoPtr r = Expressao();
        Espacos();
        if (p_ < t_.size())
            Falhar("texto após o fim da expressão");
        return r;
    }

private:
    [[noreturn]] void Falhar(std::string_view motivo) const {
        throw EExpressao(fmt::format("Expressão inválida \"{}\": {} na posição {}", t_, motivo, p_ + 1));
    }
    void Espacos() {
        while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_])))
            ++p_;
    }
    bool Aceitar(char c) {
        Espacos();
        if (p_ < t_.size() && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    void Exigir(char c) {
        if (!Aceitar(c))
            Falhar(fmt::format("esperado '{}'", c));
    }
    static bool InicioNome(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool ParteNome(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    static bool Digito(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

    // Operands separated by commas up to `fim`; an empty list is allowed.
    std::vector<NoPtr> Operandos(char fim) {
        std::vector<NoPtr> r;
        if (Aceitar(fim))
            return r;
        do
            r.push_back(Expressao());
        while (Aceitar(','));
        Exigir(fim);
        return r;
    }

    NoPtr Expressao() {
        Espacos();
        if (p_ >= t_.size())
            Falhar("fim inesperado");
        // Lists and calls nest by recursion, here and in the evaluation: a nesting no panel needs is refused before
        // it can exhaust the stack.
        if (++profundidade_ > kProfundidadeMaxima)
            Falhar("aninhamento acima do limite");
        struct Saida {
            int& p;
            ~Saida() { --p; }
        } saida{profundidade_};
        auto no = std::make_shared<No>();
        const char c = t_[p_];
        if (c == '"') {
            const size_t fim = t_.find('"', p_ + 1);
            if (fim == std::string_view::npos)
                Falhar("texto sem aspas de fechamento");
            no->valor = Variant(std::string(t_.substr(p_ + 1, fim - p_ - 1)));
            p_ = fim + 1;
        } else if (Digito(c) || (c == '-' && p_ + 1 < t_.size() && Digito(t_[p_ + 1]))) {
            const size_t ini = p_++;
            while (p_ < t_.size() && Digito(t_[p_]))
                ++p_;
            bool decimal = false;
            if (p_ + 1 < t_.size() && t_[p_] == '.' && Digito(t_[p_ + 1])) {
                decimal = true;
                for (++p_; p_ < t_.size() && Digito(t_[p_]);)
                    ++p_;
            }
            if (p_ < t_.size() && ParteNome(t_[p_]))
                Falhar("número malformado");
            const std::string numero(t_.substr(ini, p_ - ini));
            int64_t inteiro = 0;
            double real = 0;
            if (decimal && TryStrToFloat(numero, real) && std::isfinite(real))
                no->valor = Variant(real);
            else if (!decimal && TryStrToInt(numero, inteiro))
                no->valor = Variant(inteiro);
            else
                Falhar("número fora do alcance");
        } else if (c == '[') {
            ++p_;
            no->tipo = No::Tipo::Lista;
            no->filhos = Operandos(']');
        } else if (InicioNome(c)) {
            const size_t ini = p_;
            while (p_ < t_.size() && ParteNome(t_[p_]))
                ++p_;
            no->nome = UpperCase(t_.substr(ini, p_ - ini));
            if (Aceitar('(')) {
                no->tipo = No::Tipo::Chamada;
                no->filhos = Operandos(')');
            } else if (no->nome == "TRUE" || no->nome == "FALSE") {
                no->valor = Variant(no->nome == "TRUE");
            } else {
                no->tipo = No::Tipo::Identificador;
            }
        } else {
            Falhar(fmt::format("caractere inesperado '{}'", c));
        }
        return no;
    }

    static constexpr int kProfundidadeMaxima = 100;
    std::string_view t_;
    size_t p_ = 0;
    int profundidade_ = 0;
};

bool ComoData(const Variant& v, TDateTime& d) {
    if (v.Type() == VarType::DateTime) {
        d = v.AsDateTime();
        return true;
    }
    if (v.Type() != VarType::String)
        return false;
    try {
        d = TDateTime::StrToDate(Trim(v.AsString()));
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

bool ComoNumero(const Variant& v, double& n) {
    if (v.Type() == VarType::Bool) {
        n = v.AsBoolean() ? 1 : 0;
        return true;
    }
    if (v.IsNumeric()) {
        n = v.AsFloat();
        return true;
    }
    if (v.Type() != VarType::String)
        return false;
    const std::string texto = Trim(v.AsString());
    int64_t i = 0;
    if (TryStrToInt(texto, i)) {
        n = static_cast<double>(i);
        return true;
    }
    // A decimal with a comma (the panel's form) or a point; thousands separators are not taken here, so that a
    // code such as "1.234" is not read as a thousand.
    if (texto.find_first_not_of("-0123456789,.") != std::string::npos ||
        std::count(texto.begin(), texto.end(), ',') + std::count(texto.begin(), texto.end(), '.') > 1)
        return false;
    return TryStrToFloat(texto, n);
}

// -1, 0 or 1.
int Comparar(const Variant& a, const Variant& b) {
    TDateTime da, db;
    if (ComoData(a, da) && ComoData(b, db))
        return da < db ? -1 : (db < da ? 1 : 0);
    double na = 0, nb = 0;
    if (ComoNumero(a, na) && ComoNumero(b, nb))
        return na < nb ? -1 : (nb < na ? 1 : 0);
    auto texto = [](const Variant& v) {
        if (v.IsArray())
            throw EExpressao("Uma lista não pode ser comparada");
        return v.Type() == VarType::Object ? std::string() : v.AsString();
    };
    const int c = texto(a).compare(texto(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

class Avaliador {
public:
    explicit Avaliador(const TnContextoExpressao& ctx) : ctx_(ctx) {}

    Variant Avaliar(const No& no) const {
        switch (no.tipo) {
        case No::Tipo::Literal:
            return no.valor;
        case No::Tipo::Lista: {
            VariantArray itens;
            for (const auto& f : no.filhos)
                itens.push_back(Avaliar(*f));
            return Variant(std::move(itens));
        }
        case No::Tipo::Identificador:
            return ctx_.Valor(no.nome);
        case No::Tipo::Chamada:
            return Chamar(no);
        }
        return Variant();
    }

private:
    [[noreturn]] static void Falhar(const std::string& motivo) { throw EExpressao(motivo); }
    void Aridade(const No& no, size_t minimo, size_t maximo) const {
        if (no.filhos.size() < minimo || no.filhos.size() > maximo)
            Falhar(minimo == maximo ? fmt::format("{} espera {} argumento(s)", no.nome, minimo)
                                    : fmt::format("{} espera de {} a {} argumentos", no.nome, minimo, maximo));
    }
    bool Logico(const No& no) const { return ValorLogico(Avaliar(no)); }
    int Cmp(const No& a, const No& b) const { return Comparar(Avaliar(a), Avaliar(b)); }
    // The operands of AND and OR: one list, or the operands themselves.
    std::vector<const No*> Operandos(const No& no) const {
        std::vector<const No*> r;
        if (no.filhos.size() == 1 && no.filhos[0]->tipo == No::Tipo::Lista) {
            for (const auto& f : no.filhos[0]->filhos)
                r.push_back(f.get());
        } else {
            for (const auto& f : no.filhos)
                r.push_back(f.get());
        }
        return r;
    }

    Variant Chamar(const No& no) const {
        const std::string& n = no.nome;
        const auto& f = no.filhos;
        static constexpr std::string_view kComparacoes[] = {"IGUAL",      "DIFERENTE", "MAIORQUE",
                                                            "MAIORIGUAL", "MENORQUE",  "MENORIGUAL"};
        for (auto c : kComparacoes) {
            if (n != c)
                continue;
            Aridade(no, 2, 2);
            const int r = Cmp(*f[0], *f[1]);
            if (n == "IGUAL")
                return Variant(r == 0);
            if (n == "DIFERENTE")
                return Variant(r != 0);
            if (n == "MAIORQUE")
                return Variant(r > 0);
            if (n == "MAIORIGUAL")
                return Variant(r >= 0);
            if (n == "MENORQUE")
                return Variant(r < 0);
            return Variant(r <= 0);
        }
        if (n == "ENTRE") {
            Aridade(no, 3, 3);
            const Variant x = Avaliar(*f[0]);
            return Variant(Comparar(x, Avaliar(*f[1])) >= 0 && Comparar(x, Avaliar(*f[2])) <= 0);
        }
        if (n == "IN") {
            Aridade(no, 2, 2);
            const Variant x = Avaliar(*f[0]);
            const Variant lista = Avaliar(*f[1]);
            if (!lista.IsArray())
                Falhar("IN espera uma lista [..] como segundo argumento");
            for (const auto& v : lista.AsArray())
                if (Comparar(x, v) == 0)
                    return Variant(true);
            return Variant(false);
        }
        if (n == "AND" || n == "OR") {
            const bool e = n == "AND";
            for (const No* o : Operandos(no))
                if (Logico(*o) != e)
                    return Variant(!e);
            return Variant(e);
        }
        if (n == "NOT") {
            Aridade(no, 1, 1);
            return Variant(!Logico(*f[0]));
        }
        if (n == "IF") {
            Aridade(no, 2, 3);
            if (Logico(*f[0]))
                return Avaliar(*f[1]);
            return f.size() == 3 ? Avaliar(*f[2]) : Variant();
        }
        if (n == "VAZIO") {
            Aridade(no, 1, 1);
            const Variant v = Avaliar(*f[0]);
            return Variant(v.IsNull() || (v.Type() == VarType::String && Trim(v.AsString()).empty()));
        }
        if (n == "EXTERNO") {
            Aridade(no, 1, 2);
            const Variant nome = Avaliar(*f[0]);
            if (nome.Type() != VarType::String)
                Falhar("EXTERNO espera o nome da função entre aspas");
            VariantArray args;
            if (f.size() == 2) {
                Variant lista = Avaliar(*f[1]);
                if (!lista.IsArray())
                    Falhar("EXTERNO espera os argumentos em uma lista [..]");
                args = lista.AsArray();
            }
            return ctx_.Externo(nome.AsString(), args);
        }
        VariantArray args;
        for (const auto& a : f)
            args.push_back(Avaliar(*a));
        return ctx_.Externo(n, args);
    }

    const TnContextoExpressao& ctx_;
};

} // namespace

TnExpressao::TnExpressao(std::string_view texto) : texto_(texto), raiz_(Analisador(texto).Tudo()) {}
TnExpressao::~TnExpressao() = default;
TnExpressao::TnExpressao(const TnExpressao&) = default;
TnExpressao& TnExpressao::operator=(const TnExpressao&) = default;

namespace {

// Any fault of an evaluation, a registered function's included, is raised as EExpressao naming the formula once.
template <class F> auto NaFormula(const std::string& texto, F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        const std::string prefixo = fmt::format("Expressão \"{}\": ", texto);
        const std::string msg = e.what();
        throw EExpressao(msg.starts_with(prefixo) ? msg : prefixo + msg);
    }
}

} // namespace

Variant TnExpressao::Avaliar(const TnContextoExpressao& contexto) const {
    return NaFormula(texto_, [&] { return Avaliador(contexto).Avaliar(*raiz_); });
}

bool TnExpressao::AvaliarLogico(const TnContextoExpressao& contexto) const {
    return NaFormula(texto_, [&] { return ValorLogico(Avaliador(contexto).Avaliar(*raiz_)); });
}

bool ValorLogico(const Variant& v) {
    if (v.IsNull())
        return false;
    if (v.Type() == VarType::Bool)
        return v.AsBoolean();
    if (v.IsNumeric())
        return v.AsFloat() != 0;
    if (v.Type() == VarType::String) {
        const std::string t = Trim(v.AsString());
        if (t.empty() || SameText(t, "false"))
            return false;
        if (SameText(t, "true"))
            return true;
        double n = 0;
        if (ComoNumero(Variant(t), n))
            return n != 0;
        throw EExpressao(fmt::format("o valor \"{}\" não é lógico", t));
    }
    throw EExpressao("o valor não é lógico");
}

std::string ValorTextoPainel(const Variant& v) {
    if (v.IsNull())
        return {};
    if (v.Type() == VarType::Bool)
        return v.AsBoolean() ? "1" : "0";
    if (v.IsArray())
        throw EExpressao("uma lista não é valor de parâmetro");
    return v.AsString();
}

} // namespace ks
