#include "shell/db/TiposColuna.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/SQLTexto.h"

namespace ks {

namespace {
// The numbers inside the first "(...)" of a declaration: "(15,2)" -> 15, 2; -1 where missing.
void Argumentos(const std::string& t, int& a, int& b) {
    a = b = -1;
    size_t p = t.find('(');
    if (p == std::string::npos)
        return;
    a = std::atoi(t.c_str() + p + 1);
    size_t v = t.find(',', p);
    size_t f = t.find(')', p);
    if (v != std::string::npos && (f == std::string::npos || v < f))
        b = std::atoi(t.c_str() + v + 1);
}
} // namespace

TColunaSQL TipoDeclarado(std::string_view declarado) {
    TColunaSQL c;
    const std::string t = UpperCase(Trim(declarado));
    std::string base = t.substr(0, t.find('('));
    base = Trim(base);
    int a, b;
    Argumentos(t, a, b);
    if (base == "SMALLINT" || base == "TINYINT" || base == "INT2") {
        c.tipo = TTipoColuna::Inteiro;
        c.bytes = 2;
    } else if (base == "INTEGER" || base == "INT" || base == "INT4" || base == "MEDIUMINT") {
        c.tipo = TTipoColuna::Inteiro;
        c.bytes = 4;
    } else if (base == "BIGINT" || base == "INT8") {
        c.tipo = TTipoColuna::Inteiro;
        c.bytes = 8;
    } else if (base == "NUMERIC" || base == "DECIMAL" || base == TipoDecimalSQLite) {
        c.tipo = TTipoColuna::Numerico;
        // NUMERIC without precision holds any decimal: it reads as an expression does
        c.precisao = a > 0 ? a : PrecisaoExpressao;
        c.escala = a > 0 ? (b >= 0 ? b : 0) : EscalaExpressao;
    } else if (base == "REAL" || base == "FLOAT" || base == "DOUBLE" || base == "DOUBLE PRECISION" ||
               base == "FLOAT8") {
        c.tipo = TTipoColuna::Real;
    } else if (base == "VARCHAR" || base == "CHAR" || base == "CHARACTER" || base == "CHARACTER VARYING" ||
               base == "NVARCHAR" || base == "NCHAR") {
        c.tipo = TTipoColuna::Texto;
        c.tamanho = a > 0 ? a : 0;
    } else if (base == "TEXT" || base == "CLOB") {
        c.tipo = TTipoColuna::Texto;
    } else if (base == "DATE") {
        c.tipo = TTipoColuna::Data;
    } else if (base == "TIMESTAMP" || base == "DATETIME") {
        c.tipo = TTipoColuna::DataHora;
    } else if (base == "TIME") {
        c.tipo = TTipoColuna::Hora;
    } else if (base == "BOOLEAN" || base == "BOOL") {
        c.tipo = TTipoColuna::Booleano;
    } else if (base == "BLOB" || base == "BYTEA") {
        c.tipo = TTipoColuna::Blob;
    }
    return c;
}

namespace {
// "hh:mm:ss[.fff...]" as a time of day (a fraction of a day); false when it is not one.
bool LerHora(std::string_view t, TDateTime& out) {
    int h = 0, m = 0, sec = 0, ms = 0;
    if (t.size() < 8 || t[2] != ':' || t[5] != ':')
        return false;
    auto num = [&](size_t a, size_t n, int& v) {
        return std::from_chars(t.data() + a, t.data() + a + n, v).ptr == t.data() + a + n;
    };
    if (!num(0, 2, h) || !num(3, 2, m) || !num(6, 2, sec))
        return false;
    if (t.size() > 9 && t[8] == '.') {
        std::string frac(t.substr(9, 3));
        frac.resize(3, '0');
        if (std::from_chars(frac.data(), frac.data() + 3, ms).ptr != frac.data() + 3)
            return false;
    }
    if (h > 23 || m > 59 || sec > 59)
        return false;
    out = TDateTime((h * 3600000.0 + m * 60000.0 + sec * 1000.0 + ms) / 86400000.0);
    return true;
}

// FromISO takes at most milliseconds: PostgreSQL writes microseconds.
std::string SemMicrossegundos(std::string_view t) {
    size_t p = t.find('.');
    if (p == std::string_view::npos || p + 4 >= t.size())
        return std::string(t);
    return std::string(t.substr(0, p + 4));
}
} // namespace

bool LerValorDeTexto(const TColunaSQL& col, std::string_view t, Variant& valor) {
    auto devolver = [&valor](Variant v) {
        valor = std::move(v);
        return true;
    };
    switch (col.tipo) {
    case TTipoColuna::Inteiro: {
        int64_t v = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size())
            return devolver(Variant(v));
        return false;
    }
    case TTipoColuna::Numerico:
        // Decimal::FromString also takes a decimal comma, which the database never writes
        if (t.empty() || t.find(',') != std::string_view::npos)
            return false;
        try {
            Decimal d = Decimal::FromString(std::string(t));
            return devolver(Variant(col.escala >= 0 ? d.Rescale(col.escala) : d));
        } catch (const EConvertError&) {
        }
        return false;
    case TTipoColuna::Real: {
        std::string s(t);
        char* fim = nullptr;
        double v = std::strtod(s.c_str(), &fim);
        if (!s.empty() && fim == s.c_str() + s.size())
            return devolver(Variant(v));
        return false;
    }
    case TTipoColuna::Data:
    case TTipoColuna::DataHora:
        try {
            TDateTime d = TDateTime::FromISO(SemMicrossegundos(t));
            return devolver(Variant(col.tipo == TTipoColuna::Data ? d.DateOf() : d));
        } catch (const EConvertError&) {
        }
        return false;
    case TTipoColuna::Hora: {
        TDateTime h;
        if (LerHora(t, h))
            return devolver(Variant(h));
        return false;
    }
    case TTipoColuna::Booleano:
        if (t == "t" || t == "true" || t == "1" || SameText(t, "TRUE"))
            return devolver(Variant(true));
        if (t == "f" || t == "false" || t == "0" || SameText(t, "FALSE"))
            return devolver(Variant(false));
        return false;
    default:
        return devolver(Variant(std::string(t)));
    }
}

