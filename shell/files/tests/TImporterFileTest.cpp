#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/files/TnRecordMapper.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

class ImporterFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "kdox-importer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(modelo.data()), nullptr);
        dir_ = modelo;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes as they are and points the parser at them.
    void Arquivo(const std::string& bytes) {
        const auto p = dir_ / "ENTRADA.txt";
        std::ofstream(p, std::ios::binary) << bytes;
        arq_.SetCaminho(p);
    }
    // A "|"-delimited layout: the empty edge field, REG, then the given text fields.
    TRecord& Layout(TRecords& col, const std::string& nome, std::vector<std::string> campos = {"V"}) {
        TRecord& r = col.CreateRecord(nome);
        r.CreateFieldToString("INI", 0);
        r.CreateFieldToString("REG", 4);
        for (const auto& c : campos)
            r.CreateFieldToString(c, 10);
        r.SetFieldNamesRecord("REG");
        return r;
    }
    // Every handled line goes to log_ as "<parent>/<name>=<first value>".
    void Registrar(TRecord& r) {
        r.OnImportAfterData = [this](TImporterFile& f, TRecord& rec, bool&) {
            const TRecord* pai = rec.GetParent();
            log_.push_back((pai ? pai->GetName() + "/" : std::string()) + rec.GetName() + "=" +
                           rec.GetFields().GetItem(2).GetAsString() + "@" + std::to_string(f.LinhaAtual()));
        };
    }

    fs::path dir_;
    TImporterFile arq_;
    std::vector<std::string> log_;
};

TEST_F(ImporterFileTest, MatchesEachLineAmongTheChildrenOfTheLastRecordThenItsAncestorsAndSkipsUnknownLines) {
    // Two layouts named X under different parents: the nearest one wins. Z is A's child, reached again after a
    // grandchild; unknown lines (Q, blank) are skipped and do not move the current position.
    TRecords& top = arq_.GetRecords();
    TRecord& a = Layout(top, "A");
    TRecord& b = Layout(top, "B");
    TRecord& ax = Layout(a.GetRecords(), "X");
    TRecord& ay = Layout(ax.GetRecords(), "Y");
    TRecord& az = Layout(a.GetRecords(), "Z");
    TRecord& bx = Layout(b.GetRecords(), "X");
    for (TRecord* r : {&a, &b, &ax, &ay, &az, &bx})
        Registrar(*r);

    struct Caso {
        std::string arquivo;
        std::vector<std::string> esperado;
    } casos[] = {
        {"|A|1|\r\n|X|2|\r\n|Y|3|\r\n|Z|4|\r\n|B|5|\r\n|X|6|\r\n",
         {"A=1@1", "A/X=2@2", "X/Y=3@3", "A/Z=4@4", "B=5@5", "B/X=6@6"}},
        {"|A|1|\n|Q|9|\n\n|X|2|\n|Y|3|\n|Q|9|\n|Y|4|\n", {"A=1@1", "A/X=2@4", "X/Y=3@5", "X/Y=4@7"}},
        // A child line before any parent matches nothing.
        {"|X|1|\n|Y|2|\n|B|3|\n|X|4|\n", {"B=3@3", "B/X=4@4"}},
        // A truncated last line (no line end, no closing delimiter, a field short) is still read.
        {"|A|1|\n|X|22", {"A=1@1", "A/X=22@2"}},
    };
    for (const auto& c : casos) {
        log_.clear();
        Arquivo(c.arquivo);
        arq_.Execute();
        EXPECT_EQ(log_, c.esperado) << c.arquivo;
    }
}

TEST_F(ImporterFileTest, AFailingLineGoesToTheHookWhichDecidesWhetherReadingGoesOn) {
    TRecord& a = Layout(arq_.GetRecords(), "A");
    a.OnImportAfterData = [this](TImporterFile&, TRecord& r, bool&) {
        if (r.FieldByName("V").GetAsString() == "falha")
            throw EnField("V", "valor recusado");
        log_.push_back(r.FieldByName("V").GetAsString());
    };
    Arquivo("|A|1|\n|A|falha|\n|A|3|\n");

    // Hook returns: the next lines are read; the hook saw the handler's own exception while it was current.
    std::vector<std::string> vistos;
    arq_.SetOnErro([&](TImporterFile& f, const std::exception& e) {
        EXPECT_NE(dynamic_cast<const EnField*>(&e), nullptr);
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const EnField& atual) {
            EXPECT_EQ(&atual, &e);
        }
        vistos.push_back(std::string(e.what()) + "@" + std::to_string(f.LinhaAtual()));
    });
    arq_.Execute();
    EXPECT_EQ(log_, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(vistos, (std::vector<std::string>{"valor recusado@2"}));

    // Hook raises: Execute stops at that line and raises what the hook raised.
    log_.clear();
    arq_.SetOnErro(
        [](TImporterFile&, const std::exception& e) { throw Exception(std::string("parado: ") + e.what()); });
    try {
        arq_.Execute();
        FAIL() << "Execute deveria falhar";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "parado: valor recusado");
    }
    EXPECT_EQ(log_, (std::vector<std::string>{"1"}));
    EXPECT_EQ(arq_.LinhaAtual(), 2);

    // No hook: the handler's exception leaves Execute unchanged.
    log_.clear();
    arq_.SetOnErro(nullptr);
    EXPECT_THROW(arq_.Execute(), EnField);
    EXPECT_EQ(log_, (std::vector<std::string>{"1"}));
}

