#pragma once
// Test support of blocks H and K: builders of inventories (LCTOINV, LCTOINVPROPRIEDADE, LCTOINVCST) and of the
// production and stock rows (SPEDFISK200 ... SPEDFISK302), a runner that creates a block module by class name and
// runs it as the EFD process does, and the file lines of its registers as the writer writes them.
//
//   TFixtureHK(f).Inventario({.data = Data(1, 12, 2023), .itens = {{.quantidade = 10, .preco = 2.555}}});
//   auto h = RodarBloco<TkDoxDPGerarSPEDFisV1bH>(sessao, "TkDoxDPGerarSPEDFisV1bH", {{"pGerarBlocoH", "1"}, ...});
//   auto linhas = LinhasDoBloco(sessao, *h, {"CdsH001", ...}, inicio, fim);
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TextFileWriter.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"

namespace kdox::teste {

// One item row of an inventoried product, with its ICMS row when `cst` is given.
struct TItemInventarioHK {
    int seq = 1;
    double quantidade = 1;
    double preco = 1;
    std::optional<double> valorIR{};
    int propriedade = 0; // INDICADORPROPRIEDADE: 0 own goods held by the establishment
    std::optional<int> pessoa{};
    std::optional<int> cst{};
    double base = 0;
    double icms = 0;
};

// One inventory of one product: date (first day of the inventory month), motive and item rows; the average ICMS
// values of motive 6 inventories.
struct TInventarioHK {
    int empresa = 1;
    int estab = 1;
    ks::TDateTime data = Data(1, 12, 2023);
    int motivo = 1;
    int produto = 10;
    std::vector<TItemInventarioHK> itens{TItemInventarioHK{}};
    std::optional<double> medioIcms{}, medioIcmsSt{}, medioBcIcmsSt{}, medioFcp{};
};

class TFixtureHK {
public:
    explicit TFixtureHK(TFixtureEFD& f) : f_(f) {}

    TFixtureHK& Inventario(const TInventarioHK& i) {
        const TColunas chave = {{"CODIGOEMPRESA", i.empresa},
                                {"CODIGOESTAB", i.estab},
                                {"DATAINVENT", i.data},
                                {"MOTIVOINVENTARIO", i.motivo},
                                {"CODIGOPRODUTO", i.produto}};
        auto medio = [](const std::optional<double>& v) { return v ? Num(*v, 6) : ks::Variant(); };
        TColunas cab = chave;
        cab.insert(cab.end(), {{"VALORMEDIOICMS", medio(i.medioIcms)},
                               {"VALORMEDIOICMSST", medio(i.medioIcmsSt)},
                               {"VALORMEDIOBCICMSST", medio(i.medioBcIcmsSt)},
                               {"VALORMEDIOFCP", medio(i.medioFcp)}});
        f_.Linha("LCTOINV", cab);
        for (const auto& it : i.itens) {
            TColunas item = chave;
            item.insert(item.end(), {{"SEQ", it.seq},
                                     {"QUANTIDADE", Num(it.quantidade, 6)},
                                     {"PRECOUNIT", Num(it.preco, 6)},
                                     {"VALORIR", it.valorIR ? Num(*it.valorIR) : ks::Variant()},
                                     {"INDICADORPROPRIEDADE", it.propriedade},
                                     {"CODIGOPESSOAPART", OuNulo(it.pessoa)}});
            f_.Linha("LCTOINVPROPRIEDADE", item);
            if (it.cst) {
                TColunas cst = chave;
                cst.insert(
                    cst.end(),
                    {{"SEQ", it.seq}, {"CST", *it.cst}, {"BASECALCULO", Num(it.base)}, {"VALORIMPOSTO", Num(it.icms)}});
                f_.Linha("LCTOINVCST", cst);
            }
        }
        return *this;
    }

    // A row of a block K table (`tabela` one of SPEDFISK200 ... SPEDFISK302, a literal of the test) for company 1,
    // establishment 1 plus the given columns.
    TFixtureHK& K(const std::string& tabela, TColunas colunas, int empresa = 1, int estab = 1) {
        colunas.insert(colunas.begin(), {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}});
        f_.Linha(tabela, colunas);
        return *this;
    }

private:
    TFixtureEFD& f_;
};

// Creates the block module `classe` by name in `sessao`, writes the panel values, and runs Executar inside the
// read-only transaction 1 of the session's connection (rolled back when it fails), as the EFD process does.
template <class M>
std::shared_ptr<M> RodarBloco(ks::Session& sessao, const std::string& classe,
                              const std::vector<std::pair<std::string, std::string>>& valores) {
    auto dm = std::dynamic_pointer_cast<M>(sessao.DMs().CriarDM(classe));
    if (!dm)
        throw ks::Exception("classe não registrada: " + classe);
    for (const auto& [alias, valor] : valores)
        dm->PowerParam().Param(alias).SetValue(valor);
    auto& conn = sessao.Conexao();
    conn.StartTransactionRO(1);
    try {
        dm->Executar();
    } catch (...) {
        conn.RollBackRO(1);
        throw;
    }
    conn.CommitRO(1);
    return dm;
}

// The lines the writer writes for the module's datasets `nomes` (the other blocks absent), without CR LF.
inline std::vector<std::string> LinhasDoBloco(ks::Session& sessao, TkDoxDPGerarSPEDFisBase& modulo,
                                              const std::vector<std::string>& nomes, ks::TDateTime inicio,
                                              ks::TDateTime fim, int gerarBlocoK = 0) {
    TDatasetsEFD datasets;
    for (const auto& n : nomes)
        datasets.Definir(n, modulo.Registro(n));
    TParametrosGravadorSPEDFis p;
    p.codigoEmpresa = 1;
    p.codigoEstab = 1;
    p.dataInicial = inicio;
    p.dataFinal = fim;
    p.FGerarBlocoK = gerarBlocoK;
    TkDoxGravadorSPEDFis gravador(sessao, datasets, p);
    const auto caminho = sessao.NovaPastaTemp("linhas") / "bloco.txt";
    {
        ks::TextFileWriter saida(caminho);
        gravador.GravarRegistros(saida);
        saida.Commit();
    }
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string texto = ss.str();
    std::vector<std::string> linhas;
    size_t ini = 0;
    for (size_t fimLinha; (fimLinha = texto.find("\r\n", ini)) != std::string::npos; ini = fimLinha + 2)
        linhas.push_back(texto.substr(ini, fimLinha - ini));
    EXPECT_EQ(ini, texto.size()) << "every line ends with CR LF";
    return linhas;
}

} // namespace kdox::teste
