// The "|"-delimited line engine: field text, item codes, lines and families of registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/dataset/TnClientDataSet.h"
#include "shell/files/LinhaRegistro.h"
#include "shell/files/TextFileWriter.h"

namespace ks {
namespace {

// ---- Field text ----

TEST(LinhaRegistroCampo, FormatarCampoPorTipoETag) {
    struct Caso {
        const char* nome;
        TFieldType tipo;
        int tag;
        Variant valor;
        std::string esperado;
    };
    const auto dec = [](const char* t) { return Variant(Decimal::FromString(t)); };
    const Caso casos[] = {
        {"texto com barra vertical", TFieldType::ftString, 0, Variant("A|B"), "AB"},
        {"texto aparado", TFieldType::ftString, 0, Variant("  x y  "), "x y"},
        {"controles nas pontas", TFieldType::ftString, 0, Variant("\tX\r\n"), "X"},
        {"quebra de linha no meio", TFieldType::ftString, 0, Variant("CAIXA\r\nGRANDE"), "CAIXAGRANDE"},
        {"LF, tabulação e DEL no meio", TFieldType::ftString, 0,
         Variant("A\nB\tC\x7F"
                 "D"),
         "ABCD"},
        {"NUL e outros C0 no meio", TFieldType::ftString, 0,
         Variant(std::string("X\0Y\x1F"
                             "Z",
                             5)),
         "XYZ"},
        {"controle entre acentos", TFieldType::ftString, 0, Variant("AÇ\rÃO"), "AÇÃO"},
        {"texto mantém traço e barra", TFieldType::ftString, 0, Variant("12-3/4 _=\\"), "12-3/4 _=\\"},
        {"texto acentuado", TFieldType::ftString, 0, Variant("AÇÃO"), "AÇÃO"},
        {"texto nulo", TFieldType::ftString, 0, Variant(), ""},
        {"data", TFieldType::ftDate, 0, Variant(TDateTime::EncodeDate(2024, 3, 1)), "01032024"},
        {"data e hora", TFieldType::ftDateTime, 0, Variant(TDateTime::EncodeDateTime(2024, 12, 9, 13, 5, 0)),
         "09122024"},
        {"data nula", TFieldType::ftDate, 0, Variant(), ""},
        {"decimal zero", TFieldType::ftFMTBcd, 0, dec("0.00"), "0"},
        {"decimal zero tag 99", TFieldType::ftFMTBcd, kTagVazioSeZero, dec("0.00"), ""},
        {"decimal nulo tag 99", TFieldType::ftFMTBcd, kTagVazioSeZero, Variant(), ""},
        {"decimal tag 99", TFieldType::ftFMTBcd, kTagVazioSeZero, dec("5.50"), "5,5"},
        {"decimal negativo", TFieldType::ftFMTBcd, 0, dec("-10.50"), "10,5"},
        {"decimal sem milhar", TFieldType::ftFMTBcd, 0, dec("1234567.08"), "1234567,08"},
        {"decimal pequeno", TFieldType::ftFMTBcd, 0, dec("0.05"), "0,05"},
        {"decimal nulo", TFieldType::ftFMTBcd, 0, Variant(), ""},
        {"inteiro negativo", TFieldType::ftInteger, 0, Variant(-7), "7"},
        {"inteiro zero", TFieldType::ftInteger, 0, Variant(0), "0"},
        {"inteiro zero tag 99", TFieldType::ftInteger, kTagVazioSeZero, Variant(0), ""},
        {"inteiro grande", TFieldType::ftLargeint, 0, Variant(int64_t(9007199254740993)), "9007199254740993"},
        {"real", TFieldType::ftFloat, 0, Variant(-2.25), "2,25"},
        {"real com ruído binário", TFieldType::ftFloat, 0, Variant(0.1 + 0.2), "0,3"},
        {"moeda", TFieldType::ftCurrency, 0, Variant(Currency::FromString("3,10")), "3,1"},
    };
    for (const auto& c : casos) {
        TnClientDataSet ds("CdsX");
        const int precisao = c.tipo == TFieldType::ftFMTBcd ? 15 : 0;
        const int escala = c.tipo == TFieldType::ftFMTBcd ? 2 : 0;
        ds.FieldDefs().Add("V", c.tipo, 0, precisao, escala, c.tag);
        ds.CreateDataSet();
        ds.AppendRecord({c.valor});
        const std::string r = FormatarCampo(ds.FieldByName("V"));
        EXPECT_EQ(r, c.esperado) << c.nome;
        if (c.tipo != TFieldType::ftString) {
            EXPECT_EQ(r.find_first_of(" -/\\_=|"), std::string::npos) << c.nome;
        }
    }
}

TEST(LinhaRegistroCampo, LimparFormatReferenciaProduto) {
    const std::pair<std::string, std::string> casos[] = {
        {"12.345-6/A", "123456A"}, {" A B ", "AB"}, {"SEM", "SEM"}, {"", ""}, {"X_Y=Z", "X_Y=Z"}};
    for (const auto& [de, para] : casos)
        EXPECT_EQ(LimparFormatReferenciaProduto(de), para) << de;
}

// ---- Families ----

// Writes families to a UTF-8 file in a temporary folder and gives the lines back.
class Escritor : public TEscritorRegistros {
public:
    using TEscritorRegistros::TEscritorRegistros;
    std::vector<std::string> Gravar(const std::function<void(Escritor&)>& corpo) {
        std::string modelo = (std::filesystem::temp_directory_path() / "kdox-linhas-XXXXXX").string();
        const std::filesystem::path pasta = mkdtemp(modelo.data());
        {
            TextFileWriter saida(pasta / "f.txt", TextFileFormat::Utf8Lf);
            IniciarGravacao(saida, nullptr, "");
            corpo(*this);
            TerminarGravacao();
            saida.Commit();
        }
        std::vector<std::string> linhas;
        std::ifstream in(pasta / "f.txt");
        for (std::string l; std::getline(in, l);)
            linhas.push_back(l);
        std::filesystem::remove_all(pasta);
        return linhas;
    }
    using TEscritorRegistros::GravarCds;
    using TEscritorRegistros::GravarFamilia;
};

constexpr TCampoRegistro kPai[] = {
    {"REG", TFieldType::ftString, 4},
    {"CHAVE", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"VL", TFieldType::ftFMTBcd, 0, 15, 2, kTagVazioSeZero},
};
constexpr TCampoRegistro kFilho[] = {
    {"REG", TFieldType::ftString, 4},
    {"CHAVE", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"COD_ITEM", TFieldType::ftString, 20},
};

TEST(LinhaRegistroFamilia, FilhosSobOPaiPelaChaveTagsEIndiceDevolvido) {
    auto pai = std::make_shared<TnClientDataSet>("CdsP100");
    auto filho = std::make_shared<TnClientDataSet>("CdsP110");
    DeclararRegistro(*pai, kPai, "CHAVE");
    DeclararRegistro(*filho, kFilho);
    pai->AppendRecord({Variant("P100"), Variant(2), Variant(Decimal::FromString("0"))});
    pai->AppendRecord({Variant("P100"), Variant(1), Variant(Decimal::FromString("7.50"))});
    filho->AppendRecord({Variant("P110"), Variant(1), Variant("B.2")});
    filho->AppendRecord({Variant("P110"), Variant(2), Variant("C-3")});
    filho->AppendRecord({Variant("P110"), Variant(1), Variant("A/1")});
    TConjuntoRegistros conjunto;
    conjunto.Definir("CdsP100", pai);
    conjunto.Definir("CdsP110", filho);

    Escritor e(conjunto);
    e.DefinirCamposReferencia({{"cdsp110", {"COD_ITEM"}}});
    const TNoRegistro familia{.nome = "CdsP100",
                              .filhos = {TNoRegistro{.nome = "CdsP110", .chaves = "CHAVE"},
                                         TNoRegistro{.nome = "CdsAusente", .chaves = "CHAVE"}}};
    const auto linhas = e.Gravar([&](Escritor& w) { w.GravarFamilia(familia); });
    const std::vector<std::string> esperado{"|P100|7,5|", "|P110|B2|", "|P110|A1|", "|P100||", "|P110|C3|"};
    EXPECT_EQ(linhas, esperado);
    EXPECT_EQ(e.LinhasGravadas(), 5);
    // The family indexed the child by its keys for the duration only, and left no master link behind.
    EXPECT_EQ(filho->IndexFieldNames(), "");
    EXPECT_EQ(filho->Master(), nullptr);
    EXPECT_EQ(filho->RecordCount(), 3);
}

TEST(LinhaRegistroFamilia, RegistroAusenteOuFechadoNaoGravaNada) {
    auto fechado = std::make_shared<TnClientDataSet>("CdsP100");
    DeclararRegistro(*fechado, kPai);
    fechado->Close();
    TConjuntoRegistros conjunto;
    conjunto.Definir("CdsP100", fechado);
    Escritor e(conjunto);
    const auto linhas = e.Gravar([](Escritor& w) {
        w.GravarCds("CdsP100");
        w.GravarCds("CdsNenhum");
        w.GravarFamilia(TNoRegistro{.nome = "CdsP100", .filhos = {TNoRegistro{.nome = "CdsP110", .chaves = "CHAVE"}}});
    });
    EXPECT_TRUE(linhas.empty());
}

} // namespace
} // namespace ks
