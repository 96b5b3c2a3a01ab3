#include "shell/fiscal/nUtilCFGImpCTE.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

// The CSTs that the configuration has a treatment column for; column names are built only from this list.
constexpr const char* kCSTs[] = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};

std::string DoisDigitos(const std::string& cst) {
    const std::string t = Trim(cst);
    return t.size() > 2 ? t.substr(t.size() - 2) : t;
}

std::string Texto(const Variant& v) {
    return v.IsNull() ? "" : Trim(v.AsString());
}

} // namespace

void nUtilCFGImpCTE::SetCODIGOEMPRESA(int64_t empresa) {
    if (empresa != empresa_)
        carregado_ = false;
    empresa_ = empresa;
}

void nUtilCFGImpCTE::SetCodigoestab(int64_t estab) {
    if (estab != estab_)
        carregado_ = false;
    estab_ = estab;
}

void nUtilCFGImpCTE::Carregar() {
    if (carregado_)
        return;
    detalharProduto_ = false;
    extAvista_ = extAprazo_ = extOutras_ = anexoVA_ = anexoVB_ = 0;
    cstEnt_.clear();
    cstSai_.clear();
    cfopRelac_.clear();
    icmsRelac_.clear();
    cfopST_.clear();

    std::string sql =
        "SELECT DETALHARPRODUTO, EXTNATUREZAAVISTA, EXTNATUREZAAPRAZO, EXTNATUREZAAOUTRAS, ANEXOVA, ANEXOVB";
    for (const char* cst : kCSTs)
        sql += std::string(", CSTICMS") + cst + "ENTRADAS, CSTICMS" + cst + "NACIONAL";
    sql += " FROM CFGNFE WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND TIPOCONFIGURACAO = 2";
    const std::vector<Variant> chave{empresa_, estab_};
    {
        auto cur = conn_.Abrir(sql, chave);
        if (cur->Proximo()) {
            auto inteiro = [&](int i) {
                return cur->Valor(i).IsNull() ? 0 : static_cast<int>(cur->Valor(i).AsInteger());
            };
            detalharProduto_ = Texto(cur->Valor(0)) == "1";
            extAvista_ = inteiro(1);
            extAprazo_ = inteiro(2);
            extOutras_ = inteiro(3);
            anexoVA_ = inteiro(4);
            anexoVB_ = inteiro(5);
            int i = 6;
            for (const char* cst : kCSTs) {
                if (!cur->Valor(i).IsNull())
                    cstEnt_[cst] = inteiro(i);
                if (!cur->Valor(i + 1).IsNull())
                    cstSai_[cst] = inteiro(i + 1);
                i += 2;
            }
        }
    }
    {
        auto cur = conn_.Abrir("SELECT CFOP, CFOPEXT, CFOPRELAC FROM CFGCTECFOPRELAC WHERE CODIGOEMPRESA = :pEMPRESA "
                               "AND CODIGOESTAB = :pESTAB",
                               chave);
        while (cur->Proximo())
            cfopRelac_[Texto(cur->Valor(0)) + "|" + Texto(cur->Valor(1))] = Texto(cur->Valor(2));
    }
    {
        auto cur = conn_.Abrir(
            "SELECT CFOP FROM CFGCTECFOPST WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB", chave);
        while (cur->Proximo())
            cfopST_[Texto(cur->Valor(0))] = true;
    }
    {
        auto cur = conn_.Abrir("SELECT CFOP, CST, CSTRELAC FROM CFGCTEICMSRELAC WHERE CODIGOEMPRESA = :pEMPRESA AND "
                               "CODIGOESTAB = :pESTAB",
                               chave);
        while (cur->Proximo())
            icmsRelac_[Texto(cur->Valor(0)) + "|" + Texto(cur->Valor(1))] = Texto(cur->Valor(2));
    }
    carregado_ = true;
}

std::string nUtilCFGImpCTE::GetCFOPRelac(const std::string& cfop, const std::string& cfopComExtensao) {
    Carregar();
    auto it = cfopRelac_.find(Trim(cfop) + "|" + Trim(cfopComExtensao));
    return it == cfopRelac_.end() ? "" : it->second;
}

int nUtilCFGImpCTE::GetEXTNATUREZAAVISTA() {
    Carregar();
    return extAvista_;
}
int nUtilCFGImpCTE::GetEXTNATUREZAAPRAZO() {
    Carregar();
    return extAprazo_;
}
int nUtilCFGImpCTE::GetEXTNATUREZAAOUTRAS() {
    Carregar();
    return extOutras_;
}
int nUtilCFGImpCTE::GetANEXOVA() {
    Carregar();
    return anexoVA_;
}
int nUtilCFGImpCTE::GetANEXOVB() {
    Carregar();
    return anexoVB_;
}

bool nUtilCFGImpCTE::GetCFOP(int64_t codigoCFOP) {
    Carregar();
    return cfopST_.count(std::to_string(codigoCFOP)) > 0;
}

bool nUtilCFGImpCTE::GetDETALHARPRODUTO() {
    Carregar();
    return detalharProduto_;
}

int nUtilCFGImpCTE::GetCstICMSEnt(const std::string& cst) {
    Carregar();
    auto it = cstEnt_.find(DoisDigitos(cst));
    return it == cstEnt_.end() ? -1 : it->second;
}

int nUtilCFGImpCTE::GetCstICMSSai(const std::string& cst) {
    Carregar();
    auto it = cstSai_.find(DoisDigitos(cst));
    return it == cstSai_.end() ? -1 : it->second;
}

std::string nUtilCFGImpCTE::GetIcmsTabelaRelac(const std::string& cfop, const std::string& cst) {
    Carregar();
    auto it = icmsRelac_.find(Trim(cfop) + "|" + Trim(cst));
    return it == icmsRelac_.end() || it->second.empty() ? cst : it->second;
}

} // namespace ks
