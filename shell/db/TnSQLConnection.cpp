#include "shell/db/TnSQLConnection.h"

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
    for (auto* mapa : {&ro_, &rw_})
        for (auto& [n, t] : *mapa)
            if (t.aberta && (t.propria || mapa == &rw_ || !LeituraCompartilhaPrincipal())) {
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

std::unique_ptr<TCursorSQL> TnSQLConnection::Abrir(const std::string& sql, const std::vector<Variant>& params,
                                                   bool semConversao) {
    const TPreparado& p = Preparar(sql, semConversao);
    ConferirParametros(p.sql, params.size());
    return FisicaPara(p.consulta).Abrir(p.sql, params);
}

int64_t TnSQLConnection::Executar(const std::string& sql, const std::vector<Variant>& params, bool semConversao) {
    const TPreparado& p = Preparar(sql, semConversao);
    ConferirParametros(p.sql, params.size());
    return FisicaPara(p.consulta).Executar(p.sql, params);
}

void TnSQLConnection::ExecuteDirect(const std::string& sql) {
    FisicaPara(EhConsulta(sql)).ExecutarDireto(sql);
}

TConexaoFisica& TnSQLConnection::FisicaDe(TTransacao& t) {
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
    if (LeituraCompartilhaPrincipal()) {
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

void TnSQLConnection::CommitRO(int n) {
    auto it = ro_.find(n);
    if (it == ro_.end() || !it->second.aberta || --it->second.profundidade > 0)
        return;
    if (!it->second.propria) { // shared with the main connection: nothing of its own to end
        it->second.aberta = false;
        return;
    }
    Terminar(it->second, true);
}

void TnSQLConnection::RollBackRO(int n) {
    auto it = ro_.find(n);
    if (it == ro_.end() || !it->second.aberta || --it->second.profundidade > 0)
        return;
    if (!it->second.propria) {
        it->second.aberta = false;
        return;
    }
    Terminar(it->second, false);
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
            if (!t.propria) {
                t.aberta = false;
                t.profundidade = 0;
                continue;
            }
            try {
                Terminar(t, true);
            } catch (...) {
                if (!primeiro)
                    primeiro = std::current_exception();
            }
        }
    if (primeiro)
        std::rethrow_exception(primeiro);
}

std::unique_ptr<TnSQLConnection> AbrirConexao(const std::string& url, TAbertura abertura) {
    if (url.starts_with("sqlite:"))
        return AbrirSQLite(url.substr(7), abertura == TAbertura::CriarSeFaltar);
    if (url.starts_with("postgresql://") || url.starts_with("postgres://") || url.find('=') != std::string::npos)
        return AbrirPostgreSQL(url);
    throw EDatabaseError("Endereço de banco de dados não reconhecido (use sqlite:CAMINHO ou postgresql://...)");
}

} // namespace ks
