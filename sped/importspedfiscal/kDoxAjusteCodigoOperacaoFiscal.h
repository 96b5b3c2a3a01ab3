#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "shell/core/DateTime.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// Which entries a fixed adjustment applies to.
enum class TTipoLancamentoInfoAjuste { tliEntrada = 0, tliSaida = 1, tliAmbos = 2 };

// One fixed adjustment mapping: the operation it books under, the entries it applies to and its state.
struct TInfoAjuste {
    TInfoAjuste(double codigoOperacao, TTipoLancamentoInfoAjuste tipoLancamento, std::string siglaEstado)
        : CodigoOperacao(codigoOperacao), TipoLancamento(tipoLancamento), SiglaEstado(std::move(siglaEstado)) {}
    double CodigoOperacao;
    TTipoLancamentoInfoAjuste TipoLancamento;
    std::string SiglaEstado;
};

// The fiscal operation a state's ICMS adjustment code (the digits of its table 5.3 code) books under: for MG, RO,
// RJ, RN and PR from tables of this class, for SC, RS, SP and PA from the operations linked to adjustment codes in
// the database (OPERACAOFISAJUSTE, by kind, state and validity on FDataInicial). Every method answers 0 when the code
// has no operation, also when it is not a number. The connection (only used by the database states) is not owned and
// must outlive the object. Not thread-safe.
class TAjusteCodigoOperacaoFiscal {
public:
    explicit TAjusteCodigoOperacaoFiscal(ks::TnSQLConnection* conn = nullptr) : conn_(conn) {}

    // Kind of adjustment asked of the database (1 document adjustments, 6 block D) and the date its validity must
    // cover; set by the caller before each lookup.
    int16_t FTipoAjuste = 1;
    ks::TDateTime FDataInicial;

    int64_t RetornarOperacaoFiscalCodigoAjusteMG(const std::string& codigo) const;
    int64_t RetornarOperacaoFiscalCodigoAjusteRO(const std::string& codigo) const;
    int64_t RetornarOperacaoFiscalCodigoAjusteRJ(const std::string& codigo) const;
    int64_t RetornarOperacaoFiscalCodigoAjusteRN(const std::string& codigo) const;
    // With automatic codes 20001003 books under 410009 instead of 1725.
    int64_t RetornarOperacaoFiscalCodigoAjustePR(const std::string& codigo, bool ehAutomatizado) const;
    int64_t RetornarOperacaoFiscalCodigoAjusteSC(const std::string& codigo) const;
    int64_t RetornarOperacaoFiscalCodigoAjusteRS(const std::string& codigo) const;
    int64_t RetornarOperacaoFiscalCodigoAjusteSP(const std::string& codigo) const;
    int64_t RetornarOperacaoFiscalCodigoAjustePA(const std::string& codigo) const;

    // The database's operation for `codigo` in `uf` (kind FTipoAjuste, valid on FDataInicial); 0 when none or without
    // a connection. With several, the lowest operation code.
    int64_t OperacaoDoBanco(const std::string& uf, const std::string& codigo) const;

private:
    ks::TnSQLConnection* conn_;
};

// The ST adjustment codes of SC and RS that a document's adjustment (C197, D197) books as a tax-substitution row,
// by full code; RS41009705 changed operation in 2023, so `dataInicial` (the import's start) picks it.
std::map<std::string, TInfoAjuste> DicionarioAjusteST(ks::TDateTime dataInicial);

// Whether an establishment of PR books its adjustments under the automatic codes (CFGESTABFIS.UTILIZAAUTCODIGOSPR).
bool UtilizaAutCodigosPR(ks::TnSQLConnection& conn, int64_t empresa, int64_t estab);

} // namespace kdox
