#pragma once
#include <cstdint>
#include <string>

#include "shell/core/DateTime.h"
#include "shell/core/Nullable.h"

namespace ks {

class TnSQLConnection;

// Tells whether a fiscal document was already written to the books of a company and establishment: the note finder
// of the imports. Reads through the connection it is given, so inside an import's write transaction it also sees
// what the same file already wrote. Not thread-safe; the connection must outlive it.
class TnProcurarNotaFiscalDB {
public:
    // The connection may be given later (SetConexao); asking without one raises Exception.
    explicit TnProcurarNotaFiscalDB(TnSQLConnection* conn = nullptr) : conn_(conn) {}

    void SetConexao(TnSQLConnection* conn) { conn_ = conn; }
    void SetCodigoEmpresa(int64_t v) { empresa_ = v; }
    int64_t GetCodigoEmpresa() const { return empresa_; }
    void SetCodigoEstab(int64_t v) { estab_ = v; }
    int64_t GetCodigoEstab() const { return estab_; }
    // With the date filter on, only entries dated on or before the date asked count.
    void SetIncluirData(bool v) { incluirData_ = v; }
    bool GetIncluirData() const { return incluirData_; }

    // True when an entry of movement `movimento` ("A" incoming, "B" outgoing) with that number, species, series and
    // sub-series (an empty text matches a null) exists; on the incoming side the participant must match too (a null
    // participant matches only a null). `data` limits the entries when the date filter is on. `chave` (an access
    // key) narrows the match when not empty. Raises EDatabaseError.
    bool EncontrouNotaFiscalLcto(const Nullable<int64_t>& pessoa, const Nullable<int64_t>& numero,
                                 const std::string& especie, const std::string& serie, const std::string& subSerie,
                                 const std::string& movimento, TDateTime data, const std::string& chave = {}) const;

private:
    TnSQLConnection* conn_;
    int64_t empresa_ = 0, estab_ = 0;
    bool incluirData_ = false;
};

} // namespace ks
