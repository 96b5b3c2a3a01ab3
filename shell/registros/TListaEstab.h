#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// One establishment of a run's establishment list.
struct TEstabAtivo {
    int64_t CodigoEstab = 0;
    std::string NomeEmpresa, ApelidoEstab, InscrFederal, InscrEstad, SiglaEstado;
    TDateTime DataInicioAtiv, DataEncerAtiv;
    bool SCP = false;
    int FiltroEstab = 0;
};

// Whether `codigo` is chosen by an establishment selection: codes and ranges joined by ";" or ",", as "1;3;5-7".
// A blank selection chooses every code; a part that is not a code or a range chooses nothing.
bool SelecaoContem(std::string_view selecao, int64_t codigo);

// The company's establishments active in the period (the start or the end date lies within the activity period; a
// missing start or end of activity counts as open) and chosen by the selection, ordered by code.
// Every value is bound.
std::vector<TEstabAtivo> CriarListaEstabAtiva(TnSQLConnection& conn, int64_t empresa, std::string_view selecao,
                                              TDateTime inicio, TDateTime fim);
// The same list without the silent-partnership establishments, for every establishment of the company.
std::vector<TEstabAtivo> CriarListaEstabNaoSCP(TnSQLConnection& conn, int64_t empresa, TDateTime inicio, TDateTime fim);
// "Estab <code> - <nickname>": the text of an establishment in progress and failure messages; "" when null.
std::string CriarTextoItemEstab(const TEstabAtivo* e);

} // namespace ks
