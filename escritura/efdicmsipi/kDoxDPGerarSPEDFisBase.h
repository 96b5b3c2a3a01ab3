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
#include "shell/core/Variant.h"
#include "shell/dataset/TField.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace kdox {

// One field of a register dataset, in line order: name, type, string size (or 0), BCD precision and scale, and the
// Tag the writer reads (0 written, 99 written and left empty when zero, any other value never written).
// Register datasets are declared as static tables of these, one per register, and built by DeclararRegistro.
struct TCampoRegistro {
    const char* nome;
    ks::TFieldType tipo;
    int tamanho = 0;
    int precisao = 0;
    int escala = 0;
    int tag = 0;
};

// A complementary information of register 0450: its code and its text.
struct TnObservacao0450 {
    int32_t CodInfCompl = 0;
    std::string DescrInfCompl;
};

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

// The common base of every EFD ICMS/IPI block data module (blocks 0, B, C, D, E, G, H, K, 1 and 9).
//
// Gives every block module the same start-of-run step (AntesApuracao: run parameters, establishment state, layout
// version), a per-module cache of opened queries, the parameter arrays and filter texts the block queries are run
// with, small text and code utilities, the virtual hooks through which the block-0 module collects what the other
// blocks refer to, and DeclararRegistro, which builds a register dataset from its static field table and publishes
// it as a component of the module.
//
// Ownership: the module owns its register datasets (published components, shared with whoever takes a reference)
// and every dataset of its query cache. Created by name and owned by the EFD process for one run. Not thread-safe.
// The four items every EFD module's panel starts with: company, establishment (consulted by establishment), and the
// period's first and last days, declared as a period within one calendar month.
void DeclararParametrosPeriodo(ks::TnpqPowerParam& painel);

// The menu entry of the EFD process and of its block modules: category "Arquivos \ Federais", caption "Processos",
// listed for the fiscal and the file-exchange modules, user-rights control off. Adds nothing for other modules.
void GerarPrincActionEFD(ks::TnActionList& lista, const ks::TnPerModulos& modulos, const std::string& classe);

class TkDoxDPGerarSPEDFisBase : public ks::TnDMPowerParam {
public:
    explicit TkDoxDPGerarSPEDFisBase(ks::Session& session);
    // Closes every open client dataset of the module (FecharCds), then frees the cached queries.
    ~TkDoxDPGerarSPEDFisBase() override;

    // Inherited Executar, then AntesApuracao. Block modules override it and call this one first.
    void Executar() override;
    // Frees every dataset of the query cache. Called by the destructor; block modules that free more on
    // destruction call it from their own handler. Safe to call more than once.
    virtual void DataModuleDestroy();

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
    // The values joined by ", " ("1, 2, 3"); integers as decimal text, doubles in their shortest general decimal
    // text; an empty list gives "". For the value lists of SQL conditions over numbers of fixed lists.
    virtual std::string GetFiltroOperacao(std::span<const int32_t> valores);
    virtual std::string GetFiltroOperacao(std::span<const double> valores);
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

    // ---- Register datasets ----
    // Builds (or rebuilds) the dataset `nomeComponente` ("CdsH010") from the table, fields in table order with
    // their Tags, sets `indice` ("A;B", "" for none) as its index, publishes it as a component of this module and
    // returns it, open and empty. A second call with the same name rebuilds the same object (references stay
    // valid). Raises Exception when the table is empty or names a field twice, EnField when the index names an
    // unknown field.
    std::shared_ptr<ks::TnClientDataSet> DeclararRegistro(const std::string& nomeComponente,
                                                          std::span<const TCampoRegistro> campos,
                                                          const std::string& indice = "");
    // The published register dataset of that name; nullptr when there is none.
    std::shared_ptr<ks::TnClientDataSet> Registro(const std::string& nomeComponente) const;
    // Every register dataset published through DeclararRegistro, in declaration order.
    const std::vector<std::shared_ptr<ks::TnClientDataSet>>& Registros() const { return registros_; }

