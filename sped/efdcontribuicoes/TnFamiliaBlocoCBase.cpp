#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"

#include "shell/core/Text.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

void TnFamiliaBlocoCBase::TColunas::Mapear(ks::TnClientDataSet& ds, std::initializer_list<const char*> nomes) {
    campos_.clear();
    for (const char* n : nomes)
        campos_.push_back(&ds.FieldByName(n));
}

std::string TnFamiliaBlocoCBase::Cfop4(const std::string& coluna) {
    return "(CASE WHEN " + coluna + " >= 10000 THEN " + coluna + " / 1000 ELSE " + coluna + " END)";
}

bool TnFamiliaBlocoCBase::MudouPeriodo(ks::TDateTime data) {
    return ks::TkDoxDPGerarSPEDGeneratorBase::MudouPeriodo(data, ini_, fim_);
}

std::string TnFamiliaBlocoCBase::Texto(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

int64_t TnFamiliaBlocoCBase::Inteiro(const ks::TField& f) {
    if (f.IsNull())
        return 0;
    int64_t n = 0;
    return ks::TryStrToInt(ks::Trim(f.AsString()), n) ? n : f.Value().AsIntegerDef(0);
}

ks::Currency TnFamiliaBlocoCBase::Valor(const ks::TField& f) {
    return f.IsNull() ? ks::Currency() : f.AsCurrency();
}

std::string TnFamiliaBlocoCBase::Data(const ks::TField& f) {
    return f.IsNull() ? std::string() : DataSPED(f.AsDateTime());
}

std::string TnFamiliaBlocoCBase::ZerosEsquerda(const std::string& v, size_t tamanho) {
    return v.size() >= tamanho ? v : std::string(tamanho - v.size(), '0') + v;
}

std::string TnFamiliaBlocoCBase::Cst(const ks::TField& f) {
    const std::string v = ks::Trim(Texto(f));
    return v.empty() ? v : ZerosEsquerda(v, 2);
}

std::string TnFamiliaBlocoCBase::SubSerie(const ks::TField& f) {
    const std::string v = ks::Trim(Texto(f));
    int64_t n = 0;
    return ks::TryStrToInt(v, n) ? v : std::string();
}

} // namespace kdox
