// Pruning of the block 0 rows no register refers to (0450, 0460, 0205), and of the C171 to C178 item complements
// whose document has no item.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/tests/Bloco0TestSupport.h"
#include "shell/core/Errors.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace {

using namespace kdox;
using namespace kdox::teste;
using ks::TFieldType;
using ks::Variant;

// A referring dataset: its name, the codes of its rows, and how they are held.
struct TReferencia {
    std::string nome;
    std::vector<std::vector<std::string>> partes; // one list of codes per part file; one list only: no part file
    bool paginado = false;
    bool aberto = true;
};

std::vector<std::string> Codigos(ks::TnClientDataSet& ds, const std::string& campo) {
    std::vector<std::string> r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back(ds.FieldByName(campo).AsString());
    return r;
}

// A dataset of one text field `campo`, in the order the rows were added (no index).
std::shared_ptr<ks::TnClientDataSet> Dataset(const std::string& nome, const std::string& campo,
                                             const std::vector<std::string>& codigos) {
    std::vector<std::vector<Variant>> linhas;
    for (const auto& c : codigos)
        linhas.push_back({c});
    return DatasetBloco(nome, {{campo}}, linhas);
}

TEST(Bloco0Poda, RegistrosSemReferenciaSaem) {
    ks::teste::PastaTemp pasta;
    struct Caso {
        const char* nome;
        const char* mestre;
        const char* campo;
        std::vector<std::string> codigos;
        std::vector<TReferencia> referencias;
        ks::TDateTime inicio;
        std::vector<std::string> restam;
    };
    const Caso casos[] = {
        {"0450 citado por C110 e D100",
         "Cds0450",
         "COD_INF",
         {"1", "2", "3"},
         {{"CdsC110", {{"1", "1"}}}, {"CdsD100", {{"3"}}}},
         Data(1, 3, 2024),
         {"1", "3"}},
        {"0450 sem nenhum registro que cite", "Cds0450", "COD_INF", {"1", "2"}, {}, Data(1, 3, 2024), {}},
        {"0450 citado so em partes",
         "Cds0450",
         "COD_INF",
         {"1", "4", "5"},
         {{"CdsC110", {{"1"}, {"4"}}, true}},
         Data(1, 3, 2024),
         {"1", "4"}},
        {"0460 citado pelo C190 em 2010",
         "Cds0460",
         "COD_OBS",
         {"X", "Y"},
         {{"CdsC190", {{"X"}}}},
         Data(1, 1, 2010),
         {"X"}},
        {"0460 citado pelo C190 em 2009",
         "Cds0460",
         "COD_OBS",
         {"X", "Y"},
         {{"CdsC190", {{"X"}}}},
         Data(31, 12, 2009),
         {}},
        {"0460 de registro fechado",
         "Cds0460",
         "COD_OBS",
         {"X", "Y", "Z"},
         {{"CdsC195", {{"X"}}, false, false}, {"CdsB460", {{"Y"}}}, {"CdsD760", {{"Z"}}}},
         Data(1, 3, 2024),
         {"Y", "Z"}},
        {"0450 todo citado pelo primeiro",
         "Cds0450",
         "COD_INF",
         {"7", "8", "7"},
         {{"CdsC110", {{"8", "7", "9"}}}, {"CdsC500", {{"1"}, {"8"}}, true}},
         Data(1, 3, 2024),
         {"7", "8", "7"}},
        {"0205 de item sem 0200",
         "Cds0205",
         "COD_ITEM",
         {"P10", "P20", "P20"},
         {{"Cds0200", {{"P20", "P30"}}}},
         Data(1, 3, 2024),
         {"P20", "P20"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TDatasetsEFD datasets;
        auto mestre = Dataset(c.mestre, c.campo, c.codigos);
        datasets.Definir(c.mestre, mestre);
        int n = 0;
        for (const auto& r : c.referencias) {
            auto ds = Dataset(r.nome, c.campo, r.paginado ? std::vector<std::string>{} : r.partes.front());
            if (r.paginado) {
                ds->SetPartFolder(pasta.Path());
                for (const auto& parte : r.partes) {
                    for (const auto& codigo : parte)
                        ds->AppendRecord({codigo});
                    ds->SalvarParte(std::to_string(++n) + "_" + r.nome + ".cds");
                }
            }
            if (!r.aberto)
                ds->Close();
            datasets.Definir(r.nome, ds);
        }
        if (std::string(c.mestre) == "Cds0450")
            LimparCds0450(datasets);
        else if (std::string(c.mestre) == "Cds0460")
            LimparCds0460(datasets, c.inicio);
        else
            LimparCds0205(datasets);
        EXPECT_EQ(Codigos(*mestre, c.campo), c.restam);
        for (const auto& r : c.referencias) {
            if (r.aberto) {
                EXPECT_EQ(datasets.Obter(r.nome)->IndexFieldNames(), "") << "the index of " << r.nome << " is kept";
            }
        }
    }
}

// A master that was not taken is left alone; a referring dataset without the key field stops the run, even when
// the master has no row left to look for.
TEST(Bloco0Poda, MestreAusenteOuReferenciaSemCampo) {
    TDatasetsEFD datasets;
    EXPECT_NO_THROW(LimparCds0205(datasets));
    datasets.Definir("Cds0450", Dataset("Cds0450", "COD_INF", {"1"}));
    datasets.Definir("CdsC500", Dataset("CdsC500", "OUTRO", {"1"}));
    EXPECT_THROW(LimparCds0450(datasets), ks::EnField);
    datasets.Definir("Cds0450", Dataset("Cds0450", "COD_INF", {}));
    EXPECT_THROW(LimparCds0450(datasets), ks::EnField);
}

// A complement stays only when its document (key and side) has an item in some part file of C170, and is then no
// longer marked for removal; C179 is not pruned.
TEST(Bloco0Poda, ComplementosDeItemSemItemSaem) {
    ks::teste::PastaTemp pasta;
    const std::vector<TCampoTeste> camposC170 = {
        {"CHAVELCTOFIS", TFieldType::ftLargeint}, {"IND_OPER"}, {"NUM_ITEM", TFieldType::ftInteger}};
    const std::vector<TCampoTeste> camposComplemento = {{"CHAVELCTOFIS", TFieldType::ftLargeint},
                                                        {"IND_OPER"},
                                                        {"NUM_ITEM", TFieldType::ftInteger},
                                                        {"Remover", TFieldType::ftBoolean}};
    struct Caso {
        const char* nome;
        std::vector<std::vector<std::vector<Variant>>> partesC170; // one part only: rows without part files
        bool paginado;
    };
    const Caso casos[] = {
        {"itens em duas partes", {{{int64_t(7001), "0", 1}}, {{int64_t(7002), "1", 1}}}, true},
        {"itens sem partes", {{{int64_t(7001), "0", 1}, {int64_t(7002), "1", 2}}}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto c170 =
            DatasetBloco("CdsC170", camposC170, c.paginado ? std::vector<std::vector<Variant>>{} : c.partesC170[0]);
        if (c.paginado) {
            c170->SetPartFolder(pasta.Path());
            int n = 0;
            for (const auto& parte : c.partesC170) {
                for (const auto& linha : parte)
                    c170->AppendRecord(linha);
                c170->SalvarParte(std::to_string(++n) + "_" + std::string(c.nome) + "_CdsC170.cds");
            }
        }
        auto c176 = DatasetBloco("CdsC176", camposComplemento,
                                 {{int64_t(7001), "0", 1, true},
                                  {int64_t(7002), "1", 1, true},
                                  {int64_t(7003), "0", 1, true},
                                  {int64_t(7001), "1", 1, true},
                                  {int64_t(7004), "0", 1, false}});
        auto c171 = DatasetBloco("CdsC171", camposComplemento, {{int64_t(7009), "0", 1, true}});
        auto c179 = DatasetBloco("CdsC179", camposComplemento, {{int64_t(7009), "0", 1, true}});
        TDatasetsEFD datasets;
        datasets.Definir("CdsC170", c170);
        datasets.Definir("CdsC171", c171);
        datasets.Definir("CdsC176", c176);
        datasets.Definir("CdsC179", c179);
        LimparCdsC171aC178(datasets);

        std::vector<std::string> restam;
        for (c176->First(); !c176->Eof(); c176->Next())
            restam.push_back(c176->FieldByName("CHAVELCTOFIS").AsString() + "/" +
                             c176->FieldByName("IND_OPER").AsString() + "/" +
                             (c176->FieldByName("Remover").AsBoolean() ? "remover" : "fica"));
        EXPECT_EQ(restam, (std::vector<std::string>{"7001/0/fica", "7002/1/fica", "7004/0/fica"}));
        EXPECT_EQ(c171->RecordCount(), 0);
        EXPECT_EQ(c179->RecordCount(), 1);
        EXPECT_EQ(c170->IndexFieldNames(), "CHAVELCTOFIS;IND_OPER;NUM_ITEM");
    }
}

} // namespace
