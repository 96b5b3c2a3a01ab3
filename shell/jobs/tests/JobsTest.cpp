#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/jobs/TnDepoisConverter.h"
#include "shell/jobs/TnInserirOuAtualizarJobCadastroPadrao.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"

namespace {

using ks::Session;
using ks::TDateTime;
using ks::Variant;

std::vector<std::vector<Variant>> Linhas(ks::TnSQLConnection& c, const std::string& sql,
                                         const std::vector<Variant>& params = {}) {
    std::vector<std::vector<Variant>> r;
    auto cur = c.Abrir(sql, params);
    while (cur->Proximo()) {
        r.emplace_back();
        for (int i = 0; i < static_cast<int>(cur->Colunas().size()); ++i)
            r.back().push_back(cur->Valor(i));
    }
    return r;
}

// A Session on a fresh database of each driver.
class JobsBase : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        ks::teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        session_ = std::make_unique<Session>();
        session_->SetProgresso(ks::TnFraProgresso::CriarSilencioso());
        session_->SetConexao(ks::AbrirConexao(Url()));
    }
    void TearDown() override {
        session_.reset();
        ks::teste::DbTeste::TearDown();
    }
    ks::TnSQLConnection& SConn() { return session_->Conexao(); }
    int64_t Contar(const std::string& tabela) {
        return Linhas(SConn(), "select count(*) from " + tabela)[0][0].AsInteger();
    }
    std::unique_ptr<Session> session_;
};

class JobsCadastroPadrao : public JobsBase {
protected:
    void SetUp() override {
        JobsBase::SetUp();
        if (IsSkipped())
            return;
        ks::AplicarMigracoes(SConn(), ks::MigracoesDoEsquema());
    }
};

TEST_P(JobsCadastroPadrao, InsertsTheDefaultsActiveWithAStamp) {
    const TDateTime antes = TDateTime::Now().DateOf();
    ks::TnInserirOuAtualizarJobCadastroPadrao::Executar(*session_);

    auto linhas = Linhas(SConn(), "select CODIGOJOB, NOMEJOB, CLASSE, PERIODICIDADE, ATIVO, DATAHORAATUALIZACAO "
                                  "from JOBCADASTRO order by CODIGOJOB");
    const auto& padrao = ks::TnInserirOuAtualizarJobCadastroPadrao::JobsPadrao();
    ASSERT_EQ(linhas.size(), padrao.size());
    bool temEfd = false;
    for (size_t i = 0; i < padrao.size(); ++i) {
        SCOPED_TRACE(padrao[i].classe);
        EXPECT_EQ(linhas[i][0].AsInteger(), padrao[i].codigoJob);
        EXPECT_EQ(linhas[i][1].AsString(), padrao[i].nomeJob);
        EXPECT_EQ(linhas[i][2].AsString(), padrao[i].classe);
        EXPECT_EQ(linhas[i][3].AsString(), padrao[i].periodicidade);
        EXPECT_EQ(linhas[i][4].AsInteger(), 1);
        EXPECT_GE(linhas[i][5].AsDateTime(), antes);
        temEfd |= padrao[i].classe == "TkDoxDPGerarSPEDFisv1" && padrao[i].periodicidade == "MENSAL";
    }
    EXPECT_TRUE(temEfd) << "the EFD ICMS/IPI generation is a monthly default job";
}

TEST_P(JobsCadastroPadrao, AnUpdateRestoresNameAndClassButKeepsTheUsersChoices) {
    ks::TnInserirOuAtualizarJobCadastroPadrao::Executar(*session_);
    const int64_t codigo = ks::TnInserirOuAtualizarJobCadastroPadrao::JobsPadrao().front().codigoJob;
    SConn().Executar("update JOBCADASTRO set NOMEJOB = :pNome, CLASSE = :pClasse, PARAMETROS = :pParam, "
                     "PERIODICIDADE = :pPer, ATIVO = 0, DATAHORAATUALIZACAO = :pData where CODIGOJOB = :pCodigo",
                     {"Renomeado", "TOutra", "pIndPerfil=B", "DIARIA", TDateTime::EncodeDate(2000, 1, 1), codigo});

    ks::TnInserirOuAtualizarJobCadastroPadrao::Executar(*session_);

    const auto& j = ks::TnInserirOuAtualizarJobCadastroPadrao::JobsPadrao().front();
    auto l = Linhas(SConn(),
                    "select NOMEJOB, CLASSE, PARAMETROS, PERIODICIDADE, ATIVO, DATAHORAATUALIZACAO "
                    "from JOBCADASTRO where CODIGOJOB = :pCodigo",
                    {codigo});
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0][0].AsString(), j.nomeJob);
    EXPECT_EQ(l[0][1].AsString(), j.classe);
    EXPECT_EQ(l[0][2].AsString(), "pIndPerfil=B");
    EXPECT_EQ(l[0][3].AsString(), "DIARIA");
    EXPECT_EQ(l[0][4].AsInteger(), 0);
    EXPECT_GT(l[0][5].AsDateTime(), TDateTime::EncodeDate(2000, 1, 2));
    EXPECT_EQ(Contar("JOBCADASTRO"),
              static_cast<int64_t>(ks::TnInserirOuAtualizarJobCadastroPadrao::JobsPadrao().size()));
}