Variant ValorDeTexto(const TColunaSQL& col, std::string_view t) {
    Variant v;
    if (!LerValorDeTexto(col, t, v))
        ErroValorColuna(col, t);
    return v;
}

std::string NomeTipo(const TColunaSQL& col) {
    switch (col.tipo) {
    case TTipoColuna::Inteiro:
        return col.bytes == 2 ? "SMALLINT" : col.bytes == 4 ? "INTEGER" : "BIGINT";
    case TTipoColuna::Real:
        return "DOUBLE PRECISION";
    case TTipoColuna::Numerico:
        return col.escala >= 0 ? "NUMERIC(" + std::to_string(col.precisao) + "," + std::to_string(col.escala) + ")"
                               : "NUMERIC";
    case TTipoColuna::Data:
        return "DATE";
    case TTipoColuna::DataHora:
        return "TIMESTAMP";
    case TTipoColuna::Hora:
        return "TIME";
    case TTipoColuna::Booleano:
        return "BOOLEAN";
    case TTipoColuna::Texto:
        return col.tamanho > 0 ? "VARCHAR(" + std::to_string(col.tamanho) + ")" : "TEXT";
    case TTipoColuna::Blob:
        return "BLOB";
    case TTipoColuna::Desconhecido:
        break;
    }
    return "?";
}

void ErroValorColuna(const TColunaSQL& col, std::string_view valor) {
    std::string onde = !col.tabela.empty() ? col.tabela + "." + (col.origem.empty() ? col.nome : col.origem) : col.nome;
    if (!col.tabela.empty() && !col.origem.empty() && !SameText(col.origem, col.nome))
        onde += " (" + col.nome + " na consulta)";
    constexpr size_t MaxMostrado = 60;
    std::string mostrado(valor.substr(0, MaxMostrado));
    if (valor.size() > MaxMostrado)
        mostrado += "...";
    throw EDatabaseError("Valor '" + mostrado + "' inválido para a coluna " + onde + " do tipo " + NomeTipo(col));
}

} // namespace ks