TEST_F(ImporterFileTest, CancelOrAClearedFlagEndsTheReadingBeforeTheNextLineWithoutAnError) {
    TRecord& a = Layout(arq_.GetRecords(), "A");
    for (bool porCancelar : {true, false}) {
        log_.clear();
        a.OnImportAfterData = [&, porCancelar](TImporterFile& f, TRecord& r, bool& continuar) {
            log_.push_back(r.FieldByName("V").GetAsString());
            if (r.FieldByName("V").GetAsString() == "2") {
                if (porCancelar)
                    f.SetCancelar(true);
                else
                    continuar = false;
            }
        };
        arq_.SetCancelar(false);
        Arquivo("|A|1|\n|A|2|\n|A|3|\n");
        EXPECT_NO_THROW(arq_.Execute());
        EXPECT_EQ(log_, (std::vector<std::string>{"1", "2"})) << porCancelar;
        EXPECT_EQ(arq_.LinhaAtual(), 2);
    }
}

TEST_F(ImporterFileTest, ValuesAreConvertedByKindAndABadValueNamesTheFileLineAndField) {
    TRecord& r = arq_.GetRecords().CreateRecord("C100");
    r.CreateFieldToString("INI", 0);
    r.CreateFieldToString("REG", 4);
    r.CreateFieldToDate("DT_DOC", "ddmmyyyy", 8);
    r.CreateFieldToCurrency("VL_DOC", 15, 2);
    r.CreateFieldToNumeric("QTD", 15, 5);
    r.CreateFieldToNumeric("NUM_DOC", 9);
    r.SetFieldNamesRecord("REG");
    std::vector<std::string> lidos;
    r.OnImportAfterData = [&](TImporterFile&, TRecord& rec, bool&) {
        lidos.push_back(rec.FieldByName("DT_DOC").GetAsDateTime().ToString() + ";" +
                        rec.FieldByName("VL_DOC").GetAsCurrency().ToString() + ";" +
                        rec.FieldByName("QTD").GetAsDecimal().ToString() + ";" +
                        std::to_string(rec.FieldByName("NUM_DOC").GetAsInteger()) + ";" +
                        (rec.FieldByName("NUM_DOC").IsNull() ? "nulo" : "valor"));
    };
    std::vector<std::string> erros;
    arq_.SetOnErro([&](TImporterFile&, const std::exception& e) { erros.push_back(e.what()); });

    struct Caso {
        std::string linha;
        std::string lido; // empty: the line fails
        std::string erro;
    } casos[] = {
        {"|C100|31012024|1234,56|2,50000|000123|", "31/01/2024;1234,56;2,5;123;valor", ""},
        {"|C100|01022024|0|0||", "01/02/2024;0;0;0;nulo", ""},
        {"|C100|32012024|1,00|1|1|", "", "Campo DT_DOC: '32012024' não é uma data válida"},
        {"|C100|3101202|1,00|1|1|", "", "Campo DT_DOC: '3101202' não é uma data válida"},
        {"|C100|31012024|1.234,56|1|1|", "", "Campo VL_DOC: '1.234,56' não é um número válido"},
        {"|C100|31012024|1,00|1|12a|", "", "Campo NUM_DOC: '12a' não é um número válido"},
    };
    for (const auto& c : casos) {
        lidos.clear();
        erros.clear();
        Arquivo("|0000|\n" + c.linha + "\n");
        arq_.Execute();
        if (c.erro.empty()) {
            EXPECT_EQ(lidos, std::vector<std::string>{c.lido}) << c.linha;
            EXPECT_TRUE(erros.empty()) << c.linha;
        } else {
            EXPECT_TRUE(lidos.empty()) << c.linha;
            const std::string local = "Arquivo \"" + (dir_ / "ENTRADA.txt").string() + "\", linha 2: ";
            EXPECT_EQ(erros, std::vector<std::string>{local + c.erro}) << c.linha;
        }
    }
}

