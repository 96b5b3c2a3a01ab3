#pragma once
// Running the EFD process in tests: a Session on a private class registry over a fresh database, the run by class
// name through the shell's ExecutarProcesso (the path the launcher takes), and stand-in block modules that record
// what the process hands them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b9.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bB.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bG.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bK.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisv1.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace kdox::teste {

// ---------------------------------------------------------------------------------------------------------------
// Stand-in block modules

// A stand-in register dataset: its component name, its fields (all strings; the first is REG) and its rows.
struct TCdsFalso {
    std::string nome;
    std::vector<std::string> campos;
    std::vector<std::vector<std::string>> linhas{};
    std::vector<std::vector<std::vector<std::string>>> partes{}; // rows saved as part files, in order
};

// What a stand-in saw when it ran.
struct TVisto {
    std::map<std::string, std::string> painel; // alias -> value, for every item of its panel
    std::string perfil, uf, municPadrao;
    bool pisCofins = false, somenteAberEncer = false;
    bool emTransacaoRO = false;       // Executar ran inside read-only transaction 1
    bool arvoreCompartilhada = false; // its tree is the process's
};

// The record shared by the stand-ins of one test.
struct TRegistroFalsos {
    std::vector<std::string> criados;        // blocks in creation order
    std::vector<std::string> chamadasBloco0; // "0150 CdsC100.COD_PART", "0000", "Executar"...
    std::map<std::string, TVisto> vistos;    // block -> what it saw at Executar
    std::map<std::string, std::shared_ptr<ks::TnClientDataSet>> datasets; // as declared by the stand-ins
    // Copies of the open datasets (visible rows) taken when a stand-in fails on purpose: the modules close their
    // datasets when they are let go.
    std::map<std::string, std::shared_ptr<ks::TnClientDataSet>> copias;
    std::string falharEm; // the block whose Executar raises
    ks::TnMsgTreeListaPtr arvoreProcesso;
};

inline const char* ClasseDoBloco(const std::string& bloco) {
    static const std::map<std::string, const char*> m = {
        {"0", "TkDoxDPGerarSPEDFisV1b0"}, {"B", "TkDoxDPGerarSPEDFisV1bB"}, {"C", "TkDoxDPGerarSPEDFisV1bC"},
        {"D", "TkDoxDPGerarSPEDFisV1bD"}, {"E", "TkDoxDPGerarSPEDFisV1bE"}, {"G", "TkDoxDPGerarSPEDFisV1bG"},
        {"H", "TkDoxDPGerarSPEDFisV1bH"}, {"K", "TkDoxDPGerarSPEDFisV1bK"}, {"1", "TkDoxDPGerarSPEDFisV1b1"},
        {"9", "TkDoxDPGerarSPEDFisV1b9"}};
    return m.at(bloco);
}

// A block module that declares the given panel items and datasets, fills the datasets with the given rows (and
// part files), records what it receives and, when asked, fails.
class TBlocoFalso : public TkDoxDPGerarSPEDFisBase {
public:
    TBlocoFalso(ks::Session& s, TRegistroFalsos& reg, std::string bloco, std::vector<std::string> aliases,
                std::vector<TCdsFalso> cds)
        : TkDoxDPGerarSPEDFisBase(s), reg_(reg), bloco_(std::move(bloco)), aliases_(std::move(aliases)),
          cds_(std::move(cds)) {}

protected:
    void DeclararParametrosBloco(ks::TnpqPowerParam& p) override {
        reg_.criados.push_back(bloco_);
        for (const auto& a : aliases_)
            p.Add({.alias = a});
    }
    void AoCriar() override {
        for (const auto& c : cds_) {
            std::vector<TCampoRegistro> campos;
            for (const auto& f : c.campos)
                campos.push_back({f.c_str(), ks::TFieldType::ftString, 60});
            auto ds = DeclararRegistro(c.nome, campos);
            reg_.datasets[c.nome] = ds;
        }
    }

    void ExecutarModulo() override {
        TVisto v;
        for (const auto& item : PowerParam().Itens())
            v.painel[item->Alias()] = item->AsString();
        v.perfil = GetPerfil();
        v.uf = GetUF();
        v.municPadrao = GetMunicPadrao();
        v.pisCofins = GetGeraPISCOFINS();
        v.somenteAberEncer = GetSomenteAberEncer();
        v.emTransacaoRO = GetSession().Conexao().InTransactionRO(1);
        v.arvoreCompartilhada = GetMsgTreeLista() == reg_.arvoreProcesso;
        reg_.vistos[bloco_] = v;
        MsgTree(nullptr, "executou " + bloco_, ks::kMsgAviso);
        if (reg_.falharEm == bloco_) {
            reg_.copias.clear();
            for (const auto& [nome, ds] : reg_.datasets)
                if (ds->Active())
                    reg_.copias[nome] = std::shared_ptr<ks::TnClientDataSet>(ds->CloneDataSet(true));
            throw ks::Exception("falha no bloco " + bloco_);
        }
        Preencher();
    }

