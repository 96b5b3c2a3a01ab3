#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Text.h"
#include "shell/dataset/TField.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/files/TCampoRegistro.h"
#include "shell/files/TConjuntoRegistros.h"

namespace ks {

class TextFileWriter;
class TnFraProgresso;

// ---- Field text ----

// The text of one field as it goes into a "|"-delimited register line: dates as ddmmyyyy; numbers (integers,
// floats, currency and decimals, with a decimal comma and no thousands separator) without " ", "-", "/", "\", "_"
// and "=" (so a negative value is written as its absolute value); a numeric field tagged kTagVazioSeZero is empty
// when zero; strings without "|" and without any control character (0x00-0x1F, 0x7F: a CR LF inside a text never
// splits a line); null is empty. Then blanks at both ends are trimmed. The Tag rule that leaves a field out of the line
// is the line plan's, not this function's.
std::string FormatarCampo(const TField& campo);
// Appends FormatarCampo(campo) to `buf`; with `limparRef` the text also goes through LimparFormatReferenciaProduto.
void AnexarCampo(std::string& buf, const TField& campo, bool limparRef);

// An item code without its formatting: every " ", ".", "-" and "/" removed ("12.345-6/A" -> "123456A"). Used on
// the item-code fields of a register when the establishment tells head-office and branch items apart.
std::string LimparFormatReferenciaProduto(std::string_view referencia);

// The names of a ";"-separated field list, trimmed, empty names dropped ("A; B;" -> {"A", "B"}).
std::vector<std::string> DividirCampos(std::string_view lista);
// The values of `campos` on the current row of `ds`, joined in one comparable text. Raises EnField for an
// unknown field.
std::string ChaveTexto(TnClientDataSet& ds, const std::vector<std::string>& campos);
// The position of the part of `ds` whose file name is `nome` (ignoring case); -1 when not listed.
int IndiceParte(const TnClientDataSet& ds, std::string_view nome);
// Loads part `i` of `ds`; empties the dataset (when open) when there is no such part.
void CarregarOuEsvaziar(TnClientDataSet& ds, int i);

// Per dataset component name (without case), the fields that hold item codes, normalised by
// LimparFormatReferenciaProduto when the run asks for it.
using TCamposReferencia = std::map<std::string, std::vector<std::string>, CaseInsensitiveLess>;

// ---- Line plans and families ----

// The written fields of one dataset, in field order, resolved once per register or family: the fields whose Tag is
// written (TagGravada) and that the caller did not exclude by name. Points into the dataset's fields: valid while
// the dataset keeps its field definitions.
struct TPlanoLinha {
    struct Campo {
        const TField* campo;
        bool limparRef;
    };
    std::vector<Campo> campos;
    // A field a subclass of the writer wants to see before each line of this register (see AntesDaLinha); null
    // unless its AjustarPlano set it.
    const TField* campoAntesLinha = nullptr;
};

// How a child register's rows are found when its parent is read part by part.
enum class TParteRegistro {
    Nenhuma,   // the child is in memory
    PorIndice, // the child's part i goes with the parent's part i
    PorNome,   // the child's part is the one named as the parent's, with the parent's name replaced by the child's
};

// One register of a family: its dataset, how it is tied to its parent row and what is written under each of its
// rows. A family is written depth first: a row, then each child's rows tied to it, in the order of `filhos`.
struct TNoRegistro {
    std::string nome{};
    std::string chaves{};      // the parent's key fields ("A;B"); empty at the root
    std::string chavesFilho{}; // the child's own names of those fields, when they differ
    std::string ordem{};       // index used during the family; empty: the keys, when the dataset's index is shorter
    std::vector<std::string> excluir{};
    std::vector<TNoRegistro> filhos{};
    bool apenasUm = false;       // only the first row tied to the parent row
    bool umaVezPorChave = false; // rows tied to a key already written under an earlier parent row are skipped
    TParteRegistro parte = TParteRegistro::Nenhuma; // paged child of a paged root
    // Called after each row of this register is written, before its children (with this register's dataset).
    std::function<void(TnClientDataSet&)> aposLinha{};
    // Writes this child itself under the current parent row (given the parent's dataset).
    std::function<void(TnClientDataSet&)> especial{};
};

// A family bound for writing: datasets, master links or walks, changed indexes and line plans. Destroying it releases
// the links and gives back the indexes it changed, also when an error stopped the writer. Not copyable.
struct TRegistroLigado {
    const TNoRegistro* no = nullptr;
    TnClientDataSet* ds = nullptr; // null: the register is missing, closed, or written by `especial`
    std::unique_ptr<TPlanoLinha> plano;
    std::vector<TRegistroLigado> filhos;
    bool ligado = false;
    std::unique_ptr<TIndiceTemporario> indice; // the family's index, while it is written
    std::string ultimaChave;
    std::vector<std::string> camposChave;
    // A child whose first index fields have the types of its parent's key fields is walked in index order along
    // with its parent's rows instead of being linked: the parent's key fields, the child's first index fields, the
    // parent key the cursor was last placed for, and the family's callback count it was placed under (a callback
    // may move cursors or load parts, and the next row then seeks its key again).
    bool passeio = false;
    std::vector<const TField*> camposPai, camposFilho;
    std::vector<Variant> chavePasseio;
    int64_t geracaoPasseio = -1;

