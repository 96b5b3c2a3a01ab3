#include "shell/process/TnDMRegistros.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace ks {

TnDMRegistros::TnDMRegistros(Session& session) : TnDMPowerParam(session) {}

TnDMRegistros::~TnDMRegistros() {
    FecharCds();
    LiberarCache();
}

std::shared_ptr<TnClientDataSet> TnDMRegistros::DeclararRegistro(const std::string& nomeComponente,
                                                                 std::span<const TCampoRegistro> campos,
                                                                 const std::string& indice) {
    auto ds = Registro(nomeComponente);
    const bool novo = !ds;
    if (novo)
        ds = std::make_shared<TnClientDataSet>(nomeComponente);
    ks::DeclararRegistro(*ds, campos, indice);
    if (novo) {
        RegistrarComponente(nomeComponente, ds);
        registros_.push_back(ds);
    }
    return ds;
}

std::shared_ptr<TnClientDataSet> TnDMRegistros::Registro(const std::string& nomeComponente) const {
    return FindComponentAs<TnClientDataSet>(nomeComponente);
}

void TnDMRegistros::FecharCds() {
    for (auto& ds : registros_)
        if (ds && ds->Active())
            ds->Close();
}

std::string TnDMRegistros::NormalizarSQL(const std::string& sql, bool semConversao) const {
    std::string t = Trim(sql);
    if (!semConversao)
        t = GetSession().Conexao().DoSQLConverteFuncions(t);
    return Trim(UpperCase(t));
}

std::shared_ptr<TnClientDataSet>
TnDMRegistros::ExecutarSQLCache(const std::string& sql, const std::vector<Variant>& params, bool semConversao) {
    std::string chave = NormalizarSQL(sql, semConversao);
    if (auto it = cache_.find(chave); it != cache_.end()) {
        RefreshSQL(*it->second, params);
        return it->second;
    }
    auto ds = ExecutarSQL(Trim(sql), params, semConversao);
    cacheDatasets_.emplace(ds.get(), chave);
    cache_.emplace(std::move(chave), ds);
    return ds;
}

std::shared_ptr<TnClientDataSet> TnDMRegistros::ExecutarSQL(const std::string& sql, const std::vector<Variant>& params,
                                                            bool semConversao) {
    return ks::ExecutarSQL(GetSession().Conexao(), sql, params, semConversao);
}

void TnDMRegistros::DestruirSQL(std::shared_ptr<TnClientDataSet>& ds) {
    // A cached dataset is recognised by identity: the variable is cleared and the cache keeps the object.
    ks::DestruirSQL(ds);
}

bool TnDMRegistros::EstaNoCache(const TnClientDataSet* ds) const {
    return ds && cacheDatasets_.count(ds) > 0;
}

void TnDMRegistros::LiberarCache() {
    cacheDatasets_.clear();
    cache_.clear();
}

int TnDMRegistros::SomaRegistro(const TnClientDataSet* ds) {
    return (ds && ds->Active()) ? ds->RecordCount() : 0;
}

void TnDMRegistros::LimparCds(TnClientDataSet& ds) {
    for (int i = 0; i < ds.FieldCount(); ++i)
        ds.Fields(i).Clear();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        auto& f = ds.Fields(i);
        if (EhCampoNumerico(f.DataType()))
            f.SetValue(Variant(0));
    }
}

void TnDMRegistros::AbrirCds(TnClientDataSet& ds) {
    if (ds.Active()) {
        ds.EmptyDataSet();
        ds.Close();
    }
    const std::string indice = ds.IndexFieldNames();
    ds.CreateDataSet();
    if (!indice.empty() && ds.IndexFieldNames() != indice)
        ds.SetIndexFieldNames(indice);
}

} // namespace ks
