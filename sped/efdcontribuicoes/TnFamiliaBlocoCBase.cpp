#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"

#include "shell/core/Text.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

void TnFamiliaBlocoCBase::TColunas::Mapear(ks::TnClientDataSet& ds, std::initializer_list<const char*> nomes) {
    campos_.clear();
    for (const char* n : nomes)
        campos_.push_back(&ds.FieldByName(n));
}

void TnFamiliaBlocoCBase::TColunas::Mapear(ks::TnClientDataSet& ds, const std::vector<std::string>& nomes) {
    campos_.clear();
    for (const auto& n : nomes)
        campos_.push_back(&ds.FieldByName(n));
}

void TnFamiliaBlocoCBase::MapearItemConsolidado(TColunas& c, ks::TnClientDataSet& ds, const std::string& tributo,
                                                std::initializer_list<const char*> extras) {
    std::vector<std::string> nomes = {"CDSITUATRIBUT" + tributo, "ALIQ" + tributo, "QUANTIDADE",
                                      "REFERENPRODUTO",          "CONTACTB",       "BASECALCULOPISCOFINS",
                                      "VALOR" + tributo,         "VALORTOTAL"};
    nomes.insert(nomes.end(), extras.begin(), extras.end());
    c.Mapear(ds, nomes);
}

TnFamiliaBlocoCBase::TItemConsolidado TnFamiliaBlocoCBase::LerItemConsolidado(const TColunas& c) {
    return {c[0].Value(), c[1].Value(), c[2].Value(), c[3].Value(),
            c[4].Value(), Valor(c[7]),  Valor(c[5]),  Valor(c[6])};
}

std::string TnFamiliaBlocoCBase::Cfop4(const std::string& coluna) {
    return SQLCfop4(coluna);
}

bool TnFamiliaBlocoCBase::MudouPeriodo(ks::TDateTime data) {
    return ks::TkDoxDPGerarSPEDGeneratorBase::MudouPeriodo(data, ini_, fim_);
}

std::string TnFamiliaBlocoCBase::Texto(const ks::TField& f) {
    return TextoCampo(f);
}

int64_t TnFamiliaBlocoCBase::Inteiro(const ks::TField& f) {
    return InteiroCampo(f);
}

ks::Currency TnFamiliaBlocoCBase::Valor(const ks::TField& f) {
    return ValorCampo(f);
}

std::string TnFamiliaBlocoCBase::Data(const ks::TField& f) {
    return DataCampo(f);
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

std::vector<ks::Variant> TnFamiliaBlocoCBase::ParametrosPeriodo(const TnParansBlocoC& p, ks::TDateTime ini,
                                                                ks::TDateTime fim,
                                                                std::vector<ks::Variant> extras) const {
    auto r = Bloco.GetRepositorioSpedPisCofins().ParametrosDia(p, ini);
    r.at(3) = ks::Variant(fim);
    for (auto& v : extras)
        r.push_back(std::move(v));
    return r;
}

std::string TnFamiliaBlocoCBase::SetarItemConsolidado(ks::TRecord& r, const std::string& tributo,
                                                      const TItemConsolidado& i, bool soPositivos) {
    const std::string cst = i.cst.IsNull() ? std::string() : ZerosEsquerda(ks::Trim(i.cst.AsString()), 2);
    const std::string referencia = i.referencia.IsNull() ? std::string() : i.referencia.AsString();
    const ks::Currency aliquota = i.aliquota.IsNull() ? ks::Currency() : i.aliquota.AsCurrency();
    const ks::Currency quantidade = i.quantidade.IsNull() ? ks::Currency() : i.quantidade.AsCurrency();
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("CST_" + tributo, cst);
    r.Set("COD_ITEM", Bloco.CodigoItem(referencia));
    r.SetValor(r.Indice("VL_ITEM"), i.valorItem);
    if (cst == "03") {
        if (!soPositivos || quantidade.Raw() > 0)
            r.Set("QUANT_BC_" + tributo, TkDoxDPGerarSPEDPisCofinsBlocoC::FormatarNumero(quantidade, 3));
        if (!soPositivos || aliquota.Raw() > 0)
            r.Set("ALIQ_" + tributo + "_QUANT", TkDoxDPGerarSPEDPisCofinsBlocoC::FormatarNumero(aliquota, 4));
    } else {
        r.Set("VL_BC_" + tributo, TkDoxDPGerarSPEDPisCofinsBlocoC::FormatarNumero(i.base, 2));
        r.Set("ALIQ_" + tributo, TkDoxDPGerarSPEDPisCofinsBlocoC::FormatarNumero(aliquota, 4));
    }
    r.SetValor(r.Indice("VL_" + tributo), i.valor);
    r.Set("COD_CTA", TkDoxDPGerarSPEDPisCofinsBlocoC::ContaCtbArquivo(i.conta));
    Bloco.AddRegistro0("0200", ks::Variant(referencia));
    Bloco.AddRegistro0("0500", i.conta);
    return cst;
}

void TnFamiliaBlocoCBase::Totalizar0900(const ks::TRecord& r, const std::string& cstCofins, ks::Currency valorItem) {
    if (Bloco.Totaliza0900(cstCofins))
        Bloco.AddRegistro0("0900", ks::Variant(ks::VariantArray{ks::Variant(r.Nome()), ks::Variant(valorItem)}));
}

void TnListaProcessosC489_499::Carregar(TkDoxRepositorioSPEDPisCofinsBlocoC& repo, const TnParansBlocoC& p) {
    repo.CarregarDadosC489_499(procRef_, p);
}

void TnListaProcessosC489_499::Limpar() {
    lista_.clear();
    atual_ = lista_.end();
    iniciado_ = false;
}

void TnListaProcessosC489_499::Liberar() noexcept {
    procRef_.reset();
    lista_.clear();
    atual_ = lista_.end();
    iniciado_ = false;
}

void TnListaProcessosC489_499::SetarDadosRec(ks::TRecord& r, bool& skip, TkDoxDPGerarSPEDPisCofinsBlocoC& bloco) {
    // The items add processes while their lines are written, so the first process is known only now.
    if (!iniciado_) {
        atual_ = lista_.begin();
        iniciado_ = true;
    }
    if (atual_ == lista_.end()) {
        skip = true;
        return;
    }
    const auto& [numero, origem] = *atual_;
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("NUM_PROC", numero);
    r.Set("IND_PROC", origem.empty() ? "1" : origem);
    bloco.AddProcReferenc(numero, static_cast<int>(ks::StrToIntDef(origem, 0)));
    bloco.IncRegistros9(r.Nome());
}

void TnListaProcessosC489_499::Proximo(bool& mais) {
    if (atual_ != lista_.end())
        ++atual_;
    mais = atual_ != lista_.end();
}

void TnListaProcessosC489_499::AddProcesRef(int64_t codigoProduto) {
    if (!procRef_ || procRef_->TotalRecordCount() == 0)
        return;
    auto& d = *procRef_;
    d.SetRange({ks::Variant(codigoProduto)}, {ks::Variant(codigoProduto)});
    // The range goes also when a step fails: the next product's lookup must see every row.
    struct Cancelar {
        ks::TnClientDataSet& d;
        ~Cancelar() { d.CancelRange(); }
    } cancelar{d};
    auto& numero = d.FieldByName("NUMPROCREF");
    auto& origem = d.FieldByName("INDPROCREF");
    for (d.First(); !d.Eof(); d.Next())
        lista_.emplace(numero.AsString(), origem.IsNull() ? std::string() : origem.AsString());
}

} // namespace kdox
