#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// One candidate line of the SC register 1400: the item code, the municipality (CODIGORAIS) and the value, and whether
// the source row gave a line at all.
struct TRegistro1400SC2020 {
    std::string CodigoIPM;
    int32_t CodigoRais = 0;
    ks::Decimal Valor;
    bool DeveGerarRegistro1400 = false;
};

// Receives each summed line; the block 1 module appends it to its 1400.
using TEventoPopularCds1400SC2020 = std::function<void(const TRegistro1400SC2020&)>;

// Register 1400 of an SC establishment from 2020 on: purchases from SC rural producers documented by NF-e, per item
// code and producer's municipality, and the municipal-share operations of the SC apuração totals (TOTALICMSSC),
// turned into item codes and municipalities by the operation lists of SPED1400SCOPERACAO and SPED1400SCCODIGOIPM.
// Sums per municipality and item code and hands each sum to the event, in no meaningful order.
//
// Lives for one call; reads through the connection it is given (which must outlive it) and writes nothing. Not
// thread-safe.
class TGerar1400SC2020 {
public:
    // `filtro`: company, establishment, first and last day of the period.
    TGerar1400SC2020(ks::TnSQLConnection& conexao, std::vector<ks::Variant> filtro);

    void SetGerarRegistro1400SC2020(TEventoPopularCds1400SC2020 evento) {
        FGerarRegistro1400SC2020 = std::move(evento);
    }

    // Builds the sums and calls the event once per sum (nothing without an event). Database failures propagate.
    void PopularRegistro1400SC2020();

    // The candidate of a totals row of an operation whose VALORTEXTO is "...;activity;municipality;..." dated
    // `dataTotal`; `codigoAtividade` gives the item code of an activity ("" when it has none). No candidate
    // (DeveGerarRegistro1400 false) when the text is empty or too short, the activity is excluded at that date, or the
    // municipality is "99999".
    static TRegistro1400SC2020 RegraTexto(const std::string& valorTexto, ks::TDateTime dataTotal,
                                          const ks::Decimal& valor,
                                          const std::function<std::string(const std::string&)>& codigoAtividade);

private:
    ks::TnSQLConnection& conexao_;
    std::vector<ks::Variant> FFiltro;
    TEventoPopularCds1400SC2020 FGerarRegistro1400SC2020;
};

} // namespace kdox
