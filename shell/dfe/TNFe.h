#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/xml/TnXMLDocument.h"

namespace ks {

// The NF-e and NFC-e (model 65) document as the importers read it, loaded from the layout's XML (a bare NFe, an
// nfeProc with its protocol, or the infNFe alone). Names follow the layout's tags so that a reader of the layout
// finds each value. Plain values, owned by the TNFe; safe to copy and to read from any thread.
//
// Reading rules, the same for every group: an absent group or tag reads as "" / 0 / the empty date, and the
// groups whose absence changes what an importer does carry a `Tem...` flag. Amounts (tags "v...") are Currency,
// rounded half to even to 4 places; rates, quantities and unit prices (which the layout allows with up to 10
// decimals) are doubles; the values of the tax reform (IBS, CBS, IS) are doubles. Text is trimmed.

struct TNFeEndereco {
    std::string xLgr, nro, xCpl, xBairro, xMun, UF, CEP, xPais, fone;
    int64_t cMun = 0;
    int64_t cPais = 0;
};

// Referenced document (ide/NFref): one of its alternatives is filled, the others stay empty.
struct TNFeNFref {
    std::string refNFe, refNFeSig, refCTe;
    struct Modelo1 { // refNF: model 1/1A paper note; refNFP: rural producer's note
        bool Tem = false;
        int64_t cUF = 0, mod = 0, serie = 0, nNF = 0;
        std::string AAMM, CNPJ, CPF, IE;
    } refNF, refNFP;
    struct ECF {
        bool Tem = false;
        std::string mod;
        int64_t nECF = 0, nCOO = 0;
    } refECF;
};

struct TNFeIde {
    int64_t cUF = 0;
    std::string cNF, natOp;
    int64_t indPag = 0; // layouts before 4.00
    bool TemIndPag = false;
    int64_t mod = 0;
    int64_t serie = 0;
    int64_t nNF = 0;
    TDateTime dhEmi;    // dhEmi, or dEmi in older layouts
    TDateTime dhSaiEnt; // dhSaiEnt, or dSaiEnt in older layouts; empty when the note has none
    int64_t tpNF = 0, idDest = 0, cMunFG = 0, cMunFGIBS = 0, tpImp = 0, tpEmis = 0, cDV = 0, tpAmb = 0, finNFe = 0;
    std::string tpNFDebito, tpNFCredito; // layout codes as written ("01")
    int64_t indFinal = 0, indPres = 0, indIntermed = 0, procEmi = 0;
    std::string verProc, xJust;
    TDateTime dhCont;
    std::vector<TNFeNFref> NFref;
    struct CompraGov {
        bool Tem = false;
        int64_t tpEnteGov = 0;
        double pRedutor = 0.0;
        int64_t tpOperGov = 0;
    } gCompraGov;
    std::vector<std::string> gPagAntecipado; // refNFe of each advance payment, in order
};

struct TNFeEmit {
    std::string CNPJ, CPF, xNome, xFant, IE, IEST, IM, CNAE;
    TNFeEndereco enderEmit;
    int64_t CRT = 0;
};

struct TNFeDest {
    bool Tem = false;
    std::string CNPJ, CPF, idEstrangeiro, xNome, IE, ISUF, IM, email;
    TNFeEndereco enderDest;
    int64_t indIEDest = 0;
    bool TemIndIEDest = false;
};

// entrega / retirada: the place of delivery or of pick-up, when other than the recipient's or emitter's.
struct TNFeLocal {
    bool Tem = false;
    std::string CNPJ, CPF, xNome, IE, email;
    TNFeEndereco ender; // the layout writes the address tags straight in the group
};

struct TNFeAdi {
    int64_t nAdicao = 0, nSeqAdic = 0;
    std::string cFabricante, nDraw;
    Currency vDescDI;
};

struct TNFeDI {
    std::string nDI, xLocDesemb, UFDesemb, CNPJ, CPF, UFTerceiro, cExportador;
    TDateTime dDI, dDesemb;
    int64_t tpViaTransp = 0, tpIntermedio = 0;
    Currency vAFRMM;
    std::vector<TNFeAdi> adi;
};

struct TNFeRastro {
    std::string nLote, cAgreg;
    double qLote = 0.0;
    TDateTime dFab, dVal;
};

struct TNFeMed {
    bool Tem = false;
    std::string cProdANVISA, xMotivoIsencao;
    Currency vPMC;
};

struct TNFeDFeReferenciado {
    std::string chaveAcesso;
    int64_t nItem = 0;
};

struct TNFeProd {
    std::string cProd, cEAN, xProd, NCM, CEST, cBenef, EXTIPI, CFOP, uCom, cEANTrib, uTrib, xPed, nItemPed, nFCI;
    double qCom = 0.0, vUnCom = 0.0, qTrib = 0.0, vUnTrib = 0.0;
    Currency vProd, vFrete, vSeg, vDesc, vOutro;
    int64_t indTot = 0;
    std::vector<TNFeDI> DI;
    std::vector<TNFeRastro> rastro;
    TNFeMed med;
};

// Every ICMS group of the layout (ICMS00 ... ICMS90, ICMSPart, ICMSST, ICMSSN101 ... ICMSSN900) in one record: the
// group's name says which it was, CST or CSOSN holds its code, and the tags the group does not have read 0.
struct TNFeICMS {
    bool Tem = false;  // the item has an ICMS group at all
    std::string Grupo; // "ICMS00", "ICMSSN102", "ICMSPart"...; "" when the ICMS group is empty
    std::string CST;   // two digits, normal regime; "" in the Simples Nacional groups
    std::string CSOSN; // three digits, Simples Nacional; "" in the other groups
    int64_t orig = 0;
    int64_t modBC = 0, modBCST = 0, motDesICMS = 0, motDesICMSST = 0, indDeduzDeson = 0;
    Currency vBC, vICMS, vBCFCP, vFCP, vBCST, vICMSST, vBCFCPST, vFCPST, vICMSDeson, vICMSSTDeson, vICMSOp, vICMSDif,
        vFCPDif, vFCPEfet, vBCSTRet, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, vFCPSTRet, vBCEfet, vICMSEfet, vBCSTDest,
        vICMSSTDest, vCredICMSSN, vICMSMono, vICMSMonoReten, vICMSMonoOp, vICMSMonoDif, vICMSMonoRet;
    double pRedBC = 0.0, pICMS = 0.0, pFCP = 0.0, pMVAST = 0.0, pRedBCST = 0.0, pICMSST = 0.0, pFCPST = 0.0, pDif = 0.0,
           pFCPDif = 0.0, pST = 0.0, pFCPSTRet = 0.0, pRedBCEfet = 0.0, pICMSEfet = 0.0, pBCOp = 0.0, pCredSN = 0.0;
    std::string UFST;
    // Single-phase fuels: quantities and ad rem rates.
    double qBCMono = 0.0, adRemICMS = 0.0, qBCMonoReten = 0.0, adRemICMSReten = 0.0, pRedAdRem = 0.0, qBCMonoRet = 0.0,
           adRemICMSRet = 0.0, qBCMonoDif = 0.0, adRemICMSDif = 0.0;
    std::string motRedAdRem;
};

struct TNFeICMSUFDest {
    bool Tem = false;
    Currency vBCUFDest, vBCFCPUFDest, vFCPUFDest, vICMSUFDest, vICMSUFRemet;
    double pFCPUFDest = 0.0, pICMSUFDest = 0.0, pICMSInter = 0.0, pICMSInterPart = 0.0;
};

struct TNFeIPI {
    bool Tem = false;
    std::string Grupo; // "IPITrib" or "IPINT"
    std::string CNPJProd, cSelo, cEnq, clEnq, CST;
    int64_t qSelo = 0;
    Currency vBC, vIPI;
    double qUnid = 0.0, vUnid = 0.0, pIPI = 0.0;
};

struct TNFeII {
    bool Tem = false;
    Currency vBC, vDespAdu, vII, vIOF;
};

// PIS or COFINS of an item (PISAliq, PISQtde, PISNT, PISOutr... flattened); p is pPIS or pCOFINS, v vPIS or
// vCOFINS, vAliqProd the rate per unit.
struct TNFePisCofins {
    bool Tem = false;
    std::string Grupo, CST;
    Currency vBC, v;
    double p = 0.0, qBCProd = 0.0, vAliqProd = 0.0;
};

struct TNFePisCofinsST {
    bool Tem = false;
    Currency vBC, v;
    double p = 0.0, qBCProd = 0.0, vAliqProd = 0.0;
    int64_t indSoma = 0; // indSomaPISST / indSomaCOFINSST
};

struct TNFeISSQN {
    bool Tem = false;
    Currency vBC, vISSQN, vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    double vAliq = 0.0;
    int64_t cMunFG = 0, indISS = 0, cMun = 0, cPais = 0, indIncentivo = 0;
    std::string cListServ, cServico, nProcesso;
};

// One IBS/CBS rate block (gIBSUF, gIBSMun, gCBS).
struct TNFeAliquotaRT {
    double p = 0.0; // pIBSUF, pIBSMun, pCBS
    double pDif = 0.0, vDif = 0.0, vDevTrib = 0.0;
    double pRedAliq = 0.0, pAliqEfet = 0.0; // gRed
    double v = 0.0;                         // vIBSUF, vIBSMun, vCBS
};

struct TNFeIBSCBS {
    bool Tem = false;
    std::string CST, cClassTrib;
    bool TemGrupoValores = false; // gIBSCBS
    double vBC = 0.0, vIBS = 0.0;
    TNFeAliquotaRT gIBSUF, gIBSMun, gCBS;
};

struct TNFeIS {
    bool Tem = false;
    std::string CSTIS, cClassTribIS, uTrib;
    double vBCIS = 0.0, pIS = 0.0, pISEspec = 0.0, adRemIS = 0.0, qTrib = 0.0, vIS = 0.0;
};

struct TNFeImpostoDevol {
    bool Tem = false;
    double pDevol = 0.0;
    Currency vIPIDevol;
};

struct TNFeImposto {
    Currency vTotTrib;
    TNFeICMS ICMS;
    TNFeICMSUFDest ICMSUFDest;
    TNFeIPI IPI;
    TNFeII II;
    TNFePisCofins PIS, COFINS;
    TNFePisCofinsST PISST, COFINSST;
    TNFeISSQN ISSQN;
    TNFeIS IS;
    TNFeIBSCBS IBSCBS;
};

struct TNFeDet {
    int64_t nItem = 0;
    TNFeProd prod;
    TNFeImposto imposto;
    TNFeImpostoDevol impostoDevol;
    std::string infAdProd;
    std::vector<TNFeDFeReferenciado> DFeReferenciado;
};

struct TNFeTotal {
    struct ICMSTot {
        Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST, vFCPSTRet,
            vICMSMono, vICMSMonoReten, vICMSMonoRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS,
            vOutro, vNF, vTotTrib;
        double qBCMono = 0.0, qBCMonoReten = 0.0, qBCMonoRet = 0.0;
    } ICMSTot;
    struct ISSQNtot {
        bool Tem = false;
        Currency vServ, vBC, vISS, vPIS, vCOFINS, vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
        TDateTime dCompet;
        int64_t cRegTrib = 0;
    } ISSQNtot;
    struct RetTrib {
        bool Tem = false;
        Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
    } retTrib;
    struct IBSCBSTot {
        bool Tem = false;
        double vBCIBSCBS = 0.0, vIBS = 0.0, vIBSUF = 0.0, vIBSMun = 0.0, vCBS = 0.0;
    } IBSCBSTot;
    double vIS = 0.0;    // ISTot
    double vNFTot = 0.0; // total with the reform's taxes
};

struct TNFeVol {
    int64_t qVol = 0;
    std::string esp, marca, nVol;
    double pesoL = 0.0, pesoB = 0.0;
};

struct TNFeTransp {
    int64_t modFrete = 0;
    bool TemModFrete = false;
    struct Transporta {
        bool Tem = false;
        std::string CNPJ, CPF, xNome, IE, xEnder, xMun, UF;
    } transporta;
    struct Veiculo {
        bool Tem = false;
        std::string placa, UF, RNTC;
    } veicTransp;
    std::vector<TNFeVol> vol;
};

struct TNFeDup {
    std::string nDup;
    TDateTime dVenc;
    Currency vDup;
};

struct TNFeCobr {
    bool TemFat = false;
    std::string nFat;
    Currency vOrig, vDesc, vLiq;
    std::vector<TNFeDup> dup;
};

struct TNFeDetPag {
    int64_t indPag = 0;
    bool TemIndPag = false;
    std::string tPag, xPag; // tPag as written ("01", "15", "99")
    Currency vPag;
    std::string CNPJ, tBand, cAut; // card
};

struct TNFePag {
    std::vector<TNFeDetPag> detPag; // older layouts' repeated pag groups come in here too, one each
    Currency vTroco;
};

struct TNFeObs {
    std::string xCampo, xTexto;
};

struct TNFeProcRef {
    std::string nProc;
    int64_t indProc = 0;
};

struct TNFeInfAdic {
    std::string infAdFisco, infCpl;
    std::vector<TNFeObs> obsCont, obsFisco;
    std::vector<TNFeProcRef> procRef;
};

// The authority's answer (protNFe/infProt).
struct TNFeProt {
    bool Tem = false;
    std::string versao, verAplic, chNFe, nProt, digVal, xMotivo;
    int64_t tpAmb = 0, cStat = 0;
    TDateTime dhRecbto;
};

class TNFe {
public:
    std::string Id;     // infNFe's Id as written ("NFe3524...")
    std::string versao; // infNFe's versao ("4.00"); "" when absent
    TNFeIde ide;
    TNFeEmit emit;
    TNFeDest dest;
    TNFeLocal retirada, entrega;
    std::vector<TNFeDet> det;
    TNFeTotal total;
    TNFeTransp transp;
    TNFeCobr cobr;
    bool TemPag = false;
    TNFePag pag;
    TNFeInfAdic infAdic;
    TNFeProt protNFe;

