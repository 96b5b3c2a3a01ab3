#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ks {

class TnSQLConnection;

// What the NF-e import configuration says about an ICMS or IPI CST: 0 isentas, 1 outras, 2 isentas of the whole
// value, 3 outras of the whole value, 4 Simples Nacional credit, 5 ST.
enum class TnTipoCst : int { Isentas = 0, Outras = 1, IsentasTotal = 2, OutrasTotal = 3, CreditoSimples = 4, ST = 5 };

// Whether the note's freight, insurance, other expenses and discount are apportioned to its items.
struct TnCfgDespesas {
    bool RatearFrete = false, RatearSeguro = false, RatearOutros = false, RatearDesconto = false;
    bool GetRatearFrete() const { return RatearFrete; }
    bool GetRatearSeguro() const { return RatearSeguro; }
    bool GetRatearOutros() const { return RatearOutros; }
    bool GetRatearDesconto() const { return RatearDesconto; }
};

// Where an item's freight, insurance, discount and other expenses go for one ICMS CST: 1 outras, 2 isentas, 3 base,
// 4 outside the accounting value. A CST the configuration does not list sends them to outras.
struct TnCfgDespesasCST {
    int ImportarFrete = 1, ImportarSeguro = 1, ImportarDesconto = 1, ImportarOutrasDesp = 1;
    int GetImportarFrete() const { return ImportarFrete; }
    int GetImportarSeguro() const { return ImportarSeguro; }
    int GetImportarDesconto() const { return ImportarDesconto; }
    int GetImportarOutrasDesp() const { return ImportarOutrasDesp; }
};

// The values of an establishment's NF-e import configuration that the import base reads once per run. An
// establishment without configuration gets these defaults (no apportioning, no extensions, sequence 1).
struct TnDadosCFGImpNFE {
    int SEQCFGIMPNFE = 1;
    bool STIMPORTARPAGAMENTOANT = false;
    int ImportarFCPProduto = 0;
    int EXTENSAOFORMAPAG = 0;
    // CFOP extension per payment kind (0: none), by the name of its getter without "Get" in upper case
    // ("EXTNATUREZAAVISTA", "EXTNATUREZAPIX" ...).
    std::map<std::string, int> Extensoes;
    TnCfgDespesas Despesas;
    std::map<std::string, TnCfgDespesasCST> DespesasCST; // by ICMS CST text as configured ("00", "102")
    std::map<std::string, int> Diferimento;              // by ICMS CST text
};

// The NF-e import configuration of one company and establishment, read from the database on first use and kept
// until Limpar or a change of company or establishment. Reads CFGIMPNFE (per establishment), and the per-CST tables
// CFGIMPNFEDESPESA and CFGIMPNFEDIFERIMENTO of the configuration's sequence. Not thread-safe; the connection must
// outlive it (without one, every getter answers the defaults).
class TnUtilCFGImpNFE {
public:
    explicit TnUtilCFGImpNFE(TnSQLConnection* conn = nullptr) : conn_(conn) {}

    void SetConexao(TnSQLConnection* conn) {
        conn_ = conn;
        Limpar();
    }
    void SetCODIGOEMPRESA(int64_t v);
    void SetCodigoestab(int64_t v);
    // Forgets what was read; the next getter reads again.
    void Limpar() { dados_.reset(); }
    // Replaces what would be read (an import run that already holds its configuration; tests).
    void Definir(TnDadosCFGImpNFE d) { dados_ = std::move(d); }

    int GetSEQCFGIMPNFE() { return Dados().SEQCFGIMPNFE; }
    bool GetSTIMPORTARPAGAMENTOANT() { return Dados().STIMPORTARPAGAMENTOANT; }
    int GetImportarFCPProduto() { return Dados().ImportarFCPProduto; }
    int GetEXTENSAOFORMAPAG() { return Dados().EXTENSAOFORMAPAG; }
    // The CFOP extension of a payment kind ("EXTNATUREZAAVISTA"; case ignored); 0 when none is configured.
    int GetExtensao(const std::string& nome);
    const TnCfgDespesas& GetCfgDespesas() { return Dados().Despesas; }
    // The destinations of an ICMS CST (given as the note writes it, "00" or "102"; a shorter number is padded to
    // two digits); the default destinations when the CST is not configured.
    TnCfgDespesasCST GetCfgDespesasCST(int cst);
    // The deferment setting of an ICMS CST; nullopt when the CST is not configured.
    std::optional<int> GetDiferimento(const std::string& cst);

private:
    const TnDadosCFGImpNFE& Dados();

    TnSQLConnection* conn_;
    int64_t empresa_ = 0, estab_ = 0;
    std::optional<TnDadosCFGImpNFE> dados_;
};

} // namespace ks
