#include "shell/files/TNomeArquivo.h"

#include <array>
#include <cctype>

#include <fmt/format.h>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

enum class Tag {
    CodigoEmpresa,
    CodigoEstab,
    NomeEmpresa,
    ApelidoEstab,
    InscrFederal,
    InscrMunicipal,
    Compet,
    Ano,
    AnoMes,
    AnoMesDia,
};

struct TagInfo {
    std::string_view nome;
    Tag tag;
};

constexpr std::array<TagInfo, 10> kTags = {{
    {"CodigoEmpresa", Tag::CodigoEmpresa},
    {"CodigoEstab", Tag::CodigoEstab},
    {"NomeEmpresa", Tag::NomeEmpresa},
    {"ApelidoEstab", Tag::ApelidoEstab},
    {"InscrFederal", Tag::InscrFederal},
    {"InscrMunicipal", Tag::InscrMunicipal},
    {"Compet", Tag::Compet},
    {"Ano", Tag::Ano},
    {"AnoMes", Tag::AnoMes},
    {"AnoMesDia", Tag::AnoMesDia},
}};

const TagInfo* EncontrarTag(std::string_view nome) {
    for (const auto& t : kTags)
        if (SameText(t.nome, nome))
            return &t;
    return nullptr;
}

// A stretch of the pattern: literal text, or a tag to fill.
struct Trecho {
    std::string literal;
    const TagInfo* tag = nullptr;
};

std::vector<Trecho> Analisar(const std::string& padrao) {
    std::vector<Trecho> trechos;
    size_t i = 0;
    while (i < padrao.size()) {
        size_t abre = padrao.find('[', i);
        if (abre == std::string::npos) {
            trechos.push_back({padrao.substr(i), nullptr});
            break;
        }
        size_t fecha = padrao.find(']', abre + 1);
        if (fecha == std::string::npos) {
            trechos.push_back({padrao.substr(i), nullptr});
            break;
        }
        // A "[" inside an unknown tag may open a real one: "[[Ano]" keeps the first "[" as text.
        size_t outraAbre = padrao.find('[', abre + 1);
        if (outraAbre != std::string::npos && outraAbre < fecha) {
            trechos.push_back({padrao.substr(i, outraAbre - i), nullptr});
            i = outraAbre;
            continue;
        }
        if (abre > i)
            trechos.push_back({padrao.substr(i, abre - i), nullptr});
        const TagInfo* tag = EncontrarTag(std::string_view(padrao).substr(abre + 1, fecha - abre - 1));
        if (tag)
            trechos.push_back({{}, tag});
        else
            trechos.push_back({padrao.substr(abre, fecha - abre + 1), nullptr});
        i = fecha + 1;
    }
    return trechos;
}

std::string SoLetrasEDigitos(const std::string& s) {
    std::string r;
    for (unsigned char c : s)
        if (std::isalnum(c))
            r += static_cast<char>(c);
    return r;
}

// One text column of the first row of a query with bound parameters; empty when there is no row or it is null.
std::string LerTexto(TnSQLConnection& conn, const std::string& sql, const std::vector<Variant>& params, int coluna) {
    auto cur = conn.Abrir(sql, params);
    if (!cur->Proximo())
        return {};
    Variant v = cur->Valor(coluna);
    return v.IsNull() ? std::string() : Trim(v.AsString());
}

// The text for a message: control characters (NUL included) shown as "?".
std::string Visivel(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return s;
}

} // namespace

std::string LimparParaNomeArquivo(std::string_view valor) {
    std::string r(valor);
    for (char& c : r) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            c = '_';
            break;
        default:
            if (u < 0x20 || u == 0x7f)
                c = '_';
        }
    }
    return r;
}

TNomeArquivo::TNomeArquivo(TnSQLConnection& conn) : conn_(conn) {}

