#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"
#include "shell/dataset/TField.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/files/TCampoRegistro.h"
#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/process/TnDMRegistros.h"
#include "shell/registros/TnListaInfCompl0450.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// Register field tables and their Tag rules come from the shell.
using ks::kTagGravar;
using ks::kTagNaoGravar;
using ks::kTagVazioSeZero;
using ks::TCampoRegistro;

using ks::TnObservacao0450;

// The EFD layout version in force for a period starting on `dataInicial` (2 up to 2009 ... 20 from 2026 on).
int32_t VersaoSPEDPorData(ks::TDateTime dataInicial);

// The ICMS adjustment-code control of one establishment at one date: whether it uses the structured (automatic)
// adjustment codes. Obtained from TkDoxDPGerarSPEDFisBase::RetornaControleEstruturaCodigoAjuste; owned by the
// module that made it. Not thread-safe.
class IControleICMS {
public:
    virtual ~IControleICMS() = default;
    virtual bool UtilizaEstruturaCodigoAjuste() const = 0;
};

// The states whose ICMS apuração has sub-apurações (upper-case two-letter codes).
const std::vector<std::string>& EstadosComSubApuracao();

// Adds `valor` to the sub-apuração totals `totais` (a block's CdsSubApuracao: integer COD_AJUSTE_POS3 and
// COD_AJUSTE_POS4, decimal VL_ICMS) under the third and fourth characters of adjustment code `codigo`, appending the
// pair with 0 first. A code without digits there belongs to no sub-apuração and adds nothing. Moves the cursor.
void AcumularSubApuracao(ks::TnClientDataSet& totais, const std::string& codigo, const ks::Decimal& valor);

// The SC operations whose adjustment code is fixed when the establishment books the DIFAL under its ICMS tax code
// (OPERACAOC197ESTADO, group 'C197SCDIFAL'): each operation of a row's range with the code after the state letters,
// in operation order. Empty when none is configured.
std::vector<std::pair<int64_t, std::string>> CodigosAjusteFixosSC(ks::TnSQLConnection& conn);

// `uf` in upper case, for splicing into a query text as a literal; raises Exception unless it is two letters A-Z.
std::string LiteralUF(const std::string& uf);

// The common base of every EFD ICMS/IPI block data module (blocks 0, B, C, D, E, G, H, K, 1 and 9).
//
// Gives every block module the same start-of-run step (AntesApuracao: run parameters, establishment state, layout
// version), the parameter arrays the block queries are run with, small text and code utilities and the virtual hooks
// through which the block-0 module collects what the other blocks refer to. The register datasets and the query
// cache are the shell's (TnDMRegistros).
//
// Ownership: the module owns its register datasets (published components, shared with whoever takes a reference)
// and every dataset of its query cache. Created by name and owned by the EFD process for one run. Not thread-safe.
// The items the EFD process and its block-0 module share, each declared once: the declaration kind
// ("pTipoDeclaracao": original or rectifying), the profile ("pIndPerfil": A, B or C) and the accountant's company code
// ("pCodigoContador"). The process places them among its own items; the block-0 module adds the three.
ks::TnpqParamDef ParamTipoDeclaracao();
ks::TnpqParamDef ParamIndPerfil();
ks::TnpqParamDef ParamCodigoContador();

// The four items every EFD module's panel starts with: company, establishment (consulted by establishment), and the
// period's first and last days, declared as a period within one calendar month.
void DeclararParametrosPeriodo(ks::TnpqPowerParam& painel);

// The menu entry of the EFD process and of its block modules: category "Arquivos \ Federais", caption "Processos",
// listed for the fiscal and the file-exchange modules, user-rights control off. Adds nothing for other modules.
void GerarPrincActionEFD(ks::TnActionList& lista, const ks::TnPerModulos& modulos, const std::string& classe);

class TkDoxDPGerarSPEDFisBase : public ks::TnDMRegistros {
public:
    explicit TkDoxDPGerarSPEDFisBase(ks::Session& session);
    ~TkDoxDPGerarSPEDFisBase() override;

