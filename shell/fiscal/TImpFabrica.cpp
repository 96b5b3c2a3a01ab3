#include "shell/fiscal/TImpFabrica.h"

#include <algorithm>

#include "shell/core/Errors.h"

namespace ks {

namespace {

template <class T, class L> T& Criar(L& lista) {
    auto obj = std::make_unique<T>();
    obj->ZerarValores();
    T& ref = *obj;
    lista.push_back(std::move(obj));
    return ref;
}

} // namespace

void TImpFabrica::LimparListaLctos() {
    LimparReferencias();
    lst_.clear();
}

void TImpFabrica::LimparReferencias() {
    lcto_ = nullptr;
    produto_ = nullptr;
    cfop_ = nullptr;
}

template <class E> E& TImpFabrica::NovoLcto(TListaImport* lista) {
    E& e = Criar<E>(lista ? *lista : lst_);
    e.DeletarAnterior = deletarAnteriores_;
    LimparReferencias();
    lcto_ = &e;
    return e;
}

TLctoFisEnt& TImpFabrica::NovoLctoFisEnt(TListaImport* lista) {
    return NovoLcto<TLctoFisEnt>(lista);
}
TLctoFisSai& TImpFabrica::NovoLctoFisSai(TListaImport* lista) {
    return NovoLcto<TLctoFisSai>(lista);
}

TLctoFis& TImpFabrica::Atual(TLado lado) const {
    if (!lcto_)
        throw Exception("Nenhum lançamento fiscal corrente para receber a linha");
    if (lcto_->Lado() != lado)
        throw Exception(lado == TLado::Ent ? "O lançamento fiscal corrente não é de entrada"
                                           : "O lançamento fiscal corrente não é de saída");
    return *lcto_;
}

TLctofisCFOP& TImpFabrica::NovoLctoFisEntCFOP(std::vector<std::unique_ptr<TLctofisCFOP>>* lista) {
    return *(cfop_ = &Criar<TLctofisCFOP>(lista ? *lista : Atual(TLado::Ent).LctoFisCFOPList));
}
TLctofisCFOP& TImpFabrica::NovoLctoFisSaiCFOP(std::vector<std::unique_ptr<TLctofisCFOP>>* lista) {
    return *(cfop_ = &Criar<TLctofisCFOP>(lista ? *lista : Atual(TLado::Sai).LctoFisCFOPList));
}
TLctoFisProduto& TImpFabrica::NovoLctoFisEntProduto(std::vector<std::unique_ptr<TLctoFisProduto>>* lista) {
    return *(produto_ = &Criar<TLctoFisProduto>(lista ? *lista : Atual(TLado::Ent).LctoFisProdutoList));
}
TLctoFisProduto& TImpFabrica::NovoLctoFisSaiProduto(std::vector<std::unique_ptr<TLctoFisProduto>>* lista) {
    return *(produto_ = &Criar<TLctoFisProduto>(lista ? *lista : Atual(TLado::Sai).LctoFisProdutoList));
}
TLctoFisPISCOFINS& TImpFabrica::NovoLctoFisEntPisCofins(std::vector<std::unique_ptr<TLctoFisPISCOFINS>>* lista) {
    return Criar<TLctoFisPISCOFINS>(lista ? *lista : Atual(TLado::Ent).LctoFisPISCOFINS);
}
TLctoFisPISCOFINS& TImpFabrica::NovoLctoFisSaiPisCofins(std::vector<std::unique_ptr<TLctoFisPISCOFINS>>* lista) {
    return Criar<TLctoFisPISCOFINS>(lista ? *lista : Atual(TLado::Sai).LctoFisPISCOFINS);
}

TLctoFisComplementar& TImpFabrica::NovoLctoFisEntCompl() {
    return Criar<TLctoFisComplementar>(Atual(TLado::Ent).LctoFisComplementarList);
}
TLctoFisComplementar& TImpFabrica::NovoLctoFisSaiCompl() {
    return Criar<TLctoFisComplementar>(Atual(TLado::Sai).LctoFisComplementarList);
}
TLctoFisSubTribut& TImpFabrica::NovoLctoFisEntSubTribut() {
    return Criar<TLctoFisSubTribut>(Atual(TLado::Ent).LctoFisSubTributList);
}
TLctoFisSubTribut& TImpFabrica::NovoLctoFisSaiSubTribut() {
    return Criar<TLctoFisSubTribut>(Atual(TLado::Sai).LctoFisSubTributList);
}
TLctoFisSPEDC191& TImpFabrica::NovoLctoFisEntSPEDC191() {
    return Criar<TLctoFisSPEDC191>(Atual(TLado::Ent).LctoFisSPEDC191List);
}
TLctoFisSPEDC191& TImpFabrica::NovoLctoFisSaiSPEDC191() {
    return Criar<TLctoFisSPEDC191>(Atual(TLado::Sai).LctoFisSPEDC191List);
}

TProduto& TImpFabrica::NovoProduto(TListaImport* lista) {
    return Criar<TProduto>(lista ? *lista : lst_);
}

std::unique_ptr<TLctoFis> TImpFabrica::ClonarObjeto(const TLctoFis& origem) const {
    std::unique_ptr<TLctoFis> c;
    if (origem.Lado() == TLado::Ent)
        c = std::make_unique<TLctoFisEnt>();
    else
        c = std::make_unique<TLctoFisSai>();
    CopiarValores(origem, *c);
    c->DeletarAnterior = origem.DeletarAnterior;
    c->DefinirWhereAlternativo(origem.WhereAlternativo());
    return c;
}

void TImpFabrica::CancelarImportacaoLancamento(const TRegistroImport& obj) {
    auto it = std::find_if(lst_.begin(), lst_.end(), [&](const auto& p) { return p.get() == &obj; });
    if (it == lst_.end())
        return;
    if (lcto_ == &obj)
        LimparReferencias();
    lst_.erase(it);
}

void TImpFabrica::MoverParaInicio(const TRegistroImport& obj) {
    auto it = std::find_if(lst_.begin(), lst_.end(), [&](const auto& p) { return p.get() == &obj; });
    if (it != lst_.end())
        std::rotate(lst_.begin(), it, it + 1);
}

} // namespace ks
