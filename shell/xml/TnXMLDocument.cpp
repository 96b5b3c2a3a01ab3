#include "shell/xml/TnXMLDocument.h"

#include <charconv>
#include <sstream>

#include <fmt/format.h>

#include "shell/core/Text.h"

namespace ks {

namespace {

std::string_view NomeLocal(const char* nome) {
    std::string_view n(nome);
    const size_t p = n.rfind(':');
    return p == std::string_view::npos ? n : n.substr(p + 1);
}

bool NomeIgual(const char* nome, std::string_view procurado) {
    return SameText(NomeLocal(nome), procurado);
}

// pugixml's faults told in the system's language, as the user reads them.
const char* DescricaoErro(pugi::xml_parse_status s) {
    switch (s) {
    case pugi::status_out_of_memory:
        return "memória insuficiente";
    case pugi::status_unrecognized_tag:
        return "marcação não reconhecida";
    case pugi::status_bad_pi:
        return "instrução de processamento ou declaração inválida";
    case pugi::status_bad_comment:
        return "comentário inválido";
    case pugi::status_bad_cdata:
        return "seção CDATA inválida";
    case pugi::status_bad_doctype:
        return "declaração de tipo de documento inválida";
    case pugi::status_bad_pcdata:
        return "texto inválido";
    case pugi::status_bad_start_element:
        return "marca de início inválida";
    case pugi::status_bad_attribute:
        return "atributo inválido";
    case pugi::status_bad_end_element:
        return "marca de fim inválida";
    case pugi::status_end_element_mismatch:
        return "marca de fim não corresponde à de início";
    case pugi::status_no_document_element:
        return "nenhum elemento no documento";
    default:
        return "erro interno do leitor de XML";
    }
}

[[noreturn]] void ValorInvalido(const TnXMLNode& no, const std::string& texto) {
    throw EConvertError(fmt::format("Valor inválido na tag <{}>: '{}'", no.Nome(), texto));
}

// Plain decimal text of the layouts: optional sign, digits, optional point and digits.
bool EhDecimalDoLeiaute(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    size_t digitos = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digitos;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digitos;
    }
    return digitos > 0 && i == s.size();
}

int Digitos(std::string_view s, size_t de, size_t n, bool& ok) {
    int v = 0;
    if (de + n > s.size()) {
        ok = false;
        return 0;
    }
    for (size_t i = de; i < de + n; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

bool LerDataHora(std::string_view s, TDateTime& out) {
    bool ok = true;
    const int ano = Digitos(s, 0, 4, ok), mes = Digitos(s, 5, 2, ok), dia = Digitos(s, 8, 2, ok);
    if (!ok || s.size() < 10 || s[4] != '-' || s[7] != '-')
        return false;
    int hora = 0, min = 0, seg = 0;
    size_t i = 10;
    if (i < s.size()) {
        if (s[i] != 'T' && s[i] != ' ')
            return false;
        hora = Digitos(s, i + 1, 2, ok);
        min = Digitos(s, i + 4, 2, ok);
        if (!ok || s[i + 3] != ':')
            return false;
        i += 6;
        if (i < s.size() && s[i] == ':') {
            seg = Digitos(s, i + 1, 2, ok);
            if (!ok)
                return false;
            i += 3;
        }
        if (i < s.size() && s[i] == '.') {
            ++i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                ++i;
        }
        // The zone offset is dropped: the date stays the one the emitter wrote.
        if (i < s.size()) {
            if (s[i] == 'Z' && i + 1 == s.size()) {
                i = s.size();
            } else if ((s[i] == '-' || s[i] == '+') && s.size() == i + 6 && s[i + 3] == ':') {
                Digitos(s, i + 1, 2, ok);
                Digitos(s, i + 4, 2, ok);
                if (!ok)
                    return false;
                i = s.size();
            } else {
                return false;
            }
        }
    }
    try {
        out = TDateTime::EncodeDateTime(ano, mes, dia, hora, min, seg);
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

} // namespace

std::string TnXMLNode::Nome() const {
    return no_ ? std::string(NomeLocal(no_.name())) : std::string();
}

std::string TnXMLNode::Texto() const {
    std::string s;
    for (pugi::xml_node c = no_.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            s += c.value();
    return s;
}

std::string TnXMLNode::Xml() const {
    if (!no_)
        return "";
    std::ostringstream out;
    no_.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

TnXMLNode TnXMLNode::Filho(std::string_view nome) const {
    for (pugi::xml_node c = no_.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && NomeIgual(c.name(), nome))
            return TnXMLNode(c);
    return TnXMLNode();
}

std::vector<TnXMLNode> TnXMLNode::Filhos(std::string_view nome) const {
    std::vector<TnXMLNode> v;
    for (pugi::xml_node c = no_.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && NomeIgual(c.name(), nome))
            v.emplace_back(c);
    return v;
}

std::vector<TnXMLNode> TnXMLNode::Filhos() const {
    std::vector<TnXMLNode> v;
    for (pugi::xml_node c = no_.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            v.emplace_back(c);
    return v;
}

TnXMLNode TnXMLNode::Buscar(std::string_view nome) const {
    if (!no_)
        return TnXMLNode();
    return TnXMLNode(no_.find_node(
        [nome](pugi::xml_node n) { return n.type() == pugi::node_element && NomeIgual(n.name(), nome); }));
}

TnXMLNode TnXMLNode::Caminho(std::string_view caminho) const {
    TnXMLNode atual = *this;
    while (!caminho.empty() && atual) {
        const size_t p = caminho.find('/');
        const std::string_view passo = caminho.substr(0, p);
        if (!passo.empty())
            atual = atual.Filho(passo);
        caminho = p == std::string_view::npos ? std::string_view() : caminho.substr(p + 1);
    }
    return atual;
}

std::string TnXMLNode::Atributo(std::string_view nome) const {
    for (pugi::xml_attribute a = no_.first_attribute(); a; a = a.next_attribute())
        if (NomeIgual(a.name(), nome))
            return a.value();
    return "";
}

bool TnXMLNode::TemAtributo(std::string_view nome) const {
    for (pugi::xml_attribute a = no_.first_attribute(); a; a = a.next_attribute())
        if (NomeIgual(a.name(), nome))
            return true;
    return false;
}

std::string TnXMLNode::Str(std::string_view caminho) const {
    return Trim(Caminho(caminho).Texto());
}

int64_t TnXMLNode::Int(std::string_view caminho) const {
    const TnXMLNode no = Caminho(caminho);
    const std::string s = Trim(no.Texto());
    if (s.empty())
        return 0;
    int64_t v = 0;
    if (!TryStrToInt(s, v))
        ValorInvalido(no, s);
    return v;
}

Currency TnXMLNode::Valor(std::string_view caminho) const {
    const TnXMLNode no = Caminho(caminho);
    const std::string s = Trim(no.Texto());
    if (s.empty())
        return Currency();
    if (!EhDecimalDoLeiaute(s))
        ValorInvalido(no, s);
    // The layouts write a decimal point and never a thousands separator: read the point as the decimal comma so
    // that "1.234" is one and a fraction, not a thousand.
    std::string t = s;
    for (char& c : t)
        if (c == '.')
            c = ',';
    try {
        return Currency::FromString(t);
    } catch (const EConvertError&) {
        ValorInvalido(no, s);
    }
}

double TnXMLNode::Dbl(std::string_view caminho) const {
    const TnXMLNode no = Caminho(caminho);
    const std::string s = Trim(no.Texto());
    if (s.empty())
        return 0.0;
    if (!EhDecimalDoLeiaute(s))
        ValorInvalido(no, s);
    double v = 0.0;
    const char* ini = s.data() + (s[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(ini, s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        ValorInvalido(no, s);
    return v;
}

TDateTime TnXMLNode::Data(std::string_view caminho) const {
    const TnXMLNode no = Caminho(caminho);
    const std::string s = Trim(no.Texto());
    if (s.empty())
        return TDateTime();
    TDateTime d;
    if (!LerDataHora(s, d))
        ValorInvalido(no, s);
    return d;
}

std::string_view RemoverBOM(std::string_view texto) {
    return texto.starts_with("\xEF\xBB\xBF") ? texto.substr(3) : texto;
}

TnXMLDocument::TnXMLDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
TnXMLDocument::~TnXMLDocument() = default;
TnXMLDocument::TnXMLDocument(TnXMLDocument&&) noexcept = default;
TnXMLDocument& TnXMLDocument::operator=(TnXMLDocument&&) noexcept = default;

TnXMLDocument TnXMLDocument::CarregarBytes(std::string_view bytes) {
    return CarregarTexto(DecodeInput(bytes));
}

TnXMLDocument TnXMLDocument::CarregarTexto(std::string_view utf8) {
    const std::string_view texto = RemoverBOM(utf8);
    TnXMLDocument d;
    // The text is UTF-8 by now: the declaration's encoding, if any, described the bytes before decoding.
    const pugi::xml_parse_result r =
        d.doc_->load_buffer(texto.data(), texto.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        const size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(r.offset, 0)), texto.size());
        throw EXmlMalFormado(fmt::format("XML mal formado: {} (posição {})", DescricaoErro(r.status),
                                         Utf8Length(texto.substr(0, offset)) + 1));
    }
    // pugixml takes a second top-level element without complaint; a document has one, and a text with two is two
    // documents glued together, of which every lookup would silently see only the first.
    int elementos = 0;
    for (pugi::xml_node n = d.doc_->first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && ++elementos == 2) {
            const size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(n.offset_debug(), 0)), texto.size());
            throw EXmlMalFormado(fmt::format("XML mal formado: mais de um elemento raiz (posição {})",
                                             Utf8Length(texto.substr(0, offset)) + 1));
        }
    }
    return d;
}

TnXMLNode TnXMLDocument::Raiz() const {
    return TnXMLNode(doc_->document_element());
}

TnXMLNode TnXMLDocument::Buscar(std::string_view nome) const {
    const TnXMLNode raiz = Raiz();
    if (raiz && SameText(raiz.Nome(), nome))
        return raiz;
    return raiz.Buscar(nome);
}

std::vector<TnXMLNode> TnXMLDocument::Selecionar(std::string_view xpath) const {
    std::vector<TnXMLNode> v;
    try {
        const pugi::xpath_query q(std::string(xpath).c_str());
        for (const pugi::xpath_node& n : q.evaluate_node_set(*doc_))
            if (n.node() && !n.attribute() && n.node().type() == pugi::node_element)
                v.emplace_back(n.node());
    } catch (const pugi::xpath_exception& e) {
        throw Exception(fmt::format("Expressão XPath inválida: {} ({})", std::string(xpath), e.what()));
    }
    return v;
}

} // namespace ks