    // ---- Queries ----
    // The query `sql` opened once per module and re-run with `params` on later calls with the same text (compared
    // after trimming, converting unless `semConversao`, and upper-casing). The module owns the dataset: give it
    // back with DestruirSQL, which leaves it cached. Raises EDatabaseError on failure.
    std::shared_ptr<ks::TnClientDataSet>
    ExecutarSQLCache(const std::string& sql, const std::vector<ks::Variant>& params = {}, bool semConversao = false);
    // A new dataset of the query, not cached; owned by the caller. Raises EDatabaseError on failure.
    std::shared_ptr<ks::TnClientDataSet>
    ExecutarSQL(const std::string& sql, const std::vector<ks::Variant>& params = {}, bool semConversao = false);
    // Clears the variable; the dataset is freed unless the cache holds it (then it stays open for the next
    // ExecutarSQLCache of the same text). No-op on an empty variable.
    void DestruirSQL(std::shared_ptr<ks::TnClientDataSet>& ds);
    // Clears the variable without looking at the cache; only for datasets not from ExecutarSQLCache.
    void DestruirSQLDireto(std::shared_ptr<ks::TnClientDataSet>& ds);
    // Whether `ds` is one of the datasets the query cache holds.
    bool EstaNoCache(const ks::TnClientDataSet* ds) const;

    // ---- Filter texts (after "where"; numbers and dates written as SQL literals) ----
    std::string RetornaFiltroBaseEmpresa() const;
    std::string RetornaFiltroBaseEmpresaEstab() const;
    // Company and establishment, DATAHISTORICO <= DataFinal, " order by 1 desc" (newest history row first).
    std::string RetornaFiltroBaseEmpresaEstabHist() const;
    // The condition on the product benefit configuration (CFGPRODUTOPRODEPESEFII) for table alias `alias`,
    // starting with " AND ("; "" when the establishment has no configuration row at DataInicial.
    std::string RetornaFiltroProdutoConf(const std::string& alias);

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
    // The record count of `ds`; 0 when it is null or closed.
    static int SomaRegistro(const ks::TnClientDataSet* ds);
    // Clears every field of the current record (which must be in Edit/Insert state), then zeroes the numeric ones.
    static void LimparCds(ks::TnClientDataSet& ds);
    // Clears each field.
    static void LimparCampos(std::span<ks::TField* const> campos);
    // Empties the dataset when open, closes it and creates it again empty with its declared fields (also for
    // the memory variant).
    static void AbrirCds(ks::TnClientDataSet& ds);
    // Closes every open client dataset published by this module.
    void FecharCds();

    // The ICMS adjustment-code control for UF, company, establishment and DataFinal; the same object for the
    // whole run once made. Never null.
    std::shared_ptr<IControleICMS> RetornaControleEstruturaCodigoAjuste();
    // Whether the establishment uses the structured adjustment codes (asks the control above).
    bool UtilizaEstruturaCodigoAjuste();
    // Whether UF is one of the states with an ICMS sub-apuração.
    bool UtilizaSubApuracao() const;

protected:
    // The normalized key of a query text: trimmed, converted for the connection unless `semConversao`,
    // upper-cased and trimmed again.
    std::string NormalizarSQL(const std::string& sql, bool semConversao) const;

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

    // Query cache: normalized text -> dataset (the full text is the key, so two texts never share a dataset),
    // and the datasets it holds, for DestruirSQL.
    std::unordered_map<std::string, std::shared_ptr<ks::TnClientDataSet>> cache_;
    std::unordered_map<const ks::TnClientDataSet*, std::string> cacheDatasets_;

    std::vector<std::shared_ptr<ks::TnClientDataSet>> registros_;
    std::map<std::pair<std::string, int64_t>, std::string> municipios_;
    std::shared_ptr<IControleICMS> controleICMS_;
};

} // namespace kdox
