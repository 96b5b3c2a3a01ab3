#include "sped/importspedfiscal/kDoxSpedFisCondicao.h"

#include "shell/db/SQLRotinas.h"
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

bool TemRegistroImportado(ks::TnSQLConnection& conn, const std::string& tabela, const TCondicaoSQL& condicao) {
    std::string sql;
    std::vector<ks::Variant> params;
    for (const auto& [coluna, valor] : condicao) {
        sql += sql.empty() ? "" : " and ";
        if (valor.IsNull()) {
            sql += coluna + " is null";
        } else {
            sql += coluna + " = :p" + std::to_string(params.size());
            params.push_back(valor);
        }
    }
    return ks::PegarTemRegistro(conn, tabela, condicao.front().first, sql, params);
}

} // namespace kdox
