#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"

namespace ks {

// The CF-e SAT coupon (model 59) and its cancellation document as the importers read them, from the infCFe element
// of either. Names follow the layout's tags. Plain values, owned by the TCFe; safe to copy and to read from any
// thread.
//
// Reading rules: an absent group or tag reads as "" / 0 / the empty date; `Tem...` flags tell the absences that
// change what an importer does. Amounts (tags "v...") are Currency, rates are Currency (they have up to 4
// decimals), quantities and unit prices are Decimal of 6 places. Text is trimmed.

struct TCFeICMS {
    bool TemOrig = false;
    int64_t Orig = 0;
    std::string CST;   // "00", "40"... ; "" for a Simples Nacional item
    std::string CSOSN; // "102", "900"... ; "" for a normal-regime item
    Currency pICMS, vICMS;
};

// PIS or COFINS of an item (the group PISAliq, PISQtde, PISNT, PISSN, PISOutr or PISST, and the same for COFINS).
struct TCFePisCofins {
    std::string CST;
    Currency vBC, pAliq, vValor; // pPIS/pCOFINS, vPIS/vCOFINS
    Decimal qBCProd;
    Currency vAliqProd;
};

struct TCFeISSQN {
    Currency vDeducISSQN, vBC, vAliq, vISSQN;
    int64_t cNatOp = 0;
};

struct TCFeDet {
    int64_t nItem = 0;
    std::string cProd, cEAN, xProd, NCM, CFOP, uCom;
    Decimal qCom, vUnCom;
    Currency vProd, vDesc, vOutro, vItem, vRatDesc, vRatAcr;
    TCFeICMS ICMS;
    TCFePisCofins PIS, COFINS;
    TCFeISSQN ISSQN;
};

struct TCFe {
    std::string Id;     // the Id attribute of infCFe ("CFe" + 44 digits)
    std::string chCanc; // the chCanc attribute of a cancellation ("CFe" + the cancelled coupon's key); "" for a sale
    struct {
        int64_t mod = 0;
        int64_t nCFe = 0;
        int64_t nserieSAT = 0;
        TDateTime dEmi;
    } ide;
    struct {
        std::string CNPJ, xNome;
    } emit;
    struct {
        std::string CNPJ, CPF, xNome;
    } dest;
    std::vector<TCFeDet> det;
    struct {
        Currency vCFe, vDesc, vOutro, vAcresSubtot;
    } total;
    // The first means of payment (pgto/MP/cMP), as written ("01"); "" when the coupon has none.
    std::string cMP;
    std::string infCpl;

    bool EhCancelamento() const { return !chCanc.empty(); }
    // The access key: Id without its "CFe" prefix.
    std::string Chave() const;
    // The recipient's CPF, else its CNPJ; "" when none.
    std::string DestDocumento() const { return !dest.CPF.empty() ? dest.CPF : dest.CNPJ; }
};

// Every document of one file's bytes: each infCFe element (of a CFe or a CFeCanc, whatever the nesting, prefixes or
// indentation) is one document, in document order. Decodes the bytes by BOM, declaration or Windows-1252. Raises
// EXmlMalFormado for a text that is not well-formed XML, EConvertError (naming the tag) for a value of the wrong
// kind; a file yields all its documents or none.
std::vector<TCFe> LerCFes(std::string_view bytes);

} // namespace ks