    void Preencher() {
        for (const auto& c : cds_) {
            auto& ds = *Registro(c.nome);
            AbrirCds(ds);
            auto gravar = [&](const std::vector<std::vector<std::string>>& linhas) {
                for (const auto& l : linhas) {
                    std::vector<ks::Variant> v(l.begin(), l.end());
                    ds.AppendRecord(v);
                }
            };
            if (!c.partes.empty()) {
                ds.SetPartFolder(GetSession().NovaPastaTemp("partes_" + c.nome));
                int i = 0;
                for (const auto& p : c.partes) {
                    gravar(p);
                    ds.SalvarParte(std::to_string(++i) + "_" + c.nome + ".cds");
                }
            }
            gravar(c.linhas);
        }
    }
    TRegistroFalsos& reg_;
    std::string bloco_;

private:
    std::vector<std::string> aliases_;
    std::vector<TCdsFalso> cds_;
};

// The block 0 stand-in also records the collection calls.
class TBloco0Falso : public TBlocoFalso {
public:
    using TBlocoFalso::TBlocoFalso;
    void ExecutarModulo() override {
        reg_.chamadasBloco0.push_back(std::string("Executar") +
                                      (GetSession().Conexao().InTransactionRO(1) ? " RO" : ""));
        TBlocoFalso::ExecutarModulo();
    }
    void PopularCds0000() override {
        reg_.chamadasBloco0.push_back(std::string("0000") + (GetSession().Conexao().InTransactionRO(1) ? " RO" : ""));
        SetMunicPadrao("3550308");
        Preencher();
    }
    void PopularCds0150(ks::TnClientDataSet& ds, const std::string& campo) override { Chamada("0150", ds, campo); }
    void PopularCds0200(ks::TnClientDataSet& ds, const std::string& campo) override { Chamada("0200", ds, campo); }
    void PopularCds0300(ks::TnClientDataSet& ds, const std::string& campo) override { Chamada("0300", ds, campo); }
    void PopularCds0400(ks::TnClientDataSet& ds) override { Chamada("0400", ds, ""); }
    void PopularCds0460(ks::TnClientDataSet& ds, const std::string& c, const std::string& t) override {
        Chamada("0460", ds, c + "/" + t);
    }
    void PopularCds0500(ks::TnClientDataSet& ds, const std::string& campo) override { Chamada("0500", ds, campo); }
    void PopularCds0200Anterior2024() override { reg_.chamadasBloco0.push_back("0200Anterior2024"); }

private:
    void Chamada(const char* reg, ks::TnClientDataSet& ds, const std::string& campo) {
        std::string s = std::string(reg) + " " + ds.Name() + "." + campo;
        // The rows the call saw (first field after REG), so part-file loading shows.
        std::string valores;
        if (ds.FieldCount() > 1)
            for (ds.First(); !ds.Eof(); ds.Next())
                valores += (valores.empty() ? "" : ",") + ds.Fields(1).AsString();
        reg_.chamadasBloco0.push_back(s + (valores.empty() ? "" : " [" + valores + "]"));
    }
};

// Registers a stand-in for `bloco` in `registry`.
inline void RegistrarFalso(ks::TClassRegistry& registry, TRegistroFalsos& reg, const std::string& bloco,
                           std::vector<std::string> aliases = {}, std::vector<TCdsFalso> cds = {}) {
    ks::TClassInfo info;
    info.nome = ClasseDoBloco(bloco);
    info.criar = [&reg, bloco, aliases, cds](ks::Session& s) -> std::shared_ptr<ks::TnDataModule> {
        if (bloco == "0")
            return std::make_shared<TBloco0Falso>(s, reg, bloco, aliases, cds);
        return std::make_shared<TBlocoFalso>(s, reg, bloco, aliases, cds);
    };
    registry.Registrar(std::move(info));
}

// The panel items each real block module receives from the process.
inline std::vector<std::string> AliasesDoBloco(const std::string& bloco) {
    static const std::map<std::string, std::vector<std::string>> m = {
        {"0", {"pTipoDeclaracao", "pIndPerfil", "pCodigoContador", "pGerarReg0300", "pGerarReg0210", "pGerarReg0221"}},
        {"E", {"pTipoDeclaracao"}},
        {"B", {"pGerarBlocoBCompleto"}},
        {"G", {"pGerarBlocoG"}},
        {"H", {"pGerarBlocoH", "pPeriodoH005"}},
        {"K", {"pGerarBlocoKCompleto"}},
        {"1", {"pCdsSubApuracaoC", "pCdsSubApuracaoD", "pCdsC197"}},
    };
    auto it = m.find(bloco);
    return it == m.end() ? std::vector<std::string>{} : it->second;
}

