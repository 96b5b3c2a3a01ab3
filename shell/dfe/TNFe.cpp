#include "shell/dfe/TNFe.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

void LerEndereco(const TnXMLNode& n, TNFeEndereco& e) {
    e.xLgr = n.Str("xLgr");
    e.nro = n.Str("nro");
    e.xCpl = n.Str("xCpl");
    e.xBairro = n.Str("xBairro");
    e.cMun = n.Int("cMun");
    e.xMun = n.Str("xMun");
    e.UF = n.Str("UF");
    e.CEP = n.Str("CEP");
    e.cPais = n.Int("cPais");
    e.xPais = n.Str("xPais");
    e.fone = n.Str("fone");
}

// dhEmi in layouts 3.10 and later, dEmi before.
TDateTime DataNova(const TnXMLNode& n, std::string_view nova, std::string_view antiga) {
    return n.Tem(nova) ? n.Data(nova) : n.Data(antiga);
}

void LerModelo1(const TnXMLNode& n, TNFeNFref::Modelo1& m) {
    m.Tem = n.Existe();
    m.cUF = n.Int("cUF");
    m.AAMM = n.Str("AAMM");
    m.CNPJ = n.Str("CNPJ");
    m.CPF = n.Str("CPF");
    m.IE = n.Str("IE");
    m.mod = n.Int("mod");
    m.serie = n.Int("serie");
    m.nNF = n.Int("nNF");
}

void LerIde(const TnXMLNode& n, TNFeIde& i) {
    i.cUF = n.Int("cUF");
    i.cNF = n.Str("cNF");
    i.natOp = n.Str("natOp");
    i.TemIndPag = n.Tem("indPag");
    i.indPag = n.Int("indPag");
    i.mod = n.Int("mod");
    i.serie = n.Int("serie");
    i.nNF = n.Int("nNF");
    i.dhEmi = DataNova(n, "dhEmi", "dEmi");
    i.dhSaiEnt = DataNova(n, "dhSaiEnt", "dSaiEnt");
    i.tpNF = n.Int("tpNF");
    i.idDest = n.Int("idDest");
    i.cMunFG = n.Int("cMunFG");
    i.cMunFGIBS = n.Int("cMunFGIBS");
    i.tpImp = n.Int("tpImp");
    i.tpEmis = n.Int("tpEmis");
    i.cDV = n.Int("cDV");
    i.tpAmb = n.Int("tpAmb");
    i.finNFe = n.Int("finNFe");
    i.tpNFDebito = n.Str("tpNFDebito");
    i.tpNFCredito = n.Str("tpNFCredito");
    i.indFinal = n.Int("indFinal");
    i.indPres = n.Int("indPres");
    i.indIntermed = n.Int("indIntermed");
    i.procEmi = n.Int("procEmi");
    i.verProc = n.Str("verProc");
    i.dhCont = n.Data("dhCont");
    i.xJust = n.Str("xJust");
    for (const TnXMLNode& r : n.Filhos("NFref")) {
        TNFeNFref ref;
        ref.refNFe = r.Str("refNFe");
        ref.refNFeSig = r.Str("refNFeSig");
        ref.refCTe = r.Str("refCTe");
        LerModelo1(r.Filho("refNF"), ref.refNF);
        LerModelo1(r.Filho("refNFP"), ref.refNFP);
        const TnXMLNode ecf = r.Filho("refECF");
        ref.refECF.Tem = ecf.Existe();
        ref.refECF.mod = ecf.Str("mod");
        ref.refECF.nECF = ecf.Int("nECF");
        ref.refECF.nCOO = ecf.Int("nCOO");
        i.NFref.push_back(std::move(ref));
    }
    const TnXMLNode gov = n.Filho("gCompraGov");
    i.gCompraGov.Tem = gov.Existe();
    i.gCompraGov.tpEnteGov = gov.Int("tpEnteGov");
    i.gCompraGov.pRedutor = gov.Dbl("pRedutor");
    i.gCompraGov.tpOperGov = gov.Int("tpOperGov");
    for (const TnXMLNode& g : n.Filhos("gPagAntecipado"))
        for (const TnXMLNode& r : g.Filhos("refNFe"))
            i.gPagAntecipado.push_back(r.Str(""));
}