std::string TNomeArquivo::MontarNomeArquivo() const {
    const auto trechos = Analisar(padrao_);

    bool precisaEmpresa = false, precisaEstab = false;
    for (const auto& t : trechos) {
        if (!t.tag)
            continue;
        precisaEmpresa |= t.tag->tag == Tag::NomeEmpresa;
        precisaEstab |=
            t.tag->tag == Tag::ApelidoEstab || t.tag->tag == Tag::InscrFederal || t.tag->tag == Tag::InscrMunicipal;
    }

    std::string nomeEmpresa, apelidoEstab, inscrFederal, inscrMunicipal;
    if (precisaEmpresa)
        nomeEmpresa = LerTexto(conn_, "select NOMEEMPRESA from EMPRESA where CODIGOEMPRESA = :pCodigoEmpresa",
                               {Variant(codigoEmpresa_)}, 0);
    if (precisaEstab) {
        auto cur = conn_.Abrir("select APELIDOESTAB, INSCRFEDERAL, INSCRMUNIC from ESTAB "
                               "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab",
                               {Variant(codigoEmpresa_), Variant(codigoEstab_)});
        if (cur->Proximo()) {
            auto texto = [&](int i) {
                Variant v = cur->Valor(i);
                return v.IsNull() ? std::string() : Trim(v.AsString());
            };
            apelidoEstab = texto(0);
            inscrFederal = SoLetrasEDigitos(texto(1));
            inscrMunicipal = SoLetrasEDigitos(texto(2));
        }
    }

    auto data = [&](const char* formato) { return compet_.IsEmpty() ? std::string() : compet_.Format(formato); };

    std::string nome;
    for (const auto& t : trechos) {
        if (!t.tag) {
            nome += t.literal;
            continue;
        }
        std::string valor;
        switch (t.tag->tag) {
        case Tag::CodigoEmpresa:
            valor = std::to_string(codigoEmpresa_);
            break;
        case Tag::CodigoEstab:
            valor = std::to_string(codigoEstab_);
            break;
        case Tag::NomeEmpresa:
            valor = nomeEmpresa;
            break;
        case Tag::ApelidoEstab:
            valor = apelidoEstab;
            break;
        case Tag::InscrFederal:
            valor = inscrFederal;
            break;
        case Tag::InscrMunicipal:
            valor = inscrMunicipal;
            break;
        case Tag::Compet:
            valor = data("mmyyyy");
            break;
        case Tag::Ano:
            valor = data("yyyy");
            break;
        case Tag::AnoMes:
            valor = data("yyyymm");
            break;
        case Tag::AnoMesDia:
            valor = data("yyyymmdd");
            break;
        }
        nome += LimparParaNomeArquivo(valor);
    }
    // The pattern comes from the options table, which anyone with access to the database may edit: a separator or
    // a dot name would place the file outside the folder the user chose.
    if (nome.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos || nome == "." || nome == "..")
        throw EnParam(aliasPasta_, fmt::format("O padrão de nome de arquivo \"{}\" gera \"{}\", que não é um nome de "
                                               "arquivo dentro da pasta escolhida.",
                                               Visivel(padrao_), Visivel(nome)));
    return nome;
}

const std::vector<std::string>& TNomeArquivo::ColunasPadraoNome() {
    // Every pattern column of OPCAOSISTEMA; a column joins this list when the schema gains it.
    static const std::vector<std::string> colunas = {"NOMEARQUIVOSPEDFIS", "NOMEARQSPEDPISCOFINS"};
    return colunas;
}

std::string TNomeArquivo::PegarPadraoNome(TnSQLConnection& conn, std::string_view coluna) {
    for (const auto& c : ColunasPadraoNome()) {
        if (!SameText(c, coluna))
            continue;
        // Only a name from the fixed list above reaches the SQL text.
        return LerTexto(conn, "select " + c + " from OPCAOSISTEMA order by CODIGOOPCAO", {}, 0);
    }
    throw Exception("Coluna de nome de arquivo desconhecida em OPCAOSISTEMA: " + std::string(coluna));
}

} // namespace ks
