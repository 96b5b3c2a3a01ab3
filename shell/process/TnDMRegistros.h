#pragma once
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/files/TCampoRegistro.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {

// One register of a block module, as the module's static table lists it: the dataset's component name ("CdsK200";
// the register code is the name without "Cds"), its fields in line order, its index ("A;B", "" for none), the
// query a copied register is filled from (nullptr when the module fills it by its own step) and a number of the
// module's own (e.g. which layouts carry the register).
struct TRegistroModulo {
    const char* componente;
    std::span<const TCampoRegistro> campos;
    const char* indice = "";
    const char* sql = nullptr;
    int opcao = 0;
};

// The base of a block module of a register file (a process that fills register datasets for a file writer): the
// register datasets, built from static field tables and published as components of the module, and a per-module
// cache of opened queries.
//
// Creation, run and release are template steps of this base: the public entries (DataModuleCreate, Executar,
// DataModuleDestroy) are final and call protected hooks in a fixed order, so a module never calls its parent.
//   DataModuleCreate: DeclararPainel(panel), every register of TabelaRegistros() declared, then AoCriar().
//   Executar: the shell's Executar (panel check), AntesDeExecutar(), then ExecutarModulo(); the query cache is
//   freed when it ends, also on failure (a dataset a module still holds stays alive with it).
//   DataModuleDestroy (called by the manager when it lets the module go: DestruirDM, Liberar, DestruirTodos):
//   AoLiberar(), then the registers are closed and the query cache freed; once only.
//
// Ownership: the module owns its register datasets (published components, shared with whoever takes a reference)
// and every dataset of its query cache. Created by name and owned by the file's process for one run. Not
// thread-safe.
class TnDMRegistros : public TnDMPowerParam {
public:
    explicit TnDMRegistros(Session& session);
    // Closes every register dataset and frees the cached queries (the base's part of the release; a module's own
    // AoLiberar runs only through DataModuleDestroy).
    ~TnDMRegistros() override;

    // ---- Template steps ----
    void DataModuleCreate() final;
    void Executar() final;
    void DataModuleDestroy() final;

    // ---- Register datasets ----
    // Builds (or rebuilds) the dataset `nomeComponente` ("CdsH010") from the table (see ks::DeclararRegistro),
    // publishes it as a component of this module and returns it, open and empty. A second call with the same name
    // rebuilds the same object (references stay valid). Raises Exception when the table is empty or names a field
    // twice, EnField when the index names an unknown field.
    std::shared_ptr<TnClientDataSet> DeclararRegistro(const std::string& nomeComponente,
                                                      std::span<const TCampoRegistro> campos,
                                                      const std::string& indice = "");
    // The published register dataset of that name; nullptr when there is none.
    std::shared_ptr<TnClientDataSet> Registro(const std::string& nomeComponente) const;
    // Every register dataset published through DeclararRegistro, in declaration order.
    const std::vector<std::shared_ptr<TnClientDataSet>>& Registros() const { return registros_; }
    // Closes every open register dataset of this module.
    void FecharCds();

    // ---- Queries ----
    // The query `sql` opened once per module and re-run with `params` on later calls with the same text (compared
    // after trimming, converting unless `semConversao`, and upper-casing). The module owns the dataset: give it
    // back with DestruirSQL, which leaves it cached. Raises EDatabaseError on failure.
    std::shared_ptr<TnClientDataSet> ExecutarSQLCache(const std::string& sql, const std::vector<Variant>& params = {},
                                                      bool semConversao = false);
    // A new dataset of the query, not cached; owned by the caller. Raises EDatabaseError on failure.
    std::shared_ptr<TnClientDataSet> ExecutarSQL(const std::string& sql, const std::vector<Variant>& params = {},
                                                 bool semConversao = false);
    // Clears the variable; the dataset is freed unless the cache holds it (then it stays open for the next
    // ExecutarSQLCache of the same text). No-op on an empty variable.
    void DestruirSQL(std::shared_ptr<TnClientDataSet>& ds);
    // Fills the copied register `r` (which must have a query): runs it with `params` and appends one row per source
    // row, read from the driver's cursor straight into the register's typed columns (no query dataset), REG taking
    // the register code and every other field the query column of its own name (numbers reaching a text field as
    // decimal text with a comma and only the decimals they have). Raises Exception when `r` has no query, is not
    // declared, or the query lacks a field (the register keeps its rows); database failures propagate.
    void CopiarRegistro(const TRegistroModulo& r, const std::vector<Variant>& params, bool semConversao = true);
    // Whether `ds` is one of the datasets the query cache holds; false for null.
    bool EstaNoCache(const TnClientDataSet* ds) const;
    // Frees every dataset of the query cache (the variables that still hold one keep it alive). Safe to call more
    // than once.
    void LiberarCache();

    // ---- Dataset utilities ----
    // The record count of `ds`; 0 when it is null or closed.
    static int SomaRegistro(const TnClientDataSet* ds);
    // Clears every field of the current record (which must be in Edit/Insert state), then zeroes the numeric ones.
    static void LimparCds(TnClientDataSet& ds);
    // Empties the dataset when open, closes it and creates it again empty with its declared fields and its index.
    static void AbrirCds(TnClientDataSet& ds);

protected:
    // ---- Hooks of the template steps (all empty here) ----
    // The module's registers, in file order; read once by DataModuleCreate.
    virtual std::span<const TRegistroModulo> TabelaRegistros() const;
    virtual void DeclararPainel(TnpqPowerParam& painel);
    // After the registers are declared: binds the module's own references to them, creates its helpers.
    virtual void AoCriar();
    virtual void AntesDeExecutar();
    virtual void ExecutarModulo();
    // Frees what the module made itself (part files, helpers); must not rely on the registers being open.
    virtual void AoLiberar();

    // The normalized key of a query text: trimmed, converted for the connection unless `semConversao`,
    // upper-cased and trimmed again.
    std::string NormalizarSQL(const std::string& sql, bool semConversao) const;

private:
    // Query cache: normalized text -> dataset (the full text is the key, so two texts never share a dataset),
    // and the datasets it holds, for EstaNoCache.
    std::unordered_map<std::string, std::shared_ptr<TnClientDataSet>> cache_;
    std::unordered_map<const TnClientDataSet*, std::string> cacheDatasets_;
    std::vector<std::shared_ptr<TnClientDataSet>> registros_;
    bool liberado_ = false;
};

} // namespace ks