void LerLocal(const TnXMLNode& n, TNFeLocal& l) {
    l.Tem = n.Existe();
    l.CNPJ = n.Str("CNPJ");
    l.CPF = n.Str("CPF");
    l.xNome = n.Str("xNome");
    l.IE = n.Str("IE");
    l.email = n.Str("email");
    LerEndereco(n, l.ender);
}

void LerProd(const TnXMLNode& n, TNFeProd& p) {
    p.cProd = n.Str("cProd");
    p.cEAN = n.Str("cEAN");
    p.xProd = n.Str("xProd");
    p.NCM = n.Str("NCM");
    p.CEST = n.Str("CEST");
    p.cBenef = n.Str("cBenef");
    p.EXTIPI = n.Str("EXTIPI");
    p.CFOP = n.Str("CFOP");
    p.uCom = n.Str("uCom");
    p.qCom = n.Dbl("qCom");
    p.vUnCom = n.Dbl("vUnCom");
    p.vProd = n.Valor("vProd");
    p.cEANTrib = n.Str("cEANTrib");
    p.uTrib = n.Str("uTrib");
    p.qTrib = n.Dbl("qTrib");
    p.vUnTrib = n.Dbl("vUnTrib");
    p.vFrete = n.Valor("vFrete");
    p.vSeg = n.Valor("vSeg");
    p.vDesc = n.Valor("vDesc");
    p.vOutro = n.Valor("vOutro");
    p.indTot = n.Int("indTot");
    p.xPed = n.Str("xPed");
    p.nItemPed = n.Str("nItemPed");
    p.nFCI = n.Str("nFCI");
    for (const TnXMLNode& d : n.Filhos("DI")) {
        TNFeDI di;
        di.nDI = d.Str("nDI");
        di.dDI = d.Data("dDI");
        di.xLocDesemb = d.Str("xLocDesemb");
        di.UFDesemb = d.Str("UFDesemb");
        di.dDesemb = d.Data("dDesemb");
        di.tpViaTransp = d.Int("tpViaTransp");
        di.vAFRMM = d.Valor("vAFRMM");
        di.tpIntermedio = d.Int("tpIntermedio");
        di.CNPJ = d.Str("CNPJ");
        di.CPF = d.Str("CPF");
        di.UFTerceiro = d.Str("UFTerceiro");
        di.cExportador = d.Str("cExportador");
        for (const TnXMLNode& a : d.Filhos("adi")) {
            TNFeAdi adi;
            adi.nAdicao = a.Int("nAdicao");
            adi.nSeqAdic = a.Int("nSeqAdic");
            adi.cFabricante = a.Str("cFabricante");
            adi.vDescDI = a.Valor("vDescDI");
            adi.nDraw = a.Str("nDraw");
            di.adi.push_back(std::move(adi));
        }
        p.DI.push_back(std::move(di));
    }
    for (const TnXMLNode& r : n.Filhos("rastro")) {
        TNFeRastro ra;
        ra.nLote = r.Str("nLote");
        ra.qLote = r.Dbl("qLote");
        ra.dFab = r.Data("dFab");
        ra.dVal = r.Data("dVal");
        ra.cAgreg = r.Str("cAgreg");
        p.rastro.push_back(std::move(ra));
    }
    const TnXMLNode med = n.Filho("med");
    p.med.Tem = med.Existe();
    p.med.cProdANVISA = med.Str("cProdANVISA");
    p.med.xMotivoIsencao = med.Str("xMotivoIsencao");
    p.med.vPMC = med.Valor("vPMC");
}

