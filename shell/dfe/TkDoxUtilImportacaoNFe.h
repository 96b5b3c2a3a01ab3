#pragma once
#include <string>
#include <string_view>

#include "shell/core/DateTime.h"
#include "shell/xml/TnXMLDocument.h"

namespace ks {

// Small rules every NF-e importer shares. Static functions without state; safe from any thread.
class TkDoxUtilImportacaoNFe {
public:
    // Situation codes of an NF-e text, read from the authority's answers it holds.
    static constexpr int SituacaoRegular = 0;
    static constexpr int SituacaoCancelada = 2;
    static constexpr int SituacaoDenegada = 4;
    static constexpr int SituacaoEventoRejeitado = 6;

    // The situation of an XML text, which may hold several documents and need not be well-formed. The note's
    // protocol (the first infProt's cStat) decides when the text has one: 101, 151 and 135 give 2 (cancelled); 110,
    // 205, 301, 302, 303 and 654 give 4 (denied); any other status (100, 150 authorised) gives 0. Without a note
    // protocol, the first event answer (retEvento's cStat) decides: 135, 136 and 155 (event registered) give 2, any
    // other status 6 (rejected event). A text with neither gives 0.
    static int PegarCodigoSituacao(std::string_view xml);

    // The month a cancelled or denied note was issued in, from its access key: characters 3-4 are the year within
    // 2000 and characters 5-6 the month; the first day of that month. The empty date when the key is too short or
    // those characters are not a valid year and month.
    static TDateTime CarregarDataCancelamento(std::string_view chave);

    // The part of a total value that is not tax base: total - base, exact to 4 places. Callers take a result of 0
    // or less as "none"; it is returned as it is.
    static double CalcularIsentaOutra(double valorTotal, double baseCalculo);

    // The document of an XML text already in UTF-8; raises EXmlMalFormado.
    static TnXMLDocument CriarXMLDocument(std::string_view xml) { return TnXMLDocument::CarregarTexto(xml); }
};

} // namespace ks
