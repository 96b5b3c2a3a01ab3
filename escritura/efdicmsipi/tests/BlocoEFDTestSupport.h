#pragma once
// The one set-up of the EFD block tests: a fresh database with the schema and one company (TFixtureEFD), a Session
// on its own registry and connection, a runner that creates a block module by name and runs it as the EFD process
// does, and the lines the writer writes for a module's registers.
//
//   class BlocoH : public BlocoEFDTeste {
//       void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bH(r); }
//   };
//   auto h = Rodar<TkDoxDPGerarSPEDFisV1bH>("TkDoxDPGerarSPEDFisV1bH", Data(1, 3, 2024), {{"pGerarBlocoH", "1"}});
//   auto linhas = LinhasDoModulo(S(), *h, Data(1, 3, 2024), Data(31, 3, 2024));
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TTransacaoEscopo.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/files/TextFileWriter.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace kdox::teste {

using TValoresPainel = std::vector<std::pair<std::string, std::string>>;

// Creates block module `classe` by name on `sessao`, writes the panel values and the profile, and runs it inside
// read-only transaction 1 (rolled back when it fails), as the EFD process does. Raises when the class is not
// registered; the run's failures pass.
template <class M>
std::shared_ptr<M> RodarModulo(ks::Session& sessao, const std::string& classe, const TValoresPainel& valores,
                               const std::string& perfil = "A") {
    auto dm = std::dynamic_pointer_cast<M>(sessao.DMs().CriarDM(classe));
    if (!dm)
        throw ks::Exception("classe não registrada: " + classe);
    for (const auto& [alias, valor] : valores)
        dm->PowerParam().Param(alias).SetValue(valor);
    dm->SetPerfil(perfil);
    ks::TTransacaoLeitura leitura(sessao.Conexao());
    dm->Executar();
    leitura.Confirmar();
    return dm;
}

// The lines the writer writes for `datasets`, decoded from Windows-1252, without their CR LF; fails the test when
// the file does not end with a line end.
inline std::vector<std::string> LinhasGravadas(ks::Session& sessao, const TDatasetsEFD& datasets,
                                               TParametrosGravadorSPEDFis p) {
    TkDoxGravadorSPEDFis gravador(sessao, datasets, std::move(p));
    const auto caminho = sessao.NovaPastaTemp("linhas") / "bloco.txt";
    {
        ks::TextFileWriter saida(caminho);
        gravador.GravarRegistros(saida);
        saida.Commit();
    }
    std::ifstream in(caminho, std::ios::binary);
    const std::string texto =
        ks::Cp1252ToUtf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    std::vector<std::string> linhas;
    size_t ini = 0;
    for (size_t fimLinha; (fimLinha = texto.find("\r\n", ini)) != std::string::npos; ini = fimLinha + 2)
        linhas.push_back(texto.substr(ini, fimLinha - ini));
    EXPECT_EQ(ini, texto.size()) << "every line ends with CR LF";
    return linhas;
}

// The lines of every register of `modulo` (the other blocks absent) for company 1, establishment 1 and the period;
// `ajustar` may change the writer's other parameters (block K's layout, block B complete...).
inline std::vector<std::string> LinhasDoModulo(ks::Session& sessao, TkDoxDPGerarSPEDFisBase& modulo,
                                               ks::TDateTime inicio, ks::TDateTime fim,
                                               const std::function<void(TParametrosGravadorSPEDFis&)>& ajustar = {}) {
    TDatasetsEFD datasets;
    for (const auto& ds : modulo.Registros())
        datasets.Definir(ds->Name(), ds);
    TParametrosGravadorSPEDFis p;
    p.codigoEmpresa = 1;
    p.codigoEstab = 1;
    p.dataInicial = inicio;
    p.dataFinal = fim;
    p.FGerarBlocoBCompleto = true;
    if (ajustar)
        ajustar(p);
    return LinhasGravadas(sessao, datasets, std::move(p));
}

// The lines of `linhas` of register `reg` ("G125").
inline std::vector<std::string> LinhasDe(const std::vector<std::string>& linhas, const std::string& reg) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.compare(0, reg.size() + 2, "|" + reg + "|") == 0)
            r.push_back(l);
    return r;
}

// The base of the block tests, on every driver.
class BlocoEFDTeste : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        fixture_ = std::make_unique<TFixtureEFD>(Conn());
        PrepararDados(*fixture_);
        Registrar(sessao_.registry);
        sessao_.S().SetConexao(ks::AbrirConexao(Url()));
    }
    void TearDown() override {
        sessao_.S().DMs().DestruirTodos();
        DbTeste::TearDown();
    }

    // The database content every test of the suite starts from; here the schema and one company.
    virtual void PrepararDados(TFixtureEFD& f) { f.Esquema().Empresa(); }
    // The classes the suite creates by name.
    virtual void Registrar(ks::TClassRegistry& registry) = 0;

    TFixtureEFD& F() { return *fixture_; }
    ks::Session& S() { return sessao_.S(); }

    // A fresh run of module `classe` for company 1, establishment `estab` and the month starting on `inicio`, with
    // the panel values `valores` besides those (a value given there wins).
    template <class M>
    std::shared_ptr<M> Rodar(const std::string& classe, ks::TDateTime inicio, const TValoresPainel& valores = {},
                             const std::string& perfil = "A", int estab = 1) {
        S().DMs().DestruirDM(classe);
        TValoresPainel painel = {{"pCodigoEmpresa", "1"},
                                 {"pCodigoEstab", std::to_string(estab)},
                                 {"pDataInicial", inicio.ToString()},
                                 {"pDataFinal", inicio.EndOfMonth().ToString()}};
        painel.insert(painel.end(), valores.begin(), valores.end());
        return RodarModulo<M>(S(), classe, painel, perfil);
    }

    ks::teste::SessaoTeste sessao_;
    std::unique_ptr<TFixtureEFD> fixture_;
};

} // namespace kdox::teste
