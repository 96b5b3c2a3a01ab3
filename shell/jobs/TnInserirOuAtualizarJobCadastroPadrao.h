#pragma once
#include <string>
#include <vector>

namespace ks {

class Session;

// One default scheduled-job registration: the job the system offers out of the box.
struct TnJobCadastroPadrao {
    int codigoJob;             // JOBCADASTRO.CODIGOJOB: fixed, so every conversion finds the same row again
    std::string nomeJob;       // the name the user sees
    std::string classe;        // the process created by name when the job runs
    std::string parametros;    // "alias=value" lines given to the process's panel; empty: the panel's defaults
    std::string periodicidade; // "MENSAL", "DIARIA", ...
};

// Inserts or updates the default scheduled-job registrations in JOBCADASTRO. Used only through its class method;
// never instantiated.
class TnInserirOuAtualizarJobCadastroPadrao {
public:
    TnInserirOuAtualizarJobCadastroPadrao() = delete;

    // For each default: a missing row is inserted, active, with the default's parameters and frequency; an existing
    // row gets the default's name and class again (the system owns them) while its parameters, frequency and active
    // flag stay as the user left them. Every default row's DATAHORAATUALIZACAO becomes the current time. All rows in
    // one transaction of the sender's connection, each an atomic insert-or-update, so two conversions running at
    // once cannot insert the same job twice. Raises EDatabaseError when the table is missing or a write fails
    // (nothing is written then).
    static void Executar(Session& sender);
    // The same with a list of registrations of the caller's.
    static void Executar(Session& sender, const std::vector<TnJobCadastroPadrao>& jobs);

    // The default registrations.
    static const std::vector<TnJobCadastroPadrao>& JobsPadrao();
};

} // namespace ks