// The one group inside ICMS is read whatever its name: each group has a subset of the same tags.
void LerICMS(const TnXMLNode& icms, TNFeICMS& c) {
    c.Tem = icms.Existe();
    const std::vector<TnXMLNode> grupos = icms.Filhos();
    if (grupos.empty())
        return;
    const TnXMLNode& g = grupos.front();
    c.Grupo = g.Nome();
    c.orig = g.Int("orig");
    c.CST = g.Str("CST");
    c.CSOSN = g.Str("CSOSN");
    c.modBC = g.Int("modBC");
    c.pRedBC = g.Dbl("pRedBC");
    c.vBC = g.Valor("vBC");
    c.pICMS = g.Dbl("pICMS");
    c.vICMS = g.Valor("vICMS");
    c.vBCFCP = g.Valor("vBCFCP");
    c.pFCP = g.Dbl("pFCP");
    c.vFCP = g.Valor("vFCP");
    c.modBCST = g.Int("modBCST");
    c.pMVAST = g.Dbl("pMVAST");
    c.pRedBCST = g.Dbl("pRedBCST");
    c.vBCST = g.Valor("vBCST");
    c.pICMSST = g.Dbl("pICMSST");
    c.vICMSST = g.Valor("vICMSST");
    c.vBCFCPST = g.Valor("vBCFCPST");
    c.pFCPST = g.Dbl("pFCPST");
    c.vFCPST = g.Valor("vFCPST");
    c.vICMSDeson = g.Valor("vICMSDeson");
    c.motDesICMS = g.Int("motDesICMS");
    c.indDeduzDeson = g.Int("indDeduzDeson");
    c.vICMSSTDeson = g.Valor("vICMSSTDeson");
    c.motDesICMSST = g.Int("motDesICMSST");
    c.vICMSOp = g.Valor("vICMSOp");
    c.pDif = g.Dbl("pDif");
    c.vICMSDif = g.Valor("vICMSDif");
    c.pFCPDif = g.Dbl("pFCPDif");
    c.vFCPDif = g.Valor("vFCPDif");
    c.vFCPEfet = g.Valor("vFCPEfet");
    c.vBCSTRet = g.Valor("vBCSTRet");
    c.pST = g.Dbl("pST");
    c.vICMSSubstituto = g.Valor("vICMSSubstituto");
    c.vICMSSTRet = g.Valor("vICMSSTRet");
    c.vBCFCPSTRet = g.Valor("vBCFCPSTRet");
    c.pFCPSTRet = g.Dbl("pFCPSTRet");
    c.vFCPSTRet = g.Valor("vFCPSTRet");
    c.pRedBCEfet = g.Dbl("pRedBCEfet");
    c.vBCEfet = g.Valor("vBCEfet");
    c.pICMSEfet = g.Dbl("pICMSEfet");
    c.vICMSEfet = g.Valor("vICMSEfet");
    c.pBCOp = g.Dbl("pBCOp");
    c.UFST = g.Str("UFST");
    c.vBCSTDest = g.Valor("vBCSTDest");
    c.vICMSSTDest = g.Valor("vICMSSTDest");
    c.pCredSN = g.Dbl("pCredSN");
    c.vCredICMSSN = g.Valor("vCredICMSSN");
    c.qBCMono = g.Dbl("qBCMono");
    c.adRemICMS = g.Dbl("adRemICMS");
    c.vICMSMono = g.Valor("vICMSMono");
    c.qBCMonoReten = g.Dbl("qBCMonoReten");
    c.adRemICMSReten = g.Dbl("adRemICMSReten");
    c.vICMSMonoReten = g.Valor("vICMSMonoReten");
    c.pRedAdRem = g.Dbl("pRedAdRem");
    c.motRedAdRem = g.Str("motRedAdRem");
    c.vICMSMonoOp = g.Valor("vICMSMonoOp");
    c.vICMSMonoDif = g.Valor("vICMSMonoDif");
    c.qBCMonoRet = g.Dbl("qBCMonoRet");
    c.adRemICMSRet = g.Dbl("adRemICMSRet");
    c.vICMSMonoRet = g.Valor("vICMSMonoRet");
    c.qBCMonoDif = g.Dbl("qBCMonoDif");
    c.adRemICMSDif = g.Dbl("adRemICMSDif");
}

