#include "shell/process/TnpqPowerParam.h"

#include <fmt/format.h>

#include <limits>

#include "shell/core/Errors.h"
#include "shell/process/TnExpressao.h"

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

// Dictionaries whose items hold an integer code.
constexpr std::string_view kDicionariosInteiros[] = {DICINTEIRO4, "CodigoEmpresa", "CodigoEstab", "CodigoCont"};

bool DataValida(const std::string& texto) {
    try {
        TDateTime::StrToDate(texto);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

bool InteiroValido(const std::string& texto) {
    int64_t v = 0;
    return TryStrToInt(texto, v) && v >= std::numeric_limits<int32_t>::min() &&
           v <= std::numeric_limits<int32_t>::max();
}

std::string Faltando(const TnpqParamItem& item) {
    return fmt::format("{} deve ser informado(a).", item.CaptionExibicao());
}

// The panel as formulas see it: each alias gives its item's text.
class ContextoPainel : public TnContextoExpressao {
public:
    ContextoPainel(const TnpqPowerParam& painel, const TnpqPowerParam::TnFuncaoExterna& externas)
        : painel_(painel), externas_(externas) {}
    Variant Valor(std::string_view alias) const override {
        if (const TnpqParamItem* item = painel_.Encontrar(alias))
            return Variant(item->AsString());
        throw EExpressao(fmt::format("parâmetro não encontrado: {}", alias));
    }
    Variant Externo(std::string_view nome, const VariantArray& argumentos) const override {
        if (!externas_)
            throw EExpressao(fmt::format("função não registrada: {}", nome));
        return externas_(nome, argumentos);
    }

private:
    const TnpqPowerParam& painel_;
    const TnpqPowerParam::TnFuncaoExterna& externas_;
};

// A fault of an item's formula names the item, as any other fault of the panel.
template <class F> auto NaRegra(const TnpqParamItem& item, F&& f) {
    try {
        return f();
    } catch (const EExpressao& e) {
        throw EnParam(item.Alias(), fmt::format("{}: {}", item.CaptionExibicao(), e.what()));
    }
}

} // namespace

bool DicionarioInteiro(std::string_view dicionario) {
    for (auto d : kDicionariosInteiros)
        if (SameText(d, dicionario))
            return true;
    return false;
}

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

void TnpqParamItem::Validar() const {
    const std::string texto = Trim(valor_);
    if (texto.empty())
        return;
    // A secret stays out of every message, even a refusal of its own value.
    const std::string valor = def_.secreto ? std::string("informado") : fmt::format("\"{}\"", valor_);
    if (SameText(def_.dicionario, DICDATA) && !DataValida(texto))
        throw EnParam(def_.alias,
                      fmt::format("{}: o valor {} não é uma data válida (dd/mm/aaaa).", CaptionExibicao(), valor));
    if (DicionarioInteiro(def_.dicionario) && !InteiroValido(texto))
        throw EnParam(def_.alias,
                      fmt::format("{}: o valor {} não é um número inteiro válido.", CaptionExibicao(), valor));
    if (def_.listaAberta)
        return;
    const auto opcoes = Opcoes();
    if (opcoes.empty())
        return;
    std::string permitidos;
    for (const auto& o : opcoes) {
        if (o.codigo == valor_)
            return;
        permitidos += (permitidos.empty() ? "" : "; ") + o.nome + "=" + o.codigo;
    }
    throw EnParam(def_.alias, fmt::format("{}: o valor {} não está entre os valores permitidos ({}).",
                                          CaptionExibicao(), valor, permitidos));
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

void TnpqPowerParam::DeclararPeriodo(std::string_view aliasInicial, std::string_view aliasFinal, bool umMes) {
    for (auto alias : {aliasInicial, aliasFinal}) {
        const TnpqParamItem* item = Encontrar(alias);
        if (!item)
            throw Exception(fmt::format("Período com parâmetro não declarado: {}", alias));
        // Validar reads both days as dates once each item's own check has passed, which only DICDATA items make.
        if (!SameText(item->Dicionario(), DICDATA))
            throw Exception(fmt::format("Período com parâmetro que não é data: {}", alias));
    }
    periodos_.push_back({std::string(aliasInicial), std::string(aliasFinal), umMes});
}

bool TnpqPowerParam::Habilitado(const TnpqParamItem& item) const {
    const std::string& regra = item.Expressoes().ExpressaoEnabled;
    if (regra.empty())
        return true;
    return NaRegra(item, [&] { return TnExpressao(regra).AvaliarLogico(ContextoPainel(*this, externas_)); });
}

bool TnpqPowerParam::Visivel(const TnpqParamItem& item) const {
    const std::string& regra = item.Expressoes().ExpressaoVisible;
    if (regra.empty())
        return !item.Oculto();
    return NaRegra(item, [&] { return TnExpressao(regra).AvaliarLogico(ContextoPainel(*this, externas_)); });
}

bool TnpqPowerParam::Requerido(const TnpqParamItem& item) const {
    if (!Visivel(item) || !Habilitado(item))
        return false;
    const std::string& regra = item.Expressoes().ExpressaoRequired;
    if (regra.empty())
        return item.Obrigatorio();
    return NaRegra(item, [&] { return TnExpressao(regra).AvaliarLogico(ContextoPainel(*this, externas_)); });
}

void TnpqPowerParam::AplicarExpressoes() {
    const ContextoPainel contexto(*this, externas_);
    // Each round reads the values the rounds before it wrote; a panel whose rules feed each other in a circle never
    // settles, and is reported rather than looped on.
    for (size_t volta = 0; volta <= itens_.size(); ++volta) {
        bool mudou = false;
        for (const auto& item : itens_) {
            const TnExpressoes& e = item->Expressoes();
            std::string novo = item->AsString();
            if (!e.ExpressaoValue.empty() && (e.forcarValor || Trim(novo).empty())) {
                const Variant v = NaRegra(*item, [&] { return TnExpressao(e.ExpressaoValue).Avaliar(contexto); });
                if (!v.IsNull())
                    novo = NaRegra(*item, [&] {
                        try {
                            return ValorTextoPainel(v);
                        } catch (const EExpressao& x) {
                            throw EExpressao(fmt::format("Expressão \"{}\": {}", e.ExpressaoValue, x.what()));
                        }
                    });
            }
            if (!e.ExpressaoClear.empty() &&
                NaRegra(*item, [&] { return TnExpressao(e.ExpressaoClear).AvaliarLogico(contexto); }))
                novo.clear();
            if (novo != item->AsString()) {
                // The formula gives the code itself, never a name of the list.
                item->Gravar(std::move(novo));
                mudou = true;
            }
        }
        if (!mudou)
            return;
    }
    throw EnParam(itens_.front()->Alias(), "As regras do painel de parâmetros não se estabilizam.");
}

void TnpqPowerParam::Validar() const {
    for (const auto& item : itens_) {
        if (Requerido(*item) && Trim(item->AsString()).empty() && !item->GetObjeto())
            throw EnParam(item->Alias(), Faltando(*item));
        item->Validar();
    }
    for (const auto& periodo : periodos_) {
        const TnpqParamItem& ini = Param(periodo.aliasInicial);
        const TnpqParamItem& fim = Param(periodo.aliasFinal);
        for (const TnpqParamItem* item : {&ini, &fim})
            if (Trim(item->AsString()).empty())
                throw EnParam(item->Alias(), Faltando(*item));
        // Both parse: each item's own check above refused a text that is not a date.
        const TDateTime dataIni = ini.AsDateStrict();
        const TDateTime dataFim = fim.AsDateStrict();
        if (dataFim < dataIni)
            throw EnParam(fim.Alias(), fmt::format("{} ({}) não pode ser anterior à {} ({}).", fim.CaptionExibicao(),
                                                   dataFim.ToString(), ini.CaptionExibicao(), dataIni.ToString()));
        if (periodo.umMes && dataFim > dataIni.EndOfMonth())
            throw EnParam(fim.Alias(),
                          fmt::format("O período de {} a {} deve estar dentro de um mesmo mês: {} deve ser no "
                                      "máximo {}.",
                                      dataIni.ToString(), dataFim.ToString(), fim.CaptionExibicao(),
                                      dataIni.EndOfMonth().ToString()));
    }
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
