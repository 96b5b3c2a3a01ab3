#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// The EFD ICMS/IPI import configuration of an establishment: the CFGIMPSPEDFIS row that CFGESTABFIS names for it and
// the CST classes of that configuration. SetChave loads it; every getter answers for the loaded establishment.
// The connection must outlive it. Not thread-safe.
class TnUtilCFGImpSPEDFis {
public:
    explicit TnUtilCFGImpSPEDFis(ks::TnSQLConnection& conn) : conn_(conn) {}

    // Forgets the loaded establishment.
    void LimparChave();
    // Loads the configuration of the establishment. Raises EDatabaseError.
    void SetChave(int64_t empresa, int64_t estab);

    // Whether the establishment names a configuration that exists.
    bool GetExisteConfiguracao() const { return existe_; }
    // Whether its "Outros" tab was filled (any of person, item detail, product group).
    bool GetExisteConfiguracaoOutros() const { return existeOutros_; }
    // The person documents without a participant take; -1 when none.
    int64_t GetPessoaSped() const { return pessoaSped_; }
    bool GetDetalharProduto() const { return detalharProduto_; }
    // The group of the products the import creates; -1 when none.
    int64_t GetCodigoGrupoProduto() const { return grupoProduto_; }
    bool GetValidarParticipanteSpedC113() const { return validarC113_; }
    // The PIS/COFINS rule table; 0 when none.
    int64_t GetTabelaImportacao() const { return tabelaImportacao_; }
    // The product of the item made for a document without items; -1 when none.
    int64_t GetC100CodigoProduto() const { return produtoC100_; }
    // The product of the items made from utility documents' analytic lines (C590); -1 when none.
    int64_t GetC500CodigoProduto() const { return produtoC500_; }
    int GetICMSDesonerado() const { return icmsDesonerado_; }
    // 1: a document without payment indicator is "other" (9); 2: CFOPs take the payment's nature extension.
    int GetIndPgtoNatureza() const { return indPgtoNatureza_; }
    int GetExtNaturezaAvista() const { return extAvista_; }
    int GetExtNaturezaAprazo() const { return extAprazo_; }
    int GetExtNaturezaOutras() const { return extOutras_; }
    // Whether exits of CFOP 5929/6929 keep their values.
    bool GetImpCFOP59296929() const { return impCFOP5929_; }
    // What the import of C130 records: the ISS withheld (C130GRAVAISSRETIDO "1"), and the IRRF tax code and
    // variation (0 when not configured).
    bool GetC130GravaISSRetido() const { return c130GravaISS_; }
    int64_t GetC130CodImpostoIRRF() const { return c130CodIRRF_; }
    int64_t GetC130VarImpostoIRRF() const { return c130VarIRRF_; }
    // The class of an ICMS CST on incoming and outgoing documents and of an IPI CST; -1 when not configured.
    int GetCstICMSEnt(const std::string& cst) const { return Classe("ICMSENT", cst); }
    int GetCstICMSSai(const std::string& cst) const { return Classe("ICMSSAI", cst); }
    int GetCstIPI(const std::string& cst) const { return Classe("IPI", cst); }
    // Whether an incoming ICMS CST carries tax substitution (class 1 under STENT).
    bool GetCstICMSEntSubTrib(const std::string& cst) const { return Classe("STENT", cst) == 1; }

private:
    int Classe(const std::string& tipo, const std::string& cst) const;

    ks::TnSQLConnection& conn_;
    bool existe_ = false, existeOutros_ = false, detalharProduto_ = false, validarC113_ = false;
    int64_t pessoaSped_ = -1, grupoProduto_ = -1, tabelaImportacao_ = 0, produtoC100_ = -1, produtoC500_ = -1;
    int icmsDesonerado_ = 0, indPgtoNatureza_ = 0, extAvista_ = 0, extAprazo_ = 0, extOutras_ = 0;
    bool impCFOP5929_ = false;
    bool c130GravaISS_ = false;
    int64_t c130CodIRRF_ = 0, c130VarIRRF_ = 0;
    std::map<std::string, int> classes_; // "TIPO|CST" -> class
};

} // namespace kdox
