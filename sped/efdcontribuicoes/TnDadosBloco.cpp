#include "sped/efdcontribuicoes/TnDadosBloco.h"

#include "shell/core/Text.h"
#include "shell/dataset/TField.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/dataset/TnRowMap.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

void RangeChave(ks::TnClientDataSet* ds, const std::vector<ks::Variant>& chave) {
    if (!ds || !ds->Active())
        return;
    ds->CancelRange();
    ds->SetRange(chave, chave);
}

std::vector<ks::Variant> ValoresChave(ks::TnClientDataSet& ds, const std::vector<std::string>& campos) {
    std::vector<ks::Variant> r;
    r.reserve(campos.size());
    for (const auto& c : campos)
        r.push_back(ds.FieldByName(c).Value());
    return r;
}

bool TemLinha(const ks::TnClientDataSet* ds) {
    return ds && ds->Active() && ds->RecordCount() > 0 && !ds->Eof();
}

bool TemRegistros(const ks::TnClientDataSet* ds) {
    return ds && ds->Active() && ds->RecordCount() > 0;
}

bool Avancar(ks::TnClientDataSet* ds) {
    if (!ds)
        return false;
    ds->Next();
    return !ds->Eof();
}

void TnChaveGrupo::Mapear(ks::TnClientDataSet& ds, const std::vector<std::string>& campos) {
    ds_ = &ds;
    campos_.clear();
    for (const auto& c : campos)
        campos_.push_back(&ds.FieldByName(c));
    chave_.clear();
}

bool TnChaveGrupo::ProximoRegVerifGera() {
    chave_.clear();
    for (const ks::TField* f : campos_)
        chave_.push_back(f->Value());
    ds_->Next();
    if (ds_->Eof())
        return true;
    for (size_t i = 0; i < campos_.size(); ++i)
        if (!(campos_[i]->Value() == chave_[i]))
            return true;
    return false;
}

std::string TextoCampo(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

int64_t InteiroCampo(const ks::TField& f) {
    if (f.IsNull())
        return 0;
    int64_t n = 0;
    return ks::TryStrToInt(ks::Trim(f.AsString()), n) ? n : f.Value().AsIntegerDef(0);
}

ks::Currency ValorCampo(const ks::TField& f) {
    return f.IsNull() ? ks::Currency() : f.AsCurrency();
}

double FloatCampo(const ks::TField& f) {
    return f.IsNull() ? 0.0 : f.Value().AsFloatDef(0.0);
}

std::string DataCampo(const ks::TField& f) {
    return f.IsNull() ? std::string() : DataSPED(f.AsDateTime());
}

std::string TextoCampo(const ks::TFieldRef& f) {
    return TextoCampo(f.Field());
}
int64_t InteiroCampo(const ks::TFieldRef& f) {
    return InteiroCampo(f.Field());
}
ks::Currency ValorCampo(const ks::TFieldRef& f) {
    return ValorCampo(f.Field());
}
double FloatCampo(const ks::TFieldRef& f) {
    return FloatCampo(f.Field());
}
std::string DataCampo(const ks::TFieldRef& f) {
    return DataCampo(f.Field());
}

ks::Currency ValorFloat(double v) {
    return ks::Currency::FromDouble(v);
}

std::string CodigoZeros(const std::string& v, size_t tamanho) {
    const std::string t = ks::Trim(v);
    return t.empty() || t.size() >= tamanho ? t : std::string(tamanho - t.size(), '0') + t;
}

std::string SQLCfop4(const std::string& coluna) {
    return "(CASE WHEN " + coluna + " >= 10000 THEN " + coluna + " / 1000 ELSE " + coluna + " END)";
}

} // namespace kdox
