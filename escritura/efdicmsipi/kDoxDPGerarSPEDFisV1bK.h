#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/core/DateTime.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// Block K of the EFD ICMS/IPI file: the production and stock control book. The stock at the end of the period
// (K200), internal movements, production orders, industrialisation by third parties, corrections of earlier periods
// and joint production, copied from the tables SPEDFISK200 ... SPEDFISK302 of the establishment and period with the
// internal product codes replaced by the product references (PRODUTO.REFERENPRODUTO). Computes nothing: it decides
// which registers the chosen layout carries, when K010 and K100 appear, and the line count (K990).
//
// Layout ("pGerarBlocoKCompleto"): 0 stock balances only, 1 complete, 2 simplified; any other number is refused by
// ValidarDado. Quantities are written as text with a decimal comma and as many decimals as the value has.
//
// Created by name ("TkDoxDPGerarSPEDFisV1bK") and run by the EFD process inside its read-only transaction; reads
// only. Its register datasets ("CdsK001" ... "CdsK990") are components of the module, valid until it is freed;
// registers outside the layout stay empty. Not thread-safe.
class TkDoxDPGerarSPEDFisV1bK : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1bK(ks::Session& session);
    ~TkDoxDPGerarSPEDFisV1bK() override;

    // The base's checks, then the layout: EnParam naming "pGerarBlocoKCompleto" when it is a number other than 0, 1
    // or 2 (a text that is not a number counts as 0).
    void ValidarDado() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // The layout of the run, read from "pGerarBlocoKCompleto" by Executar (0 until then).
    int GetGerarBlocoK() const { return FGerarBlocoK_; }
    // K010's IND_TP_LEIAUTE for a layout: "2" for 0, "1" for 1, "0" for 2; "" for any other value.
    static std::string IndicadorLeiaute(int gerarBlocoK);

    // Register steps, each appending to its dataset.
    void PopularCdsK001();
    void PopularCdsK010();
    void PopularCdsK100();
    void PopularCdsK990();
    // The copied registers: the rows of the register's table in the period, one line each.
    void PopularCdsK200() { PopularRegistro("K200"); }
    void PopularCdsK210() { PopularRegistro("K210"); }
    void PopularCdsK215() { PopularRegistro("K215"); }
    void PopularCdsK220() { PopularRegistro("K220"); }
    void PopularCdsK230() { PopularRegistro("K230"); }
    void PopularCdsK235() { PopularRegistro("K235"); }
    void PopularCdsK250() { PopularRegistro("K250"); }
    void PopularCdsK255() { PopularRegistro("K255"); }
    void PopularCdsK260() { PopularRegistro("K260"); }
    void PopularCdsK265() { PopularRegistro("K265"); }
    void PopularCdsK270() { PopularRegistro("K270"); }
    void PopularCdsK275() { PopularRegistro("K275"); }
    void PopularCdsK280() { PopularRegistro("K280"); }
    void PopularCdsK290() { PopularRegistro("K290"); }
    void PopularCdsK291() { PopularRegistro("K291"); }
    void PopularCdsK292() { PopularRegistro("K292"); }
    void PopularCdsK300() { PopularRegistro("K300"); }
    void PopularCdsK301() { PopularRegistro("K301"); }
    void PopularCdsK302() { PopularRegistro("K302"); }

    // Fills the copied register `registro` ("K200"): runs its query with company, establishment, DataInicial and
    // DataFinal and appends one row per source row, each field taking the query column of its own name (quantities
    // as text with a decimal comma). Raises Exception for a register that is not copied from a table.
    void PopularRegistro(std::string_view registro);

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void DeclararParametrosBloco(ks::TnpqPowerParam& painel) override;
    // The run: empties every register, fills K200; when it has rows, K100, the registers of the layout and K280;
    // then K001, K010 (periods from 2023 with movement) and K990. Raises EConvertError when "pDataInicial" is not a
    // date; database failures propagate.
    void ExecutarModulo() override;

private:
    ks::TnClientDataSet& Cds(std::string_view registro) const;

    int FGerarBlocoK_ = 0;
};

// Registers TkDoxDPGerarSPEDFisV1bK by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bK(ks::TClassRegistry& registry);

} // namespace kdox
