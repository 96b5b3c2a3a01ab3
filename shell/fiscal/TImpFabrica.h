#pragma once
#include <memory>
#include <vector>

#include "shell/fiscal/TLctoFis.h"

namespace ks {

// The objects of one import run: every created, not yet written object in creation order (LstLctosCriados), and the
// current rows that the lines that follow attach to (the entry created last, its item and CFOP row created last).
// One per run: the importer (or the run's Session) owns it. Not thread-safe.
//
// Creators take the list to add to; nullptr means the usual place: LstLctosCriados for an entry or a product, the
// current entry's list for a row. A row creator raises Exception when there is no current entry, or when the
// current entry is of the other side. Every amount and quantity of a new object starts at 0; codes, dates and texts
// start empty.
class TImpFabrica {
public:
    // Start of a file: drops every created object and forgets the current rows.
    void LimparListaLctos();
    // Forgets the current rows (the objects stay in their lists).
    void LimparReferencias();

    TListaImport& LstLctosCriados() { return lst_; }
    // The current entry, item and CFOP row; nullptr when none.
    TLctoFis* LctoFis() const { return lcto_; }
    TLctoFisProduto* LctoFisProduto() const { return produto_; }
    TLctofisCFOP* LctoFisCFOP() const { return cfop_; }

    // A new entry, which becomes the current one (its item and CFOP row are forgotten). Its DeletarAnterior takes
    // the factory's flag.
    TLctoFisEnt& NovoLctoFisEnt(TListaImport* lista = nullptr);
    TLctoFisSai& NovoLctoFisSai(TListaImport* lista = nullptr);

    // Rows of the current entry (or of the given list). A new item and a new CFOP row become the current ones.
    TLctofisCFOP& NovoLctoFisEntCFOP(std::vector<std::unique_ptr<TLctofisCFOP>>* lista = nullptr);
    TLctofisCFOP& NovoLctoFisSaiCFOP(std::vector<std::unique_ptr<TLctofisCFOP>>* lista = nullptr);
    TLctoFisProduto& NovoLctoFisEntProduto(std::vector<std::unique_ptr<TLctoFisProduto>>* lista = nullptr);
    TLctoFisProduto& NovoLctoFisSaiProduto(std::vector<std::unique_ptr<TLctoFisProduto>>* lista = nullptr);
    TLctoFisPISCOFINS& NovoLctoFisEntPisCofins(std::vector<std::unique_ptr<TLctoFisPISCOFINS>>* lista = nullptr);
    TLctoFisPISCOFINS& NovoLctoFisSaiPisCofins(std::vector<std::unique_ptr<TLctoFisPISCOFINS>>* lista = nullptr);

    TLctoFisComplementar& NovoLctoFisEntCompl();
    TLctoFisComplementar& NovoLctoFisSaiCompl();
    TLctoFisSubTribut& NovoLctoFisEntSubTribut();
    TLctoFisSubTribut& NovoLctoFisSaiSubTribut();
    TLctoFisSPEDC191& NovoLctoFisEntSPEDC191();
    TLctoFisSPEDC191& NovoLctoFisSaiSPEDC191();

    // A detail row of kind T in the current entry's LctoFisDetalhes; raises as the other row creators when there is
    // no current entry of side `lado`.
    template <class T> T& NovoLctoFisDetalhe(TLado lado) {
        auto obj = std::make_unique<T>();
        obj->ZerarValores();
        T& ref = *obj;
        Atual(lado).LctoFisDetalhes.push_back(std::move(obj));
        return ref;
    }

    // A complement row of kind T of item `item`.
    template <class T> T& NovoLctoFisProdutoDetalhe(TLctoFisProduto& item) {
        auto obj = std::make_unique<T>();
        obj->ZerarValores();
        T& ref = *obj;
        item.Detalhes.push_back(std::move(obj));
        return ref;
    }

    TProduto& NovoProduto(TListaImport* lista = nullptr);
    // Any other register (TCadastrosImport.h) at the end of `lista` (nullptr: LstLctosCriados), its amounts at 0.
    template <class T> T& Novo(TListaImport* lista = nullptr) {
        auto obj = std::make_unique<T>();
        obj->ZerarValores();
        T& ref = *obj;
        (lista ? *lista : lst_).push_back(std::move(obj));
        return ref;
    }

    // A copy of the entry's own values (same side), without any child row; in no list (the caller owns it).
    std::unique_ptr<TLctoFis> ClonarObjeto(const TLctoFis& origem) const;

    // Drops an entry that a rejected or failed document started: it leaves LstLctosCriados (and is freed), and when
    // it was the current entry the current rows are forgotten, so that the document's child lines add nothing.
    // Does nothing for an object not in the list.
    void CancelarImportacaoLancamento(const TRegistroImport& obj);

    // Moves `obj` (which must be in LstLctosCriados) to the head of the list, so that it is written before the
    // entries that depend on it. Does nothing when it is not in the list.
    void MoverParaInicio(const TRegistroImport& obj);

    // Replace earlier imports of the documents created from now on.
    void SetDeletarAnteriores(bool v) { deletarAnteriores_ = v; }
    bool GetDeletarAnteriores() const { return deletarAnteriores_; }

private:
    template <class E> E& NovoLcto(TListaImport* lista);
    TLctoFis& Atual(TLado lado) const;

    TListaImport lst_;
    TLctoFis* lcto_ = nullptr;
    TLctoFisProduto* produto_ = nullptr;
    TLctofisCFOP* cfop_ = nullptr;
    bool deletarAnteriores_ = false;
};

} // namespace ks