TEST_P(JobsCadastroPadrao, JoinsTheCallersTransaction) {
    SConn().StartTransaction(1);
    ks::TnInserirOuAtualizarJobCadastroPadrao::Executar(*session_);
    EXPECT_TRUE(SConn().InTransaction(1));
    SConn().RollBack(1);
    EXPECT_EQ(Contar("JOBCADASTRO"), 0);
}

TEST_P(JobsCadastroPadrao, AFailureRaisesAndLeavesNoTransactionOpen) {
    SConn().Executar("drop table JOBCADASTRO");
    EXPECT_THROW(ks::TnInserirOuAtualizarJobCadastroPadrao::Executar(*session_), ks::Exception);
    EXPECT_FALSE(SConn().InTransaction(1));
}

INSTANTIATE_TEST_SUITE_P(Drivers, JobsCadastroPadrao, KDOX_DB_DRIVERS);

class JobsDepoisConverter : public JobsBase {};

TEST_P(JobsDepoisConverter, HooksRunInOrderAfterEveryConversionEvenWithNothingPending) {
    std::vector<std::string> chamadas;
    ks::TnDepoisConverter depois;
    depois.Adicionar("primeiro", [&](Session& s) {
        // The structure is already converted when a hook runs.
        chamadas.push_back("primeiro:" +
                           std::to_string(Linhas(s.Conexao(), "select count(*) from OPCAOSISTEMA")[0][0].AsInteger()));
    });
    depois.Adicionar("segundo", [&](Session&) { chamadas.push_back("segundo"); });
    EXPECT_EQ(depois.Nomes(), (std::vector<std::string>{"primeiro", "segundo"}));

    auto aplicadas = ks::ConverterBanco(*session_, ks::MigracoesDoEsquema(), depois);
    EXPECT_EQ(aplicadas.size(), ks::MigracoesDoEsquema().size());
    EXPECT_TRUE(ks::ConverterBanco(*session_, ks::MigracoesDoEsquema(), depois).empty());
    EXPECT_EQ(chamadas, (std::vector<std::string>{"primeiro:1", "segundo", "primeiro:1", "segundo"}));
}

TEST_P(JobsDepoisConverter, AFailedConversionOrHookStopsTheHooksThatFollow) {
    int chamadas = 0;
    ks::TnDepoisConverter depois;
    depois.Adicionar("falha", [&](Session&) {
        ++chamadas;
        throw ks::Exception("falha do gancho");
    });
    depois.Adicionar("depois da falha", [&](Session&) { chamadas += 100; });

    const std::vector<ks::Migracao> quebrada = {{"9999_quebrada", "create table"}};
    EXPECT_THROW(ks::ConverterBanco(*session_, quebrada, depois), ks::Exception);
    EXPECT_EQ(chamadas, 0);

    EXPECT_THROW(ks::ConverterBanco(*session_, ks::MigracoesDoEsquema(), depois), ks::Exception);
    EXPECT_EQ(chamadas, 1);

    EXPECT_THROW(depois.Adicionar("vazio", {}), ks::Exception);
}

TEST_P(JobsDepoisConverter, TheLaunchersHookRegistersTheDefaultJobsOnEveryConversion) {
    ks::TnDepoisConverter depois;
    depois.Adicionar("jobs", [](Session& s) { ks::TnInserirOuAtualizarJobCadastroPadrao::Executar(s); });
    ks::ConverterBanco(*session_, ks::MigracoesDoEsquema(), depois);
    SConn().Executar("update JOBCADASTRO set DATAHORAATUALIZACAO = :pData", {TDateTime::EncodeDate(2000, 1, 1)});

    ks::ConverterBanco(*session_, ks::MigracoesDoEsquema(), depois);
    auto l = Linhas(SConn(), "select DATAHORAATUALIZACAO from JOBCADASTRO");
    EXPECT_EQ(l.size(), ks::TnInserirOuAtualizarJobCadastroPadrao::JobsPadrao().size());
    for (const auto& linha : l)
        EXPECT_GT(linha[0].AsDateTime(), TDateTime::EncodeDate(2000, 1, 2));
}

INSTANTIATE_TEST_SUITE_P(Drivers, JobsDepoisConverter, KDOX_DB_DRIVERS);

} // namespace
