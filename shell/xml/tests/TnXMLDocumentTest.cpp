#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/xml/TnXMLDocument.h"

namespace ks {
namespace {

TEST(TnXMLDocument, LooksUpByLocalNameIgnoringCaseAndPrefix) {
    const TnXMLDocument doc = TnXMLDocument::CarregarTexto(
        "<ns2:nfeProc xmlns:ns2=\"http://www.portalfiscal.inf.br/nfe\"><ns2:NFe><ns2:infNFe versao=\"4.00\" "
        "Id=\"NFe1\"><ns2:ide><ns2:nNF> 123 </ns2:nNF><ns2:xJust/></ns2:ide></ns2:infNFe></ns2:NFe></ns2:nfeProc>");
    EXPECT_EQ(doc.Raiz().Nome(), "nfeProc");
    const TnXMLNode inf = doc.Buscar("INFNFE");
    ASSERT_TRUE(inf.Existe());
    EXPECT_EQ(inf.Atributo("VERSAO"), "4.00");
    EXPECT_EQ(inf.Int("ide/nnf"), 123);
    EXPECT_EQ(inf.Str("ide/nNF"), "123");
    EXPECT_EQ(doc.Raiz().Caminho("NFe/infNFe/ide/nNF").Texto(), " 123 ");

    // Absent values read "" or 0; presence is a separate test, and an empty element is present.
    EXPECT_TRUE(inf.Tem("ide/xJust"));
    EXPECT_EQ(inf.Str("ide/xJust"), "");
    EXPECT_FALSE(inf.Tem("ide/dhCont"));
    EXPECT_EQ(inf.Str("ide/dhCont"), "");
    EXPECT_EQ(inf.Int("total/ICMSTot/vNF"), 0);
    EXPECT_EQ(inf.Valor("total/ICMSTot/vNF"), Currency());
    EXPECT_TRUE(inf.Data("ide/dhEmi").IsEmpty());
    EXPECT_FALSE(inf.Filho("emit").Filho("enderEmit").Existe());
    EXPECT_EQ(inf.Atributo("nItem"), "");
    EXPECT_FALSE(inf.TemAtributo("nItem"));

    const auto achados = doc.Selecionar("//*[local-name() = 'nNF']");
    ASSERT_EQ(achados.size(), 1u);
    EXPECT_EQ(achados[0].Str(""), "123");
    EXPECT_THROW(doc.Selecionar("//*[local-name( = 'nNF']"), Exception);
}

TEST(TnXMLDocument, ReadsLayoutNumbersAndDatesExactly) {
    const TnXMLDocument doc = TnXMLDocument::CarregarTexto(
        "<r><a>1.234</a><b>150.00</b><c>0.00005</c><d>-2</d><e>2024-03-05T23:30:00-03:00</e><f>2024-03-06</f>"
        "<g>2024-03-05T10:00:00.123Z</g><h>1,50</h><i>12a</i><j>2024-02-30</j></r>");
    const TnXMLNode r = doc.Raiz();
    // The point is always the decimal point of the layouts, never a thousands separator.
    EXPECT_EQ(r.Valor("a").Raw(), 12340);
    EXPECT_EQ(r.Valor("b").Raw(), 1500000);
    EXPECT_EQ(r.Valor("c").Raw(), 0); // half to even at 4 places
    EXPECT_EQ(r.Valor("d").Raw(), -20000);
    EXPECT_DOUBLE_EQ(r.Dbl("a"), 1.234);
    // The zone is dropped: the note belongs to the day its emitter wrote.
    EXPECT_EQ(r.Data("e").ToString(), "05/03/2024 23:30:00");
    EXPECT_EQ(r.Data("f").ToString(), "06/03/2024");
    EXPECT_EQ(r.Data("g").ToString(), "05/03/2024 10:00:00");

    try {
        r.Valor("h");
        FAIL() << "a comma amount must not read as a number";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Valor inválido na tag <h>: '1,50'");
    }
    EXPECT_THROW(r.Int("i"), EConvertError);
    EXPECT_THROW(r.Dbl("i"), EConvertError);
    EXPECT_THROW(r.Data("j"), EConvertError);
    EXPECT_THROW(r.Data("b"), EConvertError);
}

TEST(TnXMLDocument, MalformedTextGivesThePositionOfTheFault) {
    struct Case {
        std::string texto, mensagem;
    };
    const Case cases[] = {
        // Characters, not bytes: the wrong end tag's name is the 12th character although "çã" take four bytes.
        {"<a><b>ção</a>", "XML mal formado: marca de fim não corresponde à de início (posição 12)"},
        {"", "XML mal formado: nenhum elemento no documento (posição 1)"},
        {"apenas texto", "XML mal formado: nenhum elemento no documento (posição 13)"},
        {"<a x=1/>", "XML mal formado: atributo inválido (posição 6)"},
        {"<?xml version=\"1.0\"?>\n<a/> <b/>", "XML mal formado: mais de um elemento raiz (posição 29)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        try {
            TnXMLDocument::CarregarTexto(c.texto);
            FAIL() << "parsed";
        } catch (const EXmlMalFormado& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
    }
}

TEST(TnXMLDocument, DecodesBytesByMarkDeclarationOrWindows1252) {
    struct Case {
        const char* nome;
        std::string bytes;
    };
    static const char utf16[] = "\xFF\xFE<\0r\0>\0<\0x\0>\0A\0\xE7\0\xE3\0o\0 \0\xAC\x20<\0/\0x\0>\0<\0/\0r\0>\0";
    const std::string corpo1252 = "<r><x>A\xE7\xE3o \x80</x></r>";
    const std::string corpoUtf8 = "<r><x>Ação €</x></r>";
    const Case cases[] = {
        {"UTF-8 com BOM", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + corpoUtf8},
        {"UTF-8 com BOM e declaração enganosa",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + corpoUtf8},
        {"UTF-8 declarado", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + corpoUtf8},
        {"Windows-1252 declarado", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + corpo1252},
        {"sem declaração: Windows-1252", corpo1252},
        {"UTF-16 LE com BOM", std::string(utf16, sizeof(utf16) - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        const TnXMLDocument doc = TnXMLDocument::CarregarBytes(c.bytes);
        EXPECT_EQ(doc.Raiz().Str("x"), "Ação €");
    }
    // Text handed in already decoded keeps its characters even with a BOM left in front.
    EXPECT_EQ(TnXMLDocument::CarregarTexto("\xEF\xBB\xBF" + corpoUtf8).Raiz().Str("x"), "Ação €");
}

TEST(TnXMLDocument, NeverExpandsExternalEntities) {
    const TnXMLDocument doc = TnXMLDocument::CarregarTexto(
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">"
        "<!ENTITY rede SYSTEM \"http://127.0.0.1:9/x\">]><r><x>&xxe;</x><y>&rede;</y><z>a &amp; b</z></r>");
    EXPECT_EQ(doc.Raiz().Str("x"), "&xxe;");
    EXPECT_EQ(doc.Raiz().Str("y"), "&rede;");
    EXPECT_EQ(doc.Raiz().Str("z"), "a & b");

    // NFC-e supplements carry their QR code in CDATA, where "&" needs no escape.
    EXPECT_EQ(TnXMLDocument::CarregarTexto("<infNFeSupl><qrCode> <![CDATA[https://x/?p=1&q=2]]> </qrCode></infNFeSupl>")
                  .Raiz()
                  .Str("qrCode"),
              "https://x/?p=1&q=2");
}

} // namespace
} // namespace ks
