#include "shell/db/Migracoes.h"

#include <algorithm>
#include <set>

#include "shell/core/Errors.h"
#include "shell/db/SQLTexto.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

// The key of the advisory lock that serialises conversions on PostgreSQL; any constant the system uses for nothing
// else ("kDoxMig" in ASCII).
constexpr const char* kTravaMigracaoPG = "SELECT pg_advisory_xact_lock(30224152766736743)";

bool TemTabelaMigracoes(TnSQLConnection& conn) {
    const char* sql = conn.Dialeto() == TDialeto::PostgreSQL
                          ? "SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND "
                            "tablename = 'kdoxmigracao'"
                          : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'KDOXMIGRACAO'";
    auto cur = conn.Abrir(sql, {}, true);
    return cur->Proximo() && cur->Valor(0).AsInteger() > 0;
}

std::set<std::string> LerAplicadas(TnSQLConnection& conn) {
    std::set<std::string> feitas;
    auto cur = conn.Abrir("SELECT NOME FROM KDOXMIGRACAO");
    while (cur->Proximo())
        feitas.insert(cur->Valor(0).AsString());
    return feitas;
}

void RecusarDesconhecidas(const std::set<std::string>& feitas, const std::vector<Migracao>& lista) {
    std::set<std::string> conhecidas;
    for (const Migracao& m : lista)
        conhecidas.insert(m.nome);
    std::string desconhecida;
    for (const std::string& nome : feitas)
        if (!conhecidas.contains(nome))
            desconhecida = nome; // the set is ordered: the last one is the newest
    if (desconhecida.empty())
        return;
    const std::string conhecida = lista.empty() ? std::string("nenhuma") : lista.back().nome;
    throw EDatabaseError("O banco de dados foi convertido por uma versão mais nova do kDox: está na versão " +
                         *feitas.rbegin() + " (migração " + desconhecida +
                         " desconhecida), e esta versão conhece até " + conhecida +
                         ". Atualize o kDox antes de usar este banco.");
}

} // namespace

void ConferirVersaoDoBanco(TnSQLConnection& conn, const std::vector<Migracao>& lista) {
    if (TemTabelaMigracoes(conn))
        RecusarDesconhecidas(LerAplicadas(conn), lista);
}

std::vector<std::string> AplicarMigracoes(TnSQLConnection& conn, const std::vector<Migracao>& lista) {
    if (conn.InTransaction(1))
        throw EDatabaseError("As migrações do banco abrem transações próprias: a transação 1 não pode estar ativa");
    // The journal mode cannot change inside a transaction; on a file already in WAL this is a no-op.
    if (conn.Dialeto() == TDialeto::SQLite)
        conn.ExecuteDirect("PRAGMA journal_mode=WAL");
    std::vector<std::string> aplicadas;
    for (;;) {
        conn.StartTransaction(1);
        std::string nome;
        try {
            // What is applied is read under the lock: a conversion running at once either has committed its step
            // (and it is skipped here) or waits for this one.
            if (conn.Dialeto() == TDialeto::PostgreSQL)
                conn.ExecuteDirect(kTravaMigracaoPG);
            conn.ExecuteDirect("CREATE TABLE IF NOT EXISTS KDOXMIGRACAO (NOME VARCHAR(200) NOT NULL, DATAHORA "
                               "TIMESTAMP, PRIMARY KEY (NOME))");
            const std::set<std::string> feitas = LerAplicadas(conn);
            RecusarDesconhecidas(feitas, lista);
            auto proxima =
                std::find_if(lista.begin(), lista.end(), [&](const Migracao& m) { return !feitas.contains(m.nome); });
            if (proxima == lista.end()) {
                conn.Commit(1);
                return aplicadas;
            }
            nome = proxima->nome;
            // The schema's statements run as written: no escapes to convert and no parameters (a ":" inside them
            // is text).
            for (const std::string& comando : DividirComandos(proxima->sql))
                conn.ExecuteDirect(comando);
            conn.Executar("INSERT INTO KDOXMIGRACAO (NOME, DATAHORA) VALUES (:pNome, :pDataHora)",
                          {Variant(nome), Variant(TDateTime::Now())});
            conn.Commit(1);
        } catch (const std::exception& e) {
            try {
                conn.RollBack(1);
            } catch (...) {
                // the migration's own failure is the one worth reporting
            }
            if (nome.empty())
                throw;
            throw EDatabaseError("Falha ao aplicar a migração " + nome + ": " + e.what());
        }
        aplicadas.push_back(nome);
    }
}

} // namespace ks