// PIS and COFINS share their shape; `sufixo` is "PIS" or "COFINS".
void LerPisCofins(const TnXMLNode& n, const std::string& sufixo, TNFePisCofins& t) {
    t.Tem = n.Existe();
    const std::vector<TnXMLNode> grupos = n.Filhos();
    if (grupos.empty())
        return;
    const TnXMLNode& g = grupos.front();
    t.Grupo = g.Nome();
    t.CST = g.Str("CST");
    t.vBC = g.Valor("vBC");
    t.p = g.Dbl("p" + sufixo);
    t.v = g.Valor("v" + sufixo);
    t.qBCProd = g.Dbl("qBCProd");
    t.vAliqProd = g.Dbl("vAliqProd");
}

void LerPisCofinsST(const TnXMLNode& n, const std::string& sufixo, TNFePisCofinsST& t) {
    t.Tem = n.Existe();
    t.vBC = n.Valor("vBC");
    t.p = n.Dbl("p" + sufixo);
    t.v = n.Valor("v" + sufixo);
    t.qBCProd = n.Dbl("qBCProd");
    t.vAliqProd = n.Dbl("vAliqProd");
    t.indSoma = n.Int("indSoma" + sufixo + "ST");
}

void LerAliquotaRT(const TnXMLNode& n, const std::string& sufixo, TNFeAliquotaRT& a) {
    a.p = n.Dbl("p" + sufixo);
    a.pDif = n.Dbl("gDif/pDif");
    a.vDif = n.Dbl("gDif/vDif");
    a.vDevTrib = n.Dbl("gDevTrib/vDevTrib");
    a.pRedAliq = n.Dbl("gRed/pRedAliq");
    a.pAliqEfet = n.Dbl("gRed/pAliqEfet");
    a.v = n.Dbl("v" + sufixo);
}

