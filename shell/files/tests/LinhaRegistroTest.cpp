// The "|"-delimited line engine: field text, item codes, lines and families of registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

    // The family as master links show it, every child read through its link: what GravarFamilia must write.
    void GravarPorVinculos(const TNoRegistro& raiz) {
        TRegistroLigado f;
        LigarFamilia(f, raiz);
        if (!f.ds)
            return;
        std::function<void(TRegistroLigado&)> linhas = [&](TRegistroLigado& a) {
            for (a.ds->First(); !a.ds->Eof(); a.ds->Next()) {
                GravarLinha(*a.plano);
                if (a.no->aposLinha)
                    a.no->aposLinha(*a.ds);
                for (auto& filho : a.filhos)
                    if (filho.ds && !filho.ChaveJaGravada(*a.ds))
                        linhas(filho);
                if (a.no->apenasUm)
                    break;
            }
        };
        linhas(f);
    }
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

// Children read in index order along with their parent write what master links write: parents out of key order,
// repeated parent keys, keys without children, one row per parent, one block per key, grandchildren, a child whose
// key field has another type than its parent's, and a callback that loads other rows into a grandchild.
TEST(LinhaRegistroFamilia, FilhosLidosJuntoComOPaiComoPeloVinculo) {
    constexpr TCampoRegistro kPai2[] = {
        {"REG", TFieldType::ftString, 4},
        {"ORDEM", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
        {"CHAVE", TFieldType::ftInteger},
        {"TIPO", TFieldType::ftString, 2},
    };
    constexpr TCampoRegistro kFilho2[] = {
        {"REG", TFieldType::ftString, 4},
        {"CHAVE", TFieldType::ftInteger},
        {"TIPO", TFieldType::ftString, 2},
        {"N", TFieldType::ftInteger},
    };
    constexpr TCampoRegistro kFilhoReal[] = {
        {"REG", TFieldType::ftString, 4},
        {"CHAVE", TFieldType::ftFloat},
        {"N", TFieldType::ftInteger},
    };
    constexpr TCampoRegistro kNeto[] = {
        {"REG", TFieldType::ftString, 4}, {"CHAVE", TFieldType::ftInteger}, {"TIPO", TFieldType::ftString, 2},
        {"N", TFieldType::ftInteger},     {"M", TFieldType::ftInteger},
    };
    auto pai = std::make_shared<TnClientDataSet>("CdsP");
    auto filho = std::make_shared<TnClientDataSet>("CdsF");
    auto real = std::make_shared<TnClientDataSet>("CdsR");
    auto neto = std::make_shared<TnClientDataSet>("CdsN");
    auto carregar = [&](const std::vector<int>& ordem) {
        DeclararRegistro(*pai, kPai2, "ORDEM");
        DeclararRegistro(*filho, kFilho2, "CHAVE;TIPO;N");
        DeclararRegistro(*real, kFilhoReal);
        DeclararRegistro(*neto, kNeto);
        // Parent keys 1..5 in the order given (a key may repeat); children of keys 1, 2, 3 and 5, none of 4.
        const char* tipos[] = {"", "A", "B", "A", "B", "A"};
        for (size_t i = 0; i < ordem.size(); ++i)
            pai->AppendRecord(
                {Variant("P"), Variant(static_cast<int>(i)), Variant(ordem[i]), Variant(tipos[ordem[i]])});
        for (int chave : {5, 1, 3, 2, 1, 3, 5})
            for (int n = 1; n <= 2; ++n) {
                filho->AppendRecord({Variant("F"), Variant(chave), Variant(tipos[chave]), Variant(chave * 10 + n)});
                neto->AppendRecord(
                    {Variant("N"), Variant(chave), Variant(tipos[chave]), Variant(chave * 10 + n), Variant(n)});
            }
        for (int chave : {3, 1, 4})
            real->AppendRecord({Variant("R"), Variant(chave), Variant(chave)});
    };
    TConjuntoRegistros conjunto;
    conjunto.Definir("CdsP", pai);
    conjunto.Definir("CdsF", filho);
    conjunto.Definir("CdsR", real);
    conjunto.Definir("CdsN", neto);

    const TNoRegistro netos{.nome = "CdsN", .chaves = "CHAVE;TIPO;N"};
    struct Caso {
        const char* nome;
        std::vector<int> ordem;
        TNoRegistro familia;
    };
    const Caso casos[] = {
        {"pai em ordem de chave",
         {1, 2, 3, 4, 5},
         {.nome = "CdsP", .filhos = {{.nome = "CdsF", .chaves = "CHAVE;TIPO", .filhos = {netos}}}}},
        {"pai fora de ordem e chave repetida",
         {3, 1, 5, 3, 3, 2, 4, 1},
         {.nome = "CdsP", .filhos = {{.nome = "CdsF", .chaves = "CHAVE;TIPO", .filhos = {netos}}}}},
        {"uma linha por pai",
         {2, 1, 3, 5},
         {.nome = "CdsP", .filhos = {{.nome = "CdsF", .chaves = "CHAVE", .apenasUm = true}}}},
        {"uma vez por chave",
         {1, 1, 3, 2, 3, 5},
         {.nome = "CdsP", .filhos = {{.nome = "CdsF", .chaves = "CHAVE", .umaVezPorChave = true}}}},
        {"chave de outro tipo",
         {1, 3, 4, 2},
         {.nome = "CdsP", .filhos = {{.nome = "CdsR", .chaves = "CHAVE"}, {.nome = "CdsF", .chaves = "CHAVE"}}}},
        {"chamada que troca as linhas do neto",
         {1, 2, 3, 5},
         {.nome = "CdsP",
          .filhos = {{.nome = "CdsF", .chaves = "CHAVE;TIPO", .filhos = {netos}}},
          .aposLinha =
              [&](TnClientDataSet& p) {
                  // Only the grandchildren of this parent's key stay: a part of their own, as a paged file has.
                  const int chave = static_cast<int>(p.FieldByName("CHAVE").AsInteger());
                  neto->EmptyDataSet();
                  for (int n = 1; n <= 2; ++n)
                      neto->AppendRecord({Variant("N"), Variant(chave), Variant(p.FieldByName("TIPO").AsString()),
                                          Variant(chave * 10 + n), Variant(n)});
              }}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        carregar(c.ordem);
        Escritor e(conjunto);
        const auto esperado = e.Gravar([&](Escritor& w) { w.GravarPorVinculos(c.familia); });
        carregar(c.ordem);
        const auto linhas = e.Gravar([&](Escritor& w) { w.GravarFamilia(c.familia); });
        EXPECT_GT(esperado.size(), c.ordem.size());
        EXPECT_EQ(linhas, esperado);
        EXPECT_EQ(filho->Master(), nullptr);
        EXPECT_EQ(neto->Master(), nullptr);
    }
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