// ---------------------------------------------------------------------------------------------------------------
// Running the process

// A database test with a Session over it (private registry, private temporary folder, silent progress) and an
// output folder for the files.
// Registers the block modules the plug-in offers the process (0, 9, B, G, H and K), as the plug-in itself does.
inline void RegistrarBlocosEFD(ks::TClassRegistry& registro) {
    kdox::RegistrarkDoxDPGerarSPEDFisV1b0(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1b9(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bB(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bC(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bD(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bE(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bG(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bH(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bK(registro);
    kdox::RegistrarkDoxDPGerarSPEDFisV1b1(registro);
}

class ProcessoEFDTeste : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        ks::teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        sessao_ = std::make_unique<ks::teste::SessaoTeste>();
        saida_ = sessao_->pasta.Path() / "saida";
    }
    void TearDown() override {
        // The process (a module of the Session) goes before its Session.
        if (processo_)
            S().DMs().Liberar(processo_);
        sessao_.reset();
        ks::teste::DbTeste::TearDown();
    }

    ks::Session& S() { return sessao_->S(); }
    ks::TClassRegistry& Registro() { return sessao_->registry; }
    const std::filesystem::path& Saida() const { return saida_; }

    // The panel of a monthly run of company 1 / establishment 1 starting on `inicio`.
    std::map<std::string, std::string> Painel(ks::TDateTime inicio) const {
        return {{"pCodigoEmpresa", "1"},
                {"pCodigoEstab", "1"},
                {"pDataInicial", inicio.ToString()},
                {"pDataFinal", inicio.EndOfMonth().ToString()},
                {"pGerarPISCOFINS", "1"},
                {"pPeriodoH005", inicio.EndOfMonth().ToString()},
                {"pArquivo", saida_.string()}};
    }

    // Creates the process by class name, writes the panel and runs it as the launcher does. The process stays
    // alive (its tree is read afterwards) until the next call.
    kdox::TkDoxDPGerarSPEDFisv1& Rodar(const std::map<std::string, std::string>& painel) {
        if (!S().TemConexao())
            S().SetConexao(ks::AbrirConexao(Url()));
        if (processo_)
            S().DMs().Liberar(processo_);
        if (!Registro().Encontrar(TkDoxDPGerarSPEDFisv1::kNomeClasse))
            RegistrarkDoxDPGerarSPEDFisv1(Registro());
        processo_ = S().DMs().CriarDM("TkDoxDPGerarSPEDFisV1");
        auto& p = dynamic_cast<TkDoxDPGerarSPEDFisv1&>(*processo_);
        falsos_.arvoreProcesso = p.GetMsgTreeLista();
        for (const auto& [alias, valor] : painel)
            p.PowerParam().Param(alias).SetValue(valor);
        ks::ExecutarProcesso(p);
        return p;
    }
    kdox::TkDoxDPGerarSPEDFisv1& Processo() { return dynamic_cast<TkDoxDPGerarSPEDFisv1&>(*processo_); }

    // Top-level texts of the process's tree, with their kinds ("0:texto").
    std::vector<std::string> Raizes() {
        std::vector<std::string> r;
        for (const auto& n : Processo().GetMsgTreeLista()->Raizes())
            r.push_back(std::to_string(n->Tipo()) + ":" + n->Texto());
        return r;
    }

    // The files in the output folder.
    std::vector<std::filesystem::path> Arquivos() const {
        std::vector<std::filesystem::path> r;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(saida_, ec))
            r.push_back(e.path());
        return r;
    }

    // The lines of a written file without their CR LF; fails the test when a line does not end with CR LF.
    static std::vector<std::string> Linhas(const std::filesystem::path& arquivo) {
        std::ifstream in(arquivo, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string texto = ss.str();
        std::vector<std::string> linhas;
        size_t ini = 0;
        while (ini < texto.size()) {
            size_t fim = texto.find('\n', ini);
            if (fim == std::string::npos) {
                ADD_FAILURE() << "última linha sem fim de linha: " << texto.substr(ini);
                linhas.push_back(texto.substr(ini));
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

    // Registers stand-ins for the blocks of `blocos` ("0BGHK9"), with the panel items the process hands each.
    void Falsos(const std::string& blocos, std::map<std::string, std::vector<TCdsFalso>> cds = {}) {
        for (char b : blocos) {
            const std::string bloco(1, b);
            RegistrarFalso(Registro(), falsos_, bloco, AliasesDoBloco(bloco), cds[bloco]);
        }
    }

    std::unique_ptr<ks::teste::SessaoTeste> sessao_;
    std::filesystem::path saida_;
    TRegistroFalsos falsos_;
    std::shared_ptr<ks::TnDataModule> processo_;
};

} // namespace kdox::teste
