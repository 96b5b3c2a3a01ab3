#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/fiscal/TnXMLLumo.h"

namespace ks {

// The client of the cloud portal's new API (import kind 15), as the consultations use it. Its protocol is not
// known to this system: this stand-in has no access (Acesso() is empty), so a consultation on it fetches and
// downloads nothing. A module that knows the API replaces it. Not thread-safe.
class TkDoxAPINovoLumoBase {
public:
    virtual ~TkDoxAPINovoLumoBase() = default;
    void SetCodigoEmpresa(int64_t v) { CodigoEmpresa = v; }
    void SetCodigoEstab(int64_t v) { CodigoEstab = v; }

    int64_t CodigoEmpresa = 0, CodigoEstab = 0;
    int Movimento = 0, TipoDataImportacao = 0, TipoDocumento = 0;
    int PaginaInicial = 0, TamanhoPagina = 0;
    TDateTime DataInicial{}, DataFinal{};
    double SkipInicial = 0;
    bool QuebraLote = false, SempreVerdadeiro = false, SomenteChavesListadas = false;
    bool FimConsulta = true;
    std::filesystem::path PastaDestino{};
    std::vector<std::string> ListaChaves{}, ListaNumeros{};

    // The user's access text; empty when the user has no access.
    virtual std::string Acesso() const { return {}; }
    // The next answer page as JSON text; sets FimConsulta when nothing more is to be fetched.
    virtual std::string ProximaPagina() {
        FimConsulta = true;
        return {};
    }
    // Downloads the next batch of XML files into `lista`; sets FimConsulta after the last.
    virtual void BaixarProximoLote(TnListaXMLLumo&) { FimConsulta = true; }
};

class TkDoxAPINovoLumoCFE : public TkDoxAPINovoLumoBase {};
class TkDoxAPINovoLumoCTE : public TkDoxAPINovoLumoBase {};

} // namespace ks
