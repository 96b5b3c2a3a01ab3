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

// What block A asks its repository for: the company, the establishment of the current list row, the run's
// selection and period, the side (0 services taken, 1 services rendered) and the run's flags.
struct TnParansBlocoA {
    int64_t CodigoEmpresa = 0;
    std::string FiltroEstab; // the establishment code of the current list row, as text
    std::string CodigoEstab; // the run's establishment selection
    ks::TDateTime DataInicial, DataFinal;
    bool AgruparFiliais = false;
    int Movimento = 0;
    bool EstabSCP = false;
};

// The queries of EFD Contribuições block A over the service documents of a side: the fiscal entries with a CFOP row
// of ISS only (TIPOIMPOSTO 2). Every query binds the company, the establishment, the start and the end, in this
// order, so a per-day dataset is re-run with ks::RefreshSQL(ds, ParametrosDia(p, dia)). The document key is
// DATALCTOFIS, CODIGOPESSOA (services taken only), NUMERONF, ESPECIENF, SERIENF, SUBSERIENF; every dataset comes
// indexed on it (A100 then by the entry, so the rows of one document are adjacent). The caller owns the datasets;
// the repository keeps nothing between calls. Not thread-safe.
class TkDoxRepositorioSPEDPisCofinsBlocoA {
public:
    using TDados = std::shared_ptr<ks::TnClientDataSet>;

    explicit TkDoxRepositorioSPEDPisCofinsBlocoA(ks::TnSQLConnection& conn) : conn_(conn) {}
    virtual ~TkDoxRepositorioSPEDPisCofinsBlocoA() = default;

    // The parameters of a re-run of a per-day dataset for one day.
    static std::vector<ks::Variant> ParametrosDia(const TnParansBlocoA& p, ks::TDateTime dia);

    // One row per service document of the side with its totals (PIS/COFINS base and values, withheld PIS/COFINS,
    // ISS), the participant's INSCRFEDERAL and, for services rendered, DATAPRESTACAOSERVICO.
    virtual void CarregarDadosA100(TDados& ds, const TnParansBlocoA& p);
    // The keys of the services taken that are written: those booked with items, and the cancelled ones; indexed on
    // NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTOFIS, CODIGOPESSOA.
    virtual void CarregarDadosA100Aux(TDados& ds, const TnParansBlocoA& p);
    // The complementary texts of the documents (CODOBS0450, COMPLOBS0450).
    virtual void CarregarDadosA110(TDados& ds, const TnParansBlocoA& p);
    // The process references of the documents (NUMPROC, INDPROCREF).
    virtual void CarregarDadosA111(TDados& ds, const TnParansBlocoA& p);
    // The payments of PIS/COFINS on imported services (services taken only).
    virtual void CarregarDadosA120(TDados& ds, const TnParansBlocoA& p);
    // The items of the documents with their PIS/COFINS, product, credit type (TIPODEBCRED), the participant's
    // TIPOINSCR, cost centre and account (per day: re-run with ParametrosDia).
    virtual void CarregarDadosA170(TDados& ds, const TnParansBlocoA& p);

private:
    void Abrir(TDados& ds, const std::string& sql, const TnParansBlocoA& p);
    ks::TnSQLConnection& conn_;
};

// The repository of a company with silent-partnership establishments: the run's list row is the partnership's own
// establishment, so the same queries serve.
class TkDoxRepositorioSPEDPisCofinsBlocoAConsiderarSCP : public TkDoxRepositorioSPEDPisCofinsBlocoA {
public:
    using TkDoxRepositorioSPEDPisCofinsBlocoA::TkDoxRepositorioSPEDPisCofinsBlocoA;
};

} // namespace kdox
