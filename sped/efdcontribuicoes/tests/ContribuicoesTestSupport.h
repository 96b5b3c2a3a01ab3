#pragma once
// Running the EFD Contribuições process in tests: a Session on a private class registry over a fresh database, the
// run by class name through the shell's ExecutarProcesso, and a stand-in block module that writes lines and hands
// keys to Bloco 0 as a real block does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "shell/registros/TnControleBloco0.h"
#include "sped/efdcontribuicoes/RegistrarEFDContribuicoes.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarArqSPEDPisCofins.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"
#include "sped/efdcontribuicoes/TnRegistros0400a0600.h"

namespace kdox::teste {

// What the stand-in block writes and feeds: per establishment, one line of its own register and the participants
// it names; `falhar` makes it raise after its first line.
struct TRoteiroBloco {
    std::string letra = "F";
    std::vector<int> participantes{};    // person codes handed to 0150 for every establishment
    std::vector<std::string> itens{};    // product references handed to 0200 for every establishment
    std::vector<ks::Variant> receitas{}; // values handed to 0900 for every establishment
    std::vector<std::pair<std::string, ks::Variant>> chaves{}; // (register, key) handed for every establishment
    bool semCod0450 = false;                                   // 0450 receives "code|text" keys
    bool falhar = false;
    bool semLinhas = false; // walks the establishments but writes nothing
    std::vector<int64_t> estabsVistos{};
};

// A block module of the file that writes "|<L>010|<estab>|" once per establishment of the run and hands the
// establishment to 0140 and its participants to 0150, as the blocks of documents do.
class TBlocoRoteiro : public TkDoxDPGerarSPEDPisCofinsBlocoBase {
public:
    TBlocoRoteiro(ks::Session& s, TRoteiroBloco& r) : TkDoxDPGerarSPEDPisCofinsBlocoBase(s), r_(r) {}
    std::string GetNameBloco() const override { return r_.letra; }
    std::string GetFileNameBloco() const override { return r_.letra + "_TMP"; }
    std::string GetTextoProgressoParcial() const override { return "Bloco " + r_.letra + " - Roteiro"; }

protected:
    void AntesExecutarBloco() override {
        TkDoxDPGerarSPEDPisCofinsBlocoBase::AntesExecutarBloco();
        if (!GeneratorFile().Records().empty())
            return;
        auto rec = ks::TRecord::Padrao(r_.letra + "010");
        rec->CreateFieldToString("COD_EST", 10).CreateFieldToString("Fim", 0);
        rec->OnNeedData = [this](ks::TRecord& r, bool& skip) {
            const ks::TEstabAtivo* e = EstabAtual();
            if (!e || r_.semLinhas) {
                skip = true;
                return;
            }
            r_.estabsVistos.push_back(e->CodigoEstab);
            r.Set("REG", r.Nome());
            r.Set("COD_EST", std::to_string(e->CodigoEstab));
            IncRegistros9(r.Nome());
            ControleBloco0->SetCodigoEstab(e->CodigoEstab);
            ControleBloco0->GetRegistro("0140").AddRegistro(ks::Variant(e->CodigoEstab));
            for (int p : r_.participantes)
                ControleBloco0->GetRegistro("0150").AddRegistro(ks::Variant(static_cast<int64_t>(p)));
            for (const auto& v : r_.receitas)
                ControleBloco0->GetRegistro("0900").AddRegistro(v);
            for (const auto& i : r_.itens)
                ControleBloco0->GetRegistro("0200").AddRegistro(ks::Variant(i));
            if (r_.semCod0450)
                dynamic_cast<TnRegistro0450&>(ControleBloco0->GetRegistro("0450")).GerarBloco0450_SemCod = true;
            for (const auto& [registro, chave] : r_.chaves)
                ControleBloco0->GetRegistro(registro).AddRegistro(chave);
        };
        rec->OnAfterWriteRecord = [this](ks::TRecord&) {
            if (r_.falhar)
                throw ks::Exception("falha de roteiro");
        };
        rec->OnNextRecord = [this](ks::TRecord& r, bool& mais) { ProximoEstab(r, mais); };
        GeneratorFile().AddRecord(std::move(rec));
    }

private:
    TRoteiroBloco& r_;
};

class ContribuicoesTeste : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        ks::teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        sessao_ = std::make_unique<ks::teste::SessaoTeste>();
        saida_ = sessao_->pasta.Path() / "saida";
        RegistrarEFDContribuicoes(Registro());
        fx_ = std::make_unique<TFixtureEFD>(Conn());
        fx_->Esquema();
    }
    void TearDown() override {
        if (processo_)
            S().DMs().Liberar(processo_);
        sessao_.reset();
        fx_.reset();
        ks::teste::DbTeste::TearDown();
    }

    ks::Session& S() { return sessao_->S(); }
    ks::TClassRegistry& Registro() { return sessao_->registry; }
    TFixtureEFD& Fx() { return *fx_; }
    const std::filesystem::path& Saida() const { return saida_; }

    // From now on the runs are made by the job executor (a new Session on the same registry and folders).
    void ModoExecutorJobs() { NovaSessao(true, false); }
    // From now on the runs keep their temporary files (internal use).
    void ModoUsoInterno() { NovaSessao(false, true); }
    void NovaSessao(bool jobs, bool manterTemporarios) {
        if (processo_)
            S().DMs().Liberar(processo_);
        ks::SessionOptions o = S().Options();
        o.jobsMode = jobs;
        o.keepTemp = manterTemporarios;
        sessao_->session = std::make_unique<ks::Session>(o);
        sessao_->session->SetProgresso(ks::TnFraProgresso::CriarSilencioso());
    }

    // Registers the stand-in block under the class name of a block of the file.
    void RegistrarBloco(const std::string& classe, TRoteiroBloco& roteiro) {
        ks::TClassInfo info;
        info.nome = classe;
        info.criar = [&roteiro](ks::Session& s) -> std::shared_ptr<ks::TnDataModule> {
            return std::make_shared<TBlocoRoteiro>(s, roteiro);
        };
        Registro().Registrar(std::move(info));
    }

    // The panel of a monthly run of company 1 starting on `inicio`.
    std::map<std::string, std::string> Painel(ks::TDateTime inicio, const std::string& estab = "1") const {
        return {{"pCodigoEmpresa", "1"},
                {"pCodigoEstab", estab},
                {"pDataInicial", inicio.ToString()},
                {"pDataFinal", inicio.EndOfMonth().ToString()},
                {"pPastaDestino", saida_.string()}};
    }

    // `antes` (may be empty) sets what a caller such as the wizard gives the process besides its panel.
    TkDoxDPGerarArqSPEDPisCofins& Rodar(const std::map<std::string, std::string>& painel,
                                        const std::function<void(TkDoxDPGerarArqSPEDPisCofins&)>& antes = {}) {
        if (!S().TemConexao())
            S().SetConexao(ks::AbrirConexao(Url()));
        if (processo_)
            S().DMs().Liberar(processo_);
        processo_ = S().DMs().CriarDM(TkDoxDPGerarArqSPEDPisCofins::kNomeClasse);
        auto& p = dynamic_cast<TkDoxDPGerarArqSPEDPisCofins&>(*processo_);
        for (const auto& [alias, valor] : painel)
            p.PowerParam().Param(alias).SetValue(valor);
        if (antes)
            antes(p);
        ks::ExecutarProcesso(p);
        return p;
    }
    // For `Rodar`: keeps the panel's "Não" (0) of the cumulative bookkeeping, which the panel's rule turns into "9"
    // for a company without an EFD or presumed-profit option; the runs that check the generator's branches for 0 on
    // the plain test company use it.
    static void ManterEscrituracaoNao(TkDoxDPGerarArqSPEDPisCofins& p) {
        p.PowerParam().Param("pEscritLucroPresumido").Expressoes() = {};
    }
    TkDoxDPGerarArqSPEDPisCofins& Processo() { return dynamic_cast<TkDoxDPGerarArqSPEDPisCofins&>(*processo_); }

    // Every node of the process's tree as "kind:text", depth first.
    std::vector<std::string> Arvore() {
        std::vector<std::string> r;
        std::function<void(const ks::TnMsgTreeNode&, int)> visitar = [&](const ks::TnMsgTreeNode& n, int nivel) {
            r.push_back(std::string(nivel * 2, ' ') + std::to_string(n.Tipo()) + ":" + n.Texto());
            for (const auto& f : n.Filhos())
                visitar(*f, nivel + 1);
        };
        for (const auto& n : Processo().GetMsgTreeLista()->Raizes())
            visitar(*n, 0);
        return r;
    }

    std::vector<std::filesystem::path> Arquivos() const {
        std::vector<std::filesystem::path> r;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(saida_, ec))
            r.push_back(e.path());
        return r;
    }

    // The lines of the written file, without their CR LF (a line without CR LF fails the test).
    std::vector<std::string> LinhasGeradas() {
        const auto arquivo = saida_ / Processo().NomeArquivoDownload;
        std::ifstream in(arquivo, std::ios::binary);
        EXPECT_TRUE(in) << "arquivo não gerado: " << arquivo;
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string texto = ss.str();
        std::vector<std::string> linhas;
        size_t ini = 0;
        while (ini < texto.size()) {
            size_t fim = texto.find('\n', ini);
            if (fim == std::string::npos) {
                ADD_FAILURE() << "última linha sem fim de linha";
                break;
            }
            std::string l = texto.substr(ini, fim - ini);
            if (l.empty() || l.back() != '\r')
                ADD_FAILURE() << "linha sem CR LF: " << l;
            else
                l.pop_back();
            linhas.push_back(l);
            ini = fim + 1;
        }
        return linhas;
    }

private:
    std::unique_ptr<ks::teste::SessaoTeste> sessao_;
    std::unique_ptr<TFixtureEFD> fx_;
    std::filesystem::path saida_;
    ks::TnDataModulePtr processo_;
};

} // namespace kdox::teste
