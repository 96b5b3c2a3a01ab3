#include "sped/importspedfiscal/kDoxSpedFisCondicao.h"

#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "spedbase/ConfigImpSpedFis.h"

namespace kdox {

TCondicaoSQL CondicaoEstab(const TConfigImpSpedFis& cfg) {
    TCondicaoSQL c;
    E(c, "CODIGOEMPRESA", ks::Variant(cfg.GetCodigoEmpresa()));
    return E(c, "CODIGOESTAB", ks::Variant(cfg.GetCodigoEstab()));
}

TCondicaoSQL& E(TCondicaoSQL& c, const char* coluna, ks::Variant valor) {
    c.emplace_back(coluna, std::move(valor));
    return c;
}

namespace {

// The condition's text with its values as numbered parameters.
std::string Texto(const TCondicaoSQL& condicao, std::vector<ks::Variant>& params) {
    std::string sql;
    for (const auto& [coluna, valor] : condicao) {
        sql += sql.empty() ? "" : " and ";
        if (valor.IsNull()) {
            sql += coluna + " is null";
        } else {
            sql += coluna + " = :p" + std::to_string(params.size());
            params.push_back(valor);
        }
    }
    return sql;
}

} // namespace

bool TemRegistroImportado(ks::TnSQLConnection& conn, const std::string& tabela, const TCondicaoSQL& condicao) {
    std::vector<ks::Variant> params;
    const std::string sql = Texto(condicao, params);
    return ks::PegarTemRegistro(conn, tabela, condicao.front().first, sql, params);
}

ks::Variant ValorImportado(ks::TnSQLConnection& conn, const std::string& tabela, const std::string& coluna,
                           const TCondicaoSQL& condicao) {
    std::vector<ks::Variant> params;
    const std::string sql = Texto(condicao, params);
    return ks::PegarValorCampo(conn, tabela, coluna, sql, params);
}

int64_t ProximoNumero(ks::TnSQLConnection& conn, const std::string& tabela, const std::string& coluna,
                      const TCondicaoSQL& condicao) {
    std::vector<ks::Variant> params;
    const std::string sql = Texto(condicao, params);
    // Both names come from the importers' fixed lists.
    auto cur = conn.Abrir("SELECT MAX(" + coluna + ") FROM " + tabela + (sql.empty() ? "" : " WHERE " + sql), params);
    return cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() + 1 : 1;
}

} // namespace kdox
