#include "shell/fiscal/TnProcurarNotaFiscalDB.h"

#include <vector>

#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

bool TnProcurarNotaFiscalDB::EncontrouNotaFiscalLcto(const Nullable<int64_t>& pessoa, const Nullable<int64_t>& numero,
                                                     const std::string& especie, const std::string& serie,
                                                     const std::string& subSerie, const std::string& movimento,
                                                     TDateTime data, const std::string& chave) const {
    if (!conn_)
        throw Exception("Procura de nota fiscal sem conexão");
    const bool entrada = movimento == "A";
    const std::string lado = entrada ? "ENT" : "SAI";
    std::string sql = "SELECT 1 FROM LCTOFIS" + lado + " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB";
    std::vector<Variant> params{empresa_, estab_};
    auto igual = [&](const std::string& coluna, const Variant& v) {
        if (v.IsNull()) {
            sql += " AND " + coluna + " IS NULL";
            return;
        }
        sql += " AND " + coluna + " = :p" + std::to_string(params.size());
        params.push_back(v);
    };
    auto texto = [](const std::string& s) { return s.empty() ? Variant() : Variant(s); };
    if (entrada)
        igual("CODIGOPESSOA", pessoa.IsNull() ? Variant() : Variant(pessoa.Value()));
    igual("NUMERONF", numero.IsNull() ? Variant() : Variant(numero.Value()));
    igual("ESPECIENF", texto(especie));
    igual("SERIENF", texto(serie));
    igual("SUBSERIENF", texto(subSerie));
    if (!chave.empty())
        igual("CHAVENFE" + lado, Variant(chave));
    if (incluirData_) {
        sql += " AND DATALCTOFIS <= :pDATA";
        params.emplace_back(data.DateOf());
    }
    sql += " LIMIT 1";
    auto cur = conn_->Abrir(sql, params);
    return cur->Proximo();
}

} // namespace ks
