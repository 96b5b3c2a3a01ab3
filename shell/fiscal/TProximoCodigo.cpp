#include "shell/fiscal/TProximoCodigo.h"

#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

int64_t TProximoCodigo::Reservar(const std::string& tabela, const std::string& coluna, int64_t empresa,
                                 const std::string& escopo, int64_t n) {
    return Reservar(tabela, coluna, empresa, escopo, n, true);
}

int64_t TProximoCodigo::ReservarGlobal(const std::string& tabela, const std::string& coluna, int64_t n) {
    return Reservar(tabela, coluna, 0, {}, n, false);
}

int64_t TProximoCodigo::Reservar(const std::string& tabela, const std::string& coluna, int64_t empresa,
                                 const std::string& escopo, int64_t n, bool porEmpresa) {
    const std::vector<Variant> chave{n, tabela, empresa, escopo};
    const std::string subir = "UPDATE PROXIMOCODIGO SET ULTIMO = ULTIMO + :pN "
                              "WHERE TABELA = :pTABELA AND CODIGOEMPRESA = :pEMPRESA AND ESCOPO = :pESCOPO";
    if (conn_.Executar(subir, chave) == 0) {
        // Two runs may seed at once; the loser's insert does nothing and its update then finds the winner's row.
        conn_.Executar("INSERT INTO PROXIMOCODIGO (TABELA, CODIGOEMPRESA, ESCOPO, ULTIMO) "
                       "SELECT :pTABELA, :pEMPRESA, :pESCOPO, COALESCE(MAX(" +
                           coluna + "), 0) FROM " + tabela +
                           (porEmpresa ? " WHERE CODIGOEMPRESA = :pEMPRESA" : " WHERE :pEMPRESA = 0") +
                           " ON CONFLICT DO NOTHING",
                       {tabela, empresa, escopo});
        if (conn_.Executar(subir, chave) == 0)
            throw EDatabaseError("Não foi possível reservar código para " + tabela);
    }
    auto c = conn_.Abrir("SELECT ULTIMO FROM PROXIMOCODIGO "
                         "WHERE TABELA = :pTABELA AND CODIGOEMPRESA = :pEMPRESA AND ESCOPO = :pESCOPO",
                         {tabela, empresa, escopo});
    if (!c->Proximo())
        throw EDatabaseError("Não foi possível reservar código para " + tabela);
    return c->Valor(0).AsInteger() - n + 1;
}

} // namespace ks
