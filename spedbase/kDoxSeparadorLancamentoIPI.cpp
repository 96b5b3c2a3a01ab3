#include "spedbase/kDoxSeparadorLancamentoIPI.h"

#include <algorithm>
#include <exception>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

namespace {

using ks::Currency;

// A missing amount counts as 0 in sums and differences, and the result has a value.
Currency V(const ks::Nullable<Currency>& n) {
    return n.ValueOr(Currency());
}

template <class T> void Remover(std::vector<std::unique_ptr<T>>& lista, const T* obj) {
    lista.erase(std::remove_if(lista.begin(), lista.end(), [&](const auto& p) { return p.get() == obj; }), lista.end());
}

template <class T> T& Copia(const T& origem, std::vector<std::unique_ptr<T>>& destino) {
    auto c = std::make_unique<T>();
    ks::CopiarValores(origem, *c);
    T& ref = *c;
    destino.push_back(std::move(c));
    return ref;
}

Currency SomaIPI(const ks::TLctoFis& e) {
    return V(e.BaseCalculoIPI) + V(e.ValorIPI) + V(e.IsentasIPI) + V(e.OutrasIPI);
}

} // namespace

TkDoxSeparadorLancamentoIPI::TkDoxSeparadorLancamentoIPI(ks::TnSQLConnection& conn, ks::TImpFabrica& fabrica)
    : conn_(conn), fabrica_(fabrica) {}

void TkDoxSeparadorLancamentoIPI::CriarFObjectOrigem() {
    comOrigem_ = true;
}

void TkDoxSeparadorLancamentoIPI::DestruirFObjectOrigem() {
    comOrigem_ = false;
}

bool TkDoxSeparadorLancamentoIPI::ApuraIPI(const ks::TLctoFis& lcto, int64_t cfop) {
    const auto chave = std::make_tuple(lcto.CodigoEmpresa.ValueOr(0), lcto.CodigoEstab.ValueOr(0), cfop);
    auto it = apuraIPI_.find(chave);
    if (it != apuraIPI_.end())
        return it->second;
    auto cur = conn_.Abrir("SELECT APURAIPI FROM CFOP WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND "
                           "CODIGOCFOP = :pCFOP",
                           {std::get<0>(chave), std::get<1>(chave), cfop});
    const bool sim = cur->Proximo() && !cur->Valor(0).IsNull() && ks::Trim(cur->Valor(0).AsString()) == "1";
    apuraIPI_[chave] = sim;
    return sim;
}

void TkDoxSeparadorLancamentoIPI::SepararLancamentos(ks::TLctoFis& lcto) {
    try {
        dicCfop_.clear();
        SepararLancamento(lcto, separados_);
    } catch (const std::exception& e) {
        throw ks::Exception(std::string("Erro ao separar Lançamentos de IPI: ") + e.what());
    }
}

void TkDoxSeparadorLancamentoIPI::FinalizarLancamentos(ks::TListaImport& lista) {
    for (auto& [clone, origem] : separados_) {
        auto it = std::find_if(lista.begin(), lista.end(), [&](const auto& p) { return p.get() == origem; });
        if (it == lista.end())
            lista.push_back(std::move(clone));
        else
            lista.insert(it + 1, std::move(clone));
    }
    separados_.clear();
}

void TkDoxSeparadorLancamentoIPI::SepararLancamentos(ks::TListaImport& lista) {
    try {
        std::vector<ks::TLctoFis*> lctos;
        for (auto& o : lista)
            if (auto* l = dynamic_cast<ks::TLctoFis*>(o.get()))
                lctos.push_back(l);
        TClones clones;
        for (auto* l : lctos) {
            dicCfop_.clear();
            SepararLancamento(*l, clones);
        }
        std::swap(clones, separados_);
        FinalizarLancamentos(lista);
        separados_ = std::move(clones);
    } catch (const std::exception& e) {
        throw ks::Exception(std::string("Erro ao separar Lançamentos de IPI: ") + e.what());
    }
}

void TkDoxSeparadorLancamentoIPI::SepararLancamento(ks::TLctoFis& lcto, TClones& clones) {
    std::vector<ks::TLctofisCFOP*> ipi;
    for (auto& c : lcto.LctoFisCFOPList)
        if (!c->CodigoCFOP.IsNull() && ApuraIPI(lcto, c->CodigoCFOP.Value()))
            ipi.push_back(c.get());
    if (ipi.size() <= 1)
        return;
    vlrDescOriginal_ = V(lcto.VlrDesc);
    vlrSeguroOriginal_ = V(lcto.VlrSeguro);
    vlrFreteOriginal_ = V(lcto.VlrFrete);
    vlrOutrDespOriginal_ = V(lcto.VlrOutrDesp);
    vlrAbatNTribOriginal_ = V(lcto.VlrAbatNTrib);
    const int64_t primeiro = ipi.front()->CodigoCFOP.Value();
    for (size_t i = 1; i < ipi.size(); ++i)
        if (ipi[i]->CodigoCFOP.Value() != primeiro)
            Separar(lcto, *ipi[i], clones);
}