TEST_F(ImporterFileTest, TextIsDecodedFromWindows1252OrUtf8WithOrWithoutMark) {
    TRecord& a = Layout(arq_.GetRecords(), "A", {"NOME"});
    Registrar(a);
    const std::string nome = "JOÃO ÁGUA çã"; // UTF-8 in the source
    struct Caso {
        std::string bytes;
        TCodificacaoArq lida;
    } casos[] = {
        {"|A|x|\n|A|" + Utf8ToCp1252(nome) + "|\n", TCodificacaoArq::Windows1252},
        {"|A|x|\n|A|" + nome + "|\n", TCodificacaoArq::Utf8},
        {"\xEF\xBB\xBF|A|x|\n|A|" + nome + "|\n", TCodificacaoArq::Utf8},
    };
    for (const auto& c : casos) {
        log_.clear();
        Arquivo(c.bytes);
        arq_.Execute();
        EXPECT_EQ(log_, (std::vector<std::string>{"A=x@1", "A=" + nome + "@2"}));
        EXPECT_EQ(arq_.GetCodificacao(), c.lida);
    }
}

TEST_F(ImporterFileTest, FixedWidthLinesAreCutByWidthAndMatchedByTheIdentifyingFieldAtItsPlace) {
    arq_.SetTipoLayout(TTipoLayout::tpFixed);
    TRecord& r10 = arq_.GetRecords().CreateRecord("10");
    r10.CreateFieldToString("TIPO", 2);
    r10.CreateFieldToString("NOME", 6);
    r10.CreateFieldToCurrency("VALOR", 8, 2, '\0');
    r10.SetFieldNamesRecord("TIPO");
    TRecord& r20 = arq_.GetRecords().CreateRecord("20");
    r20.CreateFieldToString("TIPO", 2);
    r20.CreateFieldToDate("DATA", "yyyymmdd", 8);
    r20.SetFieldNamesRecord("TIPO");
    std::vector<std::string> lidos;
    r10.OnImportAfterData = [&](TImporterFile&, TRecord& r, bool&) {
        lidos.push_back(r.FieldByName("NOME").GetAsString() + "|" + r.FieldByName("VALOR").GetAsCurrency().ToString());
    };
    r20.OnImportAfterData = [&](TImporterFile&, TRecord& r, bool&) {
        lidos.push_back(r.FieldByName("DATA").GetAsDateTime().ToString());
    };
    Arquivo("10JOSÉ  00012345\r\n2020240229\r\n99nada\r\n10ANA   000000");
    arq_.Execute();
    EXPECT_EQ(lidos, (std::vector<std::string>{"JOSÉ|123,45", "29/02/2024", "ANA|0"}));
}

struct TDestino : IPropriedadesMapeaveis {
    std::map<std::string, Variant> valores;
    int IndicePropriedade(std::string_view nome) const override {
        for (int i = 0; i < 3; ++i)
            if (SameText(nome, Nomes()[i]))
                return i;
        return -1;
    }
    void SetPropriedade(int i, const Variant& v) override { valores[Nomes()[i]] = v; }
    static const std::array<std::string, 3>& Nomes() {
        static const std::array<std::string, 3> n{"pREG", "pVL_DOC", "pDT_DOC"};
        return n;
    }
};

TEST_F(ImporterFileTest, TheMapperCopiesEachLineIntoTheSameNamedPropertiesBeforeTheHandlerRuns) {
    TRecord& r = Layout(arq_.GetRecords(), "C100", {});
    r.CreateFieldToCurrency("VL_DOC", 15);
    r.CreateFieldToDate("DT_DOC");
    r.CreateFieldToString("SEM_DESTINO", 5);
    TDestino obj;
    EXPECT_EQ(TnRecordMapper::MapearFields(r, obj, "p"), 3);
    std::vector<std::string> vistos;
    r.OnImportAfterData = [&](TImporterFile&, TRecord&, bool&) {
        vistos.push_back(obj.valores["pVL_DOC"].AsString() + " " + obj.valores["pDT_DOC"].AsString());
    };
    Arquivo("|C100|10,5|01012024|x|\n|C100||02012024|\n");
    arq_.Execute();
    EXPECT_EQ(vistos, (std::vector<std::string>{"10,5 01/01/2024", " 02/01/2024"}));
    EXPECT_TRUE(obj.valores["pVL_DOC"].IsNull());
}

TEST_F(ImporterFileTest, AMissingFileOrAnIncompleteLayoutIsRefusedByName) {
    Layout(arq_.GetRecords(), "A");
    arq_.SetCaminho(dir_ / "NAOEXISTE.txt");
    try {
        arq_.Execute();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("NAOEXISTE.txt"), std::string::npos);
    }
    TRecord& b = arq_.GetRecords().CreateRecord("B");
    b.CreateFieldToString("REG", 4);
    b.SetFieldNamesRecord("TIPO");
    Arquivo("|A|1|\n");
    EXPECT_THROW(arq_.Execute(), Exception);
}

} // namespace
} // namespace ks
