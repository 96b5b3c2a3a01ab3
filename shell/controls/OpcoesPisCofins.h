#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"

namespace ks {

class TnSQLConnection;

// The company's EFD Contribuições option in force at a date: the row of OPCAOEFD with the latest DATAOPCAO on or
// before it. A company without a row has not opted. Not thread-safe.
class ControleOpcaoEFD {
public:
    void Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data);
    bool GetEhOptanteEFD() const { return optante_; }
    // Whether the share of cumulative revenue is computed for the apportionment of credits.
    bool GetPropCumulativa() const { return propCumulativa_; }
    // Whether the apportionment of credits is entered by hand (EFDCONTROLECREDITO).
    bool GetRateioManual() const { return rateioManual_; }
    // The apuração regime and the tax incidence the option declares (REGIMEAPURACAO, INCTRIBUTARIA); 0 when none.
    int64_t GetRegimeApuracao() const { return regimeApuracao_; }
    int64_t GetIncTributaria() const { return incTributaria_; }
    // Whether the option details the items of the bookkeeping.
    bool GetDetalhaItem() const { return detalhaItem_; }
    // A property by name, as panel formulas ask for it (ignoring case): "EhOptanteEFD", "PropCumulativa",
    // "RateioManual", "DETALHAITEM" (logical values), "REGIMEAPURACAOEXP", "INCTRIBUTARIAEXP" (integers). Raises
    // Exception naming the property when it is none of these.
    Variant GetPropertyValue(std::string_view nome) const;
    // Whether the taxes on sales to public bodies are deferred until they are received.
    bool GetControlaDiferimento() const { return controlaDiferimento_; }

private:
    bool optante_ = false, propCumulativa_ = false, rateioManual_ = false, detalhaItem_ = false,
         controlaDiferimento_ = false;
    int64_t regimeApuracao_ = 0, incTributaria_ = 0;
};

// The company's income-tax regime option in force at the end of a period (real or presumed profit): the row of
// OPCAOLUCROREAL or OPCAOLUCROPRESUMIDO with the latest DATAOPCAO on or before the date. Not thread-safe.
class ControleLucro {
public:
    enum class Regime { Real, Presumido };
    explicit ControleLucro(Regime r) : regime_(r) {}
    void Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data);
    // The option date found; the empty date when none.
    TDateTime DataOpcao() const { return dataOpcao_; }
    // Whether the company computes its taxes under this regime at the option date.
    bool Apura() const { return apura_; }
    bool GetPropCumulativa() const { return propCumulativa_; }

private:
    Regime regime_;
    TDateTime dataOpcao_;
    bool apura_ = false, propCumulativa_ = false;
};

// The company's option for the social-security contribution on gross revenue and the operation codes of the
// payroll-contribution totals that count as its revenue (CONTRPATRONALCODIGO, one list per kind of activity).
// Not thread-safe.
class ControlePatronal {
public:
    // The lists of operation codes, by name in CONTRPATRONALCODIGO.
    static constexpr const char* kOperProduto = "OPER_PRODUTO";
    static constexpr const char* kNaturezaPrestServico = "NATUREZA_PRESTSERVICO";
    static constexpr const char* kNaturezaComercio = "NATUREZA_COMERCIO";

    // Reads the latest option on or before `data`.
    void Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data);
    // The option date found; the empty date (0) when the company has none.
    TDateTime GetDataOpcao() const { return dataOpcao_; }
    // The codes of one list in ascending order; empty for an unknown list.
    static std::vector<int64_t> Lista(TnSQLConnection& conn, const char* lista);

private:
    TDateTime dataOpcao_;
};

// The nature of the credit base (NAT_BC_CRED) of a stored credit type: TIPOCREDITOEFD where it lists the type, else
// the type itself with zeros on the left to two characters ("3" gives "03"); "" for an empty type. Not thread-safe.
class TabelaTipoCredito {
public:
    void Carregar(TnSQLConnection& conn);
    std::string Codigo(const std::string& tipo) const;

private:
    std::map<std::string, std::string> tabela_;
};

} // namespace ks
