#pragma once
#include <memory>
#include <string>

#include "shell/fiscal/TControleGravador.h"
#include "shell/fiscal/TImpFabrica.h"
#include "spedbase/ConfigImpSpedFis.h"
#include "spedbase/kDoxSeparadorLancamentoIPI.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace ks {
class TImporterFile;
class TnControleMensagem;
class TnSQLConnection;
} // namespace ks

namespace kdox {

class TImpSpedFis;
class TImpSpedFIS0150;
class TImpSpedFis0200;
class TImpSpedFis0450;
class TImpSpedFis0460;

// Outcome of one file's import.
enum class TResultadoImportacao { Importado, Cancelado, Recusado };

// Imports one EFD ICMS/IPI file for one establishment: checks the establishment's import configuration, creates the
// parser and the register importers, binds the options' hooks to them and to its batch writer, and reads the file
// inside one read-write transaction 1 of the connection. Batches are written inside that transaction (savepoints, no
// commit), so a file is committed whole when it ends well and rolled back whole otherwise: a file whose closing 9999
// does not count its lines (cut short) is refused before it is read; a refused file (another
// establishment's 0000, an undeclared 0450 code), a cancelled one, a line error under "Não Permitir Erros" or a
// failure at the end leave nothing of the file. Messages go under the file's node (key = the file's path).
//
// The options, connection and messages must outlive the driver; one Importar per driver. Not thread-safe.
class TImportadorSpedFiscal {
public:
    TImportadorSpedFiscal(ks::TnSQLConnection& conn, TConfigImpSpedFis& config, ks::TnControleMensagem& msg);
    ~TImportadorSpedFiscal();

    // Imports the file. Returns Importado (committed), Cancelado ("Cancelado pelo usuário!") or Recusado (the file's
    // error is in the tree); raises, after the rollback, when the configuration is missing or incomplete, and when a
    // line failed under "Não Permitir Erros".
    TResultadoImportacao Importar();
    // Stops the reading before the next line (the file then ends as cancelled).
    void SetCancelar(bool v);

    // The batch write of the options' hooks: splits IPI entries, then writes `lista` (emptied) inside the file's
    // transaction and returns what was written.
    ks::TListaImport GravarLista(ks::TListaImport& lista);

private:
    void ValidarConfiguracao();
    void PreProcessar(ks::TListaImport& lista);
    void ErroLinha(const std::exception& e);

    ks::TnSQLConnection& conn_;
    TConfigImpSpedFis& config_;
    ks::TnControleMensagem& msg_;
    ks::TImpFabrica fabrica_;
    TnUtilCFGImpSPEDFis cfgImp_;
    ks::TControleGravador gravador_;
    TkDoxSeparadorLancamentoIPI separador_;
    std::unique_ptr<ks::TImporterFile> arquivo_;
    bool cancelar_ = false;
};

} // namespace kdox
