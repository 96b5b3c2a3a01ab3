#pragma once
// A company with one establishment ready for the EFD ICMS/IPI import, and files written by the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "sped/importspedfiscal/kDoxDPImportarArqSPED.h"
#include "spedbase/tests/EsquemaTestSupport.h"

namespace kdox::teste {

// Company 1, establishment 1 (CNPJ 11.222.333/0001-81, São Paulo), its import configuration (person 1, products
// detailed in group 3), the municipality of the participants, the state's registration mask and one CEST code.
class ImportacaoSpedTeste : public EsquemaTeste {
protected:
    static constexpr const char* kCnpj = "11222333000181";

    void Preparar() override {
        auto& c = Conn();
        c.Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'EMPRESA TESTE')");
        c.Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, SIGLAESTADO, CODIGOMUNIC, INSCRFEDERAL, "
                   "CEPENDERESTAB) VALUES (1, 1, 'MATRIZ', 'SP', 100, '11.222.333/0001-81', '01000-000')");
        c.Executar("INSERT INTO CFGIMPSPEDFIS (CODIGOCFGIMPSPEDFIS, DESCRICAO, PESSOASPED, DETALHARPRODUTO, "
                   "CODIGOGRUPOPRODUTO) VALUES (1, 'PADRAO', 1, '1', 3)");
        c.Executar("INSERT INTO CFGESTABFIS (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFGIMPSPEDFIS) VALUES (1, 1, 1)");
        c.Executar("INSERT INTO MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGORAIS, CEPMUNIC) VALUES "
                   "('PR', 200, 'CURITIBA', 4106902, '80000-000')");
        c.Executar(
            "INSERT INTO ESTADO (SIGLAESTADO, NOMEESTADO, MASCINSCRESTAD) VALUES ('PR', 'PARANA', '99999999-99')");
        c.Executar("INSERT INTO CEST (CODIGOCEST, NUMEROCEST) VALUES (77, '12.345.67')");
        pasta_ =
            std::filesystem::temp_directory_path() / ("kdox_sped_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(pasta_);
        std::filesystem::create_directories(pasta_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(pasta_, ec);
        EsquemaTeste::TearDown();
    }

    // Writes the lines (CR LF) to a file of the test's folder and returns its path.
    std::string Arquivo(const std::string& nome, const std::vector<std::string>& linhas) {
        const auto p = pasta_ / nome;
        std::ofstream out(p, std::ios::binary);
        for (const auto& l : linhas)
            out << l << "\r\n";
        return p.string();
    }
    const std::filesystem::path& Pasta() const { return pasta_; }

    // The rows of a query, each as its values' texts joined by "|" (null as "").
    std::vector<std::string> Linhas(const std::string& sql) { return ks::teste::LinhasSQL(Conn(), sql); }

    // The opening line of a file of establishment `cnpj` for March 2024.
    static std::string Linha0000(const std::string& cnpj = kCnpj) {
        return "|0000|017|0|01032024|31032024|EMPRESA TESTE|" + cnpj + "||SP|111111111111|3550308|||A|1|";
    }

private:
    std::filesystem::path pasta_;
};

// The import process run as the launcher runs it: created by name in a Session of its own, its panel written (the
// period of March 2024 for company 1 and establishment 1, plus the test's values), then ExecutarProcesso.
class ProcessoSpedTeste : public ImportacaoSpedTeste {
protected:
    void Preparar() override {
        ImportacaoSpedTeste::Preparar();
        sessao_ = std::make_unique<ks::teste::SessaoTeste>();
        RegistrarkDoxDPImportarArqSPED(sessao_->registry);
    }
    void TearDown() override {
        if (processo_)
            sessao_->S().DMs().Liberar(processo_);
        sessao_.reset();
        ImportacaoSpedTeste::TearDown();
    }
    TkDoxDPImportarArqSPED& Rodar(const std::map<std::string, std::string>& extra) {
        auto& s = sessao_->S();
        if (!s.TemConexao())
            s.SetConexao(ks::AbrirConexao(Url()));
        if (processo_)
            s.DMs().Liberar(processo_);
        processo_ = s.DMs().CriarDM(TkDoxDPImportarArqSPED::kNomeClasse);
        auto& p = Processo();
        std::map<std::string, std::string> painel{{"pCodigoEmpresa", "1"},
                                                  {"pCodigoEstab", "1"},
                                                  {"pDataInicial", "01/03/2024"},
                                                  {"pDataFinal", "31/03/2024"}};
        for (const auto& [a, v] : extra)
            painel[a] = v;
        for (const auto& [alias, valor] : painel)
            p.PowerParam().Param(alias).SetValue(valor);
        ks::ExecutarProcesso(p);
        return p;
    }
    TkDoxDPImportarArqSPED& Processo() { return dynamic_cast<TkDoxDPImportarArqSPED&>(*processo_); }
    // Kind and text ("2:...") of each child of the file's node.
    std::vector<std::string> NoDoArquivo(const std::string& arquivo) {
        std::vector<std::string> r;
        auto& p = Processo();
        std::function<const ks::TnMsgTreeNode*(const ks::TnMsgTreeNode&)> achar =
            [&](const ks::TnMsgTreeNode& n) -> const ks::TnMsgTreeNode* {
            if (n.Texto() == arquivo)
                return &n;
            for (const auto& f : n.Filhos())
                if (auto* a = achar(*f))
                    return a;
            return nullptr;
        };
        for (const auto& raiz : p.GetMsgTreeLista()->Raizes())
            if (auto* n = achar(*raiz)) {
                for (const auto& f : n->Filhos())
                    r.push_back(std::to_string(f->Tipo()) + ":" + f->Texto());
                return r;
            }
        return r;
    }

    std::unique_ptr<ks::teste::SessaoTeste> sessao_;
    std::shared_ptr<ks::TnDataModule> processo_;
};

} // namespace kdox::teste