    // ---- Run properties ----
    int32_t GetCodigoEmpresa() const { return codigoEmpresa_; }
    void SetCodigoEmpresa(int32_t v) { codigoEmpresa_ = v; }
    int32_t GetCodigoEstab() const { return codigoEstab_; }
    void SetCodigoEstab(int32_t v) { codigoEstab_ = v; }
    ks::TDateTime GetDataInicial() const { return dataInicial_; }
    void SetDataInicial(ks::TDateTime v) { dataInicial_ = v; }
    ks::TDateTime GetDataFinal() const { return dataFinal_; }
    void SetDataFinal(ks::TDateTime v) { dataFinal_ = v; }
    // EFD profile letter "A", "B" or "C".
    const std::string& GetPerfil() const { return perfil_; }
    void SetPerfil(std::string v) { perfil_ = std::move(v); }
    bool GetGeraPISCOFINS() const { return geraPISCOFINS_; }
    void SetGeraPISCOFINS(bool v) { geraPISCOFINS_ = v; }
    const std::string& GetMunicPadrao() const { return municPadrao_; }
    void SetMunicPadrao(std::string v) { municPadrao_ = std::move(v); }
    // State code of the establishment; empty when the establishment is not found.
    const std::string& GetUF() const { return uf_; }
    void SetUF(std::string v) { uf_ = std::move(v); }
    // Layout version in force at DataInicial; valid from the end of AntesApuracao on (2 before it).
    int32_t GetVersaoSPED() const { return versaoSPED_; }
    bool GetSomenteAberEncer() const { return somenteAberEncer_; }
    void SetSomenteAberEncer(bool v) { somenteAberEncer_ = v; }
    bool GetUtilizaEscriDocExtemporaneo() const { return utilizaEscriDocExtemporaneo_; }

    // ---- Virtual hooks, in slot order ----
    // Adapts the register datasets to VersaoSPED (e.g. by switching a field's Tag). Empty here.
    virtual void ConfigurarRegistrosVersao();
    // The start-of-run step: reads "pCodigoEmpresa", "pCodigoEstab" (0 when not a number), "pDataInicial",
    // "pDataFinal" (empty date when not a date), the establishment's state (ESTAB.SIGLAESTADO, empty when none),
    // the company's extemporaneous-document option and the layout version; then calls ConfigurarRegistrosVersao.
    virtual void AntesApuracao();
    // A value list for an SQL "in (...)": one placeholder per value, joined by ", " (":pFiltro3, :pFiltro4"), the
    // values appended to `params` in the same order; an empty list gives "" and appends nothing. The placeholders
    // are named after their position in `params`, so the list must come after the statement's earlier parameters.
    virtual std::string GetFiltroOperacao(std::span<const int32_t> valores, std::vector<ks::Variant>& params);
    virtual std::string GetFiltroOperacao(std::span<const double> valores, std::vector<ks::Variant>& params);
    // Block-0 collection hooks: nothing here; the block-0 module adds to its register the codes the named field of
    // `ds` holds. The dataset's cursor may move.
    virtual void PopularCds0000();
    virtual void PopularCds0150(ks::TnClientDataSet& ds, const std::string& campo);
    virtual void PopularCds0200(ks::TnClientDataSet& ds, const std::string& campo);
    virtual void PopularCds0200Anterior2024();
    virtual void PopularCds0300();
    virtual void PopularCds0300(ks::TnClientDataSet& ds, const std::string& campo);
    virtual void PopularCds0400(ks::TnClientDataSet& ds);
    virtual void PopularCds0460();
    virtual void PopularCds0460(ks::TnClientDataSet& ds, const std::string& campoCodigo, const std::string& campoTexto);
    virtual void PopularCds0500(ks::TnClientDataSet& ds, const std::string& campo);

    // ---- Filter texts (after "where"; values as parameters) ----
    // The condition on the product benefit configuration (CFGPRODUTOPRODEPESEFII) for table alias `alias`,
    // starting with " AND (", its values appended to `params` (placeholders named as in GetFiltroOperacao); "" and
    // nothing appended when the establishment has no configuration row at DataInicial.
    std::string RetornaFiltroProdutoConf(const std::string& alias, std::vector<ks::Variant>& params);

