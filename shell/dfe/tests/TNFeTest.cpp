#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dfe/TNFe.h"

namespace ks {
namespace {

std::string LerFixture(const std::string& nome) {
    std::ifstream f(std::string(KDOX_SOURCE_DIR) + "/shell/dfe/tests/" + nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string V(Currency c) {
    return c.ToString();
}
std::string V(int64_t i) {
    return std::to_string(i);
}
std::string V(double d) {
    return FloatToStr(d);
}
std::string V(bool b) {
    return b ? "sim" : "não";
}
std::string V(TDateTime d) {
    return d.ToString();
}

struct Esperado {
    const char* campo;
    std::string lido, valor;
};

void Conferir(const std::vector<Esperado>& tabela) {
    for (const auto& e : tabela)
        EXPECT_EQ(e.lido, e.valor) << e.campo;
}

TEST(TNFe, LoadsAProcessedNoteWithItsProtocol) {
    const TNFe n = TNFe::Carregar(TnXMLDocument::CarregarBytes(LerFixture("nfe-x1-procnfe.xml")));
    ASSERT_EQ(n.det.size(), 1u);
    const TNFeDet& d = n.det[0];
    const TNFeImposto& im = d.imposto;
    Conferir({
        {"Id", n.Id, "NFe35240322333444000155550010000001231123456780"},
        {"Chave", n.Chave(), "35240322333444000155550010000001231123456780"},
        {"versao", n.versao, "4.00"},
        {"VersaoLeiaute", V(int64_t{n.VersaoLeiaute()}), "4"},
        {"ide.mod", V(n.ide.mod), "55"},
        {"ide.serie", V(n.ide.serie), "1"},
        {"ide.nNF", V(n.ide.nNF), "123"},
        {"ide.natOp", n.ide.natOp, "VENDA DE MERCADORIA"},
        {"ide.dhEmi", V(n.ide.dhEmi), "05/03/2024 10:00:00"},
        {"ide.dhSaiEnt", V(n.ide.dhSaiEnt.DateOf()), "06/03/2024"},
        {"ide.tpNF", V(n.ide.tpNF), "1"},
        {"ide.finNFe", V(n.ide.finNFe), "1"},
        {"ide.indPres", V(n.ide.indPres), "1"},
        {"ide.TemIndPag", V(n.ide.TemIndPag), "não"},
        {"ide.NFref", V(static_cast<int64_t>(n.ide.NFref.size())), "1"},
        {"ide.NFref.refNFe", n.ide.NFref.at(0).refNFe, "35240222333444000155550010000000991123456780"},
        {"ide.gCompraGov", V(n.ide.gCompraGov.Tem), "não"},
        {"emit.CNPJ", n.emit.CNPJ, "22333444000155"},
        {"emit.xNome", n.emit.xNome, "FORNECEDOR A LTDA"},
        {"emit.xLgr", n.emit.enderEmit.xLgr, "RUA DAS FLORES"},
        {"emit.nro", n.emit.enderEmit.nro, "100"},
        {"emit.xBairro", n.emit.enderEmit.xBairro, "CENTRO"},
        {"emit.cMun", V(n.emit.enderEmit.cMun), "3550308"},
        {"emit.UF", n.emit.enderEmit.UF, "SP"},
        {"emit.IE", n.emit.IE, "111222333444"},
        {"emit.CRT", V(n.emit.CRT), "3"},
        {"dest.CNPJ", n.dest.CNPJ, "11222333000181"},
        {"dest.xCpl", n.dest.enderDest.xCpl, "CONJ 12"},
        {"dest.TemIndIEDest", V(n.dest.TemIndIEDest), "sim"},
        {"dest.indIEDest", V(n.dest.indIEDest), "1"},
        {"dest.IE", n.dest.IE, "110042490114"},
        {"entrega.Tem", V(n.entrega.Tem), "sim"},
        {"entrega.CNPJ", n.entrega.CNPJ, "11222333000262"},
        {"entrega.xLgr", n.entrega.ender.xLgr, "RUA DO DEPOSITO"},
        {"retirada.Tem", V(n.retirada.Tem), "não"},
        {"det.nItem", V(d.nItem), "1"},
        {"prod.cProd", d.prod.cProd, "P10"},
        {"prod.xProd", d.prod.xProd, "PARAFUSO 10MM"},
        {"prod.NCM", d.prod.NCM, "73181500"},
        {"prod.CFOP", d.prod.CFOP, "5102"},
        {"prod.qCom", V(d.prod.qCom), "3"},
        {"prod.vUnCom", V(d.prod.vUnCom), "50"},
        {"prod.vProd", V(d.prod.vProd), "150"},
        {"prod.vDesc", V(d.prod.vDesc), "0"},
        {"prod.rastro.nLote", d.prod.rastro.at(0).nLote, "L-2024-01"},
        {"prod.rastro.dVal", V(d.prod.rastro.at(0).dVal), "10/01/2026"},
        {"prod.med", V(d.prod.med.Tem), "não"},
        {"ICMS.Grupo", im.ICMS.Grupo, "ICMS00"},
        {"ICMS.CST", im.ICMS.CST, "00"},
        {"ICMS.CSOSN", im.ICMS.CSOSN, ""},
        {"ICMS.orig", V(im.ICMS.orig), "0"},
        {"ICMS.vBC", V(im.ICMS.vBC), "150"},
        {"ICMS.pICMS", V(im.ICMS.pICMS), "18"},
        {"ICMS.vICMS", V(im.ICMS.vICMS), "27"},
        {"ICMS.vBCST", V(im.ICMS.vBCST), "0"},
        {"IPI.Tem", V(im.IPI.Tem), "sim"},
        {"IPI.Grupo", im.IPI.Grupo, "IPINT"},
        {"IPI.CST", im.IPI.CST, "53"},
        {"IPI.cEnq", im.IPI.cEnq, "999"},
        {"IPI.vIPI", V(im.IPI.vIPI), "0"},
        {"PIS.CST", im.PIS.CST, "01"},
        {"PIS.vBC", V(im.PIS.vBC), "150"},
        {"PIS.p", V(im.PIS.p), "1,65"},
        {"PIS.v", V(im.PIS.v), "2,48"},
        {"COFINS.CST", im.COFINS.CST, "01"},
        {"COFINS.p", V(im.COFINS.p), "7,6"},
        {"COFINS.v", V(im.COFINS.v), "11,4"},
        {"PISST.Tem", V(im.PISST.Tem), "não"},
        {"II.Tem", V(im.II.Tem), "não"},
        {"ISSQN.Tem", V(im.ISSQN.Tem), "não"},
        {"IBSCBS.Tem", V(im.IBSCBS.Tem), "não"},
        {"vTotTrib", V(im.vTotTrib), "40,5"},
        {"ICMSTot.vBC", V(n.total.ICMSTot.vBC), "150"},
        {"ICMSTot.vICMS", V(n.total.ICMSTot.vICMS), "27"},
        {"ICMSTot.vPIS", V(n.total.ICMSTot.vPIS), "2,48"},
        {"ICMSTot.vNF", V(n.total.ICMSTot.vNF), "150"},
        {"retTrib.Tem", V(n.total.retTrib.Tem), "não"},
        {"transp.modFrete", V(n.transp.modFrete), "9"},
        {"transp.TemModFrete", V(n.transp.TemModFrete), "sim"},
        {"cobr.nFat", n.cobr.nFat, "123"},
        {"cobr.vLiq", V(n.cobr.vLiq), "150"},
        {"cobr.dup", V(static_cast<int64_t>(n.cobr.dup.size())), "1"},
        {"dup.nDup", n.cobr.dup.at(0).nDup, "001"},
        {"dup.dVenc", V(n.cobr.dup.at(0).dVenc), "05/04/2024"},
        {"dup.vDup", V(n.cobr.dup.at(0).vDup), "150"},
        {"TemPag", V(n.TemPag), "sim"},
        {"detPag.indPag", V(n.pag.detPag.at(0).indPag), "1"},
        {"detPag.tPag", n.pag.detPag.at(0).tPag, "15"},
        {"detPag.vPag", V(n.pag.detPag.at(0).vPag), "150"},
        {"infAdFisco", n.infAdic.infAdFisco, "PEDIDO FISCO 7"},
        {"infCpl", n.infAdic.infCpl, "PEDIDO 991 - ENTREGA & MONTAGEM"},
        {"obsCont.xCampo", n.infAdic.obsCont.at(0).xCampo, "PEDIDO"},
        {"obsCont.xTexto", n.infAdic.obsCont.at(0).xTexto, "991"},
        {"procRef.nProc", n.infAdic.procRef.at(0).nProc, "0001234-56.2023"},
        {"procRef.indProc", V(n.infAdic.procRef.at(0).indProc), "1"},
        {"protNFe.Tem", V(n.protNFe.Tem), "sim"},
        {"protNFe.cStat", V(n.protNFe.cStat), "100"},
        {"protNFe.nProt", n.protNFe.nProt, "135240000012345"},
        {"protNFe.chNFe", n.protNFe.chNFe, "35240322333444000155550010000001231123456780"},
        {"protNFe.dhRecbto", V(n.protNFe.dhRecbto), "05/03/2024 10:01:12"},
    });
}

TEST(TNFe, AbsentGroupsReadZeroAndSayTheyAreAbsent) {
    const TNFe n = TNFe::CarregarTexto("<NFe><infNFe Id=\"NFe1234\"><ide><nNF>7</nNF></ide></infNFe></NFe>");
    EXPECT_EQ(n.ide.nNF, 7);
    EXPECT_EQ(n.Chave(), "1234");
    // Without a version the layout is taken as the oldest one the importers know.
    EXPECT_EQ(n.versao, "");
    EXPECT_EQ(n.VersaoLeiaute(), 2);
    EXPECT_EQ(n.ide.mod, 0);
    EXPECT_TRUE(n.ide.dhEmi.IsEmpty());
    EXPECT_TRUE(n.ide.dhSaiEnt.IsEmpty());
    EXPECT_FALSE(n.ide.TemIndPag);
    EXPECT_EQ(n.emit.CNPJ, "");
    EXPECT_FALSE(n.dest.Tem);
    EXPECT_FALSE(n.dest.TemIndIEDest);
    EXPECT_TRUE(n.det.empty());
    EXPECT_EQ(n.total.ICMSTot.vNF, Currency());
    EXPECT_EQ(n.total.ICMSTot.vProd, Currency());
    EXPECT_FALSE(n.total.ISSQNtot.Tem);
    EXPECT_FALSE(n.transp.TemModFrete);
    EXPECT_FALSE(n.cobr.TemFat);
    EXPECT_TRUE(n.cobr.dup.empty());
    EXPECT_FALSE(n.TemPag);
    EXPECT_TRUE(n.pag.detPag.empty());
    EXPECT_FALSE(n.protNFe.Tem);
    EXPECT_EQ(n.protNFe.cStat, 0);

    // An item whose ICMS or IPI group is missing says so, apart from one whose ICMS group is empty.
    const TNFe sem = TNFe::CarregarTexto("<NFe><infNFe versao=\"4.00\"><det nItem=\"1\"><prod><cProd>A</cProd></prod>"
                                         "<imposto/></det><det nItem=\"2\"><imposto><ICMS/></imposto></det>"
                                         "</infNFe></NFe>");
    ASSERT_EQ(sem.det.size(), 2u);
    EXPECT_FALSE(sem.det[0].imposto.ICMS.Tem);
    EXPECT_FALSE(sem.det[0].imposto.IPI.Tem);
    EXPECT_EQ(sem.det[0].imposto.IPI.CST, "");
    EXPECT_FALSE(sem.det[0].imposto.PIS.Tem);
    EXPECT_TRUE(sem.det[1].imposto.ICMS.Tem);
    EXPECT_EQ(sem.det[1].imposto.ICMS.Grupo, "");
    EXPECT_EQ(sem.det[1].imposto.ICMS.CST, "");
}

TEST(TNFe, LoadsATwoItemConsumerNoteUnderSimplesNacional) {
    const TNFe n = TNFe::CarregarTexto(R"(<?xml version="1.0" encoding="UTF-8"?>
<NFe xmlns="http://www.portalfiscal.inf.br/nfe"><infNFe versao="4.00" Id="NFe35240311222333000181650010000007891123456700">
<ide><cUF>35</cUF><mod>65</mod><serie>2</serie><nNF>789</nNF><dhEmi>2024-03-10T18:45:10-03:00</dhEmi><tpNF>1</tpNF>
<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres></ide>
<emit><CNPJ>11222333000181</CNPJ><xNome>LOJA DO ESTABELECIMENTO</xNome><enderEmit><UF>SP</UF></enderEmit><CRT>1</CRT></emit>
<det nItem="1"><prod><cProd>7891</cProd><xProd>CAFÉ TORRADO 500G</xProd><NCM>09012100</NCM><CFOP>5102</CFOP>
<qCom>2.0000</qCom><vUnCom>18.9900000000</vUnCom><vProd>37.98</vProd><vDesc>1.98</vDesc><indTot>1</indTot></prod>
<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>
<PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>
<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det>
<det nItem="2"><prod><cProd>7892</cProd><xProd>REFRIGERANTE 2L</xProd><NCM>22021000</NCM><CFOP>5405</CFOP>
<qCom>1.0000</qCom><vUnCom>9.5</vUnCom><vProd>9.50</vProd><indTot>1</indTot></prod>
<imposto><ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>8.00</vBCSTRet><pST>18.0000</pST>
<vICMSSubstituto>0.72</vICMSSubstituto><vICMSSTRet>0.72</vICMSSTRet></ICMSSN500></ICMS></imposto></det>
<total><ICMSTot><vProd>47.48</vProd><vDesc>1.98</vDesc><vNF>45.50</vNF></ICMSTot></total>
<transp><modFrete>9</modFrete></transp>
<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>4.50</vTroco></pag>
</infNFe></NFe>)");
    EXPECT_EQ(n.ide.mod, 65);
    EXPECT_EQ(n.ide.serie, 2);
    EXPECT_EQ(n.emit.CRT, 1);
    EXPECT_FALSE(n.dest.Tem);
    ASSERT_EQ(n.det.size(), 2u);
    const TNFeICMS& i1 = n.det[0].imposto.ICMS;
    EXPECT_EQ(i1.Grupo, "ICMSSN102");
    EXPECT_EQ(i1.CSOSN, "102");
    EXPECT_EQ(i1.CST, "");
    EXPECT_EQ(n.det[0].prod.xProd, "CAFÉ TORRADO 500G");
    EXPECT_DOUBLE_EQ(n.det[0].prod.vUnCom, 18.99);
    EXPECT_EQ(n.det[0].prod.vDesc.ToString(), "1,98");
    EXPECT_EQ(n.det[0].imposto.PIS.Grupo, "PISOutr");
    EXPECT_EQ(n.det[0].imposto.PIS.CST, "49");
    EXPECT_EQ(n.det[0].imposto.COFINS.Grupo, "COFINSNT");
    EXPECT_EQ(n.det[0].imposto.COFINS.CST, "07");
    EXPECT_EQ(n.det[0].imposto.COFINS.v, Currency());
    const TNFeICMS& i2 = n.det[1].imposto.ICMS;
    EXPECT_EQ(n.det[1].nItem, 2);
    EXPECT_EQ(i2.Grupo, "ICMSSN500");
    EXPECT_EQ(i2.CSOSN, "500");
    EXPECT_EQ(i2.vBCSTRet.ToString(), "8");
    EXPECT_DOUBLE_EQ(i2.pST, 18.0);
    EXPECT_EQ(i2.vICMSSTRet.ToString(), "0,72");
    EXPECT_EQ(i2.vICMSSubstituto.ToString(), "0,72");
    EXPECT_FALSE(n.det[1].imposto.PIS.Tem);
    EXPECT_EQ(n.total.ICMSTot.vNF.ToString(), "45,5");
    ASSERT_EQ(n.pag.detPag.size(), 1u);
    EXPECT_EQ(n.pag.detPag[0].tPag, "01");
    EXPECT_FALSE(n.pag.detPag[0].TemIndPag);
    EXPECT_EQ(n.pag.vTroco.ToString(), "4,5");
}

TEST(TNFe, OlderLayoutsKeepTheirDateTagsAndRepeatedPayments) {
    const TNFe n = TNFe::CarregarTexto(
        "<NFe><infNFe versao=\"2.00\" Id=\"NFe9\"><ide><indPag>0</indPag><mod>55</mod><dEmi>2012-06-01</dEmi>"
        "<dSaiEnt>2012-06-02</dSaiEnt></ide><pag><tPag>01</tPag><vPag>10.00</vPag></pag>"
        "<pag><tPag>03</tPag><vPag>5.00</vPag><card><CNPJ>99888777000166</CNPJ><tBand>01</tBand></card></pag>"
        "</infNFe></NFe>");
    EXPECT_EQ(n.VersaoLeiaute(), 2);
    EXPECT_TRUE(n.ide.TemIndPag);
    EXPECT_EQ(n.ide.indPag, 0);
    EXPECT_EQ(n.ide.dhEmi.ToString(), "01/06/2012");
    EXPECT_EQ(n.ide.dhSaiEnt.ToString(), "02/06/2012");
    ASSERT_EQ(n.pag.detPag.size(), 2u);
    EXPECT_EQ(n.pag.detPag[0].tPag, "01");
    EXPECT_EQ(n.pag.detPag[1].vPag.ToString(), "5");
    EXPECT_EQ(n.pag.detPag[1].CNPJ, "99888777000166");
    EXPECT_EQ(n.pag.detPag[1].tBand, "01");
}

TEST(TNFe, LoadsImportReformAndLessCommonGroups) {
    const TNFe n = TNFe::CarregarTexto(R"(<NFe><infNFe versao="4.00" Id="NFe1">
<ide><mod>55</mod><finNFe>6</finNFe><tpNFDebito>01</tpNFDebito><cMunFGIBS>3304557</cMunFGIBS>
<gCompraGov><tpEnteGov>2</tpEnteGov><pRedutor>12.5000</pRedutor><tpOperGov>1</tpOperGov></gCompraGov>
<gPagAntecipado><refNFe>K1</refNFe><refNFe>K2</refNFe></gPagAntecipado>
<NFref><refCTe>CTE1</refCTe></NFref><NFref><refECF><mod>2D</mod><nECF>3</nECF><nCOO>4567</nCOO></refECF></NFref>
<NFref><refNFP><cUF>35</cUF><AAMM>2402</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod><serie>0</serie><nNF>55</nNF></refNFP></NFref>
</ide>
<det nItem="1"><prod><cProd>X</cProd><CFOP>3102</CFOP><vProd>1000.00</vProd>
<DI><nDI>2412345678</nDI><dDI>2024-02-20</dDI><xLocDesemb>SANTOS</xLocDesemb><UFDesemb>SP</UFDesemb>
<dDesemb>2024-02-22</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>25.00</vAFRMM><tpIntermedio>1</tpIntermedio>
<cExportador>EXP01</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB</cFabricante>
<vDescDI>0.00</vDescDI><nDraw>20249999999</nDraw></adi><adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic></adi></DI>
<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>45.90</vPMC></med></prod>
<imposto><ICMS><ICMS51><orig>1</orig><CST>51</CST><vBC>1000.00</vBC><pICMS>18.00</pICMS><vICMSOp>180.00</vICMSOp>
<pDif>33.3300</pDif><vICMSDif>59.99</vICMSDif><vICMS>120.01</vICMS></ICMS51></ICMS>
<ICMSUFDest><vBCUFDest>1000.00</vBCUFDest><pFCPUFDest>2.00</pFCPUFDest><pICMSUFDest>18.00</pICMSUFDest>
<pICMSInter>4.00</pICMSInter><pICMSInterPart>100.00</pICMSInterPart><vFCPUFDest>20.00</vFCPUFDest>
<vICMSUFDest>140.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>
<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>1000.00</vBC><pIPI>5.00</pIPI><vIPI>50.00</vIPI></IPITrib></IPI>
<II><vBC>900.00</vBC><vDespAdu>42.00</vDespAdu><vII>108.00</vII><vIOF>0.00</vIOF></II>
<PISST><vBC>100.00</vBC><pPIS>0.65</pPIS><vPIS>0.65</vPIS><indSomaPISST>1</indSomaPISST></PISST>
<IS><CSTIS>000</CSTIS><cClassTribIS>000001</cClassTribIS><vBCIS>1000.00</vBCIS><pIS>1.5000</pIS><adRemIS>0.2500</adRemIS><vIS>15.00</vIS></IS>
<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>1000.00</vBC>
<gIBSUF><pIBSUF>0.1000</pIBSUF><gRed><pRedAliq>60.0000</pRedAliq><pAliqEfet>0.0400</pAliqEfet></gRed><vIBSUF>0.40</vIBSUF></gIBSUF>
<gIBSMun><pIBSMun>0.0000</pIBSMun><vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.40</vIBS>
<gCBS><pCBS>0.9000</pCBS><vCBS>9.00</vCBS></gCBS></gIBSCBS></IBSCBS></imposto>
<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>50.00</vIPIDevol></IPI></impostoDevol>
<DFeReferenciado><chaveAcesso>CHAVE-REF</chaveAcesso><nItem>3</nItem></DFeReferenciado></det>
<total><ICMSTot><vNF>1050.00</vNF></ICMSTot>
<ISSQNtot><vServ>200.00</vServ><vISS>10.00</vISS><dCompet>2024-03-01</dCompet><cRegTrib>6</cRegTrib></ISSQNtot>
<retTrib><vRetPIS>6.50</vRetPIS><vRetCOFINS>30.00</vRetCOFINS><vRetCSLL>10.00</vRetCSLL><vRetPrev>11.00</vRetPrev></retTrib>
<ISTot><vIS>15.00</vIS></ISTot>
<IBSCBSTot><vBCIBSCBS>1000.00</vBCIBSCBS><gIBS><gIBSUF><vIBSUF>0.40</vIBSUF></gIBSUF><gIBSMun><vIBSMun>0.00</vIBSMun></gIBSMun>
<vIBS>0.40</vIBS></gIBS><gCBS><vCBS>9.00</vCBS></gCBS></IBSCBSTot><vNFTot>1074.40</vNFTot></total>
<transp><modFrete>0</modFrete><transporta><CNPJ>55666777000188</CNPJ><xNome>TRANSPORTES C</xNome><UF>PR</UF></transporta>
<veicTransp><placa>ABC1D23</placa><UF>PR</UF></veicTransp><vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>10.500</pesoL>
<pesoB>11.000</pesoB></vol></transp>
<infAdic><obsFisco xCampo="444"><xTexto>ST RETIDA</xTexto></obsFisco></infAdic>
</infNFe></NFe>)");
    const TNFeIde& ide = n.ide;
    EXPECT_EQ(ide.finNFe, 6);
    EXPECT_EQ(ide.tpNFDebito, "01");
    EXPECT_EQ(ide.cMunFGIBS, 3304557);
    EXPECT_TRUE(ide.gCompraGov.Tem);
    EXPECT_EQ(ide.gCompraGov.tpEnteGov, 2);
    EXPECT_DOUBLE_EQ(ide.gCompraGov.pRedutor, 12.5);
    EXPECT_EQ(ide.gCompraGov.tpOperGov, 1);
    EXPECT_EQ(ide.gPagAntecipado, (std::vector<std::string>{"K1", "K2"}));
    ASSERT_EQ(ide.NFref.size(), 3u);
    EXPECT_EQ(ide.NFref[0].refCTe, "CTE1");
    EXPECT_TRUE(ide.NFref[1].refECF.Tem);
    EXPECT_EQ(ide.NFref[1].refECF.mod, "2D");
    EXPECT_EQ(ide.NFref[1].refECF.nCOO, 4567);
    EXPECT_TRUE(ide.NFref[2].refNFP.Tem);
    EXPECT_FALSE(ide.NFref[2].refNF.Tem);
    EXPECT_EQ(ide.NFref[2].refNFP.AAMM, "2402");
    EXPECT_EQ(ide.NFref[2].refNFP.CPF, "12345678909");
    EXPECT_EQ(ide.NFref[2].refNFP.nNF, 55);

    const TNFeDet& d = n.det.at(0);
    ASSERT_EQ(d.prod.DI.size(), 1u);
    const TNFeDI& di = d.prod.DI[0];
    EXPECT_EQ(di.nDI, "2412345678");
    EXPECT_EQ(di.dDesemb.ToString(), "22/02/2024");
    EXPECT_EQ(di.vAFRMM.ToString(), "25");
    ASSERT_EQ(di.adi.size(), 2u);
    EXPECT_EQ(di.adi[0].nDraw, "20249999999");
    EXPECT_EQ(di.adi[1].nSeqAdic, 2);
    EXPECT_TRUE(d.prod.med.Tem);
    EXPECT_EQ(d.prod.med.vPMC.ToString(), "45,9");

    const TNFeImposto& im = d.imposto;
    EXPECT_EQ(im.ICMS.CST, "51");
    EXPECT_EQ(im.ICMS.orig, 1);
    EXPECT_DOUBLE_EQ(im.ICMS.pDif, 33.33);
    EXPECT_EQ(im.ICMS.vICMSOp.ToString(), "180");
    EXPECT_EQ(im.ICMS.vICMSDif.ToString(), "59,99");
    EXPECT_TRUE(im.ICMSUFDest.Tem);
    EXPECT_EQ(im.ICMSUFDest.vICMSUFDest.ToString(), "140");
    EXPECT_DOUBLE_EQ(im.ICMSUFDest.pICMSInterPart, 100.0);
    EXPECT_EQ(im.IPI.Grupo, "IPITrib");
    EXPECT_EQ(im.IPI.vIPI.ToString(), "50");
    EXPECT_DOUBLE_EQ(im.IPI.pIPI, 5.0);
    EXPECT_EQ(im.II.vDespAdu.ToString(), "42");
    EXPECT_EQ(im.II.vII.ToString(), "108");
    EXPECT_TRUE(im.PISST.Tem);
    EXPECT_EQ(im.PISST.v.ToString(), "0,65");
    EXPECT_EQ(im.PISST.indSoma, 1);
    EXPECT_FALSE(im.COFINSST.Tem);
    EXPECT_EQ(im.IS.CSTIS, "000");
    EXPECT_DOUBLE_EQ(im.IS.vIS, 15.0);
    EXPECT_DOUBLE_EQ(im.IS.adRemIS, 0.25);
    EXPECT_EQ(im.IBSCBS.CST, "000");
    EXPECT_EQ(im.IBSCBS.cClassTrib, "000001");
    EXPECT_DOUBLE_EQ(im.IBSCBS.vBC, 1000.0);
    EXPECT_DOUBLE_EQ(im.IBSCBS.gIBSUF.p, 0.1);
    EXPECT_DOUBLE_EQ(im.IBSCBS.gIBSUF.pRedAliq, 60.0);
    EXPECT_DOUBLE_EQ(im.IBSCBS.gIBSUF.pAliqEfet, 0.04);
    EXPECT_DOUBLE_EQ(im.IBSCBS.gIBSUF.v, 0.4);
    EXPECT_DOUBLE_EQ(im.IBSCBS.vIBS, 0.4);
    EXPECT_DOUBLE_EQ(im.IBSCBS.gCBS.p, 0.9);
    EXPECT_DOUBLE_EQ(im.IBSCBS.gCBS.v, 9.0);
    EXPECT_TRUE(d.impostoDevol.Tem);
    EXPECT_EQ(d.impostoDevol.vIPIDevol.ToString(), "50");
    ASSERT_EQ(d.DFeReferenciado.size(), 1u);
    EXPECT_EQ(d.DFeReferenciado[0].chaveAcesso, "CHAVE-REF");
    EXPECT_EQ(d.DFeReferenciado[0].nItem, 3);

    EXPECT_TRUE(n.total.ISSQNtot.Tem);
    EXPECT_EQ(n.total.ISSQNtot.vServ.ToString(), "200");
    EXPECT_EQ(n.total.ISSQNtot.dCompet.ToString(), "01/03/2024");
    EXPECT_EQ(n.total.ISSQNtot.cRegTrib, 6);
    EXPECT_TRUE(n.total.retTrib.Tem);
    EXPECT_EQ(n.total.retTrib.vRetCOFINS.ToString(), "30");
    EXPECT_EQ(n.total.retTrib.vRetPrev.ToString(), "11");
    EXPECT_EQ(n.total.retTrib.vIRRF, Currency());
    EXPECT_DOUBLE_EQ(n.total.vIS, 15.0);
    EXPECT_DOUBLE_EQ(n.total.IBSCBSTot.vIBSUF, 0.4);
    EXPECT_DOUBLE_EQ(n.total.IBSCBSTot.vCBS, 9.0);
    EXPECT_DOUBLE_EQ(n.total.vNFTot, 1074.4);

    EXPECT_EQ(n.transp.modFrete, 0);
    EXPECT_TRUE(n.transp.TemModFrete);
    EXPECT_EQ(n.transp.transporta.CNPJ, "55666777000188");
    EXPECT_EQ(n.transp.veicTransp.placa, "ABC1D23");
    ASSERT_EQ(n.transp.vol.size(), 1u);
    EXPECT_EQ(n.transp.vol[0].qVol, 2);
    EXPECT_DOUBLE_EQ(n.transp.vol[0].pesoB, 11.0);
    ASSERT_EQ(n.infAdic.obsFisco.size(), 1u);
    EXPECT_EQ(n.infAdic.obsFisco[0].xCampo, "444");
    EXPECT_EQ(n.infAdic.obsFisco[0].xTexto, "ST RETIDA");
}

TEST(TNFe, GetNFeProcNFEBindsTheNoteOfAProcNFeWrapper) {
    const TnXMLDocument doc = TnXMLDocument::CarregarTexto(
        "<retDist><procNFe><NFeDFe><nfeProc><NFe><infNFe versao=\"4.00\" Id=\"NFe77\"><ide><nNF>77</nNF></ide>"
        "</infNFe></NFe><protNFe><infProt><cStat>100</cStat></infProt></protNFe></nfeProc></NFeDFe></procNFe>"
        "</retDist>");
    const auto nfe = GetNFeProcNFE(doc);
    ASSERT_TRUE(nfe.has_value());
    EXPECT_EQ(nfe->ide.nNF, 77);
    EXPECT_EQ(nfe->Chave(), "77");
    EXPECT_EQ(nfe->protNFe.cStat, 100);
    EXPECT_FALSE(GetNFeProcNFE(TnXMLDocument::CarregarTexto("<nfeProc><NFe><infNFe/></NFe></nfeProc>")).has_value());
}

TEST(TNFe, RefusesTextThatIsNotANoteOrHoldsBadValues) {
    try {
        TNFe::CarregarTexto("<NFe><infNFe><ide><nNF>1</nNF></ide><det nItem=\"1\"><prod><vProd>1,50</vProd>"
                            "</prod></det></infNFe></NFe>");
        FAIL() << "a comma amount was read";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Valor inválido na tag <vProd>: '1,50'");
    }
    try {
        TNFe::CarregarTexto("<retEvento><infEvento><cStat>135</cStat></infEvento></retEvento>");
        FAIL() << "an event was read as a note";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Documento XML não contém uma NF-e (grupo infNFe não encontrado).");
    }
    EXPECT_THROW(TNFe::CarregarTexto("<NFe><infNFe><ide><nNF>1</nNF></ide></NFe>"), EXmlMalFormado);
    EXPECT_THROW(TNFe::CarregarTexto("<NFe><infNFe><det nItem=\"um\"/></infNFe></NFe>"), EConvertError);
}

} // namespace
} // namespace ks
