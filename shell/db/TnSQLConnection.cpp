#include "shell/db/TnSQLConnection.h"

#include <algorithm>
#include <exception>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TConexaoFisica.h"

namespace ks {

namespace {
// Conversions kept per connection before the cache is cleared: far more distinct texts than a run uses, so
// clearing is rare and bounds the memory of a program that builds texts with literals in them.
constexpr size_t MaxPreparados = 4096;
} // namespace

TnSQLConnection::TnSQLConnection() = default;

TnSQLConnection::~TnSQLConnection() {
    // Open transactions die with the connection, uncommitted, as when a process ends without committing.
    if (leitura_.ativa) {
        try {
            leitura_.fisica->Desfazer();
        } catch (...) {
        }
    }
    for (auto* mapa : {&ro_, &rw_})
        for (auto& [n, t] : *mapa)
            if (t.aberta && !t.naLeitura && (t.propria || mapa == &rw_ || !LeituraCompartilhaPrincipal())) {
                try {
                    FisicaDe(t).Desfazer();
                } catch (...) {
                }
                t.aberta = false;
            }
}

void TnSQLConnection::IniciarPrincipal() {
    principal_ = NovaFisica(TModoFisica::Principal);
}

std::string TnSQLConnection::DoSQLConverteFuncions(const std::string& sql) const {
    return ConverterFuncoesSQL(sql, Dialeto());
}

const TnSQLConnection::TPreparado& TnSQLConnection::Preparar(const std::string& sql, bool semConversao) {
    auto& cache = preparados_[semConversao ? 1 : 0];
    auto it = cache.find(sql);
    if (it != cache.end())
        return it->second;
    if (cache.size() >= MaxPreparados)
        cache.clear();
    TPreparado p;
    p.sql = ConverterParametros(semConversao ? sql : ConverterFuncoesSQL(sql, Dialeto()), Dialeto());
    p.consulta = EhConsulta(p.sql.texto);
    return cache.emplace(sql, std::move(p)).first->second;
}

namespace {
void ConferirParametros(const TSQLPosicional& p, size_t recebidos) {
    if (p.nomes.size() == recebidos)
        return;
    std::string nomes;
    for (const auto& n : p.nomes)
        nomes += (nomes.empty() ? ":" : ", :") + n;
    throw EDatabaseError("Número de parâmetros incorreto: o comando usa " + std::to_string(p.nomes.size()) +
                         (nomes.empty() ? "" : " (" + nomes + ")") + " e recebeu " + std::to_string(recebidos) +
                         " valor(es)\nSQL: " + p.texto);
}
} // namespace

template <typename F> auto TnSQLConnection::NaFisica(bool consulta, F&& f) {
    TConexaoFisica& fisica = FisicaPara(consulta);
    if (&fisica != leitura_.fisica.get() || leitura_.pontos.size() != 1)
        return f(fisica);
    RestaurarLeitura();
    // A read outside every unit of work, on PostgreSQL's snapshot: its failure would leave the snapshot's transaction
    // aborted for the rest of the run, where on its own it would have failed alone. The snapshot's base savepoint
    // puts it back, with the same snapshot.
    try {
        return f(fisica);
    } catch (const EDatabaseError&) {
        fisica.ExecutarDireto("ROLLBACK TO SAVEPOINT " + leitura_.pontos.front());
        throw;
    }
}

void TnSQLConnection::RestaurarLeitura() {
    // Rows stream one at a time: a read outside every unit can fail after it was opened (on a later row, or on rows
    // nobody read), past the guard of NaFisica. Its failure is undone before the next statement outside every unit.
    if (leitura_.ativa && leitura_.pontos.size() == 1 && leitura_.fisica->TransacaoAbortada())
        leitura_.fisica->ExecutarDireto("ROLLBACK TO SAVEPOINT " + leitura_.pontos.front());
}

std::unique_ptr<TCursorSQL> TnSQLConnection::Abrir(const std::string& sql, const std::vector<Variant>& params,
                                                   bool semConversao) {
    const TPreparado& p = Preparar(sql, semConversao);
    ConferirParametros(p.sql, params.size());
    return NaFisica(p.consulta, [&](TConexaoFisica& f) { return f.Abrir(p.sql, params); });
}

int64_t TnSQLConnection::Executar(const std::string& sql, const std::vector<Variant>& params, bool semConversao) {
    const TPreparado& p = Preparar(sql, semConversao);
    ConferirParametros(p.sql, params.size());
    return NaFisica(p.consulta, [&](TConexaoFisica& f) { return f.Executar(p.sql, params); });
}

void TnSQLConnection::ExecuteDirect(const std::string& sql) {
    NaFisica(EhConsulta(sql), [&](TConexaoFisica& f) { f.ExecutarDireto(sql); });
}

TConexaoFisica& TnSQLConnection::FisicaDe(TTransacao& t) {
    if (t.naLeitura)
        return *leitura_.fisica;
    return t.propria ? *t.propria : *principal_;
}

TConexaoFisica& TnSQLConnection::FisicaPara(bool consulta) {
    if (consulta)
        for (auto& [n, t] : ro_)
            if (t.aberta)
                return FisicaDe(t);
    for (auto& [n, t] : rw_)
        if (t.aberta)
            return FisicaDe(t);
    if (consulta && leitura_.ativa)
        return *leitura_.fisica;
    return *principal_;
}

TConexaoFisica& TnSQLConnection::FisicaRW(int n) {
    auto it = rw_.find(n);
    if (it == rw_.end() || !it->second.aberta)
        throw EDatabaseError("Transação " + std::to_string(n) + " não está ativa");
    return FisicaDe(it->second);
}

void TnSQLConnection::Terminar(TTransacao& t, bool commit) {
    t.aberta = false;
    t.profundidade = 0;
    TConexaoFisica& f = FisicaDe(t);
    if (commit) {
        try {
            f.Confirmar();
        } catch (...) {
            // A failed commit leaves nothing half-done: the transaction is ended either way.
            try {
                f.Desfazer();
            } catch (...) {
            }
            throw;
        }
    } else {
        f.Desfazer();
    }
}

void TnSQLConnection::StartTransaction(int n) {
    TTransacao& t = rw_[n];
    if (t.aberta)
        throw EDatabaseError("Transação " + std::to_string(n) + " já está ativa");
    if (n != 1 && !t.propria)
        t.propria = NovaFisica(TModoFisica::Escrita);
    // Inside the run's snapshot too a writing transaction reads what is committed (READ COMMITTED): it must see
    // what the run's earlier transactions committed, and a row or key counter another workstation changed meanwhile
    // must still be writable, not fail with a serialization error.
    FisicaDe(t).Iniciar(false);
    t.aberta = true;
    t.profundidade = 1;
}

void TnSQLConnection::Commit(int n) {
    auto it = rw_.find(n);
    if (it != rw_.end() && it->second.aberta)
        Terminar(it->second, true);
}

void TnSQLConnection::RollBack(int n) {
    auto it = rw_.find(n);
    if (it != rw_.end() && it->second.aberta)
        Terminar(it->second, false);
}

bool TnSQLConnection::InTransaction(int n) const {
    auto it = rw_.find(n);
    return it != rw_.end() && it->second.aberta;
}

void TnSQLConnection::StartTransactionRO(int n) {
    TTransacao& t = ro_[n];
    if (t.aberta) {
        ++t.profundidade;
        return;
    }
    if (LeituraCompartilhaPrincipal() || leitura_.ativa) {
        if (!leitura_.pontos.empty()) {
            RestaurarLeitura();
            // PostgreSQL: the unit of work gets a savepoint, so a failed read inside it is undone with it instead
            // of aborting the snapshot's transaction for every unit after it.
            t.ponto = "KDOXRO" + std::to_string(++leitura_.proximoPonto);
            leitura_.fisica->ExecutarDireto("SAVEPOINT " + t.ponto);
            leitura_.pontos.push_back(t.ponto);
        }
        t.naLeitura = leitura_.ativa;
        t.aberta = true;
        t.profundidade = 1;
        return;
    }
    if (!t.propria)
        t.propria = NovaFisica(TModoFisica::Leitura);
    t.propria->Iniciar(true);
    t.aberta = true;
    t.profundidade = 1;
}

void TnSQLConnection::TerminarRO(TTransacao& t, bool commit) {
    if (t.naLeitura || !t.propria) { // the snapshot's or the main connection's: nothing of its own to end
        t.aberta = false;
        t.naLeitura = false;
        t.profundidade = 0;
        std::string ponto = std::move(t.ponto);
        t.ponto.clear();
        // Savepoints are a stack: ending one ends those created after it, which are then no longer there to end.
        auto it = std::find(leitura_.pontos.begin(), leitura_.pontos.end(), ponto);
        if (ponto.empty() || it == leitura_.pontos.end())
            return;
        leitura_.pontos.erase(it, leitura_.pontos.end());
        if (commit) {
            try {
                leitura_.fisica->ExecutarDireto("RELEASE SAVEPOINT " + ponto);
                return;
            } catch (const EDatabaseError&) {
                // a failed read left the unit aborted: its commit undoes it, as a commit of an aborted transaction
            }
        }
        leitura_.fisica->ExecutarDireto("ROLLBACK TO SAVEPOINT " + ponto);
        leitura_.fisica->ExecutarDireto("RELEASE SAVEPOINT " + ponto);
        return;
    }
    Terminar(t, commit);
}

void TnSQLConnection::CommitRO(int n) {
    auto it = ro_.find(n);
    if (it == ro_.end() || !it->second.aberta || --it->second.profundidade > 0)
        return;
    TerminarRO(it->second, true);
}

void TnSQLConnection::RollBackRO(int n) {
    auto it = ro_.find(n);
    if (it == ro_.end() || !it->second.aberta || --it->second.profundidade > 0)
        return;
    TerminarRO(it->second, false);
}

void TnSQLConnection::IniciarLeituraDaExecucao() {
    if (leitura_.profundidade++ > 0)
        return;
    if (LeituraCompartilhaPrincipal() || !LeituraIsolada())
        return;
    try {
        if (!leitura_.fisica)
            leitura_.fisica = NovaFisica(TModoFisica::Leitura);
        leitura_.fisica->Iniciar(true);
        // Both drivers take the snapshot at the first read of the transaction, not at BEGIN: read now, so that
        // what is committed from here on is not seen.
        if (Dialeto() == TDialeto::PostgreSQL) {
            leitura_.fisica->ExecutarDireto("SELECT 1");
            leitura_.fisica->ExecutarDireto("SAVEPOINT KDOXLEITURA");
            leitura_.pontos = {"KDOXLEITURA"};
        } else {
            leitura_.fisica->ExecutarDireto("SELECT COUNT(*) FROM sqlite_master");
        }
    } catch (...) {
        leitura_.profundidade = 0;
        leitura_.pontos.clear();
        if (leitura_.fisica) {
            try {
                leitura_.fisica->Desfazer();
            } catch (...) {
            }
        }
        throw;
    }
    leitura_.ativa = true;
}

void TnSQLConnection::TerminarLeituraDaExecucao() {
    if (leitura_.profundidade == 0 || --leitura_.profundidade > 0)
        return;
    for (auto& [n, t] : ro_)
        if (t.naLeitura)
            TerminarRO(t, false);
    if (!leitura_.ativa)
        return;
    leitura_.ativa = false;
    leitura_.pontos.clear();
    leitura_.fisica->Desfazer(); // nothing was written: ending the read is all there is to do
}

bool TnSQLConnection::InTransactionRO(int n) const {
    auto it = ro_.find(n);
    return it != ro_.end() && it->second.aberta;
}

void TnSQLConnection::CommitAll() {
    std::exception_ptr primeiro;
    for (auto& [n, t] : rw_)
        if (t.aberta) {
            try {
                Terminar(t, true);
            } catch (...) {
                if (!primeiro)
                    primeiro = std::current_exception();
            }
        }
    for (auto& [n, t] : ro_)
        if (t.aberta) {
            try {
                TerminarRO(t, true);
            } catch (...) {
                if (!primeiro)
                    primeiro = std::current_exception();
            }
        }
    if (primeiro)
        std::rethrow_exception(primeiro);
}

TLeituraDaExecucao::TLeituraDaExecucao(TnSQLConnection* conexao) : conexao_(conexao) {
    if (conexao_)
        conexao_->IniciarLeituraDaExecucao();
}

TLeituraDaExecucao::~TLeituraDaExecucao() {
    if (!conexao_)
        return;
    try {
        conexao_->TerminarLeituraDaExecucao();
    } catch (...) {
        // A failed end of a read loses nothing; the run's own failure, if any, is the one worth reporting.
    }
}

std::unique_ptr<TnSQLConnection> AbrirConexao(const std::string& url, TAbertura abertura) {
    if (url.starts_with("sqlite:"))
        return AbrirSQLite(url.substr(7), abertura == TAbertura::CriarSeFaltar);
    if (url.starts_with("postgresql://") || url.starts_with("postgres://") || url.find('=') != std::string::npos)
        return AbrirPostgreSQL(url);
    throw EDatabaseError("Endereço de banco de dados não reconhecido (use sqlite:CAMINHO ou postgresql://...)");
}

} // namespace ks
