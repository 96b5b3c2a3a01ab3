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

// What block C asks its repository for: the company, the establishment of the current list row, the run's
// selection and period, the side (0 entries, 1 exits) and the run's flags.
struct TnParansBlocoC {
    int64_t CodigoEmpresa = 0;
    std::string FiltroEstab; // the establishment code of the current list row, as text
    std::string CodigoEstab; // the run's establishment selection
    ks::TDateTime DataInicial, DataFinal;
    bool AgruparFiliais = false;
    int Movimento = 0;
    int16_t IndApuracao = 0;
    bool EstabSCP = false;
    bool GerarREG0450 = false;
};

// The queries of EFD Contribuições block C: one operation per register (or group of registers that share a dataset),
// each opening `ds` with the rows of the company, establishment and period of `p`. Every query binds, in this
// order, the company, the establishment, the start and the end, so a per-day dataset is re-run with
// ks::RefreshSQL(ds, ParametrosDia(p, dia)). The datasets come indexed on their ORDER BY (see each operation). An
// empty parameter record (company 0) opens an empty dataset. The caller owns the datasets; the repository keeps
// nothing between calls. Not thread-safe.
//
// A register family of the block adds its operations here and defines them in the family's own source file.
class TkDoxRepositorioSPEDPisCofinsBlocoC {
public:
    using TDados = std::shared_ptr<ks::TnClientDataSet>;

    explicit TkDoxRepositorioSPEDPisCofinsBlocoC(ks::TnSQLConnection& conn) : conn_(conn) {}
    virtual ~TkDoxRepositorioSPEDPisCofinsBlocoC() = default;

    // The parameters of a re-run of a per-day dataset for one day.
    std::vector<ks::Variant> ParametrosDia(const TnParansBlocoC& p, ks::TDateTime dia) const;

    // ---- Documents (C100 to C175) ----
    // One row per fiscal entry of models 01, 1B, 04, 55 and 65 of the side, ordered DATALCTOFIS, [CODIGOPESSOA
    // (entries)], NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, then the entry's key.
    virtual void CarregarDadosC100(TDados& ds, const TnParansBlocoC& p);
    // One row per stored complementary text of those documents, with the document key, CODOBS0450, COMPLOBS0450.
    virtual void CarregarDadosC110(TDados& ds, const TnParansBlocoC& p);
    // The process references of those documents (NUMPROC, INDPROCREF), indexed on the document key.
    virtual void CarregarDadosC111(TDados& ds, const TnParansBlocoC& p);
    // The import documents of the incoming documents, indexed on the document key.
    virtual void CarregarDadosC120(TDados& ds, const TnParansBlocoC& p);
    // The items of those documents (per day: re-run with ParametrosDia), indexed on the document key and the item.
    virtual void CarregarDadosC170(TDados& ds, const TnParansBlocoC& p);
    // The outgoing NFC-e (model 65) grouped by CFOP, CSTs, rates and account (per day), indexed on the document key.
    virtual void CarregarDadosC175(TDados& ds, const TnParansBlocoC& p);

    // ---- Consolidations by item (C180 to C199) ----
    // Outgoing NF-e of the period, one row per item and model, ordered CODIGOPRODUTO, CDMODELO.
    virtual void CarregarDadosC180(TDados& ds, const TnParansBlocoC& p);
    // Their PIS/COFINS lines per item, model, CFOP, CSTs, rates and account, ordered CODIGOPRODUTO, CDMODELO.
    virtual void CarregarDadosC181_185(TDados& ds, const TnParansBlocoC& p);
    // The process references of the outgoing items, ordered CODIGOPRODUTO.
    virtual void CarregarDadosC188(TDados& ds, const TnParansBlocoC& p);
    // Incoming documents with a credit CST (50 to 66) of the period, one row per item, NCM and EX_IPI, ordered
    // CODIGOPRODUTO.
    virtual void CarregarDadosC190(TDados& ds, const TnParansBlocoC& p);
    // Their lines per item, participant, CFOP, CSTs, rates and account, ordered CODIGOPRODUTO.
    virtual void CarregarDadosC191_195(TDados& ds, const TnParansBlocoC& p);
    // The process references of the incoming items, ordered CODIGOPRODUTO.
    virtual void CarregarDadosC198(TDados& ds, const TnParansBlocoC& p);
    // The import documents of the incoming items, ordered CODIGOPRODUTO, REFERENPRODUTO, EXIPI, CODIGONCM.
    virtual void CarregarDadosC199(TDados& ds, const TnParansBlocoC& p);

