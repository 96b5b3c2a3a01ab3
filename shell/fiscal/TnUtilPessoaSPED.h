#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/core/Nullable.h"
#include "shell/core/Text.h"
#include "shell/core/Variant.h"
#include "shell/fiscal/TProximoCodigo.h"

namespace ks {

class TnSQLConnection;

// The columns of PESSOA an import fills, by name (case ignored); a column it does not name is left out. Plain
// value object.
struct TPessoaRecord {
    std::map<std::string, Variant, CaseInsensitiveLess> campos;

    void Set(const std::string& coluna, Variant v) { campos[coluna] = std::move(v); }
    // The value; Null when never set.
    Variant Get(const std::string& coluna) const;
    std::string Texto(const std::string& coluna) const { return Get(coluna).IsNull() ? "" : Get(coluna).AsString(); }
};

// Finds, inserts and brings up to date the persons (customers and suppliers) that imported documents name: the
// SPED person control of the imports. Writes through the caller's open write transaction; the connection must
// outlive it. Not thread-safe.
//
// Only the columns of PESSOA listed in Colunas() are ever written; texts longer than their column are cut to it, so
// that a long address in a file never fails the document that names the person.
class TnUtilPessoaSPED {
public:
    explicit TnUtilPessoaSPED(TnSQLConnection& conn);

    // The columns of PESSOA this utility writes, in insert order.
    static const std::vector<std::string>& Colunas();

    // Which columns an existing person may take from the record, and whether it may be changed at all.
    void SetAlterarPessoaCampos(std::vector<std::string> campos) { alterarCampos_ = std::move(campos); }
    void SetPodeAlterarPessoa(bool v) { podeAlterar_ = v; }

    // The person whose INSCRFEDERAL equals the record's (the lowest code when several do); null when none or when
    // the record has no federal id. A person found is brought up to date (see Atualizar).
    Nullable<int64_t> EncontrarPessoaPorInscrFed(const TPessoaRecord& r);
    // The person with the record's state and federal id ("SIGLAESTADO;INSCRFEDERAL"); null when none.
    Nullable<int64_t> ProcurarPessoaCustom(const TPessoaRecord& r);
    // A foreign person: by federal id when it has one, else by name, always with state "EX"; null when none.
    Nullable<int64_t> ProcurarPessoaExterior(const std::string& inscrFederal, const std::string& nome);
    // Inserts the record as a new person with the next free CODIGOPESSOA and returns that code.
    int64_t InserirPessoaSped(const TPessoaRecord& r);
    // Writes into person `codigo` each column of SetAlterarPessoaCampos whose value in the record is not empty and
    // differs from the stored one; nothing unless SetPodeAlterarPessoa(true). Returns whether a row changed.
    bool Atualizar(int64_t codigo, const TPessoaRecord& r);

private:
    Nullable<int64_t> Primeiro(const std::string& sql, const std::vector<Variant>& params);
    Variant Ajustado(const std::string& coluna, const Variant& v) const;

    TnSQLConnection& conn_;
    TProximoCodigo codigos_;
    std::vector<std::string> alterarCampos_;
    bool podeAlterar_ = false;
};

} // namespace ks
