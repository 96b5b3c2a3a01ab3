#pragma once
#include <string>

namespace kdox {

// The SQL texts from which block 1 reads the sub-apuração adjustments of an establishment that uses the structured
// (automatic) adjustment codes. Each text holds "{}" placeholders that the caller fills in order (the state's table
// suffix first) and named parameters that the caller binds by position: company, establishment, start and end of
// the period, then what each text adds. Rows come in operation, date and sequence order. Implementations hold no
// state; an instance may be shared and used from any thread.
class IRepositorioSubApuracao {
public:
    virtual ~IRepositorioSubApuracao() = default;
    // Other operations of table '5.1.1' (the 1921 adjustments): CODIGOOPERACAOFIS, DATALCTOFIS,
    // OBSERVOUTRAOPERACAOFIS, CODIGOAJUSTE, VALOROUTRAOPERACAOFIS. Placeholder: the table suffix.
    virtual std::string GetSelectOutraOperacaoICMS1921() const = 0;
    // The same columns for the operations of a list and the table code bound after the period (the 1925
    // additional information). Placeholders: the table suffix, then the list of operations.
    virtual std::string GetSelectOutraOperacaoICMS1925() const = 0;
    // Débitos especiais of table '5.1.1' whose code matches a pattern: CODIGOOPERACAOFIS, DATALCTOFIS, OBSERVDEBITO,
    // AJUSTESPED, DATAVCTODEBITO, CODIGOIMPOSTO, VALORDEBITO. Placeholders: the table suffix, then the pattern as
    // an SQL literal.
    virtual std::string GetSelectTotalICMSDebEspeciais1921() const = 0;
};

// For the states whose apuração has sub-apurações: every text is narrowed to the sub-apuração of the indicator
// bound last (:pIndicador) and also gives INDSUBAPURACAO with the indicator's general (DESCRICAO) and the
// establishment's (DESCRICAOCOMPLEMENTAR) description.
class TnAutoCodAjustesRepositorioSubApuracao : public IRepositorioSubApuracao {
public:
    std::string GetSelectOutraOperacaoICMS1921() const override;
    std::string GetSelectOutraOperacaoICMS1925() const override;
    std::string GetSelectTotalICMSDebEspeciais1921() const override;
};

} // namespace kdox
