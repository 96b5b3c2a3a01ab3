#include "shell/process/TnpqPowerParam.h"

#include <fmt/format.h>

#include "shell/core/Errors.h"

namespace ks {

namespace {

// Captions of the data-dictionary names that panels use without a caption of their own.
struct CaptionDicionario {
    std::string_view dicionario, caption;
};
constexpr CaptionDicionario kCaptionsDicionario[] = {
    {"CodigoEmpresa", "Código da Empresa"},
    {"CodigoEstab", "Código do Estabelecimento"},
    {"CodigoCont", "Código do Contador"},
};

} // namespace

TnpqParamItem::TnpqParamItem(TnpqPowerParam& painel, TnpqParamDef def) : painel_(painel), def_(std::move(def)) {}

std::string TnpqParamItem::CaptionExibicao() const {
    if (!def_.caption.empty())
        return def_.caption;
    for (const auto& c : kCaptionsDicionario)
        if (SameText(c.dicionario, def_.dicionario))
            return std::string(c.caption);
    return def_.alias;
}

std::vector<TnpqOpcao> TnpqParamItem::Opcoes() const {
    std::vector<TnpqOpcao> out;
    if (def_.valores.empty()) {
        if (SameText(def_.dicionario, DICSIMNAO))
            out = {{"Sim", "1"}, {"Não", "0"}};
        return out;
    }
    for (const std::string& parte : Split(def_.valores, ';')) {
        if (parte.empty())
            continue;
        size_t igual = parte.find('=');
        if (igual == std::string::npos)
            out.push_back({parte, parte});
        else
            out.push_back({parte.substr(0, igual), parte.substr(igual + 1)});
    }
    return out;
}

int64_t TnpqParamItem::AsInteger() const {
    return StrToIntDef(Trim(valor_), 0);
}

TDateTime TnpqParamItem::AsDate() const {
    return TDateTime::StrToDateDef(Trim(valor_), TDateTime());
}

TDateTime TnpqParamItem::AsDateStrict() const {
    return TDateTime::StrToDate(Trim(valor_));
}

std::string TnpqParamItem::NomeExibicao() const {
    for (const auto& o : Opcoes())
        if (o.codigo == valor_)
            return o.nome;
    return valor_;
}

void TnpqParamItem::SetValue(std::string_view valor) {
    std::vector<TnpqOpcao> opcoes = Opcoes();
    for (const auto& o : opcoes)
        if (o.codigo == valor)
            return Gravar(std::string(valor));
    for (const auto& o : opcoes)
        if (SameText(o.nome, valor))
            return Gravar(o.codigo);
    Gravar(std::string(valor));
}

void TnpqParamItem::SetAsInteger(int64_t v) {
    Gravar(std::to_string(v));
}

void TnpqParamItem::SetAsDate(TDateTime d) {
    Gravar(d.IsEmpty() ? std::string() : d.DateOf().ToString());
}

void TnpqParamItem::Gravar(std::string v) {
    valor_ = std::move(v);
    ++painel_.versao_;
    if (def_.secreto && painel_.aoGravarSegredo_ && !valor_.empty())
        painel_.aoGravarSegredo_(valor_);
}

TnpqParamItem& TnpqPowerParam::Add(TnpqParamDef def) {
    if (def.alias.empty())
        throw Exception("Parâmetro sem alias");
    if (porAlias_.contains(def.alias))
        throw Exception("Parâmetro já declarado: " + def.alias);
    std::string padrao = def.padrao;
    auto& item = *itens_.emplace_back(std::make_unique<TnpqParamItem>(*this, std::move(def)));
    porAlias_.emplace(item.Alias(), &item);
    item.Gravar(std::move(padrao));
    return item;
}

TnpqParamItem* TnpqPowerParam::Encontrar(std::string_view alias) {
    auto it = porAlias_.find(alias);
    return it == porAlias_.end() ? nullptr : it->second;
}

const TnpqParamItem* TnpqPowerParam::Encontrar(std::string_view alias) const {
    auto it = porAlias_.find(alias);
    return it == porAlias_.end() ? nullptr : it->second;
}

TnpqParamItem& TnpqPowerParam::Param(std::string_view alias) {
    if (TnpqParamItem* p = Encontrar(alias))
        return *p;
    throw EnParam(std::string(alias), fmt::format("Parâmetro não encontrado: {}", alias));
}

const TnpqParamItem& TnpqPowerParam::Param(std::string_view alias) const {
    if (const TnpqParamItem* p = Encontrar(alias))
        return *p;
    throw EnParam(std::string(alias), fmt::format("Parâmetro não encontrado: {}", alias));
}

} // namespace ks
