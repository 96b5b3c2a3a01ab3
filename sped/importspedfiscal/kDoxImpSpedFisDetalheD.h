#pragma once
#include <memory>
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecord;
} // namespace ks

namespace kdox {

// The shape of a child register of a block D document that adds rows to the document's entry (D101, D120, D130,
// D195, D510, D530...): each line, after the progress step (and its text, when it has one), fills rows through
// Preencher while the import factory has a current entry (so the children of a rejected document add nothing) and,
// for a register of outgoing documents only, while the document's movement is outgoing. A failure leaves with the
// line prefix and the register's own text. Not thread-safe.
class TImpSpedFisDetalheD : public TImpSpedFis {
protected:
    // `registro` is the record just created by the caller with its layout.
    TImpSpedFisDetalheD(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                        std::string prefixoErro, std::string progresso, bool soSaidas);
    virtual void Preencher(const ks::TRecord& r, ks::TLctoFis& e) = 0;
    // The register's layout (its child list receives the layouts of the register's children).
    ks::TRecord& Registro() const { return registro_; }
    // The number of detail rows of kind T the entry holds (the new one included once added).
    template <class T> static int64_t Quantidade(const ks::TLctoFis& e) {
        int64_t n = 0;
        for (const auto& d : e.LctoFisDetalhes)
            n += dynamic_cast<const T*>(d.get()) != nullptr;
        return n;
    }
    // The entry's first detail row of kind T; nullptr when none.
    template <class T> static T* Primeiro(const ks::TLctoFis& e) {
        for (const auto& d : e.LctoFisDetalhes)
            if (auto* t = dynamic_cast<T*>(d.get()))
                return t;
        return nullptr;
    }

private:
    void ProcessarLinha(const ks::TRecord& r);

    ks::TRecord& registro_;
    std::string prefixoErro_;
    std::string progresso_;
    bool soSaidas_;
};

class TCacheMunicEstado;

// The shape of a block D document register (D300, D400, D500, D700): each line, after the progress step and text,
// clears the factory's current rows, passes the filter Aceitar, and runs Preencher in the frame of the register's
// error text; a failure drops the document's entry whole, so that its child lines add nothing. Not thread-safe.
class TImpSpedFisDocumentoD : public TImpSpedFis {
protected:
    // `registro` is the record just created by the caller with the layout of register `reg` ("D300").
    TImpSpedFisDocumentoD(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                          std::string reg);
    // False passes the line over (after the caller's own message, when it has one).
    virtual bool Aceitar(const ks::TRecord&) { return true; }
    virtual void Preencher(const ks::TRecord& r) = 0;
    ks::TRecord& Registro() const { return registro_; }

private:
    void ProcessarLinha(const ks::TRecord& r);

    ks::TRecord& registro_;
    std::string reg_;
};

// The registers of a summary's amounts by municipality of origin (D310 under D300, D420 under D400): one
// LCTOFISSAIDETMUNICIPIOORIGEM row of the current entry per line whose municipality the database knows (with a
// state); a line of an unknown municipality adds nothing. Not thread-safe.
class TImpSpedFisDetMunicipioOrigem : public TImpSpedFisDetalheD {
public:
    TImpSpedFisDetMunicipioOrigem(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                                  const std::string& reg);
    ~TImpSpedFisDetMunicipioOrigem() override;

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

    std::unique_ptr<TCacheMunicEstado> municipios_;
};

// The ICMS columns of an item of a block D document by the class the import configuration gives its CST
// (RetornarCfgCSTICMS): 0 puts `resto` (the untaxed remainder) into the exempt amount, 1 and 4 into the other amount
// (each unless it is 0); 2 and 3 clear base, rate and ICMS and put `total` into the exempt (2) or other (3) amount;
// any other class changes nothing.
void AplicarClasseCST(ks::TLctoFisProduto& i, int classe, const ks::Currency& resto, const ks::Currency& total);
// The same on a CFOP row (base and tax cleared by 2 and 3, the rate kept); with `somar` the amounts are added to what
// the row holds, otherwise they replace it.
void AplicarClasseCST(ks::TLctofisCFOP& c, int classe, const ks::Currency& resto, const ks::Currency& total,
                      bool somar);

// A new item of entry `e` (of its side) for an analytic line of a block D document: the configured product `p`
// (may be nullptr) with its unit, SEQ numbered after the entry's items, quantity 1, unit value and total `vlOpr`,
// the CST (as a number, 0 when not one), CFOP, base, rate and ICMS, then the ICMS columns by the CST's class.
ks::TLctoFisProduto& NovoItemAnalitico(TImpSpedFis& imp, ks::TLctoFis& e, const ks::TProduto* p, const std::string& cst,
                                       int64_t cfop, const ks::Currency& vlOpr, const ks::Currency& base,
                                       const ks::Currency& aliq, const ks::Currency& icms);

// The product of block D analytic lines that the establishment's import configuration names in `coluna`
// ("CODIGOPRODUTOD190", "CODIGOPRODUTOD500", "CODIGOPRODUTOD350"), one of the importers' fixed names; 0 when none.
int64_t ProdutoConfiguradoBlocoD(ks::TnSQLConnection& conn, const TConfigImpSpedFis& cfg, const char* coluna);

} // namespace kdox
