#include "shell/db/SQLTexto.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

bool EhInicioIdent(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool EhIdent(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}
bool EhBranco(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Length of the string, quoted identifier or comment that starts at s[i], or 0 when none starts there. An
// unterminated one runs to the end of the text.
size_t TamanhoOpaco(std::string_view s, size_t i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
        size_t j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                if (j + 1 < s.size() && s[j + 1] == c) { // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return s.size() - i;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
        size_t j = s.find('\n', i);
        return (j == std::string_view::npos ? s.size() : j) - i;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        size_t j = s.find("*/", i + 2);
        return (j == std::string_view::npos ? s.size() : j + 2) - i;
    }
    return 0;
}

std::string_view TrimView(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && EhBranco(s[a]))
        ++a;
    while (b > a && EhBranco(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// Top-level words and parenthesised groups of a fragment, for the small parses below (CAST, EXTRACT, ORDER BY
// items). Each token is a view into the fragment.
std::vector<std::string_view> Tokens(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        if (EhBranco(s[i])) {
            ++i;
            continue;
        }
        size_t inicio = i;
        if (size_t n = TamanhoOpaco(s, i)) {
            i += n;
        } else if (s[i] == '(') {
            int prof = 0;
            while (i < s.size()) {
                if (size_t m = TamanhoOpaco(s, i)) {
                    i += m;
                    continue;
                }
                if (s[i] == '(')
                    ++prof;
                else if (s[i] == ')' && --prof == 0) {
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (EhIdent(s[i]) || s[i] == '.') {
            while (i < s.size() && (EhIdent(s[i]) || s[i] == '.'))
                ++i;
            // a function call or a qualified name followed by its arguments stays one token
            while (i < s.size() && s[i] == '(') {
                int prof = 0;
                while (i < s.size()) {
                    if (size_t m = TamanhoOpaco(s, i)) {
                        i += m;
                        continue;
                    }
                    if (s[i] == '(')
                        ++prof;
                    else if (s[i] == ')' && --prof == 0) {
                        ++i;
                        break;
                    }
                    ++i;
                }
            }
        } else {
            ++i;
        }
        out.push_back(s.substr(inicio, i - inicio));
    }
    return out;
}

// Splits a fragment at its top-level commas.
std::vector<std::string_view> PartesPorVirgula(std::string_view lista) {
    std::vector<std::string_view> partes;
    int prof = 0;
    size_t a = 0;
    for (size_t k = 0; k < lista.size();) {
        if (size_t n = TamanhoOpaco(lista, k)) {
            k += n;
            continue;
        }
        if (lista[k] == '(')
            ++prof;
        else if (lista[k] == ')')
            --prof;
        else if (lista[k] == ',' && prof == 0) {
            partes.push_back(lista.substr(a, k - a));
            a = k + 1;
        }
        ++k;
    }
    partes.push_back(lista.substr(a));
    return partes;
}

class Conversor {
public:
    Conversor(std::string_view s, TDialeto d) : s_(s), d_(d) {}

    std::string Tudo() {
        std::string out = Trecho(false);
        return out;
    }

private:
    std::string_view s_;
    TDialeto d_;
    size_t i_ = 0;

    [[noreturn]] void Erro(const std::string& msg) const { throw EDatabaseError(msg + " em: " + std::string(s_)); }

    void PularBrancos() {
        while (i_ < s_.size() && EhBranco(s_[i_]))
            ++i_;
    }

    std::string LerIdent() {
        size_t a = i_;
        while (i_ < s_.size() && EhIdent(s_[i_]))
            ++i_;
        return std::string(s_.substr(a, i_ - a));
    }

    // Inserts a LIMIT clause at the end of `out` but before trailing blanks and semicolons.
    static void FecharComLimite(std::string& out, const std::string& clausula) {
        size_t fim = out.size();
        while (fim > 0 && (EhBranco(out[fim - 1]) || out[fim - 1] == ';'))
            --fim;
        out.insert(fim, " " + clausula);
    }

    // Converts from the current position. In argument mode it stops (without consuming) at a "," or ")" that is
    // not inside a parenthesis opened within this call; otherwise it runs to the end of the text.
    std::string Trecho(bool argumento) {
        std::string out;
        // One pending LIMIT clause per open parenthesis; index 0 is the level this call started at.
        std::vector<std::string> limites(1);
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (size_t n = TamanhoOpaco(s_, i_)) {
                out.append(s_.substr(i_, n));
                i_ += n;
                continue;
            }
            if (c == '(') {
                limites.emplace_back();
                out += c;
                ++i_;
                continue;
            }
            if (c == ')') {
                if (limites.size() == 1) {
                    if (argumento)
                        break;
                    out += c; // unbalanced: leave it to the database to complain
                    ++i_;
                    continue;
                }
                if (!limites.back().empty())
                    FecharComLimite(out, limites.back());
                limites.pop_back();
                out += c;
                ++i_;
                continue;
            }
            if (c == ',' && argumento && limites.size() == 1)
                break;
            if (c == '{') {
                std::string limite;
                out += Escape(limite);
                if (!limite.empty())
                    limites.back() = limite;
                continue;
            }
            if (c == ':' && i_ + 1 < s_.size() && (EhInicioIdent(s_[i_ + 1]) || s_[i_ + 1] == ':')) {
                // a parameter name or a cast: copied as is, never taken for a keyword
                out += c;
                ++i_;
                while (i_ < s_.size() && (EhIdent(s_[i_]) || s_[i_] == ':'))
                    out += s_[i_++];
                continue;
            }
            if (EhInicioIdent(c) && (i_ == 0 || (!EhIdent(s_[i_ - 1]) && s_[i_ - 1] != '.'))) {
                size_t inicio = i_;
                std::string palavra = LerIdent();
                if (d_ == TDialeto::SQLite && (SameText(palavra, "EXTRACT") || SameText(palavra, "CAST"))) {
                    size_t depoisPalavra = i_;
                    PularBrancos();
                    if (i_ < s_.size() && s_[i_] == '(') {
                        ++i_;
                        std::string conteudo = Trecho(true);
                        if (i_ >= s_.size() || s_[i_] != ')')
                            Erro("Parêntese não fechado em " + palavra);
                        ++i_;
                        out += SameText(palavra, "EXTRACT") ? ExtractSQLite(conteudo) : CastSQLite(conteudo);
                        continue;
                    }
                    i_ = depoisPalavra;
                }
                out.append(s_.substr(inicio, i_ - inicio));
                continue;
            }
            out += c;
            ++i_;
        }
        if (!limites.front().empty()) {
            if (argumento)
                Erro("{LIMIT} dentro de argumento de função");
            FecharComLimite(out, limites.front());
        }
        return out;
    }

    // Parses "{name(args)}" at the current position and returns its conversion. A row limit returns "" and its
    // clause through `limite`.
    std::string Escape(std::string& limite) {
        const size_t inicio = i_;
        ++i_; // "{"
        PularBrancos();
        std::string nome = LerIdent();
        if (SameText(nome, "fn")) {
            PularBrancos();
            nome = LerIdent();
        }
        PularBrancos();
        if (nome.empty() || i_ >= s_.size() || s_[i_] != '(')
            Erro("Função de escape SQL inválida '" + std::string(s_.substr(inicio, 20)) + "'");
        ++i_;
        std::vector<std::string> args;
        for (;;) {
            args.push_back(Trim(Trecho(true)));
            if (i_ >= s_.size())
                Erro("Função de escape SQL {" + nome + "( sem fechamento");
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            ++i_; // ")"
            break;
        }
        PularBrancos();
        if (i_ >= s_.size() || s_[i_] != '}')
            Erro("Função de escape SQL {" + nome + "( sem '}'");
        ++i_;
        if (args.size() == 1 && args[0].empty())
            args.clear();
        return Traduzir(nome, args, limite);
    }

    void ExigirArgs(const std::string& nome, const std::vector<std::string>& args, size_t min, size_t max) const {
        if (args.size() < min || args.size() > max)
            Erro("Número de argumentos inválido na função de escape SQL {" + nome + "(");
    }

    std::string Traduzir(const std::string& nome, const std::vector<std::string>& a, std::string& limite) const {
        const bool lite = d_ == TDialeto::SQLite;
        if (SameText(nome, "concat")) {
            ExigirArgs(nome, a, 1, 1000);
            std::string r = "(";
            for (size_t k = 0; k < a.size(); ++k)
                r += (k ? " || " : "") + a[k];
            return r + ")";
        }
        if (SameText(nome, "IFNULL")) {
            ExigirArgs(nome, a, 2, 2);
            return "COALESCE(" + a[0] + ", " + a[1] + ")";
        }
        if (SameText(nome, "month") || SameText(nome, "year")) {
            ExigirArgs(nome, a, 1, 1);
            const bool mes = SameText(nome, "month");
            if (lite)
                return std::string("CAST(strftime('") + (mes ? "%m" : "%Y") + "', " + a[0] + ") AS INTEGER)";
            return std::string("CAST(EXTRACT(") + (mes ? "MONTH" : "YEAR") + " FROM " + a[0] + ") AS INTEGER)";
        }
        if (SameText(nome, "TIMESTAMPADD")) {
            ExigirArgs(nome, a, 3, 3);
            if (!SameText(a[0], "MONTH"))
                Erro("Unidade não suportada em {fn TIMESTAMPADD(: " + a[0]);
            if (lite) // a function of ours, registered on every SQLite connection: clips to the month's end
                return "kdox_addmonths(" + a[2] + ", " + a[1] + ")";
            return "(" + a[2] + " + (" + a[1] + ") * INTERVAL '1 month')";
        }
        if (SameText(nome, "lista")) {
            // The texts of one JSON array parameter as a set: a list of any length is one bound value, so the
            // statement is prepared once whatever the list's size and no value is spliced into it.
            ExigirArgs(nome, a, 1, 1);
            if (lite)
                return "(select value from json_each(" + a[0] + "))";
            return "(select json_array_elements_text(cast(" + a[0] + " as json)))";
        }
        if (SameText(nome, "LCASE")) {
            ExigirArgs(nome, a, 1, 1);
            return "LOWER(" + a[0] + ")";
        }
        if (SameText(nome, "UCASE")) {
            ExigirArgs(nome, a, 1, 1);
            return "UPPER(" + a[0] + ")";
        }
        if (SameText(nome, "substring")) {
            ExigirArgs(nome, a, 2, 3);
            return "SUBSTR(" + a[0] + ", " + a[1] + (a.size() == 3 ? ", " + a[2] : std::string()) + ")";
        }
        if (SameText(nome, "CONVERT")) {
            ExigirArgs(nome, a, 2, 2);
            return "CAST(" + a[0] + " AS " + a[1] + ")";
        }
        if (SameText(nome, "abs")) {
            ExigirArgs(nome, a, 1, 1);
            return "ABS(" + a[0] + ")";
        }
        if (SameText(nome, "LIMIT")) {
            ExigirArgs(nome, a, 1, 2);
            limite = a.size() == 1 ? "LIMIT " + a[0] : "LIMIT " + a[1] + " OFFSET " + a[0];
            return " ";
        }
        Erro("Função de escape SQL desconhecida {" + nome + "(");
    }

    // "MONTH FROM x" -> the integer month of x in SQLite.
    std::string ExtractSQLite(const std::string& conteudo) const {
        auto t = Tokens(conteudo);
        if (t.size() < 3 || !SameText(t[1], "FROM"))
            Erro("EXTRACT inválido: " + conteudo);
        std::string_view campo = t[0];
        std::string fmt = SameText(campo, "MONTH")  ? "%m"
                          : SameText(campo, "YEAR") ? "%Y"
                          : SameText(campo, "DAY")  ? "%d"
                                                    : "";
        if (fmt.empty())
            Erro("EXTRACT não suportado: " + std::string(campo));
        size_t pos = static_cast<size_t>(t[2].data() - conteudo.data());
        return "CAST(strftime('" + fmt + "', " + std::string(TrimView(std::string_view(conteudo).substr(pos))) +
               ") AS INTEGER)";
    }

    // "x AS type": dates and timestamps through SQLite's date functions (a plain CAST would read '2024-01-31' as
    // the number 2024), exact decimals rounded to their scale (SQLite keeps them as floating values).
    std::string CastSQLite(const std::string& conteudo) const {
        auto t = Tokens(conteudo);
        size_t as = t.size();
        for (size_t k = t.size(); k-- > 1;)
            if (SameText(t[k], "AS")) {
                as = k;
                break;
            }
        if (as >= t.size() - 1)
            return "CAST(" + conteudo + ")";
        std::string_view sv(conteudo);
        std::string expr(TrimView(sv.substr(0, static_cast<size_t>(t[as].data() - conteudo.data()))));
        std::string tipo(TrimView(sv.substr(static_cast<size_t>(t[as + 1].data() - conteudo.data()))));
        std::string tipoMai = UpperCase(tipo);
        if (tipoMai == "DATE")
            return "date(" + expr + ")";
        if (tipoMai == "TIMESTAMP")
            return "datetime(" + expr + ")";
        if (tipoMai.starts_with("NUMERIC") || tipoMai.starts_with("DECIMAL")) {
            size_t virg = tipo.find(',');
            size_t fecha = tipo.find(')');
            if (virg != std::string::npos && fecha != std::string::npos && fecha > virg)
                return "ROUND(" + expr + ", " + Trim(tipo.substr(virg + 1, fecha - virg - 1)) + ")";
        }
        return "CAST(" + conteudo + ")";
    }
};

} // namespace

std::string ConverterFuncoesSQL(std::string_view sql, TDialeto dialeto) {
    return Conversor(sql, dialeto).Tudo();
}

namespace {
// The identifier that starts at s[i] (a letter or "_" not continuing a name or a qualified name), or "".
std::string_view PalavraEm(std::string_view s, size_t i) {
    if (!EhInicioIdent(s[i]) || (i > 0 && (EhIdent(s[i - 1]) || s[i - 1] == '.' || s[i - 1] == '"')))
        return {};
    size_t j = i;
    while (j < s.size() && EhIdent(s[j]))
        ++j;
    return s.substr(i, j - i);
}

// The words of a statement before its first "(", after blanks and comments.
std::vector<std::string_view> PalavrasIniciais(std::string_view s) {
    std::vector<std::string_view> r;
    size_t i = 0;
    while (i < s.size() && s[i] != '(') {
        if (size_t n = TamanhoOpaco(s, i)) {
            i += n;
        } else if (std::string_view w = PalavraEm(s, i); !w.empty()) {
            r.push_back(w);
            i += w.size();
        } else {
            ++i;
        }
    }
    return r;
}

// CREATE [TEMP] TABLE name (...) or ALTER TABLE name ...; not CREATE TABLE name AS SELECT, views or indexes.
bool DefineColunas(std::string_view s) {
    const auto w = PalavrasIniciais(s);
    if (w.size() < 3)
        return false;
    if (SameText(w[0], "ALTER"))
        return SameText(w[1], "TABLE");
    if (!SameText(w[0], "CREATE"))
        return false;
    size_t k = 1;
    if (SameText(w[k], "TEMP") || SameText(w[k], "TEMPORARY"))
        ++k;
    return k < w.size() && SameText(w[k], "TABLE") &&
           std::none_of(w.begin(), w.end(), [](std::string_view p) { return SameText(p, "AS"); });
}
} // namespace

std::string ConverterTiposDDLSQLite(std::string_view s) {
    if (!DefineColunas(s))
        return std::string(s);
    std::string out;
    out.reserve(s.size() + 64);
    size_t i = 0;
    while (i < s.size()) {
        if (size_t n = TamanhoOpaco(s, i)) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        const std::string_view w = PalavraEm(s, i);
        if (w.empty()) {
            out += s[i++];
            continue;
        }
        i += w.size();
        const bool decimal = SameText(w, "NUMERIC") || SameText(w, "DECIMAL");
        const bool texto = SameText(w, "VARCHAR") || SameText(w, "CHAR");
        if (!decimal && !texto) {
            out.append(w);
            continue;
        }
        out.append(decimal ? TipoDecimalSQLite : w);
        // the "(p,s)" or "(n)" that follows belongs to the type
        size_t j = i;
        while (j < s.size() && EhBranco(s[j]))
            ++j;
        if (j < s.size() && s[j] == '(') {
            const size_t fecha = s.find(')', j);
            if (fecha == std::string_view::npos) {
                out.append(s.substr(i)); // unbalanced: the rest as it is, for the database to complain
                break;
            }
            out.append(s.substr(i, fecha + 1 - i));
            i = fecha + 1;
        }
        if (!texto)
            continue;
        // a collation written by hand wins
        const bool temColacao = [&] {
            // COLLATE may come after NOT NULL / DEFAULT ...: look up to the end of the column definition
            int prof = 0;
            for (size_t m = i; m < s.size(); ++m) {
                if (size_t n = TamanhoOpaco(s, m)) {
                    m += n - 1;
                    continue;
                }
                if (s[m] == '(')
                    ++prof;
                else if (s[m] == ')' && prof-- == 0)
                    return false;
                else if (s[m] == ',' && prof == 0)
                    return false;
                else if (SameText(PalavraEm(s, m), "COLLATE"))
                    return true;
            }
            return false;
        }();
        if (!temColacao) {
            out += " COLLATE ";
            out.append(ColacaoSQLite);
        }
    }
    return out;
}

TSQLPosicional ConverterParametros(std::string_view s, TDialeto dialeto) {
    TSQLPosicional r;
    r.texto.reserve(s.size() + 8);
    size_t i = 0;
    while (i < s.size()) {
        if (size_t n = TamanhoOpaco(s, i)) {
            r.texto.append(s.substr(i, n));
            i += n;
            continue;
        }
        const char c = s[i];
        if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') { // PostgreSQL cast
            r.texto += "::";
            i += 2;
            continue;
        }
        if (c == ':' && i + 1 < s.size() && EhInicioIdent(s[i + 1])) {
            size_t a = i + 1, b = a;
            while (b < s.size() && EhIdent(s[b]) && s[b] != '$')
                ++b;
            std::string_view nome = s.substr(a, b - a);
            size_t pos = 0;
            while (pos < r.nomes.size() && !SameText(r.nomes[pos], nome))
                ++pos;
            if (pos == r.nomes.size())
                r.nomes.emplace_back(nome);
            r.texto += (dialeto == TDialeto::SQLite ? '?' : '$');
            r.texto += std::to_string(pos + 1);
            i = b;
            continue;
        }
        r.texto += c;
        ++i;
    }
    return r;
}

bool EhConsulta(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        if (EhBranco(s[i]) || s[i] == '(') {
            ++i;
            continue;
        }
        if ((s[i] == '-' || s[i] == '/') && TamanhoOpaco(s, i)) {
            i += TamanhoOpaco(s, i);
            continue;
        }
        break;
    }
    size_t j = i;
    while (j < s.size() && EhIdent(s[j]))
        ++j;
    std::string_view w = s.substr(i, j - i);
    return SameText(w, "SELECT") || SameText(w, "WITH") || SameText(w, "VALUES");
}

std::vector<std::string> DividirComandos(std::string_view s) {
    std::vector<std::string> out;
    std::string atual;
    bool temCodigo = false;
    auto fechar = [&] {
        if (temCodigo)
            out.push_back(Trim(atual));
        atual.clear();
        temCodigo = false;
    };
    size_t i = 0;
    while (i < s.size()) {
        if (size_t n = TamanhoOpaco(s, i)) {
            if (s[i] == '\'' || s[i] == '"')
                temCodigo = true;
            atual.append(s.substr(i, n));
            i += n;
            continue;
        }
        if (s[i] == ';') {
            fechar();
            ++i;
            continue;
        }
        if (!EhBranco(s[i]))
            temCodigo = true;
        atual += s[i++];
    }
    fechar();
    return out;
}

std::vector<TItemOrdem> ItensOrderBy(std::string_view s) {
    // Find the last ORDER BY at depth 0, and where its list ends.
    size_t inicioLista = std::string_view::npos, fimLista = s.size();
    int prof = 0;
    size_t i = 0;
    std::string_view anterior;
    while (i < s.size()) {
        if (size_t n = TamanhoOpaco(s, i)) {
            i += n;
            continue;
        }
        const char c = s[i];
        if (c == '(') {
            ++prof;
            ++i;
            continue;
        }
        if (c == ')') {
            --prof;
            ++i;
            continue;
        }
        if (prof == 0 && c == ';') {
            if (inicioLista != std::string_view::npos && fimLista == s.size())
                fimLista = i;
            break;
        }
        if (EhInicioIdent(c) && (i == 0 || !EhIdent(s[i - 1]))) {
            size_t j = i;
            while (j < s.size() && EhIdent(s[j]))
                ++j;
            std::string_view w = s.substr(i, j - i);
            if (prof == 0) {
                if (SameText(w, "BY") && SameText(anterior, "ORDER")) {
                    inicioLista = j;
                    fimLista = s.size();
                } else if (inicioLista != std::string_view::npos && fimLista == s.size() &&
                           (SameText(w, "LIMIT") || SameText(w, "OFFSET") || SameText(w, "FETCH") ||
                            SameText(w, "FOR") || SameText(w, "ROWS") || SameText(w, "UNION"))) {
                    fimLista = i;
                    if (SameText(w, "UNION")) // an ORDER BY before UNION belongs to a branch
                        inicioLista = std::string_view::npos, fimLista = s.size();
                }
            }
            anterior = w;
            i = j;
            continue;
        }
        if (!EhBranco(c))
            anterior = {};
        ++i;
    }
    std::vector<TItemOrdem> itens;
    if (inicioLista == std::string_view::npos)
        return itens;
    std::string_view lista = s.substr(inicioLista, fimLista - inicioLista);
    for (std::string_view p : PartesPorVirgula(lista)) {
        auto t = Tokens(p);
        TItemOrdem item;
        size_t fim = t.size();
        for (bool mudou = true; mudou && fim > 0;) {
            mudou = false;
            std::string_view u = t[fim - 1];
            if (SameText(u, "ASC") || SameText(u, "DESC")) {
                item.descendente = item.descendente || SameText(u, "DESC");
                --fim;
                mudou = true;
            } else if (fim >= 2 && (SameText(u, "FIRST") || SameText(u, "LAST")) && SameText(t[fim - 2], "NULLS")) {
                fim -= 2;
                mudou = true;
            } else if (fim >= 2 && SameText(t[fim - 2], "COLLATE")) {
                fim -= 2;
                mudou = true;
            }
        }
        if (fim == 0)
            continue;
        const char* b = t[0].data();
        const char* e = t[fim - 1].data() + t[fim - 1].size();
        item.expressao = std::string(TrimView(std::string_view(b, static_cast<size_t>(e - b))));
        itens.push_back(std::move(item));
    }
    return itens;
}

std::vector<std::string> ItensSelect(std::string_view s) {
    size_t inicio = std::string_view::npos, fim = s.size();
    int prof = 0;
    for (size_t i = 0; i < s.size();) {
        if (size_t n = TamanhoOpaco(s, i)) {
            i += n;
            continue;
        }
        const char c = s[i];
        if (c == '(' || c == ')') {
            prof += c == '(' ? 1 : -1;
            ++i;
            continue;
        }
        if (EhInicioIdent(c) && (i == 0 || !EhIdent(s[i - 1]))) {
            size_t j = i;
            while (j < s.size() && EhIdent(s[j]))
                ++j;
            std::string_view w = s.substr(i, j - i);
            if (prof == 0 && inicio == std::string_view::npos && SameText(w, "SELECT")) {
                inicio = j;
            } else if (prof == 0 && inicio != std::string_view::npos && SameText(w, "FROM")) {
                fim = i;
                break;
            }
            i = j;
            continue;
        }
        ++i;
    }
    std::vector<std::string> itens;
    if (inicio == std::string_view::npos)
        return itens;
    for (std::string_view p : PartesPorVirgula(s.substr(inicio, fim - inicio))) {
        auto t = Tokens(p);
        if (itens.empty() && !t.empty() && (SameText(t[0], "DISTINCT") || SameText(t[0], "ALL")))
            t.erase(t.begin());
        size_t n = t.size();
        auto ident = [](std::string_view w) {
            return !w.empty() && (EhInicioIdent(w[0]) || w[0] == '"') && w.back() != ')' &&
                   w.find('.') == std::string_view::npos;
        };
        auto operador = [](std::string_view w) {
            return w.size() == 1 && std::string_view("+-*/|=<>%,.:").find(w[0]) != std::string_view::npos;
        };
        if (n >= 3 && SameText(t[n - 2], "AS"))
            n -= 2;
        else if (n >= 2 && ident(t[n - 1]) && !operador(t[n - 2]) && !SameText(t[n - 1], "END") &&
                 !SameText(t[n - 2], "AS") && !SameText(t[n - 2], "DISTINCT"))
            n -= 1;
        if (n == 0) {
            itens.emplace_back();
            continue;
        }
        const char* b = t[0].data();
        const char* e = t[n - 1].data() + t[n - 1].size();
        itens.emplace_back(TrimView(std::string_view(b, static_cast<size_t>(e - b))));
    }
    return itens;
}

std::string NumeroSQL(double v) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    char buf[400];
    // shortest text that reads back as the same double; plain decimals unless the magnitude is extreme
    const bool extremo = v != 0 && (std::fabs(v) >= 1e21 || std::fabs(v) < 1e-12);
    auto r = std::to_chars(buf, buf + sizeof buf, v, extremo ? std::chars_format::general : std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string NumeroSQL(Currency c) {
    const int64_t raw = c.Raw();
    const uint64_t a = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%" PRIu64 ".%04" PRIu64, raw < 0 ? "-" : "", a / 10000, a % 10000);
    return buf;
}

} // namespace ks
