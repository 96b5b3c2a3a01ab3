#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// The company's unified EFD configuration in force at a date: the row of CFGEFDUNIFICADO with the latest DATAINICIO
// on or before it. Read once by Carregar; a company without a row has no configuration (PossuiConfigEFD false and
// every indicator 0). Not thread-safe.
class ConfigEFDUnificado {
public:
    // Reads the configuration of `empresa` in force on `data` (bound parameters).
    void Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data);
    bool PossuiConfigEFD() const { return possui_; }
    bool GetEmpresaSociaOstensiva() const { return sociaOstensiva_; }
    int GetIndNatPessoaJurid() const { return indNatPJ_; }
    int GetIndAtivPrepond() const { return indAtiv_; }
    int64_t GetCodigoPlanoRefer() const { return planoRefer_; }

private:
    bool possui_ = false, sociaOstensiva_ = false;
    int indNatPJ_ = 0, indAtiv_ = 0;
    int64_t planoRefer_ = 0;
};

// Which COFINS CSTs count in the composition of revenues (register 0900): the codes listed in CSTRECEITAEFD0900,
// read once by Carregar. Not thread-safe.
class TotalizaRegistroEFD0900 {
public:
    void Carregar(TnSQLConnection& conn);
    // Whether the CST (as written: "01", "49"...; blanks ignored) counts; false for any code not listed.
    bool operator()(std::string_view cst) const;

private:
    std::set<std::string> csts_;
};

// Whether the company's presumed-profit blocks of a period ending on `dataFinal` follow the reduced form kept up
// to June 2012: true for periods ending before 01/07/2012.
bool GerarBlocosLucroPresumidoAteJunho2012(int64_t empresa, TDateTime dataFinal);

} // namespace ks