    // ---- Later groups (C380 to C890): declared below by their families ----

    // ---- SAT coupons (C860 to C890) ----
    // The outgoing SAT coupons (model 59) that are not cancelled, one row per day and equipment (NUMEROSERIESAT,
    // "" when the equipment is not registered) with the first and last coupon number, ordered DATALCTOFIS,
    // NUMEROSERIESAT.
    virtual void CarregarDadosC860(TDados& ds, const TnParansBlocoC& p);
    // Their items taxed on value (PIS CST other than 03; C870) or on quantity (CST 03; C880), one row per day,
    // equipment, item, CFOP (four digits), CSTs, rates and account, ordered DATALCTOFIS, NUMEROSERIESAT.
    virtual void CarregarDadosC870(TDados& ds, const TnParansBlocoC& p);
    virtual void CarregarDadosC880(TDados& ds, const TnParansBlocoC& p);
    // The processes the items' products refer to (NUMPROC, INDPROCREF), once per day and equipment, ordered
    // DATALCTOFIS, NUMEROSERIESAT, NUMPROC.
    virtual void CarregarDadosC890(TDados& ds, const TnParansBlocoC& p);

    // ---- Utility bills (C500 to C509) ----
    // The incoming documents of models 06, 28, 29 and 66 that are not cancelled and have a line giving credit (CST
    // 50 to 66), one row per document, ordered DATALCTOFIS, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF
    // (nulls as 0 and ""), then the entry's key. CODOBS0450 is the first complementary code of the document.
    virtual void CarregarDadosC500(TDados& ds, const TnParansBlocoC& p);
    // Their PIS (C501) and COFINS (C505) credit lines, one row per document, CST, credit type, rate and account,
    // indexed on the document key as C500 (per day: re-run with ParametrosDia).
    virtual void CarregarDadosC501(TDados& ds, const TnParansBlocoC& p);
    virtual void CarregarDadosC505(TDados& ds, const TnParansBlocoC& p);
    // The processes of those documents (NUMPROCREF, INDPROCREF), indexed on the document key as C500.
    virtual void CarregarDadosC509(TDados& ds, const TnParansBlocoC& p);

    // ---- Fiscal printers (C400 to C489) ----
    // The establishment's fiscal printers, ordered CODIGOIMPRESSORAFISCAL.
    virtual void CarregarDadosC400(TDados& ds, const TnParansBlocoC& p);
    // The reductions Z of one printer in a window of dates, ordered DATALCTOFIS, CODIGOREDUCAOZ; re-run with the
    // company, the establishment, the window and the printer (opens for no printer).
    virtual void CarregarDadosC405(TDados& ds, const TnParansBlocoC& p);
    // The items of the coupons of one printer's reductions in a window of dates with their PIS (C481) or COFINS
    // (C485), one row per reduction, CST, rate, product and account, ordered CODIGOREDUCAOZ; re-run as C405.
    virtual void CarregarDadosC481(TDados& ds, const TnParansBlocoC& p);
    virtual void CarregarDadosC485(TDados& ds, const TnParansBlocoC& p);
    // The company's product processes (CODIGOPRODUTO, NUMPROCREF, INDPROCREF), ordered CODIGOPRODUTO, NUMPROCREF.
    virtual void CarregarDadosC489_499(TDados& ds, const TnParansBlocoC& p);

