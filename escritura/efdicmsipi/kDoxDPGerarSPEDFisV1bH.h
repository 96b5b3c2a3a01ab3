#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Errors.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// The inventory of the period cannot be reported: there is none for the chosen inventory date, or that date is not
// acceptable for the file's month. Block H then reports an inventory without movement.
class EnH005 : public ks::Exception {
public:
    using ks::Exception::Exception;
};

// Block H of the EFD ICMS/IPI file: the stock inventory. One H005 per inventory (date and motive) with its items
// (H010), the ICMS of the items (H020) and, for motive 06, their average ST values (H030), between H001 and H990.
//
// Created by name ("TkDoxDPGerarSPEDFisV1bH") and run by the EFD process inside its read-only transaction. Reads
// LCTOINV, LCTOINVPROPRIEDADE, LCTOINVCST and PRODUTO; writes nothing. Its register datasets ("CdsH001" ...
// "CdsH990") are components of the module, valid until it is freed; the process takes shared references to them.
// When the inventory cannot be reported (no inventory, or an inventory date that does not fit the file's month) it
// writes an H005 without movement and records why in Avisos() and in its message tree. Not thread-safe.
class TkDoxDPGerarSPEDFisV1bH : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1bH(ks::Session& session);
    ~TkDoxDPGerarSPEDFisV1bH() override;

    // After the panel's checks (which refuse a "pPeriodoH005" that is not a date as an invalid value): with
    // "pGerarBlocoH" 1, an empty "pPeriodoH005" raises EnParam "<caption> deve ser informado(a).", since an inventory
    // without a date cannot be written.
    void ValidarDado() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // Register steps, each appending to its dataset.
    void PopularCdsH001();
    // Empties H005, H010, H020 and H030 and, with "pGerarBlocoH" 1, fills them from the inventories that the date
    // of "pPeriodoH005" selects for the file's month.
    void PopularCdsH005();
    // One H005 with the date, value 0 and the motive; no H010.
    void PopularCdsH005SemMovimento(ks::TDateTime data, const std::string& motivo);
    // The H010 rows of the inventory of the month of `data` with motive `motivo` ("01".."06"), with their H020 and
    // H030 rows; returns the sum of their VL_ITEM (the H005 VL_INV). 0 when the inventory has no item.
    ks::Decimal PopularCdsH010(ks::TDateTime data, const std::string& motivo);
    // The H020 rows of one item row (product, sequence) of the inventory of the month of `data`, under the item code
    // `codItem` of its H010. Walks the month's ICMS rows forward: called in the items' key order, each row is
    // looked at once.
    void PopularCdsH020(ks::TDateTime data, int64_t codigoProduto, int64_t seq, const std::string& motivo,
                        const ks::Variant& codItem);
    // The H030 row of one item row of the motive-6 inventory of the month of `data`; none when that row is missing.
    void PopularCdsH030(ks::TDateTime data, int64_t codigoProduto, int64_t seq, const std::string& motivo);
    // H990 (H005 + H010 + H020 + H030 + 2) and H001's IND_MOV (0 when H990 counts more than 2 lines).
    void PopularCdsH990();

    // Why the run wrote an H005 without movement ("Período Registro Inventário" inválido...); empty otherwise.
    const std::vector<std::string>& Avisos() const { return avisos_; }

    // The date condition that selects the inventories of the period, for the inventory date `periodo` and the file
    // starting on `dataInicial`: " and (...)" over L.DATAINVENT and L.MOTIVOINVENTARIO, with named parameters whose
    // values are appended to `params` in order of appearance. Raises EnH005 when the inventory date does not fit.
    static std::string CondicaoDataInventario(ks::TDateTime periodo, ks::TDateTime dataInicial,
                                              std::vector<ks::Variant>& params);

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void DeclararParametrosBloco(ks::TnpqPowerParam& painel) override;
    void AoCriar() override;
    // The base's run, then H001, H005 (with H010, H020, H030) and H990. The month's ICMS rows are released at the
    // end, also on failure. Database failures propagate.
    void ExecutarModulo() override;

private:
    void LiberarCST();
    // The month's LCTOINVCST rows in key order (motive, product, sequence), read once per month.
    void CarregarCST(ks::TDateTime mes);

    // One LCTOINVCST row of the month: its key and what H020 writes of it.
    struct TLinhaCST {
        int64_t motivo = 0, produto = 0, seq = 0;
        ks::Variant cst, base, valor;
    };

    std::shared_ptr<ks::TnClientDataSet> cdsH001_, cdsH005_, cdsH010_, cdsH020_, cdsH030_, cdsH990_;
    // The month's ICMS rows and the first day of the month they are of (empty date when none), walked together with
    // the items: posCST_ is where the last item's rows start.
    std::vector<TLinhaCST> cst_;
    size_t posCST_ = 0;
    ks::TDateTime FDataCstAtual_;
    std::vector<std::string> avisos_;
};

// Registers TkDoxDPGerarSPEDFisV1bH by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bH(ks::TClassRegistry& registry);

} // namespace kdox
