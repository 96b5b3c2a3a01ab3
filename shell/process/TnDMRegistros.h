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

// The base of a block module of a register file (a process that fills register datasets for a file writer): the
// register datasets, built from static field tables and published as components of the module, and a per-module
// cache of opened queries.
//
// Ownership: the module owns its register datasets (published components, shared with whoever takes a reference)
// and every dataset of its query cache. Created by name and owned by the file's process for one run. Not
// thread-safe.
class TnDMRegistros : public TnDMPowerParam {
public:
    explicit TnDMRegistros(Session& session);
    // Closes every register dataset and frees the cached queries.
    ~TnDMRegistros() override;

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
    // The normalized key of a query text: trimmed, converted for the connection unless `semConversao`,
    // upper-cased and trimmed again.
    std::string NormalizarSQL(const std::string& sql, bool semConversao) const;

private:
    // Query cache: normalized text -> dataset (the full text is the key, so two texts never share a dataset),
    // and the datasets it holds, for EstaNoCache.
    std::unordered_map<std::string, std::shared_ptr<TnClientDataSet>> cache_;
    std::unordered_map<const TnClientDataSet*, std::string> cacheDatasets_;
    std::vector<std::shared_ptr<TnClientDataSet>> registros_;
};

} // namespace ks
