#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/xml/TnXMLDocument.h"

namespace ks {

// The NF-e documents that are not notes: events (cancellation 110111, cancellation by substitution 110112,
// correction letter 110110...), their authority answers, and voided number ranges. Plain values, safe to copy;
// an absent tag reads "" or 0 as in TNFe.

// evento/infEvento with its detEvento.
struct TEventoNFe {
    bool Tem = false;
    std::string versao, Id, CNPJ, CPF, chNFe, verEvento;
    int64_t cOrgao = 0, tpAmb = 0, tpEvento = 0, nSeqEvento = 0;
    TDateTime dhEvento;
    // detEvento
    std::string descEvento, nProt, xJust, xCorrecao;
};

// retEvento/infEvento: the authority's answer to one event.
struct TRetEventoNFe {
    bool Tem = false;
    std::string Id, verAplic, xMotivo, chNFe, xEvento, CNPJDest, CPFDest, emailDest, nProt;
    int64_t tpAmb = 0, cOrgao = 0, cStat = 0, tpEvento = 0, nSeqEvento = 0;
    TDateTime dhRegEvento;
};

// procEventoNFe (or the wrapper procEvento): the event and, when the text has it, its answer.
struct TProcEventoNFe {
    std::string versao;
    TEventoNFe evento;
    TRetEventoNFe retEvento;
};

// envEvento: a batch of event requests.
struct TEnvEventoNFe {
    std::string idLote;
    std::vector<TEventoNFe> evento;
};

// inutNFe/infInut, with the answer retInutNFe/infInut when the text has it (procInutNFe holds both). A retInutNFe
// alone fills the request's fields from the answer, which repeats them.
struct TInutNFe {
    std::string Id, xServ, CNPJ, CPF, xJust;
    int64_t tpAmb = 0, cUF = 0, ano = 0, mod = 0, serie = 0, nNFIni = 0, nNFFin = 0;
    bool TemRetorno = false;
    int64_t cStat = 0;
    std::string xMotivo, nProt;
    TDateTime dhRecbto;
};

// Bindings of a parsed document. Each binds the document element when it has the given name, else the first
// element of that name below it (local names, case ignored), and gives nothing when there is none. They raise
// EConvertError only when a bound number or date tag holds other text.
std::optional<TProcEventoNFe> GetNFeProcEvento(const TnXMLDocument& doc);    // "procEvento"
std::optional<TProcEventoNFe> GetNFeProcEventoNFe(const TnXMLDocument& doc); // "procEventoNFe"
std::optional<TEnvEventoNFe> GetNFeEnvEvento(const TnXMLDocument& doc);      // "envEvento"
std::optional<TRetEventoNFe> GetNFeRetEvento(const TnXMLDocument& doc);      // "retEvento"
// `raiz` is "inutNFe", "retInutNFe" or "procInutNFe".
std::optional<TInutNFe> GetinutNFe(const TnXMLDocument& doc, const std::string& raiz);

} // namespace ks
