#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Errors.h"

namespace ks {

// A text that is not well-formed XML. The message is "XML mal formado: <description> (posição n)", n being the
// character (not byte) position of the fault in the decoded text, counted from 1.
class EXmlMalFormado : public Exception {
public:
    using Exception::Exception;
};

// One element of a TnXMLDocument, or none. A light view: it does not own anything and is valid while its document
// lives. Every lookup goes by local name, ignoring ASCII case and any namespace prefix ("nfe:infNFe" answers to
// "INFNFE"), because the documents we read come from many emitters that spell prefixes and namespaces their own
// way. Lookups on an absent node give absent nodes, so chains never need a test in between; reading an absent
// value gives "" or 0, and Existe()/Tem() tell an absent value from an empty one. Not thread-safe for writing;
// concurrent reads of one document are safe.
class TnXMLNode {
public:
    TnXMLNode() = default;
    explicit TnXMLNode(pugi::xml_node no) : no_(no.type() == pugi::node_element ? no : pugi::xml_node()) {}

    bool Existe() const { return static_cast<bool>(no_); }
    explicit operator bool() const { return Existe(); }
    // Local name as written ("infNFe" for "nfe:infNFe"); "" for an absent node.
    std::string Nome() const;
    // The element's own text: its text and CDATA children joined, as written (not trimmed); "" when absent.
    std::string Texto() const;
    // The element and everything in it as XML text (UTF-8, no declaration); "" when absent.
    std::string Xml() const;

    // First child element with that local name; an absent node when there is none.
    TnXMLNode Filho(std::string_view nome) const;
    // Every child element with that local name, in document order (none for an absent node).
    std::vector<TnXMLNode> Filhos(std::string_view nome) const;
    // Every child element, in document order.
    std::vector<TnXMLNode> Filhos() const;
    // First element with that local name below this one (not this one itself), depth first in document order.
    TnXMLNode Buscar(std::string_view nome) const;
    // The element at a path of child names separated by "/" ("ide/NFref/refNFe": first match at each step).
    TnXMLNode Caminho(std::string_view caminho) const;
    // The attribute's value, matched by local name ignoring case; "" when absent.
    std::string Atributo(std::string_view nome) const;
    bool TemAtributo(std::string_view nome) const;

    // Values of the element at `caminho` (a path as Caminho; "" means this element). Text is trimmed.
    // Tem: the element exists (even when empty).
    bool Tem(std::string_view caminho) const { return Caminho(caminho).Existe(); }
    // Trimmed text; "" when absent.
    std::string Str(std::string_view caminho) const;
    // Integer text; 0 when absent or empty. Raises EConvertError naming the tag for any other text.
    int64_t Int(std::string_view caminho) const;
    // Decimal text with a point ("150.00", as the layouts write it) read exactly, rounded half to even to 4 places;
    // 0 when absent or empty. Raises EConvertError naming the tag for any other text.
    Currency Valor(std::string_view caminho) const;
    // Decimal text as a double; 0 when absent or empty. Raises EConvertError naming the tag for other text.
    double Dbl(std::string_view caminho) const;
    // "yyyy-mm-dd" or "yyyy-mm-ddThh:nn[:ss][fraction][zone]": the local date and time as written, the zone offset
    // dropped (a note is booked on the day its emitter wrote). The empty date when absent or empty. Raises
    // EConvertError naming the tag for other text.
    TDateTime Data(std::string_view caminho) const;

    pugi::xml_node Raw() const { return no_; }

private:
    pugi::xml_node no_;
};

// An XML document parsed with pugixml. Owns its tree; TnXMLNode views into it die with it. Movable, not copyable.
// Parsing never reads a DTD, expands an external entity or fetches anything: pugixml has no such machinery, and
// the document type declaration is skipped. Concurrent reads are safe.
class TnXMLDocument {
public:
    TnXMLDocument();
    ~TnXMLDocument();
    TnXMLDocument(TnXMLDocument&&) noexcept;
    TnXMLDocument& operator=(TnXMLDocument&&) noexcept;

    // The bytes of a file or of a database column: decoded by byte order mark, by the XML declaration's encoding, or
    // as Windows-1252 (DecodeInput), then parsed. Raises EXmlMalFormado.
    static TnXMLDocument CarregarBytes(std::string_view bytes);
    // Text already in UTF-8 (a UTF-8 byte order mark is dropped; the declaration's encoding is not looked at, the
    // text having been decoded before). Raises EXmlMalFormado, also for a text with more than one top-level element
    // (two documents glued together, which the splitting of multi-document texts must separate first).
    static TnXMLDocument CarregarTexto(std::string_view utf8);

    // The document element; absent for an empty document.
    TnXMLNode Raiz() const;
    // The document element when it has that local name, else the first element of that name below it; absent when
    // there is none.
    TnXMLNode Buscar(std::string_view nome) const;
    // Elements chosen by an XPath expression (pugixml's XPath 1.0; use local-name() to ignore prefixes), in
    // document order; attributes and text nodes chosen are left out. Raises Exception on an invalid expression.
    std::vector<TnXMLNode> Selecionar(std::string_view xpath) const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

// Drops a UTF-8 byte order mark at the start of `texto`, if any.
std::string_view RemoverBOM(std::string_view texto);

} // namespace ks
