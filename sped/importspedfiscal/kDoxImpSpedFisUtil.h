#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ks {
class TnSQLConnection;
class TRecord;
} // namespace ks

namespace kdox {

// The texts of a line's fields by field name, kept after the parser moved on (the staging of block 0).
using TLinhaRegistro = std::map<std::string, std::string>;
TLinhaRegistro CapturarLinha(const ks::TRecord& r);
// The text of a staged field; "" when missing.
const std::string& Campo(const TLinhaRegistro& l, const std::string& nome);

// A municipality as the participants take it: the books' municipality code, its state and postal code.
struct TRecDadosMunic {
    int64_t CodigoMunic = 0;
    std::string SiglaEstado;
    std::string Cep;
};

enum class TTipoLancamentoInfoAjuste { tliEntrada, tliSaida, tliAmbos };

// What an adjustment code of a document means in the books.
struct TInfoAjuste {
    double CodigoOperacao = 0;
    TTipoLancamentoInfoAjuste TipoLancamento = TTipoLancamentoInfoAjuste::tliAmbos;
    std::string SiglaEstado;
};

// The municipalities (by their official code, MUNICIPIO.CODIGORAIS) and the state-registration masks (by state)
// that one file's import asks for, read lazily and kept until LimparCacheMunicEstado: one instance per file import,
// never shared between runs. The connection must outlive it. Not thread-safe.
class TCacheMunicEstado {
public:
    explicit TCacheMunicEstado(ks::TnSQLConnection& conn) : conn_(conn) {}

    void LimparCacheMunicEstado();
    // The municipality of that official code (a text that is not a number is code 0); nullptr when MUNICIPIO has
    // none, an answer cached as well. The pointer stays valid until the cache is cleared.
    const TRecDadosMunic* PegarDadosMunic(const std::string& codigo);
    // The state's MASCINSCRESTAD; "" when it has none (cached too).
    std::string PegarMascInscrEstad(const std::string& uf);
    // How many reads the cache made (both kinds).
    int Leituras() const { return leituras_; }

private:
    ks::TnSQLConnection& conn_;
    std::map<int64_t, std::optional<TRecDadosMunic>> munic_;
    std::map<std::string, std::string> mascaras_;
    int leituras_ = 0;
};

} // namespace kdox