void TkDoxSeparadorLancamentoIPI::Separar(ks::TLctoFis& lcto, ks::TLctofisCFOP& cfop, TClones& clones) {
    const int64_t codigo = cfop.CodigoCFOP.Value();
    ks::TLctoFis* clone = nullptr;
    if (auto it = dicCfop_.find(codigo); it != dicCfop_.end()) {
        clone = it->second;
    } else {
        auto novo = fabrica_.ClonarObjeto(lcto);
        const Currency zero;
        novo->ValorContabil = novo->BaseCalculoIPI = novo->ValorIPI = novo->IsentasIPI = novo->OutrasIPI = zero;
        novo->VlrFrete = novo->VlrSeguro = novo->VlrOutrDesp = novo->VlrAbatNTrib = novo->VlrDesc = zero;
        clone = novo.get();
        clones.emplace_back(std::move(novo), &lcto);
        dicCfop_[codigo] = clone;
    }
    ks::TLctofisCFOP& nova = Copia(cfop, clone->LctoFisCFOPList);
    lcto.ValorContabil = V(lcto.ValorContabil) - V(cfop.ValorContabilImposto);
    clone->ValorContabil = V(clone->ValorContabil) + V(cfop.ValorContabilImposto);
    Remover(lcto.LctoFisCFOPList, &cfop);
    SepararProdutos(lcto, *clone, nova);
    SepararPisCofins(lcto, *clone, codigo);
}

void TkDoxSeparadorLancamentoIPI::SepararProdutos(ks::TLctoFis& lcto, ks::TLctoFis& clone,
                                                  const ks::TLctofisCFOP& cfop) {
    const Currency baseAntes = V(clone.BaseCalculoIPI), ipiAntes = V(clone.ValorIPI),
                   isentasAntes = V(clone.IsentasIPI), outrasAntes = V(clone.OutrasIPI);
    std::vector<ks::TLctoFisProduto*> selecionados;
    for (auto& p : lcto.LctoFisProdutoList) {
        const bool mesmaAliq = p->AliqICMS.IsNull() == cfop.AliqImposto.IsNull() &&
                               (p->AliqICMS.IsNull() || p->AliqICMS.Value() == cfop.AliqImposto.Value());
        if (p->CodigoCFOP.ValueOr(-1) == cfop.CodigoCFOP.ValueOr(-2) && mesmaAliq)
            selecionados.push_back(p.get());
    }
    Currency acessorias;
    for (ks::TLctoFisProduto* p : selecionados) {
        Copia(*p, clone.LctoFisProdutoList);
        clone.BaseCalculoIPI = V(clone.BaseCalculoIPI) + V(p->BaseCalculoIPI);
        clone.ValorIPI = V(clone.ValorIPI) + V(p->ValorIPI);
        clone.IsentasIPI = V(clone.IsentasIPI) + V(p->IsentasIPI);
        clone.OutrasIPI = V(clone.OutrasIPI) + V(p->OutrasIPI) + V(p->ValorSubTribut);
        clone.VlrFrete = V(clone.VlrFrete) + V(p->VlrFrete);
        clone.VlrSeguro = V(clone.VlrSeguro) + V(p->VlrSeguro);
        clone.VlrOutrDesp = V(clone.VlrOutrDesp) + V(p->ValorDespesa);
        clone.VlrAbatNTrib = V(clone.VlrAbatNTrib) + V(p->AbatNaoTrib);
        clone.VlrDesc = V(clone.VlrDesc) + V(p->ValorDesconto);
        acessorias += V(p->VlrSeguro) + V(p->ValorDespesa) - V(p->AbatNaoTrib) - V(p->ValorDesconto);
        Remover(lcto.LctoFisProdutoList, p);
    }
    if (V(clone.ValorIPI) > Currency())
        clone.OutrasIPI = V(clone.OutrasIPI) + acessorias;
    if (SomaIPI(clone) != V(clone.ValorContabil))
        clone.OutrasIPI = V(clone.OutrasIPI) + V(clone.VlrFrete);
    if (SomaIPI(lcto) != V(lcto.ValorContabil)) {
        const Currency m = V(clone.OutrasIPI) != Currency() ? V(clone.OutrasIPI) : V(clone.VlrFrete);
        lcto.OutrasIPI = V(lcto.OutrasIPI) - m + outrasAntes;
    }
    lcto.BaseCalculoIPI = V(lcto.BaseCalculoIPI) - (V(clone.BaseCalculoIPI) - baseAntes);
    lcto.ValorIPI = V(lcto.ValorIPI) - (V(clone.ValorIPI) - ipiAntes);
    lcto.IsentasIPI = V(lcto.IsentasIPI) - (V(clone.IsentasIPI) - isentasAntes);
    // The entry keeps what none of its clones took: with two clones or more, each one's share leaves it.
    Currency frete, seguro, outras, abat, desc;
    for (const auto& [c, cl] : dicCfop_) {
        frete += V(cl->VlrFrete);
        seguro += V(cl->VlrSeguro);
        outras += V(cl->VlrOutrDesp);
        abat += V(cl->VlrAbatNTrib);
        desc += V(cl->VlrDesc);
    }
    lcto.VlrFrete = vlrFreteOriginal_ - frete;
    lcto.VlrSeguro = vlrSeguroOriginal_ - seguro;
    lcto.VlrOutrDesp = vlrOutrDespOriginal_ - outras;
    lcto.VlrAbatNTrib = vlrAbatNTribOriginal_ - abat;
    lcto.VlrDesc = vlrDescOriginal_ - desc;
    if (SomaIPI(lcto) > V(lcto.ValorContabil))
        lcto.OutrasIPI = V(lcto.ValorContabil) - (V(lcto.BaseCalculoIPI) + V(lcto.ValorIPI) + V(lcto.IsentasIPI));
}

void TkDoxSeparadorLancamentoIPI::SepararPisCofins(ks::TLctoFis& lcto, ks::TLctoFis& clone, int64_t cfop) {
    std::vector<ks::TLctoFisPISCOFINS*> mover;
    for (auto& p : lcto.LctoFisPISCOFINS)
        if (p->CodigoCFOP.ValueOr(-1) == cfop)
            mover.push_back(p.get());
    for (auto* p : mover) {
        Copia(*p, clone.LctoFisPISCOFINS);
        Remover(lcto.LctoFisPISCOFINS, p);
    }
}

} // namespace kdox