    // ---- Parameter arrays (company and establishment 32-bit, dates as date-times, keys 64-bit) ----
    std::vector<ks::Variant> RetornaParansEmpresaEstab() const;
    std::vector<ks::Variant> RetornaParansEmpresaEstab(const std::string& codigo) const;
    // Company and code; company alone when the code is empty.
    std::vector<ks::Variant> RetornaParansEmpresaCodigo(const std::string& codigo) const;
    std::vector<ks::Variant> RetornaParansEmpresaEstabDataIniFim() const;
    // The four, code; the four alone when the code is empty.
    std::vector<ks::Variant> RetornaParansEmpresaEstabDataIniFim(const std::string& codigo) const;
    // The four, key; the four alone when the key is 0.
    std::vector<ks::Variant> RetornaParansEmpresaEstabDataIniFim(int64_t chave) const;
    // The four, key, code; as the key-only form when the code is empty.
    std::vector<ks::Variant> RetornaParansEmpresaEstabDataIniFim(int64_t chave, const std::string& codigo) const;
    std::vector<ks::Variant> RetornaParansEmpresaEstabDataIniFim(int64_t chave, int32_t sequencia) const;
    // The four, the key as filter text (a string), rate.
    std::vector<ks::Variant> RetornaParansEmpresaEstabDataIniFim(int64_t chave, double aliquota) const;
    std::vector<ks::Variant> RetornaFiltroBaseEmpresaEstabData(ks::TDateTime data) const;
    std::vector<ks::Variant> RetornaFiltroBaseEmpresaEstabChave(int64_t chave) const;
    // Company, establishment, key as a 32-bit integer (0 when it does not fit), date.
    std::vector<ks::Variant> RetornaFiltroBaseEmpresaEstabChaveData(int64_t chave, ks::TDateTime data) const;
    std::vector<ks::Variant> RetornaFiltroBaseEmpresaEstabChaveDataAliq(int64_t chave, ks::TDateTime data,
                                                                        double aliquota) const;
    std::vector<ks::Variant> RetornaFiltroBaseEmpresaChave(int64_t chave) const;

    // ---- Utilities ----
    // Removes " ", "-", "/" and "."; pads with `preenche` in front ("L") or behind (other) up to `tamanho`
    // characters; cuts to `tamanho` characters when it is above 0. An empty fill leaves a short text as it is.
    static std::string LimpaTexto(const std::string& texto, int tamanho, const std::string& preenche,
                                  const std::string& alinhamento);
    // "" for null; else the value's text through LimpaTexto; option 1 (CNPJ) empties a result shorter than 14
    // characters, option 2 (CPF) one longer than 11.
    static std::string RetornoCNPJCPF(const ks::Variant& valor, int opcao);
    // The municipality's national code (MUNICIPIO.CODIGORAIS) as text; `padrao` when the code is 0 or null, or
    // the municipality is unknown, or its national code is null or 0. Lookups are remembered per module.
    std::string RetornaCodigoMunicipio(const std::string& uf, const ks::Variant& codigo, const std::string& padrao);
    // The country text without its last character, cut to `tamanho` characters, read as a number (0 when not one)
    // and written with `tamanho` digits, zeros on the left ("10589", 5 -> "01058").
    static std::string RetornaCodigoPais(const std::string& codigo, int tamanho);
    // "99" becomes "00"; any other code is returned unchanged.
    static std::string TrocarCDSituacao(const std::string& codigo);

    // The ICMS adjustment-code control for UF, company, establishment and DataFinal; the same object for the
    // whole run once made. Never null.
    std::shared_ptr<IControleICMS> RetornaControleEstruturaCodigoAjuste();
    // Whether the establishment uses the structured adjustment codes (asks the control above).
    bool UtilizaEstruturaCodigoAjuste();
    // Whether UF is one of the states with an ICMS sub-apuração.
    bool UtilizaSubApuracao() const;

protected:
    // The period items (DeclararParametrosPeriodo), then the block's own (DeclararParametrosBloco).
    void DeclararPainel(ks::TnpqPowerParam& painel) final;
    // The block's own panel items, after the period's. Nothing here.
    virtual void DeclararParametrosBloco(ks::TnpqPowerParam& painel);
    // Every EFD run starts with AntesApuracao; the block's ExecutarModulo follows.
    void AntesDeExecutar() final;

private:
    int32_t codigoEmpresa_ = 0;
    int32_t codigoEstab_ = 0;
    ks::TDateTime dataInicial_;
    ks::TDateTime dataFinal_;
    std::string perfil_;
    bool geraPISCOFINS_ = false;
    std::string municPadrao_;
    std::string uf_;
    int32_t versaoSPED_ = 2;
    bool somenteAberEncer_ = false;
    bool utilizaEscriDocExtemporaneo_ = false;

    std::map<std::pair<std::string, int64_t>, std::string> municipios_;
    std::shared_ptr<IControleICMS> controleICMS_;
};

} // namespace kdox