void LerImposto(const TnXMLNode& n, TNFeImposto& im) {
    im.vTotTrib = n.Valor("vTotTrib");
    LerICMS(n.Filho("ICMS"), im.ICMS);

    const TnXMLNode dest = n.Filho("ICMSUFDest");
    im.ICMSUFDest.Tem = dest.Existe();
    im.ICMSUFDest.vBCUFDest = dest.Valor("vBCUFDest");
    im.ICMSUFDest.vBCFCPUFDest = dest.Valor("vBCFCPUFDest");
    im.ICMSUFDest.pFCPUFDest = dest.Dbl("pFCPUFDest");
    im.ICMSUFDest.pICMSUFDest = dest.Dbl("pICMSUFDest");
    im.ICMSUFDest.pICMSInter = dest.Dbl("pICMSInter");
    im.ICMSUFDest.pICMSInterPart = dest.Dbl("pICMSInterPart");
    im.ICMSUFDest.vFCPUFDest = dest.Valor("vFCPUFDest");
    im.ICMSUFDest.vICMSUFDest = dest.Valor("vICMSUFDest");
    im.ICMSUFDest.vICMSUFRemet = dest.Valor("vICMSUFRemet");

    const TnXMLNode ipi = n.Filho("IPI");
    im.IPI.Tem = ipi.Existe();
    im.IPI.CNPJProd = ipi.Str("CNPJProd");
    im.IPI.cSelo = ipi.Str("cSelo");
    im.IPI.qSelo = ipi.Int("qSelo");
    im.IPI.cEnq = ipi.Str("cEnq");
    im.IPI.clEnq = ipi.Str("clEnq");
    TnXMLNode g = ipi.Filho("IPITrib");
    if (!g)
        g = ipi.Filho("IPINT");
    im.IPI.Grupo = g.Nome();
    im.IPI.CST = g.Str("CST");
    im.IPI.vBC = g.Valor("vBC");
    im.IPI.pIPI = g.Dbl("pIPI");
    im.IPI.qUnid = g.Dbl("qUnid");
    im.IPI.vUnid = g.Dbl("vUnid");
    im.IPI.vIPI = g.Valor("vIPI");

    const TnXMLNode ii = n.Filho("II");
    im.II.Tem = ii.Existe();
    im.II.vBC = ii.Valor("vBC");
    im.II.vDespAdu = ii.Valor("vDespAdu");
    im.II.vII = ii.Valor("vII");
    im.II.vIOF = ii.Valor("vIOF");

    LerPisCofins(n.Filho("PIS"), "PIS", im.PIS);
    LerPisCofinsST(n.Filho("PISST"), "PIS", im.PISST);
    LerPisCofins(n.Filho("COFINS"), "COFINS", im.COFINS);
    LerPisCofinsST(n.Filho("COFINSST"), "COFINS", im.COFINSST);

    const TnXMLNode iss = n.Filho("ISSQN");
    im.ISSQN.Tem = iss.Existe();
    im.ISSQN.vBC = iss.Valor("vBC");
    im.ISSQN.vAliq = iss.Dbl("vAliq");
    im.ISSQN.vISSQN = iss.Valor("vISSQN");
    im.ISSQN.cMunFG = iss.Int("cMunFG");
    im.ISSQN.cListServ = iss.Str("cListServ");
    im.ISSQN.vDeducao = iss.Valor("vDeducao");
    im.ISSQN.vOutro = iss.Valor("vOutro");
    im.ISSQN.vDescIncond = iss.Valor("vDescIncond");
    im.ISSQN.vDescCond = iss.Valor("vDescCond");
    im.ISSQN.vISSRet = iss.Valor("vISSRet");
    im.ISSQN.indISS = iss.Int("indISS");
    im.ISSQN.cServico = iss.Str("cServico");
    im.ISSQN.cMun = iss.Int("cMun");
    im.ISSQN.cPais = iss.Int("cPais");
    im.ISSQN.nProcesso = iss.Str("nProcesso");
    im.ISSQN.indIncentivo = iss.Int("indIncentivo");

    const TnXMLNode is = n.Filho("IS");
    im.IS.Tem = is.Existe();
    im.IS.CSTIS = is.Str("CSTIS");
    im.IS.cClassTribIS = is.Str("cClassTribIS");
    im.IS.vBCIS = is.Dbl("vBCIS");
    im.IS.pIS = is.Dbl("pIS");
    im.IS.pISEspec = is.Dbl("pISEspec");
    im.IS.adRemIS = is.Dbl("adRemIS");
    im.IS.uTrib = is.Str("uTrib");
    im.IS.qTrib = is.Dbl("qTrib");
    im.IS.vIS = is.Dbl("vIS");

    const TnXMLNode rt = n.Filho("IBSCBS");
    im.IBSCBS.Tem = rt.Existe();
    im.IBSCBS.CST = rt.Str("CST");
    im.IBSCBS.cClassTrib = rt.Str("cClassTrib");
    const TnXMLNode gv = rt.Filho("gIBSCBS");
    im.IBSCBS.TemGrupoValores = gv.Existe();
    im.IBSCBS.vBC = gv.Dbl("vBC");
    im.IBSCBS.vIBS = gv.Dbl("vIBS");
    LerAliquotaRT(gv.Filho("gIBSUF"), "IBSUF", im.IBSCBS.gIBSUF);
    LerAliquotaRT(gv.Filho("gIBSMun"), "IBSMun", im.IBSCBS.gIBSMun);
    LerAliquotaRT(gv.Filho("gCBS"), "CBS", im.IBSCBS.gCBS);
}

void LerDet(const TnXMLNode& n, TNFeDet& d) {
    // nItem is an attribute; it is read as the layout's number, so a text there is a fault like any other number.
    const std::string item = n.Atributo("nItem");
    int64_t nItem = 0;
    if (!item.empty() && !TryStrToInt(item, nItem))
        throw EConvertError("Valor inválido no atributo nItem de <det>: '" + item + "'");
    d.nItem = nItem;
    LerProd(n.Filho("prod"), d.prod);
    LerImposto(n.Filho("imposto"), d.imposto);
    const TnXMLNode dev = n.Filho("impostoDevol");
    d.impostoDevol.Tem = dev.Existe();
    d.impostoDevol.pDevol = dev.Dbl("pDevol");
    d.impostoDevol.vIPIDevol = dev.Valor("IPI/vIPIDevol");
    d.infAdProd = n.Str("infAdProd");
    for (const TnXMLNode& r : n.Filhos("DFeReferenciado"))
        d.DFeReferenciado.push_back({r.Str("chaveAcesso"), r.Int("nItem")});
}

