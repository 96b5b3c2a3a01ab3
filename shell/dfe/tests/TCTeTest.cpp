#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/dfe/TCTe.h"

namespace ks {
namespace {

std::string LerFixture(const std::string& nome) {
    std::ifstream f(std::string(KDOX_SOURCE_DIR) + "/shell/dfe/tests/" + nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string SemDeclaracao(const std::string& t) {
    const size_t fim = t.find("?>");
    return fim == std::string::npos ? t : t.substr(fim + 2);
}

TEST(TCTe, LeCTeTomadoComProtocolo) {
    const TCTe c = TCTe::Carregar(LerFixture("cte-tomado.xml"));
    EXPECT_EQ(c.versao, "4.00");
    EXPECT_EQ(c.Chave, "35240322333444000181570010000005551123456780");
    EXPECT_EQ(c.chaveProtocolo, c.Chave);
    EXPECT_EQ(c.cStatProtocolo, 100);
    EXPECT_EQ(c.mod, "57");
    EXPECT_FALSE(c.Simplificado);
    EXPECT_EQ(c.ide.CFOP, "6353");
    EXPECT_EQ(c.ide.nCT, 555);
    EXPECT_EQ(c.ide.serie, "1");
    EXPECT_EQ(c.ide.dhEmi, "2024-03-04T10:00:00-03:00");
    EXPECT_EQ(c.ide.toma3, "3");
    EXPECT_EQ(c.ide.tpServ, "3");
    EXPECT_EQ(c.ide.cMunFim, 3304557);
    EXPECT_EQ(c.ide.UFFim, "RJ");
    EXPECT_EQ(c.emit.xNome, "TRANSP X");
    EXPECT_EQ(c.emit.ender.xLgr, "RUA DAS CARGAS");
    EXPECT_EQ(c.vTPrest.ToString(), Currency::FromString("1000").ToString());
    EXPECT_EQ(c.vRec.ToString(), Currency::FromString("990").ToString());
    ASSERT_EQ(c.Comp.size(), 2u);
    EXPECT_EQ(c.Comp[1].xNome, "PEDÁGIO");
    EXPECT_EQ(GetCSTComValor(c), 0);
    EXPECT_EQ(c.ICMS.Grupo, "ICMS00");
    EXPECT_EQ(c.ICMS.CST, "00");
    EXPECT_EQ(c.ICMS.vICMS.ToString(), Currency::FromString("120").ToString());
    EXPECT_DOUBLE_EQ(c.ICMS.pICMS, 12.0);
    EXPECT_EQ(GetInscrTomador(c), "11222333000181");
    EXPECT_FALSE(c.IBSCBS.Tem);
}

TEST(TCTe, LeCTeEmitidoComNotasEOutraUF) {
    const TCTe c = TCTe::Carregar(LerFixture("cte-emitido.xml"));
    EXPECT_EQ(c.chaveProtocolo, "");
    ASSERT_EQ(c.chavesNFe.size(), 2u);
    EXPECT_EQ(c.chavesNFe[1], "35240311222333000181550010000043221111133332");
    EXPECT_EQ(GetCSTComValor(c), -1);
    EXPECT_EQ(c.ICMS.vBCOutraUF.ToString(), Currency::FromString("500").ToString());
    EXPECT_EQ(c.ICMS.vICMSOutraUF.ToString(), Currency::FromString("60").ToString());
    EXPECT_EQ(c.vTotDFe.ToString(), Currency::FromString("520").ToString());
    // toma3 0 names the sender, whose CNPJ wins over its CPF.
    EXPECT_EQ(GetInscrTomador(c), "33444555000181");
    EXPECT_EQ(c.rem.CPF, "12345678909");
    EXPECT_EQ(c.rem.ender.cPais, 1058);
}

TEST(TCTe, LeCTeOSComTomadorProprio) {
    const TCTe c = TCTe::Carregar(LerFixture("cteos.xml"));
    EXPECT_EQ(c.mod, "67");
    EXPECT_FALSE(c.Simplificado);
    EXPECT_EQ(GetCSTComValor(c), -2);
    EXPECT_EQ(GetInscrTomador(c), "55666777000181");
    EXPECT_EQ(c.toma.ender.xLgr, "RUA T");
}

TEST(TCTe, TomadorPorIndicador) {
    struct Caso {
        const char* ide;
        const char* esperado;
    } casos[] = {
        {"<toma3><toma>0</toma></toma3>", "1"},
        {"<toma3><toma>1</toma></toma3>", "2"},
        {"<toma03><toma>2</toma></toma03>", "3"},
        {"<toma3><toma>3</toma></toma3>", "4"},
        {"<toma3><toma>9</toma></toma3>", ""},
        // toma4 wins whatever toma3 says.
        {"<toma3><toma>0</toma></toma3><toma4><toma>4</toma><CPF>5</CPF></toma4>", "5"},
    };
    for (const Caso& k : casos) {
        const std::string xml = std::string("<CTe><infCte versao=\"2.00\"><ide>") + k.ide +
                                "</ide><rem><CNPJ>1</CNPJ></rem><exped><CPF>2</CPF></exped><receb><CNPJ>3</CNPJ>"
                                "</receb><dest><CNPJ>4</CNPJ></dest></infCte></CTe>";
        EXPECT_EQ(GetInscrTomador(TCTe::Carregar(xml)), k.esperado) << k.ide;
    }
}

TEST(TCTe, CodigoDoGrupoICMS) {
    struct Caso {
        const char* grupo;
        int codigo;
    } casos[] = {{"ICMS00", 0},       {"ICMS20", 20}, {"ICMS45", 45}, {"ICMS60", 60}, {"ICMS90", 90},
                 {"ICMSOutraUF", -1}, {"ICMSSN", -2}, {"CST00", 0},   {"CST80", 80},  {"CST81", 81}};
    for (const Caso& k : casos) {
        const std::string xml = std::string("<CTe><infCte><imp><ICMS><") + k.grupo + "><CST>41</CST></" + k.grupo +
                                "></ICMS></imp></infCte></CTe>";
        const TCTe c = TCTe::Carregar(xml);
        EXPECT_EQ(GetCSTComValor(c), k.codigo) << k.grupo;
        EXPECT_EQ(c.ICMS.Grupo, k.grupo);
    }
    const TCTe semGrupo = TCTe::Carregar("<CTe><infCte><imp/></infCte></CTe>");
    EXPECT_EQ(semGrupo.ICMS.Grupo, "");
    EXPECT_EQ(semGrupo.ICMS.CST, "");
}

TEST(TCTe, SeparaDocumentosEventosEInutilizacoesDeUmArquivo) {
    const std::string inut = "<procInutCTe><inutCTe><infInut><nCTIni>10</nCTIni><nCTFin>12</nCTFin></infInut>"
                             "</inutCTe></procInutCTe>";
    const std::string outroEvento = "<procEventoCTe><eventoCTe><infEvento><chCTe>1</chCTe><tpEvento>110110"
                                    "</tpEvento></infEvento></eventoCTe></procEventoCTe>";
    // Documents glued one after the other, each with its own declaration.
    const std::string arquivo = LerFixture("cte-tomado.xml") + LerFixture("cte-emitido.xml") +
                                LerFixture("cte-cancelamento.xml") + inut + outroEvento + LerFixture("cteos.xml");
    const std::vector<std::string> docs = SepararXML(arquivo);
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(TCTe::Carregar(docs[0]).ide.nCT, 555);
    EXPECT_EQ(TCTe::Carregar(docs[0]).chaveProtocolo, "35240322333444000181570010000005551123456780");
    EXPECT_EQ(TCTe::Carregar(docs[1]).ide.nCT, 777);
    EXPECT_EQ(TCTe::Carregar(docs[2]).mod, "67");

    const std::vector<std::string> canc = SepararXMLCanc(arquivo);
    ASSERT_EQ(canc.size(), 1u); // the event of another kind is not a cancellation
    EXPECT_EQ(ChaveCancelamentoCTe(canc[0]), "35240322333444000181570010000005551123456780");
    EXPECT_EQ(SepararXMLInut(arquivo).size(), 1u);

    // A single document with its declaration.
    EXPECT_EQ(SepararXML(LerFixture("cteos.xml")).size(), 1u);
    EXPECT_TRUE(SepararXML(SemDeclaracao(LerFixture("cte-cancelamento.xml"))).empty());
}

TEST(TCTe, VersaoDoLayout) {
    const std::string v4 = LerFixture("cte-tomado.xml");
    const std::string v2 = "<CTe><infCte versao=\"2.00\"/></CTe>";
    EXPECT_TRUE(EhVersaoCte4_0(v4));
    EXPECT_FALSE(EhVersaoCte3_0(v4));
    EXPECT_TRUE(EhVersaoCte2_0(v2));
    EXPECT_FALSE(EhVersaoCte4_0(v2));
}

TEST(TCTe, TextoInvalidoFalhaSemResultado) {
    EXPECT_THROW(SepararXML(LerFixture("cte-malformado.xml")), EXmlMalFormado);
    EXPECT_THROW(TCTe::Carregar(LerFixture("cte-malformado.xml")), EXmlMalFormado);
    EXPECT_THROW(TCTe::Carregar("<NFe><infNFe/></NFe>"), Exception);
    // A malformed amount fails the document instead of reading as zero.
    EXPECT_THROW(TCTe::Carregar("<CTe><infCte><vPrest><vTPrest>1,00</vTPrest></vPrest></infCte></CTe>"), EConvertError);
}

} // namespace
} // namespace ks
