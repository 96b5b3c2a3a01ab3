#pragma once
#include <cstdint>
#include <string>

#include "shell/dfe/kDoxGravadorDadosOriginais.h"
#include "shell/xml/TnXMLDocument.h"

namespace ks {

// The document model an event belongs to.
enum class TkDoxModeloEvento { meIndefinido, meCTe, meBPe, meNFCom, meNF3e };

// Reads one event XML of a CT-e, BP-e, NFCom or NF3e document and, for the payment-linkage event and its
// cancellation, builds the row of the document's event table of the original-document store
// (LCTOFISENTEVENTOORIGINAL / LCTOFISSAIEVENTOORIGINAL). The importer decides where the row goes and whether the
// event is new (TkDoxGravadorDadosOriginais::RegistrarEventoSeNovo). Element lookups take the first direct child of
// that local name, without regard to case. Owns its parsed document; not thread-safe.
class TkDoxMontadorDadosOriginaisEvento {
public:
    // Parses the text and finds the model and infEvento: the document element when it is an event element
    // (eventoCTe, eventoBPe, eventoNFCom, eventoNF3e), else its first child that is one (a processed-event
    // wrapper). Raises EXmlMalFormado for a text that is not well-formed.
    explicit TkDoxMontadorDadosOriginaisEvento(const std::string& xml);

    TkDoxModeloEvento Modelo() const { return modelo_; }
    // The model is known, infEvento exists and its detEvento holds evVincPgto or evCancVincPgto.
    bool EhEventoDadosOriginais() const;
    // The document key element's text reduced to its digits; empty for an unknown model or without infEvento.
    std::string ChaveDocumento() const;
    // infEvento's Id without a leading upper-case "ID"; empty when absent.
    std::string IdEvento() const;
    std::string TipoEvento() const;
    std::string NumeroSeqEvento() const;
    // "Chave <key> | ID <id> | Tipo <type> | Nro. <seq>", for messages.
    std::string ResumoEvento() const;
    // One row for the event (SEQ = seqBase + 1), or an empty list when it is not an event of original data. The
    // caller owns the list and hands it to the store. Raises EConvertError for a dhEvento of numbers out of range.
    TListaDadosOriginais MontarEventos(const TkDoxContextoDadosOriginais& contexto, int32_t seqBase);

private:
    std::string TextoFilho(const char* nome) const;

    TnXMLDocument doc_;
    TnXMLNode infEvento_;
    TkDoxModeloEvento modelo_ = TkDoxModeloEvento::meIndefinido;
    TkDoxContextoDadosOriginais contexto_;
};

} // namespace ks