void LerTotal(const TnXMLNode& n, TNFeTotal& t) {
    const TnXMLNode i = n.Filho("ICMSTot");
    auto& c = t.ICMSTot;
    c.vBC = i.Valor("vBC");
    c.vICMS = i.Valor("vICMS");
    c.vICMSDeson = i.Valor("vICMSDeson");
    c.vFCPUFDest = i.Valor("vFCPUFDest");
    c.vICMSUFDest = i.Valor("vICMSUFDest");
    c.vICMSUFRemet = i.Valor("vICMSUFRemet");
    c.vFCP = i.Valor("vFCP");
    c.vBCST = i.Valor("vBCST");
    c.vST = i.Valor("vST");
    c.vFCPST = i.Valor("vFCPST");
    c.vFCPSTRet = i.Valor("vFCPSTRet");
    c.qBCMono = i.Dbl("qBCMono");
    c.vICMSMono = i.Valor("vICMSMono");
    c.qBCMonoReten = i.Dbl("qBCMonoReten");
    c.vICMSMonoReten = i.Valor("vICMSMonoReten");
    c.qBCMonoRet = i.Dbl("qBCMonoRet");
    c.vICMSMonoRet = i.Valor("vICMSMonoRet");
    c.vProd = i.Valor("vProd");
    c.vFrete = i.Valor("vFrete");
    c.vSeg = i.Valor("vSeg");
    c.vDesc = i.Valor("vDesc");
    c.vII = i.Valor("vII");
    c.vIPI = i.Valor("vIPI");
    c.vIPIDevol = i.Valor("vIPIDevol");
    c.vPIS = i.Valor("vPIS");
    c.vCOFINS = i.Valor("vCOFINS");
    c.vOutro = i.Valor("vOutro");
    c.vNF = i.Valor("vNF");
    c.vTotTrib = i.Valor("vTotTrib");

    const TnXMLNode s = n.Filho("ISSQNtot");
    auto& q = t.ISSQNtot;
    q.Tem = s.Existe();
    q.vServ = s.Valor("vServ");
    q.vBC = s.Valor("vBC");
    q.vISS = s.Valor("vISS");
    q.vPIS = s.Valor("vPIS");
    q.vCOFINS = s.Valor("vCOFINS");
    q.dCompet = s.Data("dCompet");
    q.vDeducao = s.Valor("vDeducao");
    q.vOutro = s.Valor("vOutro");
    q.vDescIncond = s.Valor("vDescIncond");
    q.vDescCond = s.Valor("vDescCond");
    q.vISSRet = s.Valor("vISSRet");
    q.cRegTrib = s.Int("cRegTrib");

    const TnXMLNode r = n.Filho("retTrib");
    auto& rt = t.retTrib;
    rt.Tem = r.Existe();
    rt.vRetPIS = r.Valor("vRetPIS");
    rt.vRetCOFINS = r.Valor("vRetCOFINS");
    rt.vRetCSLL = r.Valor("vRetCSLL");
    rt.vBCIRRF = r.Valor("vBCIRRF");
    rt.vIRRF = r.Valor("vIRRF");
    rt.vBCRetPrev = r.Valor("vBCRetPrev");
    rt.vRetPrev = r.Valor("vRetPrev");

    const TnXMLNode b = n.Filho("IBSCBSTot");
    t.IBSCBSTot.Tem = b.Existe();
    t.IBSCBSTot.vBCIBSCBS = b.Dbl("vBCIBSCBS");
    t.IBSCBSTot.vIBS = b.Dbl("gIBS/vIBS");
    t.IBSCBSTot.vIBSUF = b.Dbl("gIBS/gIBSUF/vIBSUF");
    t.IBSCBSTot.vIBSMun = b.Dbl("gIBS/gIBSMun/vIBSMun");
    t.IBSCBSTot.vCBS = b.Dbl("gCBS/vCBS");
    t.vIS = n.Dbl("ISTot/vIS");
    t.vNFTot = n.Dbl("vNFTot");
}

