#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "sped/importspedfiscal/kDoxSpedFisCondicao.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
class TLinhaImport;
} // namespace ks

namespace kdox {

// What the child lines of a block K row take from their parent's row, which they are written beside (the rows are
// flat: a child row repeats its parent's key).
struct TChaveLinhaK {
    int64_t CodigoProduto = 0;
    ks::TDateTime DataLctoFis;
    int64_t Seq = 0;
    ks::TDateTime Data; // DATAPRODUCAO of K250, DATARECONHECPROD of K300
};

class TImpSpedFisKPai;

// A child register of a block K production row (K215, K255, K265, K275, K291, K292, K301, K302): its lines, while
// switched on and while its parent's last line made a row, add one row each beside that row. A failure leaves with
// the line prefix and "Erro ao processar <register>: ". Not thread-safe.
class TImpSpedFisKFilho : public TImpSpedFis {
public:
    void SetProcessar(bool v) { FProcessar = v; }

protected:
    // `registro` is the child's layout, just created in the parent's child list. With `produtoAntes`, COD_ITEM is
    // resolved before the protected frame (a failure of the hook then passes with its own message).
    TImpSpedFisKFilho(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                      const TImpSpedFisKPai& pai, std::string reg, bool produtoAntes = false);
    // Fills the child's row(s) for `pai`; `produto` is COD_ITEM's product when resolved before the frame.
    virtual void Preencher(const ks::TRecord& r, const TChaveLinhaK& pai, ks::TProduto* produto) = 0;
    // The product of an item field through the 0200 hook; nullptr for an empty field or no product.
    ks::TProduto* Produto(const ks::TRecord& r, const char* campo);
    // A new row of `tabela` in the factory's list, with the company and establishment of the options.
    ks::TLinhaImport& NovaLinha(const char* tabela);

private:
    void ProcessarLinha(const ks::TRecord& r);

    const TImpSpedFisKPai& pai_;
    std::string reg_;
    bool produtoAntes_;
    bool FProcessar = true;
};

// A parent register of block K production and movement (K210, K250, K260, K270, K290, K300): while switched on,
// each line makes at most one row of its table (SPEDFIS + register) in the factory's list; a row an earlier import
// wrote (unless "Excluir e Importar Novamente") is the warning "SpedFis<register>: Registro importado anteriormente"
// and switches its children off until the next K100; a line that makes no row leaves its children's lines without a
// parent. Owns its children. Not thread-safe.
class TImpSpedFisKPai : public TImpSpedFis {
public:
    ~TImpSpedFisKPai() override;
    // Switches the register and its children on or off, and forgets the current row.
    void SetProcessar(bool v);
    // The first day of the month of the current K100 period, which dates the period-based rows.
    void SetDataIni(ks::TDateTime d) { FDataIni = d; }
    // The row the children attach to; nullopt when none.
    const std::optional<TChaveLinhaK>& Atual() const { return atual_; }

protected:
    TImpSpedFisKPai(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config, std::string reg);
    // Makes the line's row; returns its key, nullopt when it makes none.
    virtual std::optional<TChaveLinhaK> Preencher(const ks::TRecord& r) = 0;
    void AdicionarFilho(std::unique_ptr<TImpSpedFisKFilho> f) { filhos_.push_back(std::move(f)); }
    // Whether `condicao` finds a row an earlier import wrote (never under DeletarAnteriores); when it does, warns
    // and switches the children off.
    bool ImportadoAntes(const TCondicaoSQL& condicao);
    // The sequence of a row of `condicao`: the earlier import's number when one is there; otherwise the file's
    // next one, the first taken from the table's rows of the period (`periodo`).
    int64_t Sequencia(const char* coluna, const TCondicaoSQL& condicao, const TCondicaoSQL& periodo);
    ks::TProduto* Produto(const ks::TRecord& r, const char* campo);
    ks::TLinhaImport& NovaLinha();
    const std::string& Tabela() const { return tabela_; }
    // The register's layout (its child list receives the children's layouts).
    ks::TRecord& Registro() const { return registro_; }
    // A date field as its date part; nullopt when its text is empty.
    static std::optional<ks::TDateTime> Data(const ks::TRecord& r, const char* campo);

    ks::TDateTime FDataIni;
    int64_t FSeq = 0;

private:
    void ProcessarLinha(const ks::TRecord& r);

    ks::TRecord& registro_;
    std::string reg_;
    std::string tabela_;
    bool FProcessar = true;
    std::optional<TChaveLinhaK> atual_;
    std::vector<std::unique_ptr<TImpSpedFisKFilho>> filhos_;
};

} // namespace kdox
