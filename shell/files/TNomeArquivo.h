#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// Builds the name of a generated file (without folder or extension) from a pattern of the system options, such as
// "SPED_[CodigoEmpresa]_[CodigoEstab]_[AnoMes]", for one company, establishment and competence.
//
// Tags, recognised ignoring case; any other text of the pattern, unknown tags included, is kept as written:
//   [CodigoEmpresa] [CodigoEstab]   the codes as plain integers
//   [NomeEmpresa]                   EMPRESA.NOMEEMPRESA
//   [ApelidoEstab]                  ESTAB.APELIDOESTAB
//   [InscrFederal] [InscrMunicipal] ESTAB.INSCRFEDERAL / ESTAB.INSCRMUNIC, letters and digits only (the mask's
//                                   dots, slashes and dashes dropped)
//   [Compet] mmyyyy   [Ano] yyyy   [AnoMes] yyyymm   [AnoMesDia] yyyymmdd   (of the competence date)
// A value that is missing (no such company or establishment, null column, empty competence date) gives an empty
// text. In substituted values the characters a file name cannot hold ("/" "\" ":" "*" "?" '"' "<" ">" "|" and
// control characters) become "_", so a value can never lead the name out of its folder; the pattern's own text is
// checked as a whole instead (see MontarNomeArquivo), since the options table is not trusted with the folder.
//
// Reads the company and establishment through the connection (bound parameters), only when the pattern holds a
// tag that needs them, and once per MontarNomeArquivo. The connection must outlive the builder. Not thread-safe.
class TNomeArquivo {
public:
    explicit TNomeArquivo(TnSQLConnection& conn);

    void SetCfgNome(std::string padrao) { padrao_ = std::move(padrao); }
    void SetCodigoEmpresa(int64_t codigo) { codigoEmpresa_ = codigo; }
    void SetCodigoEstab(int64_t codigo) { codigoEstab_ = codigo; }
    void SetCompet(TDateTime compet) { compet_ = compet; }
    // The alias of the panel item holding the folder the name goes into, named by the refusal of a name that would
    // leave it; "pArquivo" unless set.
    void SetAliasPasta(std::string alias) { aliasPasta_ = std::move(alias); }

    // The pattern with every tag replaced. An empty pattern gives an empty name. The name must stay one file name
    // inside the chosen folder: one holding "/", "\" or NUL, or that is "." or "..", raises EnParam naming
    // AliasPasta with the pattern and the name. Raises EDatabaseError when a needed read fails.
    std::string MontarNomeArquivo() const;

    // The file-name pattern kept in column `coluna` of the system options (OPCAOSISTEMA), trimmed; empty when the
    // column is null or the table has no row. `coluna` must be one of ColunasPadraoNome() (ignoring case): any other
    // name raises Exception, so no caller-supplied text ever becomes part of the SQL.
    static std::string PegarPadraoNome(TnSQLConnection& conn, std::string_view coluna);
    // The pattern columns of OPCAOSISTEMA ("NOMEARQUIVOSPEDFIS", ...).
    static const std::vector<std::string>& ColunasPadraoNome();

private:
    TnSQLConnection& conn_;
    std::string padrao_;
    int64_t codigoEmpresa_ = 0;
    int64_t codigoEstab_ = 0;
    TDateTime compet_;
    std::string aliasPasta_ = "pArquivo";
};

// Replaces, in a value to be placed in a file name, every character a file name cannot hold by "_".
std::string LimparParaNomeArquivo(std::string_view valor);

} // namespace ks
