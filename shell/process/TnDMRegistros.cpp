#include "shell/process/TnDMRegistros.h"

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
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

std::span<const TRegistroModulo> TnDMRegistros::TabelaRegistros() const {
    return {};
}
void TnDMRegistros::DeclararPainel(TnpqPowerParam&) {}
void TnDMRegistros::AoCriar() {}
void TnDMRegistros::AntesDeExecutar() {}
void TnDMRegistros::ExecutarModulo() {}
void TnDMRegistros::AoLiberar() {}

void TnDMRegistros::DataModuleCreate() {
    DeclararPainel(PowerParam());
    for (const auto& r : TabelaRegistros())
        DeclararRegistro(r.componente, r.campos, r.indice);
    AoCriar();
}

void TnDMRegistros::Executar() {
    // The block's queries go when the block ends, however it ends: only its registers outlive the run.
    TAoSair liberar([this] { LiberarCache(); });
    TnDMPowerParam::Executar();
    AntesDeExecutar();
    ExecutarModulo();
}

void TnDMRegistros::DataModuleDestroy() {
    if (liberado_)
        return;
    liberado_ = true;
    AoLiberar();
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

void TnDMRegistros::CopiarRegistro(const TRegistroModulo& r, const std::vector<Variant>& params, bool semConversao) {
    const std::string componente = r.componente;
    if (!r.sql)
        throw Exception("Registro " + componente + " não é copiado de uma consulta");
    auto destino = Registro(componente);
    if (!destino)
        throw Exception("Registro " + componente + " não declarado");
    const std::string codigo =
        componente.size() > 3 && SameText(componente.substr(0, 3), "Cds") ? componente.substr(3) : componente;

    // The rows go from the driver's cursor straight into the register's typed columns: no query dataset between.
    auto cursor = GetSession().Conexao().Abrir(r.sql, params, semConversao);
    const auto& colunas = cursor->Colunas();
    // Each field takes the query column of its own name; REG is the register code.
    struct TOrigem {
        int coluna; // -1: REG
        bool texto;
    };
    std::vector<TOrigem> origens;
    for (int i = 0; i < destino->FieldCount(); ++i) {
        const TField& f = destino->Fields(i);
        if (SameText(f.Name(), "REG")) {
            origens.push_back({-1, false});
            continue;
        }
        int coluna = -1;
        for (size_t c = 0; c < colunas.size() && coluna < 0; ++c)
            if (SameText(colunas[c].nome, f.Name()))
                coluna = static_cast<int>(c);
        if (coluna < 0)
            throw Exception("Registro " + codigo + ": a consulta não traz o campo " + f.Name());
        origens.push_back({coluna, f.DataType() == TFieldType::ftString});
    }
    // Numbers reach text fields in the file's own format: decimal comma, no thousands separator, only the decimals
    // the value has ("5,5", "1234", "0,125"), whatever the machine's settings.
    auto linha = [&](TnRowBuilder& valores) {
        if (!cursor->Proximo())
            return false;
        for (size_t i = 0; i < origens.size(); ++i) {
            const auto& o = origens[i];
            if (o.coluna < 0)
                valores.SetText(static_cast<int>(i), codigo);
            else
                LerCampo(*cursor, o.coluna, valores, static_cast<int>(i), o.texto);
        }
        return true;
    };
    // Only a register holding no row at all may have its rows replaced: rows a filter, range or master link hides
    // are rows all the same.
    if (destino->TotalRecordCount() == 0)
        destino->ReplaceRecordsTyped(linha);
    else
        destino->AppendRecordsTyped(linha);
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
