#pragma once
// What the register families of block C from C380 on share: dataset columns looked up once and read by position,
// ranges on child datasets, the one-day window of re-run datasets, and the conversions of their lines.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"
#include "shell/dataset/TField.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/registros/TGeneratorFile.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

// Base of the families that read one repository dataset per register: it owns nothing beyond its members' helpers.
// Not thread-safe.
class TnFamiliaBlocoCBase : public TnFamiliaBlocoC {
public:
    using TnFamiliaBlocoC::TnFamiliaBlocoC;
    using TDados = TkDoxRepositorioSPEDPisCofinsBlocoC::TDados;

    // The columns of a dataset that a register reads, looked up by name once per load and then read by position.
    // Reading a column the dataset does not have raises the dataset's EnField when mapped.
    class TColunas {
    public:
        void Mapear(ks::TnClientDataSet& ds, std::initializer_list<const char*> nomes);
        void Mapear(ks::TnClientDataSet& ds, const std::vector<std::string>& nomes);
        const ks::TField& operator[](size_t i) const { return *campos_.at(i); }

    private:
        std::vector<ks::TField*> campos_;
    };

    // The four-digit CFOP of a stored one that may carry a three-digit extension, as an SQL expression of `coluna`.
    static std::string Cfop4(const std::string& coluna);

protected:
    // Adds `r` under `pai`; returns it.
    static ks::TRecord& Filho(ks::TRecord& pai, std::unique_ptr<ks::TRecord> r) { return pai.AddChild(std::move(r)); }
    // Moves to the next row; whether there is one (within the range).
    static bool Avancar(ks::TnClientDataSet& d) {
        d.Next();
        return !d.Eof();
    }
    static bool Avancar(const TDados& d) { return d && Avancar(*d); }
    // Whether a dataset is loaded and has a row within its range.
    static bool TemLinha(const TDados& d) { return d && d->RecordCount() > 0; }
    // Narrows a child dataset to the rows of one parent (the leading index fields equal `chave`); a dataset not
    // loaded is left alone.
    static void Restringir(const TDados& d, const std::vector<ks::Variant>& chave) {
        if (!d)
            return;
        d->CancelRange();
        d->SetRange(chave, chave);
    }
    // Whether `data` lies outside the loaded window [ini_, fim_]; if so the window becomes that day.
    bool MudouPeriodo(ks::TDateTime data);
    // Forgets the loaded window, so the next date reloads.
    void ZerarJanela() { ini_ = fim_ = ks::TDateTime(); }
    ks::TDateTime InicioJanela() const { return ini_; }

    // Values of a column: text ("" for null), integer (0 for null or text that is not a number), amount (0 for
    // null), date as "ddmmyyyy" ("" for null).
    static std::string Texto(const ks::TField& f);
    static int64_t Inteiro(const ks::TField& f);
    static ks::Currency Valor(const ks::TField& f);
    static std::string Data(const ks::TField& f);
    // A CST as the file writes it: two digits ("1" and "01" give "01"); "" for null.
    static std::string Cst(const ks::TField& f);
    // A code written with `tamanho` characters, zeros on the left ("6" gives "06" for 2).
    static std::string ZerosEsquerda(const std::string& v, size_t tamanho);
    // A sub-series as written: the text when it reads as an integer, else "".
    static std::string SubSerie(const ks::TField& f);

    // The parameters of a re-run: company, establishment (as the repository binds them), `ini`, `fim`, then
    // `extras`.
    std::vector<ks::Variant> ParametrosPeriodo(const TnParansBlocoC& p, ks::TDateTime ini, ks::TDateTime fim,
                                               std::vector<ks::Variant> extras = {}) const;

    // A consolidated item line of PIS or COFINS (C381/C385, C481/C485, C491/C495): `tributo` is "PIS" or "COFINS",
    // naming the fields CST_<t>, VL_BC_<t>, ALIQ_<t>, QUANT_BC_<t>, ALIQ_<t>_QUANT, VL_<t>. CST 03 (contribution per
    // unit) writes the quantity and the rate per unit and leaves base and rate empty; `soPositivos` then leaves a
    // quantity or rate that is not above zero empty too. Any other CST writes base and rate. Fills REG, COD_ITEM,
    // VL_ITEM and COD_CTA too, and hands the item to 0200 and the account to 0500. Returns the CST written.
    struct TItemConsolidado {
        ks::Variant cst, aliquota, quantidade, referencia, conta;
        ks::Currency valorItem, base, valor;
    };
    std::string SetarItemConsolidado(ks::TRecord& r, const std::string& tributo, const TItemConsolidado& i,
                                     bool soPositivos);
    // The columns of a dataset of consolidated items of one contribution ("PIS" or "COFINS"), in the order
    // LerItemConsolidado reads them: CST, rate, quantity, reference, account, base, contribution, item value; then
    // `extras` (positions 8 on).
    static void MapearItemConsolidado(TColunas& c, ks::TnClientDataSet& ds, const std::string& tributo,
                                      std::initializer_list<const char*> extras = {});
    static TItemConsolidado LerItemConsolidado(const TColunas& c);
    // Adds VL_ITEM of a COFINS line to block C's revenue in 0900 when its CST counts there.
    void Totalizar0900(const ks::TRecord& r, const std::string& cstCofins, ks::Currency valorItem);

private:
    ks::TDateTime ini_, fim_;
};

// The processes that the items of one printer or one consolidation refer to, each once, in ascending number
// (C489, C499), gathered from the company's product processes, and the writing of their lines. Not thread-safe.
class TnListaProcessosC489_499 {
public:
    // Loads the company's product processes (the repository's CarregarDadosC489_499).
    void Carregar(TkDoxRepositorioSPEDPisCofinsBlocoC& repo, const TnParansBlocoC& p);
    // Empties the list (not the product processes) for a new printer or consolidation.
    void Limpar();
    // Adds the processes of a product not listed yet.
    void AddProcesRef(int64_t codigoProduto);
    void Liberar() noexcept;
    // The events of the C489/C499 record: the first call starts from the first process; a line per process (the
    // origin, written "1" when there is none, goes to Bloco 1 with the number); skip when the list is empty.
    void SetarDadosRec(ks::TRecord& r, bool& skip, TkDoxDPGerarSPEDPisCofinsBlocoC& bloco);
    void Proximo(bool& mais);

private:
    TkDoxRepositorioSPEDPisCofinsBlocoC::TDados procRef_;
    std::map<std::string, std::string> lista_;
    std::map<std::string, std::string>::const_iterator atual_ = lista_.end();
    bool iniciado_ = false;
};

} // namespace kdox
