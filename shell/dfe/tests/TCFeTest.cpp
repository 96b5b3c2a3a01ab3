#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/dfe/TCFe.h"
#include "shell/xml/TnXMLDocument.h"

namespace ks {
namespace {

// A sale of two items (ICMS00 with PIS/COFINS by rate; Simples Nacional with ISSQN and PIS by quantity) followed, in
// the same file, by the cancellation of another coupon; namespaced and indented as some emitters write them.
const char* kArquivo = R"(<?xml version="1.0" encoding="UTF-8"?>
<lote>
  <s:CFe xmlns:s="http://www.fazenda.sp.gov.br/sat">
    <s:infCFe Id="CFe35240311222333000181599000012340012346543215" versao="0.08">
      <s:ide><s:mod>59</s:mod><s:nserieSAT>900001234</s:nserieSAT><s:nCFe>001234</s:nCFe><s:dEmi>20240310</s:dEmi></s:ide>
      <s:emit><s:CNPJ>11222333000181</s:CNPJ><s:xNome>EMPRESA TESTE</s:xNome></s:emit>
      <s:dest><s:CPF>12345678909</s:CPF><s:xNome>JOSE</s:xNome></s:dest>
      <s:det nItem="1">
        <s:prod><s:cProd>P10</s:cProd><s:cEAN>7891234567895</s:cEAN><s:xProd>PARAFUSO 10MM</s:xProd><s:NCM>73181500</s:NCM>
          <s:CFOP>5102</s:CFOP><s:uCom>UN</s:uCom><s:qCom>2.0000</s:qCom><s:vUnCom>50.00</s:vUnCom><s:vProd>100.00</s:vProd>
          <s:vDesc>10.00</s:vDesc><s:vItem>90.00</s:vItem></s:prod>
        <s:imposto>
          <s:ICMS><s:ICMS00><s:Orig>0</s:Orig><s:CST>00</s:CST><s:pICMS>18.00</s:pICMS><s:vICMS>16.20</s:vICMS></s:ICMS00></s:ICMS>
          <s:PIS><s:PISAliq><s:CST>01</s:CST><s:vBC>90.00</s:vBC><s:pPIS>0.0165</s:pPIS><s:vPIS>1.49</s:vPIS></s:PISAliq></s:PIS>
          <s:COFINS><s:COFINSAliq><s:CST>01</s:CST><s:vBC>90.00</s:vBC><s:pCOFINS>0.0760</s:pCOFINS><s:vCOFINS>6.84</s:vCOFINS></s:COFINSAliq></s:COFINS>
        </s:imposto>
      </s:det>
      <s:det nItem="2">
        <s:prod><s:cProd>S1</s:cProd><s:xProd>SERVICO</s:xProd><s:CFOP>5933</s:CFOP><s:uCom>UN</s:uCom><s:qCom>1.500</s:qCom>
          <s:vUnCom>10.000</s:vUnCom><s:vProd>15.00</s:vProd><s:vItem>15.00</s:vItem><s:vRatAcr>1.00</s:vRatAcr></s:prod>
        <s:imposto>
          <s:ICMS><s:ICMSSN102><s:Orig>1</s:Orig><s:CSOSN>102</s:CSOSN></s:ICMSSN102></s:ICMS>
          <s:PIS><s:PISQtde><s:CST>03</s:CST><s:qBCProd>1.5000</s:qBCProd><s:vAliqProd>0.1000</s:vAliqProd><s:vPIS>0.15</s:vPIS></s:PISQtde></s:PIS>
          <s:COFINS><s:COFINSNT><s:CST>04</s:CST></s:COFINSNT></s:COFINS>
          <s:ISSQN><s:vDeducISSQN>0.00</s:vDeducISSQN><s:vBC>15.00</s:vBC><s:vAliq>5.00</s:vAliq><s:vISSQN>0.75</s:vISSQN><s:cNatOp>03</s:cNatOp></s:ISSQN>
        </s:imposto>
      </s:det>
      <s:total><s:ICMSTot><s:vDesc>10.00</s:vDesc><s:vOutro>0.00</s:vOutro></s:ICMSTot><s:vCFe>105.00</s:vCFe>
        <s:DescAcrEntr><s:vAcresSubtot>1.00</s:vAcresSubtot></s:DescAcrEntr></s:total>
      <s:pgto><s:MP><s:cMP>17</s:cMP><s:vMP>105.00</s:vMP></s:MP><s:MP><s:cMP>01</s:cMP></s:MP></s:pgto>
      <s:infAdic><s:infCpl>LINHA 1
LINHA 2</s:infCpl></s:infAdic>
    </s:infCFe>
  </s:CFe>
  <CFeCanc><infCFe Id="CFe35240311222333000181599000012400012346543210" chCanc="CFe35240311222333000181599000012390012346543218">
    <ide><mod>59</mod><nserieSAT>900001234</nserieSAT><nCFe>001240</nCFe><dEmi>20240311</dEmi></ide>
    <emit><CNPJ>11222333000181</CNPJ></emit><dest/><total><vCFe>20.00</vCFe></total>
  </infCFe></CFeCanc>
</lote>)";

TEST(TCFeTest, LeVendaECancelamentoDoMesmoArquivo) {
    const auto docs = LerCFes(kArquivo);
    ASSERT_EQ(docs.size(), 2u);

    const TCFe& v = docs[0];
    EXPECT_FALSE(v.EhCancelamento());
    EXPECT_EQ(v.Chave(), "35240311222333000181599000012340012346543215");
    EXPECT_EQ(v.ide.mod, 59);
    EXPECT_EQ(v.ide.nCFe, 1234);
    EXPECT_EQ(v.ide.nserieSAT, 900001234);
    EXPECT_EQ(v.ide.dEmi, TDateTime::EncodeDate(2024, 3, 10));
    EXPECT_EQ(v.emit.CNPJ, "11222333000181");
    EXPECT_EQ(v.DestDocumento(), "12345678909");
    EXPECT_EQ(v.dest.xNome, "JOSE");
    EXPECT_EQ(v.total.vCFe, Currency::FromInt(105));
    EXPECT_EQ(v.total.vDesc, Currency::FromInt(10));
    EXPECT_EQ(v.total.vAcresSubtot, Currency::FromInt(1));
    EXPECT_EQ(v.cMP, "17"); // the first means of payment
    EXPECT_EQ(v.infCpl, "LINHA 1\nLINHA 2");

    ASSERT_EQ(v.det.size(), 2u);
    const TCFeDet& a = v.det[0];
    EXPECT_EQ(a.nItem, 1);
    EXPECT_EQ(a.cProd, "P10");
    EXPECT_EQ(a.NCM, "73181500");
    EXPECT_EQ(a.qCom.ToDouble(), 2.0);
    EXPECT_EQ(a.vProd, Currency::FromInt(100));
    EXPECT_EQ(a.vItem, Currency::FromInt(90));
    EXPECT_TRUE(a.ICMS.TemOrig);
    EXPECT_EQ(a.ICMS.CST, "00");
    EXPECT_EQ(a.ICMS.CSOSN, "");
    EXPECT_EQ(a.ICMS.pICMS, Currency::FromInt(18));
    EXPECT_EQ(a.ICMS.vICMS, Currency::FromString("16.20"));
    EXPECT_EQ(a.PIS.CST, "01");
    EXPECT_EQ(a.PIS.pAliq, Currency::FromString("0.0165"));
    EXPECT_EQ(a.COFINS.vValor, Currency::FromString("6.84"));
    EXPECT_EQ(a.ISSQN.cNatOp, 0);

    const TCFeDet& b = v.det[1];
    // "1.500" is one and a half, not a thousands-grouped 1500.
    EXPECT_EQ(b.qCom.ToDouble(), 1.5);
    EXPECT_EQ(b.vRatAcr, Currency::FromInt(1));
    EXPECT_EQ(b.ICMS.Orig, 1);
    EXPECT_EQ(b.ICMS.CSOSN, "102");
    EXPECT_EQ(b.ICMS.CST, "");
    EXPECT_EQ(b.PIS.CST, "03");
    EXPECT_EQ(b.PIS.vAliqProd, Currency::FromString("0.1"));
    EXPECT_EQ(b.PIS.qBCProd.ToDouble(), 1.5);
    EXPECT_EQ(b.COFINS.CST, "04");
    EXPECT_EQ(b.ISSQN.cNatOp, 3);
    EXPECT_EQ(b.ISSQN.vISSQN, Currency::FromString("0.75"));

    const TCFe& c = docs[1];
    EXPECT_TRUE(c.EhCancelamento());
    EXPECT_EQ(c.chCanc, "CFe35240311222333000181599000012390012346543218");
    EXPECT_EQ(c.ide.nCFe, 1240);
    EXPECT_EQ(c.cMP, "");
    EXPECT_TRUE(c.det.empty());
}

TEST(TCFeTest, ArquivoRuimNaoEntregaNenhumDocumento) {
    // A well-formed file whose second coupon has a bad date, and a file cut in the middle: neither yields anything.
    const std::string dataRuim = "<l><CFe><infCFe Id=\"CFe1\"><ide><nCFe>1</nCFe><dEmi>20240310</dEmi></ide></infCFe>"
                                 "</CFe><CFe><infCFe Id=\"CFe2\"><ide><nCFe>2</nCFe><dEmi>20241310</dEmi></ide>"
                                 "</infCFe></CFe></l>";
    EXPECT_THROW(LerCFes(dataRuim), EConvertError);
    EXPECT_THROW(LerCFes("<CFe><infCFe Id=\"CFe1\"><ide><nCFe>1</nCFe>"), EXmlMalFormado);
    EXPECT_TRUE(LerCFes("<outro/>").empty());
}

} // namespace
} // namespace ks
