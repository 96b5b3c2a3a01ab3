#include <gtest/gtest.h>

#include "shell/dfe/EventosNFe.h"
#include "shell/dfe/TkDoxUtilImportacaoNFe.h"

namespace ks {
namespace {

const char* const kCancelamento = R"(<?xml version="1.0" encoding="UTF-8"?>
<procEventoNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="1.00">
<evento versao="1.00"><infEvento Id="ID1101113524032233344400015555001000000123112345678001">
<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>22333444000155</CNPJ>
<chNFe>35240322333444000155550010000001231123456780</chNFe><dhEvento>2024-03-07T09:15:00-03:00</dhEvento>
<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>
<detEvento versao="1.00"><descEvento>Cancelamento</descEvento><nProt>135240000012345</nProt>
<xJust>Pedido cancelado pelo cliente antes da entrega</xJust></detEvento></infEvento></evento>
<retEvento versao="1.00"><infEvento><tpAmb>1</tpAmb><verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao>
<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>
<chNFe>35240322333444000155550010000001231123456780</chNFe><tpEvento>110111</tpEvento>
<xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2024-03-07T09:15:30-03:00</dhRegEvento>
<nProt>135240000099999</nProt></infEvento></retEvento></procEventoNFe>)";

TEST(EventosNFe, BindsACancellationWithItsAnswer) {
    const TnXMLDocument doc = TnXMLDocument::CarregarTexto(kCancelamento);
    const auto pe = GetNFeProcEventoNFe(doc);
    ASSERT_TRUE(pe.has_value());
    EXPECT_EQ(pe->versao, "1.00");
    EXPECT_TRUE(pe->evento.Tem);
    EXPECT_EQ(pe->evento.tpEvento, 110111);
    EXPECT_EQ(pe->evento.chNFe, "35240322333444000155550010000001231123456780");
    EXPECT_EQ(pe->evento.CNPJ, "22333444000155");
    EXPECT_EQ(pe->evento.dhEvento.ToString(), "07/03/2024 09:15:00");
    EXPECT_EQ(pe->evento.nSeqEvento, 1);
    EXPECT_EQ(pe->evento.descEvento, "Cancelamento");
    EXPECT_EQ(pe->evento.nProt, "135240000012345");
    EXPECT_EQ(pe->evento.xJust, "Pedido cancelado pelo cliente antes da entrega");
    EXPECT_TRUE(pe->retEvento.Tem);
    EXPECT_EQ(pe->retEvento.cStat, 135);
    EXPECT_EQ(pe->retEvento.xMotivo, "Evento registrado e vinculado a NF-e");
    EXPECT_EQ(pe->retEvento.nProt, "135240000099999");
    EXPECT_EQ(TkDoxUtilImportacaoNFe::PegarCodigoSituacao(kCancelamento), TkDoxUtilImportacaoNFe::SituacaoCancelada);

    // The retEvento below is found as well; the envelope's name decides which binding a caller asks for.
    EXPECT_FALSE(GetNFeProcEvento(doc).has_value());
    EXPECT_FALSE(GetNFeEnvEvento(doc).has_value());
    ASSERT_TRUE(GetNFeRetEvento(doc).has_value());
    EXPECT_EQ(GetNFeRetEvento(doc)->tpEvento, 110111);
}

TEST(EventosNFe, BindsBatchesWrappedEventsAndVoidedRanges) {
    const TnXMLDocument lote = TnXMLDocument::CarregarTexto(
        "<envEvento versao=\"1.00\"><idLote>42</idLote>"
        "<evento><infEvento><chNFe>K1</chNFe><tpEvento>110111</tpEvento></infEvento></evento>"
        "<evento><infEvento><chNFe>K2</chNFe><tpEvento>110110</tpEvento><detEvento><descEvento>Carta de Correcao"
        "</descEvento><xCorrecao>Peso bruto 11 kg</xCorrecao></detEvento></infEvento></evento></envEvento>");
    const auto env = GetNFeEnvEvento(lote);
    ASSERT_TRUE(env.has_value());
    EXPECT_EQ(env->idLote, "42");
    ASSERT_EQ(env->evento.size(), 2u);
    EXPECT_EQ(env->evento[0].chNFe, "K1");
    EXPECT_EQ(env->evento[1].tpEvento, 110110);
    EXPECT_EQ(env->evento[1].descEvento, "Carta de Correcao");
    EXPECT_EQ(env->evento[1].xCorrecao, "Peso bruto 11 kg");

    // The splitter wraps a bare event in "procEvento".
    const auto pe = GetNFeProcEvento(TnXMLDocument::CarregarTexto(
        "<procEvento><evento><infEvento><chNFe>K3</chNFe><tpEvento>110112</tpEvento></infEvento></evento>"
        "</procEvento>"));
    ASSERT_TRUE(pe.has_value());
    EXPECT_EQ(pe->evento.tpEvento, 110112);
    EXPECT_FALSE(pe->retEvento.Tem);

    const TnXMLDocument proc = TnXMLDocument::CarregarTexto(
        "<procInutNFe versao=\"4.00\"><inutNFe versao=\"4.00\"><infInut "
        "Id=\"ID35241122233300018155001000000101000000120\">"
        "<tpAmb>1</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod>"
        "<serie>1</serie><nNFIni>101</nNFIni><nNFFin>120</nNFFin><xJust>Falha no sistema emissor da numeracao</xJust>"
        "</infInut></inutNFe><retInutNFe versao=\"4.00\"><infInut><tpAmb>1</tpAmb><cStat>102</cStat>"
        "<xMotivo>Inutilizacao de numero homologado</xMotivo><dhRecbto>2024-03-20T11:00:00-03:00</dhRecbto>"
        "<nProt>135240000055555</nProt></infInut></retInutNFe></procInutNFe>");
    const auto inut = GetinutNFe(proc, "procInutNFe");
    ASSERT_TRUE(inut.has_value());
    EXPECT_EQ(inut->CNPJ, "11222333000181");
    EXPECT_EQ(inut->mod, 55);
    EXPECT_EQ(inut->serie, 1);
    EXPECT_EQ(inut->nNFIni, 101);
    EXPECT_EQ(inut->nNFFin, 120);
    EXPECT_TRUE(inut->TemRetorno);
    EXPECT_EQ(inut->cStat, 102);
    EXPECT_EQ(inut->nProt, "135240000055555");
    ASSERT_TRUE(GetinutNFe(proc, "inutNFe").has_value());
    EXPECT_EQ(GetinutNFe(proc, "inutNFe")->nNFFin, 120);

    // An answer alone repeats the range, and gives it.
    const auto ret = GetinutNFe(TnXMLDocument::CarregarTexto("<retInutNFe><infInut><cStat>102</cStat><CNPJ>1</CNPJ>"
                                                             "<nNFIni>5</nNFIni><nNFFin>6</nNFFin></infInut>"
                                                             "</retInutNFe>"),
                                "retInutNFe");
    ASSERT_TRUE(ret.has_value());
    EXPECT_EQ(ret->nNFIni, 5);
    EXPECT_EQ(ret->cStat, 102);
    EXPECT_FALSE(GetinutNFe(lote, "inutNFe").has_value());
}

TEST(TkDoxUtilImportacaoNFe, PegarCodigoSituacaoReadsTheAnswersInTheText) {
    struct Case {
        const char* nome;
        std::string xml;
        int situacao;
    };
    const std::string nota = "<nfeProc><NFe><infNFe/></NFe><protNFe><infProt><cStat>";
    const std::string fimNota = "</cStat></infProt></protNFe></nfeProc>";
    const Case cases[] = {
        {"autorizada", nota + "100" + fimNota, 0},
        {"autorizada fora de prazo", nota + "150" + fimNota, 0},
        {"cancelada", nota + "101" + fimNota, 2},
        {"cancelada fora de prazo", nota + "151" + fimNota, 2},
        {"denegada 110", nota + "110" + fimNota, 4},
        {"denegada 302", nota + "302" + fimNota, 4},
        {"denegada 654", nota + "654" + fimNota, 4},
        {"evento registrado", "<retEvento><infEvento><cStat>135</cStat></infEvento></retEvento>", 2},
        {"evento fora de prazo", "<retEvento><infEvento><cStat>155</cStat></infEvento></retEvento>", 2},
        {"evento rejeitado", "<retEvento><infEvento><cStat>573</cStat></infEvento></retEvento>", 6},
        // The note's protocol decides for a text that holds a note and an event answer.
        {"nota e evento", nota + "100" + fimNota + "<retEvento><infEvento><cStat>573</cStat></infEvento></retEvento>",
         0},
        {"evento sem resposta", "<procEvento><evento><infEvento/></evento></procEvento>", 0},
        {"nota sem protocolo", "<NFe><infNFe/></NFe>", 0},
        {"texto qualquer", "não é XML", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TkDoxUtilImportacaoNFe::PegarCodigoSituacao(c.xml), c.situacao);
    }
}

TEST(TkDoxUtilImportacaoNFe, CancellationDateAndExemptOrOtherRest) {
    EXPECT_EQ(
        TkDoxUtilImportacaoNFe::CarregarDataCancelamento("35240322333444000155550010000001231123456780").ToString(),
        "01/03/2024");
    EXPECT_EQ(TkDoxUtilImportacaoNFe::CarregarDataCancelamento("352412").ToString(), "01/12/2024");
    EXPECT_TRUE(TkDoxUtilImportacaoNFe::CarregarDataCancelamento("352413").IsEmpty());
    EXPECT_TRUE(TkDoxUtilImportacaoNFe::CarregarDataCancelamento("3524").IsEmpty());
    EXPECT_TRUE(TkDoxUtilImportacaoNFe::CarregarDataCancelamento("35AB03").IsEmpty());

    EXPECT_DOUBLE_EQ(TkDoxUtilImportacaoNFe::CalcularIsentaOutra(150.0, 100.0), 50.0);
    // Exact to the cent where doubles would leave 0.1 + 0.2 - 0.3 behind.
    EXPECT_EQ(TkDoxUtilImportacaoNFe::CalcularIsentaOutra(0.3, 0.1 + 0.2), 0.0);
    EXPECT_DOUBLE_EQ(TkDoxUtilImportacaoNFe::CalcularIsentaOutra(100.0, 150.0), -50.0);
}

} // namespace
} // namespace ks
