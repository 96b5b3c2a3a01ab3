#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace ks {
class TnSQLConnection;
class TImpFabrica;
} // namespace ks

namespace kdox {

// The fiscal printers and SAT equipment of the establishment being imported, found by serial number and, when the
// books lack one, registered: a new record goes first in the import factory's pending list (written before the
// documents that name it) and takes the next code after the greatest one of the establishment. One per file, shared
// by every importer that names equipment, so that two registers never hand out the same code. The connection must
// outlive it. Not thread-safe.
class TEquipamentosImportados {
public:
    TEquipamentosImportados(ks::TnSQLConnection& conn, int64_t empresa, int64_t estab)
        : conn_(conn), empresa_(empresa), estab_(estab) {}

    // The printer of that serial number; -1 when the establishment has none (cached, as are the found ones).
    int64_t ProcurarImpFiscal(const std::string& numeroSerie);
    // The printer of that serial number, registered with that description and cash register when missing.
    int64_t ImpFiscal(const std::string& numeroSerie, const std::string& descricao, int64_t nrCaixa,
                      ks::TImpFabrica& fabrica);
    // The cash-register number of a printer as found or registered; "" when unknown.
    std::string NrCaixa(int64_t codigoImpressora) const;
    // The SAT equipment of that serial number, registered when missing.
    int64_t CodigoSAT(const std::string& numeroSerie, ks::TImpFabrica& fabrica);

private:
    int64_t Maior(const char* tabela, const char* coluna);

    ks::TnSQLConnection& conn_;
    int64_t empresa_, estab_;
    std::map<std::string, int64_t> impressoras_;
    std::map<int64_t, std::string> nrCaixa_;
    int64_t ultimaImpressora_ = -1;
    std::map<std::string, int64_t> sat_;
    int64_t ultimoSat_ = -1;
};

} // namespace kdox
