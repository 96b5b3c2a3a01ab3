#pragma once
// The PIS/COFINS import tables: for each PIS/COFINS CST, the formula of an imported item's revenue and the formula of
// its base. Every importer that completes PIS/COFINS reads them; the configuration processes keep them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/Text.h"

namespace ks {

class TnSQLConnection;

// Names compared as identifiers are: without case.
struct MenorSemCaixa {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};
using TValoresRegra = std::map<std::string, Currency, MenorSemCaixa>;

// The formulas of the rule evaluator: numbers (decimal comma or point), variables, + - * /, unary minus and
// parentheses. Stateless.
class TRegraFormula {
public:
    // Whether `formula` is a formula over `variaveis` (a blank text is not).
    static bool Validar(std::string_view formula, const std::vector<std::string>& variaveis);
    // The value of `formula` with the variables' values (exact to 4 places). Raises EConvertError when the text is
    // not a formula or names a variable that `valores` lacks, EZeroDivide on a division by zero.
    static Currency Avaliar(std::string_view formula, const TValoresRegra& valores);
};

// The variables of one list of the rule evaluator ("PISCOFINS", "FUNRURAL"), in name order; empty for an unknown list.
std::vector<std::string> VariaveisRegra(TnSQLConnection& conn, std::string_view lista);
// The PIS/COFINS CSTs a new table gets a rule for, in the order the rules are numbered (a code that is not a number
// reads 0).
std::vector<int> CSTsPisCofinsImportacao(TnSQLConnection& conn);

// The text of the formula a new rule starts with.
inline constexpr const char* kRegraPadrao = "vlrProduto";
// The widest description a table takes when it is typed.
inline constexpr size_t kTamanhoDescrTabela = 50;

// Writes the default rules of table `seq` (one per CST, both formulas kRegraPadrao, numbered from 1) in the caller's
// transaction. Raises EDatabaseError when the table already has rules with those numbers.
void InserirRegrasPadraoTabelaImportacao(TnSQLConnection& conn, int seq);
// Creates table `seq` with its description and default rules. Raises Exception when the code is not positive, is
// taken, or the description is blank or longer than kTamanhoDescrTabela characters.
void CriarTabelaImportacao(TnSQLConnection& conn, int seq, const std::string& descricao);
// Deletes table `seq` with its rules; false when there was no such table.
bool ExcluirTabelaImportacao(TnSQLConnection& conn, int seq);
// Copies table `seqOrigem` and its rules under the next free code, the description followed by " - Duplicada" (cut to
// 100 characters); returns the new code. Raises Exception "Código da Configuração Receita e Base de Cálculo de Pis
// Cofins Inválido" when there is no such table, and "Problema ao duplicar ..." with the cause when writing fails.
int DuplicarTabelaImportacao(TnSQLConnection& conn, int seqOrigem);

// Writes the two formulas of rule `seqRegra` of table `seq` after checking them against the PIS/COFINS variables
// (a blank formula is kept as it is). Raises EnField naming the column ("Regra Receita inválida !", "Regra Base
// Cálculo inválida !") and writes nothing when a formula is refused; Exception when the rule does not exist.
void GravarRegraTabelaImportacao(TnSQLConnection& conn, int seq, int seqRegra, const std::string& receita,
                                 const std::string& baseCalculo);

// What "Replicar Regra" copies.
enum class TReplicarRegra { Todas, BaseCalculo, Receita };
// Copies the formulas of rule `seqRegra` (checked as GravarRegraTabelaImportacao does) to every rule of table `seq`;
// returns the rules written. Raises Exception when the rule does not exist.
int ReplicarRegraTabelaImportacao(TnSQLConnection& conn, int seq, int seqRegra, TReplicarRegra oque);

// One table's rules as the importers read them, by CST.
class TTabelaImportacaoRegras {
public:
    struct Regra {
        std::string receita, baseCalculo;
    };
    // Loads the rules of table `seq`; no rules when the table does not exist.
    TTabelaImportacaoRegras(TnSQLConnection& conn, int seq);
    // The rule of the CST; nullptr when the table has none.
    const Regra* Encontrar(int cst) const;
    // The revenue / base of an item of the CST; nullopt when the table has no rule for it or its formula is blank.
    // Raises as TRegraFormula::Avaliar.
    std::optional<Currency> Receita(int cst, const TValoresRegra& valores) const;
    std::optional<Currency> BaseCalculo(int cst, const TValoresRegra& valores) const;

private:
    std::map<int, Regra> regras_;
};

} // namespace ks