    // The access key: the Id without its three-letter prefix; "" when the note has no Id.
    std::string Chave() const;
    // The layout's major version: the first character of `versao` as a digit, 2 when it is not one.
    int VersaoLeiaute() const;

    // Loads the first infNFe of the document (the document element itself, or one below it: NFe, nfeProc,
    // enviNFe...) and, when present, the document's protNFe. Raises Exception "Documento XML não contém uma NF-e
    // (grupo infNFe não encontrado)." when there is no infNFe, and EConvertError naming the tag when a number or
    // date tag holds other text.
    static TNFe Carregar(const TnXMLDocument& doc);
    // As Carregar, within one element of a document: the element itself when it is the infNFe, else the first infNFe
    // below it, and the first protNFe below it (a procNFe of the distribution services holds both).
    static TNFe Carregar(const TnXMLNode& raiz);
    // As Carregar, from UTF-8 text; raises EXmlMalFormado on text that is not XML.
    static TNFe CarregarTexto(std::string_view utf8);
};

// The note inside a procNFe wrapper (the envelope some distribution services and portals use instead of nfeProc),
// when the document has one (local name, case ignored); nothing when it has none. Raises as TNFe::Carregar when the
// wrapper holds no infNFe.
std::optional<TNFe> GetNFeProcNFE(const TnXMLDocument& doc);

} // namespace ks
