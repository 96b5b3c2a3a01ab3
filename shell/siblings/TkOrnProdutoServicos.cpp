#include "shell/siblings/TkOrnProdutoServicos.h"

#include "shell/core/Variant.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

bool DeveDetalharNF(TnSQLConnection& conn, int64_t empresa, int64_t estab) {
    auto cur = conn.Abrir("select DETALHARNF from CFGESTABFIS where CODIGOEMPRESA = :pE and CODIGOESTAB = :pS",
                          {Variant(empresa), Variant(estab)});
    return cur->Proximo() && !cur->Valor(0).IsNull() && cur->Valor(0).AsString() == "1";
}

std::set<int64_t> GetCfopsRetencao(TnSQLConnection& conn, int64_t empresa, int64_t estab) {
    auto cur = conn.Abrir("select CODIGOCFOP from CFOP where CODIGOEMPRESA = :pE and CODIGOESTAB = :pS"
                          " and APURAISS = '1' and (APURAIRRFRET = '1' or APURAIRPJRET = '1' or APURAINSSRET = '1'"
                          " or APURAISSQNRET = '1' or APURAPISCOFINSCSLLRET = '1')",
                          {Variant(empresa), Variant(estab)});
    std::set<int64_t> r;
    while (cur->Proximo())
        r.insert(cur->Valor(0).AsInteger());
    return r;
}

namespace {

int Contar(TnSQLConnection& conn, const char* condicao, int64_t natureza) {
    auto cur = conn.Abrir(std::string("select count(*) from NATUREZARENDIMENTO where CODIGONATUREZARENDIMENTO = :pN"
                                      " and (") +
                              condicao + ")",
                          {Variant(natureza)});
    return cur->Proximo() ? static_cast<int>(cur->Valor(0).AsInteger()) : 0;
}

} // namespace

int VerificarCodigoNaturezaRendimentoEntrada(TnSQLConnection& conn, int64_t natureza) {
    return Contar(conn, "CODIGOGRUPONATUREZARENDIMENTO in (15, 17, 18, 20) or CODIGONATUREZARENDIMENTO = 13002",
                  natureza);
}

int VerificarCodigoNaturezaRendimentoSaida(TnSQLConnection& conn, int64_t natureza) {
    return Contar(conn, "CODIGOGRUPONATUREZARENDIMENTO = 20 and CODIGONATUREZARENDIMENTO <> 20010", natureza);
}

} // namespace ks
