#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/controls/ConfigEFDUnificado.h"
#include "shell/core/Currency.h"
#include "shell/core/Variant.h"
#include "shell/registros/TnListaInfCompl0450.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"
#include "sped/efdcontribuicoes/TkDoxRepositorioSPEDPisCofinsBlocoC.h"
#include "sped/efdcontribuicoes/TnDadosBloco.h"

namespace ks {
class TnClientDataSet;
class TnRegistro0;
} // namespace ks

namespace kdox {

class TkDoxDPGerarSPEDPisCofinsBlocoC;

// One family of registers of block C (C100 with its children, C180 to C199, C380 to C385 ...): its records under
// C010, its datasets for the current establishment and their release. The block owns its families and calls them
// in file order. Not thread-safe.
//
// Adding a register family:
//   1. derive a class from TnFamiliaBlocoC in the family's own source file
//      (TkDoxDPGerarSPEDPisCofinsBlocoC_<first register>.cpp), with its records, datasets and row maps as members;
//   2. return it from the family's factory below (CriarFamiliaC380 ...), defined in that file (a factory that
//      returns nullptr leaves the family out);
//   3. add its queries to TkDoxRepositorioSPEDPisCofinsBlocoC and define them in the same file.
// The block calls, per run, CriarRecords once while it builds the tree (a family whose records do not apply to the
// run creates none); per establishment, Carregar, then TemDados for the has-data test, then IniciarEstab when the
// establishment has data; at the end of the block, Liberar (also after a failure).
class TnFamiliaBlocoC {
public:
    explicit TnFamiliaBlocoC(TkDoxDPGerarSPEDPisCofinsBlocoC& bloco) : Bloco(bloco) {}
    virtual ~TnFamiliaBlocoC() = default;
    TnFamiliaBlocoC(const TnFamiliaBlocoC&) = delete;
    TnFamiliaBlocoC& operator=(const TnFamiliaBlocoC&) = delete;

    // Creates the family's records under `c010`, in file order.
    virtual void CriarRecords(ks::TRecord& c010) = 0;
    // Loads the family's datasets for the current establishment (Bloco.EstabAtual()).
    virtual void Carregar() = 0;
    // Whether the family has rows that make the establishment write its C010.
    virtual bool TemDados() const = 0;
    // Called when the establishment is found to have data, before its C010 line: reset the loop keys.
    virtual void IniciarEstab() {}
    // Releases the family's datasets. Never throws.
    virtual void Liberar() noexcept = 0;

protected:
    TkDoxDPGerarSPEDPisCofinsBlocoC& Bloco;
};

// Helpers of the families.
// A code written with leading zeros to `tamanho` digits ("01", "000").
std::string Numerico(int64_t v, int tamanho);

// The factories of the families, one per source file; each returns nullptr when its family is not built.
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC100(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C100 to C175
// The same registers with the items of the whole period read forward, in step with their documents.
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC100Memoria(TkDoxDPGerarSPEDPisCofinsBlocoC& b);
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC180(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C180 to C199
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC380(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C380 to C385
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC395(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C395, C396
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC400(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C400 to C489 (IndApuracao 2)
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC490(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C490 to C499 (otherwise)
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC500(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C500 to C509
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC600(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C600 to C609
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC860(TkDoxDPGerarSPEDPisCofinsBlocoC& b); // C860 to C890

// Block C ("Mercadorias") of the EFD Contribuições file: for every establishment of the run that has goods
// documents or consolidations, one C010 line followed by the lines of its register families, in this order: C100
// entries and exits (with C110, C111, C120, C170, C175), C180 and C190 (consolidation, IndApuracao 1), C380, C395,
// C400 (IndApuracao 2) or C490, C500, C600, C860. Lines feed Bloco 9 (counts), Bloco 0 (participants, items, units,
// natures, texts, accounts, revenue) and Bloco 1 (process references) as they are written. Created by class name by
// the EFD Contribuições generator; one run per object; not thread-safe.
class TkDoxDPGerarSPEDPisCofinsBlocoC : public TkDoxDPGerarSPEDPisCofinsBlocoBase {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPGerarSPEDPisCofinsBlocoC";
    explicit TkDoxDPGerarSPEDPisCofinsBlocoC(ks::Session& s);
    ~TkDoxDPGerarSPEDPisCofinsBlocoC() override;

    static void GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa;CodigoEstab"; }
    void DataModuleCreate() override;

    // When false, the entry-side documents and items are loaded with the empty parameter record: no incoming C100.
    bool GerarC100C170Entrada = false;

    std::string GetNameBloco() const override { return "C"; }
    std::string GetFileNameBloco() const override { return "C_TMP"; }
    std::string GetTextoProgressoParcial() const override { return "Bloco C - Mercadorias (ICMS/IPI)"; }

    // ---- Services of the block to its families ----

    // The repository of the run, made on first use (the SCP one when the company has SCP establishments).
    TkDoxRepositorioSPEDPisCofinsBlocoC& GetRepositorioSpedPisCofins();
    // The parameter record of the current establishment for a side (0 entries, 1 exits).
    TnParansBlocoC Parametros(int movimento) const;
    // The empty parameter record (company 0, establishment filter "0", dates 0): queries give no rows.
    TnParansBlocoC ParametrosVazios(int movimento) const;
    // Whether the current establishment calculates IPI in the period, and whether its IPI period is monthly
    // (PERIODOAPUIPI 3).
    bool ApuraIPI() const { return apuraIPI_; }
    bool PeriodoIPIMensal() const { return periodoIPIMensal_; }
    // The 0450 dictionary: the code of a text (a new text takes the next code, from 1 per establishment); whether a
    // text already has one.
    int32_t CodigoInfCompl0450(const std::string& texto) { return lstInfCompl0450_.Codigo(texto); }
    bool TemInfCompl0450(const std::string& texto) const { return lstInfCompl0450_.Contem(texto); }
    const ks::TnListaInfCompl0450& GetListatInfCompl0450() const { return lstInfCompl0450_; }

protected:
    void AntesExecutarBloco() override;
    void ExecutarBloco() override;
    void DepoisExecutarBloco() override;

    // The family of the documents (C100 to C175), first of the block.
    virtual std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaDocumentos() { return CriarFamiliaC100(*this); }
    // Called for each establishment before its datasets load: the 0450 codes restart at 1.
    virtual void AntesCarregarEstab() { lstInfCompl0450_.Limpar(); }
    // Called once the C010 line of establishment `e` is filled: item codes follow the establishment's option.
    virtual void DepoisPreencherC010(const ks::TEstabAtivo& e) { LimparRefProduto = DistingueItensMatrizFilial(e); }
    // Whether establishment `e` tells head-office and branch items apart ("DISTINGUIRITENSMTZFL" is "1").
    bool DistingueItensMatrizFilial(const ks::TEstabAtivo& e);
    void LimparInfCompl0450() { lstInfCompl0450_.Limpar(); }

private:
    void CriarRecordC010();
    void ProcessaRecordC010(ks::TRecord& r, bool& skip);

    std::vector<std::unique_ptr<TnFamiliaBlocoC>> familias_;
    std::unique_ptr<TkDoxRepositorioSPEDPisCofinsBlocoC> repositorio_;
    ks::TnListaInfCompl0450 lstInfCompl0450_;
    bool apuraIPI_ = false, periodoIPIMensal_ = false;
    int ixC010CNPJ = -1, ixC010IND_ESCRI = -1;
};

void RegistrarkDoxDPGerarSPEDPisCofinsBlocoC(ks::TClassRegistry& r);

} // namespace kdox