void LerTransp(const TnXMLNode& n, TNFeTransp& t) {
    t.TemModFrete = n.Tem("modFrete");
    t.modFrete = n.Int("modFrete");
    const TnXMLNode tr = n.Filho("transporta");
    t.transporta.Tem = tr.Existe();
    t.transporta.CNPJ = tr.Str("CNPJ");
    t.transporta.CPF = tr.Str("CPF");
    t.transporta.xNome = tr.Str("xNome");
    t.transporta.IE = tr.Str("IE");
    t.transporta.xEnder = tr.Str("xEnder");
    t.transporta.xMun = tr.Str("xMun");
    t.transporta.UF = tr.Str("UF");
    const TnXMLNode v = n.Filho("veicTransp");
    t.veicTransp.Tem = v.Existe();
    t.veicTransp.placa = v.Str("placa");
    t.veicTransp.UF = v.Str("UF");
    t.veicTransp.RNTC = v.Str("RNTC");
    for (const TnXMLNode& o : n.Filhos("vol"))
        t.vol.push_back({o.Int("qVol"), o.Str("esp"), o.Str("marca"), o.Str("nVol"), o.Dbl("pesoL"), o.Dbl("pesoB")});
}

TNFeDetPag LerDetPag(const TnXMLNode& d) {
    TNFeDetPag p;
    p.TemIndPag = d.Tem("indPag");
    p.indPag = d.Int("indPag");
    p.tPag = d.Str("tPag");
    p.xPag = d.Str("xPag");
    p.vPag = d.Valor("vPag");
    p.CNPJ = d.Str("card/CNPJ");
    p.tBand = d.Str("card/tBand");
    p.cAut = d.Str("card/cAut");
    return p;
}

void LerObs(const TnXMLNode& n, std::string_view nome, std::vector<TNFeObs>& v) {
    for (const TnXMLNode& o : n.Filhos(nome))
        v.push_back({o.Atributo("xCampo"), o.Str("xTexto")});
}

} // namespace

std::string TNFe::Chave() const {
    return Id.size() > 3 ? Id.substr(3) : std::string();
}

int TNFe::VersaoLeiaute() const {
    return !versao.empty() && versao[0] >= '0' && versao[0] <= '9' ? versao[0] - '0' : 2;
}

TNFe TNFe::Carregar(const TnXMLDocument& doc) {
    return Carregar(doc.Raiz());
}

