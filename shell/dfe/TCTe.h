#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/xml/TnXMLDocument.h"

namespace ks {

// The CT-e (model 57), the simplified CT-e and the CT-e OS (model 67) as the importers read them, loaded from the
// layout's XML (a cteProc / cteOSProc with its protocol, a bare CTe / CTeOS / CTeSimp, or the infCte alone). Names
// follow the layout's tags. Plain values, owned by the TCTe; safe to copy and to read from any thread.
//
// Reading rules: an absent group or tag reads as "" / 0 / the empty date; amounts are Currency (half to even, 4
// places), rates doubles; text is trimmed. Codes that the rules compare as text (CFOP, tpCTe, toma, forPag) stay
// text so that a non-numeric value reaches the rule that judges it instead of failing the load.

struct TCTeEndereco {
    std::string xLgr, nro, xCpl, xBairro, xMun, CEP, UF, xPais;
    int64_t cMun = 0;
    int64_t cPais = 0;
};

// One party of the document (emit, rem, exped, receb, dest, ide/toma4, the simplified CT-e's toma).
struct TCTeParte {
    bool Tem = false;
    std::string CNPJ, CPF, IE, xNome, xFant;
    TCTeEndereco ender; // enderEmit, enderReme, enderExped, enderReceb, enderDest or enderToma
};

// The ICMS group of imp/ICMS, flattened. `Codigo` is the group's code as GetCSTComValor gives it.
struct TCTeICMS {
    int Codigo = 0;
    std::string Grupo; // element name as written ("ICMS00", "CST80", "ICMSOutraUF"...); "" when none
    std::string CST;
    Currency vBC, vICMS, vBCSTRet, vICMSSTRet, vCred, vBCOutraUF, vICMSOutraUF;
    double pICMS = 0.0, pICMSSTRet = 0.0, pRedBC = 0.0, pICMSOutraUF = 0.0;
};

struct TCTe {
    std::string versao;
    std::string Id;            // infCte/@Id as written ("CTe3524...")
    std::string Chave;         // the digits of Id
    std::string mod;           // "57", "67" as written
    bool Simplificado = false; // the root is CTeSimp (infCte/toma and total instead of vPrest)

    struct Ide {
        int64_t cUF = 0;
        std::string CFOP, natOp, serie, tpCTe, tpServ, forPag;
        int64_t nCT = 0;
        std::string dhEmi; // as written: the rules cut the date out of the text
        int64_t tpAmb = 0, tpEmis = 0, modal = 0;
        int64_t cMunEnv = 0, cMunIni = 0, cMunFim = 0;
        std::string UFEnv, UFIni, UFFim, xMunIni, xMunFim;
        std::string toma3;      // ide/toma3/toma or ide/toma03/toma, as written
        std::string toma4;      // ide/toma4/toma
        TCTeParte outroTomador; // ide/toma4
    } ide;

    TCTeParte emit, rem, exped, receb, dest;
    TCTeParte toma; // the simplified CT-e's taker (infCte/toma)

    // vPrest (or total in a simplified CT-e): vTPrest and vRec (vTRec).
    Currency vTPrest, vRec;
    struct Componente {
        std::string xNome;
        Currency vComp;
    };
    std::vector<Componente> Comp;

    TCTeICMS ICMS;
    Currency vTotTrib, vTotDFe;
    struct GrupoIBSCBS {
        bool Tem = false;
        std::string CST, cClassTrib;
        Currency vBC;
        double pIBSUF = 0.0, pIBSMun = 0.0, pCBS = 0.0;
    } IBSCBS;

    std::vector<std::string> chavesNFe; // infCTeNorm/infDoc/infNFe/chave
    std::string chaveProtocolo;         // protCTe/infProt/chCTe, when the file carries the protocol
    int64_t cStatProtocolo = 0;

    // Reads a whole document text (UTF-8). Raises EXmlMalFormado for text that is not XML and Exception with
    // "XML não é um CT-e." when it holds no infCte. A malformed number or amount raises EConvertError.
    static TCTe Carregar(std::string_view xmlUtf8);
    // Reads from an infCte node or any node above it (same failures).
    static TCTe Ler(const TnXMLNode& no);
};

// The code of the ICMS group present in imp/ICMS: 0 (ICMS00/CST00), 20, 45, 60, 80, 81, 90, -1 (ICMSOutraUF),
// -2 (ICMSSN); 0 with `TCTeICMS::Grupo` empty when the document has no group.
int GetCSTComValor(const TCTe& cte);
// The federal registration (CNPJ, else CPF) of the service taker: infCte/toma (simplified CT-e, CT-e OS), ide/toma4, or
// the party that ide/toma3/toma names (0 sender, 1 shipper, 2 receiver, 3 recipient); "" when none is named.
std::string GetInscrTomador(const TCTe& cte);

// The documents of a file: the text of each CT-e, CT-e OS or simplified CT-e it holds (with its process wrapper and
// protocol when present), in document order. Several documents glued one after the other, or wrapped in any outer
// element, are all found. Raises EXmlMalFormado when the text is not XML. Events and voidings are not listed.
std::vector<std::string> SepararXML(std::string_view textoUtf8);
// The cancellation events (procEventoCTe / eventoCTe with tpEvento 110111, or the older procCancCTe / cancCTe) of a
// file, one text each.
std::vector<std::string> SepararXMLCanc(std::string_view textoUtf8);
// The voidings (procInutCTe / inutCTe) of a file, one text each.
std::vector<std::string> SepararXMLInut(std::string_view textoUtf8);
// The access key named by a cancellation text (infEvento/chCTe or infCanc/chCTe); "" when none.
std::string ChaveCancelamentoCTe(std::string_view textoCancUtf8);

// Layout version tests on a document text: infCte/@versao starts with "2.", "3." or "4.".
bool EhVersaoCte2_0(std::string_view textoUtf8);
bool EhVersaoCte3_0(std::string_view textoUtf8);
bool EhVersaoCte4_0(std::string_view textoUtf8);

} // namespace ks