    TRegistroLigado() = default;
    // Moving hands the link and the index over: the source is left without them, so its destruction releases
    // nothing the target uses.
    TRegistroLigado(TRegistroLigado&& o) noexcept;
    TRegistroLigado& operator=(TRegistroLigado&& o) noexcept;
    ~TRegistroLigado() { Restaurar(); }
    // Releases links and indexes, children first. Never throws; safe to call more than once.
    void Restaurar() noexcept;
    // For a child written once per key (umaVezPorChave): whether the key of the parent's current row is the one its
    // rows were last written under, remembering it otherwise. Always false for other children.
    bool ChaveJaGravada(TnClientDataSet& pai);
};

// The "|"-delimited line engine: writes the rows of register datasets as lines ("|" before every written field and
// one after the last: "|C001|0|"), one register or one family at a time, paged registers part by part. A file's
// writer derives from it and keeps only its own order of registers and its own rules.
//
// Reads the datasets listed in the TConjuntoRegistros given at construction (which must outlive it); a missing or
// closed dataset writes nothing, nor do its children. Changes their cursors, loaded parts, master links and (only
// while a family is written) indexes, and restores links and indexes afterwards. Not thread-safe.
class TEscritorRegistros {
public:
    explicit TEscritorRegistros(const TConjuntoRegistros& datasets);
    virtual ~TEscritorRegistros();
    TEscritorRegistros(const TEscritorRegistros&) = delete;
    TEscritorRegistros& operator=(const TEscritorRegistros&) = delete;

    // The item-code fields of each dataset (see TCamposReferencia); empty (the default) normalises nothing.
    void DefinirCamposReferencia(TCamposReferencia campos) { camposReferencia_ = std::move(campos); }
    // The line of the dataset's current row. Fields whose Tag is not written and those named in `excluir` (without
    // case) are left out; the item-code fields of the dataset's name are normalised.
    std::string MontarLinha(TnClientDataSet& ds, const std::vector<std::string>& excluir = {});
    // Lines written since the last IniciarGravacao.
    int64_t LinhasGravadas() const { return linhas_; }

protected:
    // Starts writing to `saida` (which must outlive the writing); each line advances `progresso` (may be null) by
    // one with `textoProgresso`. Resets the line count.
    void IniciarGravacao(TextFileWriter& saida, TnFraProgresso* progresso, std::string textoProgresso);
    void TerminarGravacao();

    // The dataset listed under `nome`; nullptr when absent.
    TnClientDataSet* Cds(std::string_view nome) const { return datasets_.Obter(nome); }
    const TConjuntoRegistros& Datasets() const { return datasets_; }

    TPlanoLinha MontarPlano(TnClientDataSet& ds, std::string_view nome, const std::vector<std::string>& excluir) const;
    // Writes the current row of the plan's dataset as one line. Requires IniciarGravacao.
    void GravarLinha(const TPlanoLinha& plano);
    // Writes every row of the register `nome`; nothing when it is missing or closed.
    void GravarCds(std::string_view nome, const std::vector<std::string>& excluir = {});
    // Writes the family of `raiz`; nothing when the root is missing or closed. A child whose first index fields
    // have the types of its parent's key fields is read in index order along with its parent (a key after the last
    // one goes on from where that key's rows ended) instead of through a master link; the rows written are the same.
    void GravarFamilia(const TNoRegistro& raiz);
    // Writes the family once per part of the root (loaded in turn), loading the paged children's parts with it.
    void GravarFamiliaPaginada(const TNoRegistro& raiz);
    // Binds the family of `raiz` into `destino` (datasets, links, indexes, plans) without writing; `destino.ds`
    // stays null when the root is missing or closed.
    void LigarFamilia(TRegistroLigado& destino, const TNoRegistro& raiz);

    // Hook: lets a file's writer complete a plan (e.g. set campoAntesLinha). Nothing here.
    virtual void AjustarPlano(TnClientDataSet& ds, std::string_view nome, TPlanoLinha& plano) const;
    // Hook: called before each line is written. Nothing here.
    virtual void AntesDaLinha(const TPlanoLinha& plano);

private:
    // With `passeio`, children that can be walked along their parent are (GravarFamilia); otherwise every child is
    // linked to its parent (LigarFamilia, whose caller moves the cursors itself).
    void Ligar(TRegistroLigado& a, const TNoRegistro& no, TnClientDataSet* pai, bool passeio);

    const TConjuntoRegistros& datasets_;
    TCamposReferencia camposReferencia_;
    TnFraProgresso* progresso_ = nullptr;
    TextFileWriter* saida_ = nullptr;
    std::string textoProgresso_;
    std::string linha_;
    int64_t linhas_ = 0;
};

} // namespace ks
