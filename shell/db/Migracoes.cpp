#include "shell/db/Migracoes.h"

#include <set>

#include "shell/core/Errors.h"
#include "shell/db/SQLTexto.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

std::vector<std::string> AplicarMigracoes(TnSQLConnection& conn, const std::vector<Migracao>& lista) {
    if (conn.InTransaction(1))
        throw EDatabaseError("As migrações do banco abrem transações próprias: a transação 1 não pode estar ativa");
    conn.ExecuteDirect("CREATE TABLE IF NOT EXISTS KDOXMIGRACAO (NOME VARCHAR(200) NOT NULL, DATAHORA TIMESTAMP, "
                       "PRIMARY KEY (NOME))");
    std::set<std::string> feitas;
    {
        auto cur = conn.Abrir("SELECT NOME FROM KDOXMIGRACAO");
        while (cur->Proximo())
            feitas.insert(cur->Valor(0).AsString());
    }
    std::vector<std::string> aplicadas;
    for (const Migracao& m : lista) {
        if (feitas.contains(m.nome))
            continue;
        conn.StartTransaction(1);
        try {
            // The schema's statements run as written: no escapes to convert and no parameters (a ":" inside them
            // is text).
            for (const std::string& comando : DividirComandos(m.sql))
                conn.ExecuteDirect(comando);
            conn.Executar("INSERT INTO KDOXMIGRACAO (NOME, DATAHORA) VALUES (:pNome, :pDataHora)",
                          {Variant(m.nome), Variant(TDateTime::Now())});
            conn.Commit(1);
        } catch (const std::exception& e) {
            try {
                conn.RollBack(1);
            } catch (...) {
                // the migration's own failure is the one worth reporting
            }
            throw EDatabaseError("Falha ao aplicar a migração " + m.nome + ": " + e.what());
        }
        feitas.insert(m.nome);
        aplicadas.push_back(m.nome);
    }
    return aplicadas;
}

} // namespace ks