    // ---- Coupon consolidations (C490 to C499) ----
    // The coupons of models 2D and 60 that are not cancelled, one row per model with the first and last date
    // (DATALCTOFISINI, DATALCTOFISFIN, CDMODELO), ordered CDMODELO.
    virtual void CarregarDadosC490(TDados& ds, const TnParansBlocoC& p);
    // The items of those coupons of one model in a window of dates with their PIS (C491) or COFINS (C495), one row
    // per product, CFOP (four digits), CST, rate and account; re-run with the company, the establishment, the window
    // and the model (opens for no model).
    virtual void CarregarDadosC491(TDados& ds, const TnParansBlocoC& p);
    virtual void CarregarDadosC495(TDados& ds, const TnParansBlocoC& p);

    // ---- Consumer invoices (C380 to C385) ----
    // The outgoing model 02 invoices that are not cancelled (NUMERONF, NUMERONFFINAL, DATALCTOFIS, VALORCONTABIL),
    // ordered NUMERONF.
    virtual void CarregarDadosC380(TDados& ds, const TnParansBlocoC& p);
    // The items of those invoices with their PIS (C381) or COFINS (C385), one row per CST, product, rate and
    // account; re-run with the company, the establishment, a range of dates and a range of numbers (opens for none).
    virtual void CarregarDadosC381(TDados& ds, const TnParansBlocoC& p);
    virtual void CarregarDadosC385(TDados& ds, const TnParansBlocoC& p);

    // ---- Acquisitions with credit (C395, C396) ----
    // The incoming documents of models 02, 2D, 2E, 13 to 16 and 18 that are not cancelled and have an item giving
    // credit (CST 50 to 66), one row per document, ordered DATALCTOFIS, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF,
    // SUBSERIENF, CDMODELO (nulls as 0 and "").
    virtual void CarregarDadosC395(TDados& ds, const TnParansBlocoC& p);
    // Their items giving credit, one row per item, indexed on the same seven columns (per day: re-run with
    // ParametrosDia).
    virtual void CarregarDadosC396(TDados& ds, const TnParansBlocoC& p);

    // ---- Utility bills issued (C600 to C609) ----
    // The outgoing documents of models 06, 28, 29 and 66, cancelled ones included, one row per document, ordered
    // CDMODELO, CODIGORAIS (the consumer's municipality, else the establishment's), SERIENF, SUBSERIENF,
    // CODIGOCONSUMO, DATALCTOFIS (nulls as "" and 0), then the document.
    virtual void CarregarDadosC600(TDados& ds, const TnParansBlocoC& p);
    // The PIS (C601) and COFINS (C605) lines of the documents not cancelled, one row per consolidation key, CST, rate
    // and account, indexed on the six key columns (per day: re-run with ParametrosDia).
    virtual void CarregarDadosC601(TDados& ds, const TnParansBlocoC& p);
    virtual void CarregarDadosC605(TDados& ds, const TnParansBlocoC& p);
    // Their processes (NUMPROCREF, INDPROCREF), once per consolidation key, indexed on the six key columns.
    virtual void CarregarDadosC609(TDados& ds, const TnParansBlocoC& p);

protected:
    // Runs `sql` with the standard parameters of `p` (company, establishment, start, end) into `ds`.
    void Abrir(TDados& ds, const std::string& sql, const TnParansBlocoC& p);
    ks::TnSQLConnection& Conexao() const { return conn_; }

private:
    ks::TnSQLConnection& conn_;
};

// The repository of a company with silent-partnership establishments: the run's list row is the partnership's own
// establishment, so the same queries serve.
class TkDoxRepositorioSPEDPisCofinsBlocoCConsiderarSCP : public TkDoxRepositorioSPEDPisCofinsBlocoC {
public:
    using TkDoxRepositorioSPEDPisCofinsBlocoC::TkDoxRepositorioSPEDPisCofinsBlocoC;
};

} // namespace kdox
