#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// What block D asks its repository for: the company, the establishment of the current list row, the run's
// selection and period and the run's flags.
struct TnParansBlocoD {
    int64_t CodigoEmpresa = 0;
    std::string FiltroEstab; // the establishment code of the current list row, as text
    std::string CodigoEstab; // the run's establishment selection
    ks::TDateTime DataInicial, DataFinal;
    bool AgruparFiliais = false;
    bool EstabSCP = false;
};

// The queries of EFD Contribuições block D over the transport documents (models 07, 08, 8B, 09, 10, 11, 26, 27,
// 57, 63 and 67): the freight taken (D100 to D111) and the transport rendered, consolidated (D200 to D209); and over
// the passenger tickets (D300 to D350) and the communication documents (models 21, 22 and 62) taken (D500 to D509)
// and rendered (D600 to D609). Every
// query binds the company, the establishment, the start and the end, in this order, so a per-day dataset is re-run
// with ks::RefreshSQL(ds, ParametrosDia(p, dia)). The caller owns the datasets; the repository keeps nothing
// between calls. Not thread-safe.
class TkDoxRepositorioSPEDPisCofinsBlocoD {
public:
    using TDados = std::shared_ptr<ks::TnClientDataSet>;

    explicit TkDoxRepositorioSPEDPisCofinsBlocoD(ks::TnSQLConnection& conn) : conn_(conn) {}
    virtual ~TkDoxRepositorioSPEDPisCofinsBlocoD() = default;

    // The parameters of a re-run of a per-day dataset for one day.
    static std::vector<ks::Variant> ParametrosDia(const TnParansBlocoD& p, ks::TDateTime dia) {
        return ParametrosPeriodo(p, dia, dia);
    }
    // The parameters of a re-run for the dates from `ini` to `fim` (both included).
    static std::vector<ks::Variant> ParametrosPeriodo(const TnParansBlocoD& p, ks::TDateTime ini, ks::TDateTime fim);

    // One row per incoming transport document, ordered by its key DATALCTOFIS, CODIGOPESSOA, NUMERONF, ESPECIENF,
    // SERIENF, SUBSERIENF, then the entry; CONTACTB is the account of the document's first item's product.
    virtual void CarregarDadosD100(TDados& ds, const TnParansBlocoD& p);
    // Their PIS (D101) and COFINS (D105) rows, indexed on the document key (per day: re-run with ParametrosDia).
    virtual void CarregarDadosD101(TDados& ds, const TnParansBlocoD& p);
    virtual void CarregarDadosD105(TDados& ds, const TnParansBlocoD& p);
    // Their process references (NUMPROC, INDPROCREF), indexed on the document key (per day).
    virtual void CarregarDadosD111(TDados& ds, const TnParansBlocoD& p);
    // The outgoing transport documents consolidated by model, situation, series, subseries, CFOP (four digits) and
    // date, with the first (NUMERONF) and last (NUMERONFFINAL) number and the items' totals.
    virtual void CarregarDadosD200(TDados& ds, const TnParansBlocoD& p);
    // Their PIS (D201) and COFINS (D205) rows with the consolidation's columns, each document's number, and the
    // rows of one consolidation ordered by CST, rate and account (per day).
    virtual void CarregarDadosD201(TDados& ds, const TnParansBlocoD& p);
    virtual void CarregarDadosD205(TDados& ds, const TnParansBlocoD& p);
    // Their process references, indexed on CDMODELO, CDSITUACAO, SERIENF, SUBSERIENF, DATALCTOFIS, NUMERONF (per
    // day).
    virtual void CarregarDadosD209(TDados& ds, const TnParansBlocoD& p);

    // One row per incoming communication document (models 21, 22 and 62), ordered by the document key as D100, with
    // its items' total, ICMS, PIS, COFINS and third-party amounts.
    virtual void CarregarDadosD500(TDados& ds, const TnParansBlocoD& p);
    // Their PIS (D501) and COFINS (D505) rows and their processes (D509), indexed on the document key (per day).
    virtual void CarregarDadosD501(TDados& ds, const TnParansBlocoD& p);
    virtual void CarregarDadosD505(TDados& ds, const TnParansBlocoD& p);
    virtual void CarregarDadosD509(TDados& ds, const TnParansBlocoD& p);
    // The passenger tickets (models 13, 14, 15, 16 and 18) not cancelled, consolidated by model, series, subseries,
    // CFOP (four digits, CODIGOCFOPN), date, CSTs, rates and account, with the first and last number.
    virtual void CarregarDadosD300(TDados& ds, const TnParansBlocoD& p);
    // Their processes, indexed on CDMODELO, SERIENF, SUBSERIENF, DATALCTOFIS, NUMERONF, CODIGOCFOPN (per day).
    virtual void CarregarDadosD309(TDados& ds, const TnParansBlocoD& p);
    // The reductions Z of the ticket printers (models 2E, 13, 14, 15 and 16), one row per reduction and PIS/COFINS
    // of its coupons' items, ordered by date and reduction.
    virtual void CarregarDadosD350(TDados& ds, const TnParansBlocoD& p);
    // One row per outgoing communication document, ordered by its consolidation CDMODELO, CODIGORAIS (the customer's
    // municipality, else the establishment's), SERIENF, SUBSERIENF, INDRECEITA, then DATALCTOFIS and the document.
    virtual void CarregarDadosD600(TDados& ds, const TnParansBlocoD& p);
    // The PIS (D601) and COFINS (D605) rows of those not cancelled, one per item with its service class
    // (CODIGOCLASS), the rows of one consolidation, class, CST, rate and account adjacent (per window of dates).
    virtual void CarregarDadosD601(TDados& ds, const TnParansBlocoD& p);
    virtual void CarregarDadosD605(TDados& ds, const TnParansBlocoD& p);
    // Their processes, indexed on the consolidation columns and DATALCTOFIS (per window of dates).
    virtual void CarregarDadosD609(TDados& ds, const TnParansBlocoD& p);

private:
    void Abrir(TDados& ds, const std::string& sql, const TnParansBlocoD& p);
    ks::TnSQLConnection& conn_;
};

// The repository of a company with silent-partnership establishments: the run's list row is the partnership's own
// establishment, so the same queries serve.
class TkDoxRepositorioSPEDPisCofinsBlocoDConsiderarSCP : public TkDoxRepositorioSPEDPisCofinsBlocoD {
public:
    using TkDoxRepositorioSPEDPisCofinsBlocoD::TkDoxRepositorioSPEDPisCofinsBlocoD;
};

} // namespace kdox