TNFe TNFe::Carregar(const TnXMLNode& raiz) {
    const TnXMLNode inf = SameText(raiz.Nome(), "infNFe") ? raiz : raiz.Buscar("infNFe");
    if (!inf)
        throw Exception("Documento XML não contém uma NF-e (grupo infNFe não encontrado).");
    TNFe nfe;
    nfe.Id = Trim(inf.Atributo("Id"));
    nfe.versao = Trim(inf.Atributo("versao"));
    LerIde(inf.Filho("ide"), nfe.ide);

    const TnXMLNode emit = inf.Filho("emit");
    nfe.emit.CNPJ = emit.Str("CNPJ");
    nfe.emit.CPF = emit.Str("CPF");
    nfe.emit.xNome = emit.Str("xNome");
    nfe.emit.xFant = emit.Str("xFant");
    LerEndereco(emit.Filho("enderEmit"), nfe.emit.enderEmit);
    nfe.emit.IE = emit.Str("IE");
    nfe.emit.IEST = emit.Str("IEST");
    nfe.emit.IM = emit.Str("IM");
    nfe.emit.CNAE = emit.Str("CNAE");
    nfe.emit.CRT = emit.Int("CRT");

    const TnXMLNode dest = inf.Filho("dest");
    nfe.dest.Tem = dest.Existe();
    nfe.dest.CNPJ = dest.Str("CNPJ");
    nfe.dest.CPF = dest.Str("CPF");
    nfe.dest.idEstrangeiro = dest.Str("idEstrangeiro");
    nfe.dest.xNome = dest.Str("xNome");
    LerEndereco(dest.Filho("enderDest"), nfe.dest.enderDest);
    nfe.dest.TemIndIEDest = dest.Tem("indIEDest");
    nfe.dest.indIEDest = dest.Int("indIEDest");
    nfe.dest.IE = dest.Str("IE");
    nfe.dest.ISUF = dest.Str("ISUF");
    nfe.dest.IM = dest.Str("IM");
    nfe.dest.email = dest.Str("email");

    LerLocal(inf.Filho("retirada"), nfe.retirada);
    LerLocal(inf.Filho("entrega"), nfe.entrega);

    for (const TnXMLNode& d : inf.Filhos("det")) {
        TNFeDet det;
        LerDet(d, det);
        nfe.det.push_back(std::move(det));
    }
    LerTotal(inf.Filho("total"), nfe.total);
    LerTransp(inf.Filho("transp"), nfe.transp);

    const TnXMLNode cobr = inf.Filho("cobr");
    const TnXMLNode fat = cobr.Filho("fat");
    nfe.cobr.TemFat = fat.Existe();
    nfe.cobr.nFat = fat.Str("nFat");
    nfe.cobr.vOrig = fat.Valor("vOrig");
    nfe.cobr.vDesc = fat.Valor("vDesc");
    nfe.cobr.vLiq = fat.Valor("vLiq");
    for (const TnXMLNode& d : cobr.Filhos("dup"))
        nfe.cobr.dup.push_back({d.Str("nDup"), d.Data("dVenc"), d.Valor("vDup")});

    // Layout 4.00 has one pag with detPag children; older layouts repeat pag, each holding one payment.
    for (const TnXMLNode& p : inf.Filhos("pag")) {
        nfe.TemPag = true;
        const std::vector<TnXMLNode> detalhes = p.Filhos("detPag");
        if (detalhes.empty())
            nfe.pag.detPag.push_back(LerDetPag(p));
        for (const TnXMLNode& d : detalhes)
            nfe.pag.detPag.push_back(LerDetPag(d));
        nfe.pag.vTroco += p.Valor("vTroco");
    }

    const TnXMLNode adic = inf.Filho("infAdic");
    nfe.infAdic.infAdFisco = adic.Str("infAdFisco");
    nfe.infAdic.infCpl = adic.Str("infCpl");
    LerObs(adic, "obsCont", nfe.infAdic.obsCont);
    LerObs(adic, "obsFisco", nfe.infAdic.obsFisco);
    for (const TnXMLNode& p : adic.Filhos("procRef"))
        nfe.infAdic.procRef.push_back({p.Str("nProc"), p.Int("indProc")});

    const TnXMLNode prot = SameText(raiz.Nome(), "protNFe") ? raiz : raiz.Buscar("protNFe");
    const TnXMLNode infProt = prot.Filho("infProt");
    nfe.protNFe.Tem = infProt.Existe();
    nfe.protNFe.versao = Trim(prot.Atributo("versao"));
    nfe.protNFe.tpAmb = infProt.Int("tpAmb");
    nfe.protNFe.verAplic = infProt.Str("verAplic");
    nfe.protNFe.chNFe = infProt.Str("chNFe");
    nfe.protNFe.dhRecbto = infProt.Data("dhRecbto");
    nfe.protNFe.nProt = infProt.Str("nProt");
    nfe.protNFe.digVal = infProt.Str("digVal");
    nfe.protNFe.cStat = infProt.Int("cStat");
    nfe.protNFe.xMotivo = infProt.Str("xMotivo");
    return nfe;
}

TNFe TNFe::CarregarTexto(std::string_view utf8) {
    return Carregar(TnXMLDocument::CarregarTexto(utf8));
}

std::optional<TNFe> GetNFeProcNFE(const TnXMLDocument& doc) {
    const TnXMLNode proc = doc.Buscar("procNFe");
    if (!proc)
        return std::nullopt;
    return TNFe::Carregar(proc);
}

} // namespace ks
