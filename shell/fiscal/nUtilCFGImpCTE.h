#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace ks {

class TnSQLConnection;

// The CT-e import configuration of one establishment (CFGNFE with TIPOCONFIGURACAO 2 and its three relation tables
// CFGCTECFOPRELAC, CFGCTECFOPST, CFGCTEICMSRELAC), read once per SetCODIGOEMPRESA/SetCodigoestab and kept in memory.
// An establishment without configuration answers as an empty one: no relations, extensions 0, no treatment. Reads
// through the caller's connection, which must outlive it. Not thread-safe.
class nUtilCFGImpCTE {
public:
    explicit nUtilCFGImpCTE(TnSQLConnection& conn) : conn_(conn) {}

    // Choose the configuration; it is read at the first getter after a change.
    void SetCODIGOEMPRESA(int64_t empresa);
    void SetCodigoestab(int64_t estab);

    // The related operation code for an entry of `cfop` (digits) whose code with extension is `cfopComExtensao`;
    // "" when none is related.
    std::string GetCFOPRelac(const std::string& cfop, const std::string& cfopComExtensao);
    int GetEXTNATUREZAAVISTA();
    int GetEXTNATUREZAAPRAZO();
    int GetEXTNATUREZAAOUTRAS();
    // True when the tax-substitution rows are written for that operation code.
    bool GetCFOP(int64_t codigoCFOP);
    bool GetDETALHARPRODUTO();
    // How the ICMS amounts of a CST are split (0 to 3), by the last two digits of the CST; -1 when the CST has no
    // treatment configured.
    int GetCstICMSEnt(const std::string& cst);
    int GetCstICMSSai(const std::string& cst);
    // The CST that an entry of operation code `cfop` books for the document's `cst`; `cst` itself when none is
    // related.
    std::string GetIcmsTabelaRelac(const std::string& cfop, const std::string& cst);
    int GetANEXOVA();
    int GetANEXOVB();

private:
    void Carregar();

    TnSQLConnection& conn_;
    int64_t empresa_ = 0, estab_ = 0;
    bool carregado_ = false;
    bool detalharProduto_ = false;
    int extAvista_ = 0, extAprazo_ = 0, extOutras_ = 0, anexoVA_ = 0, anexoVB_ = 0;
    std::map<std::string, int> cstEnt_, cstSai_;
    std::map<std::string, std::string> cfopRelac_, icmsRelac_;
    std::map<std::string, bool> cfopST_;
};

} // namespace ks
