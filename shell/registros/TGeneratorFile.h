#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Currency.h"

namespace ks {

class TextFileWriter;

// One record of a block-structured file: named fields in line order, the first an empty "Ini" and the last an empty
// "Fim" (so a line joined by the separator reads "|" + fields + "|"), and child records written under each of its
// lines. The file that owns it raises its events while it writes (see TGeneratorFile::Executar). Owned by its file or
// its parent record; not thread-safe.
class TRecord {
public:
    // Raised before each line: fill the fields, or set `skip` to write nothing (children included).
    using TOnNeedData = std::function<void(TRecord&, bool& skip)>;
    // Raised right after a line is written, before the children.
    using TOnAfterWriteRecord = std::function<void(TRecord&)>;
    // Raised after a line and its children (or a skipped line): set `moreData` to write the record again.
    using TOnNextRecord = std::function<void(TRecord&, bool& moreData)>;

    explicit TRecord(std::string nome) : nome_(std::move(nome)) {}
    TRecord(const TRecord&) = delete;
    TRecord& operator=(const TRecord&) = delete;

    const std::string& Nome() const { return nome_; }

    // Declares a text field of at most `tamanho` characters (0: unbounded). Returns the record.
    TRecord& CreateFieldToString(std::string nome, int tamanho);
    // Declares a number field written with `decimais` places and a decimal comma. Returns the record.
    TRecord& CreateFieldToCurrency(std::string nome, int tamanho, int decimais);
    // Declares the empty "Ini", "REG" (text, 4), then `campos` as text fields, then "Fim": the usual shape.
    static std::unique_ptr<TRecord> Padrao(std::string nome);
    // One field of a register's layout: text of `tamanho` characters, or a number with `decimais` places when
    // `decimais` is 0 or more.
    struct TCampo {
        const char* nome;
        int tamanho;
        int decimais = -1;
    };
    // A register's layout as data: "Ini", "REG", `campos` in line order, "Fim".
    static std::unique_ptr<TRecord> Declarar(std::string nome, const std::vector<TCampo>& campos);

    // The position of a field (ignoring case); -1 when the record has none.
    int IndexOf(std::string_view campo) const;
    // The position of a field; raises Exception naming the record and the field when it has none.
    int Indice(std::string_view campo) const;
    size_t FieldCount() const { return campos_.size(); }
    const std::string& NomeCampo(int ix) const { return campos_.at(ix).nome; }
    // Removes a field from the layout (a layout version without it); no-op when absent. Positions taken before
    // change, so take them again afterwards.
    void RemoverCampo(std::string_view campo);

    // Sets a text field: "|" and control characters are dropped, blanks trimmed, and the text cut to the field's
    // size. A number field given text keeps it as written.
    void Set(int ix, std::string_view valor);
    void Set(std::string_view campo, std::string_view valor) { Set(Indice(campo), valor); }
    // Sets a number field from an integer or an amount, with the field's decimals and a decimal comma.
    void SetNumero(int ix, int64_t valor);
    void SetValor(int ix, Currency valor);
    const std::string& Valor(int ix) const { return campos_.at(ix).valor; }
    const std::string& Valor(std::string_view campo) const { return Valor(Indice(campo)); }
    // Empties every field.
    void Limpar();

    // The line: the fields joined by `separador`.
    std::string Linha(char separador) const;

    // A child record written under each line of this one, in creation order.
    TRecord& AddChild(std::unique_ptr<TRecord> filho);
    const std::vector<std::unique_ptr<TRecord>>& Filhos() const { return filhos_; }

    TOnNeedData OnNeedData;
    TOnAfterWriteRecord OnAfterWriteRecord;
    TOnNextRecord OnNextRecord;

private:
    struct Campo {
        std::string nome;
        bool numero = false;
        int tamanho = 0;
        int decimais = 0;
        std::string valor;
    };
    std::string nome_;
    std::vector<Campo> campos_;
    std::vector<std::unique_ptr<TRecord>> filhos_;
};

// A file of records: a folder, a file name and a separator; its records, written in order by Executar with their
// events; a count of the lines written. Temporary files of a run (a block, a register of Bloco 0) are plain UTF-8
// with LF, read back by CopyFrom; the file handed to the authority (SetFinal) goes through the shell's TextFileWriter
// (Windows-1252, CR LF, written under a temporary name and renamed only by Fechar(true)). Owned by its block or
// control; not thread-safe.
class TGeneratorFile {
public:
    TGeneratorFile();
    ~TGeneratorFile();
    TGeneratorFile(const TGeneratorFile&) = delete;
    TGeneratorFile& operator=(const TGeneratorFile&) = delete;

    void SetPasta(std::filesystem::path pasta) { pasta_ = std::move(pasta); }
    void SetNomeArquivo(std::string nome) { nome_ = std::move(nome); }
    void SetSeparador(char s) { separador_ = s; }
    void SetFinal(bool v) { final_ = v; }
    const std::filesystem::path& Pasta() const { return pasta_; }
    const std::string& NomeArquivo() const { return nome_; }
    std::filesystem::path Caminho() const { return pasta_ / nome_; }

    // Opens (creates or empties) the file, creating the folder when missing; resets the line count. Raises
    // ks::Exception naming the path when it cannot be created.
    void Abrir();
    bool Aberto() const;
    // Closes the file. A final file is renamed onto its name only with `confirmar`; otherwise its temporary file is
    // removed. Safe to call when closed.
    void Fechar(bool confirmar = true);
    // Writes every top-level record (see TRecord's events). Requires Abrir.
    void Executar();
    // Executes one record of this file (with its children) as Executar does.
    void ExecutarRecord(TRecord& r);
    // Appends one line. Requires Abrir.
    void GravarLinha(std::string_view linha);
    // Appends the lines of `outro` (a temporary file, flushed first) and adds them to this file's count. Returns
    // whether a line was copied.
    bool CopyFrom(TGeneratorFile& outro);
    // Empties a temporary file (kept open) and resets its count.
    void ClearFile();
    int64_t LinhasGravadas() const { return linhas_; }

    // A top-level record, written by Executar in creation order.
    TRecord& AddRecord(std::unique_ptr<TRecord> r);
    const std::vector<std::unique_ptr<TRecord>>& Records() const { return records_; }

private:
    std::filesystem::path pasta_;
    std::string nome_;
    char separador_ = '|';
    bool final_ = false;
    std::ofstream temp_;
    std::unique_ptr<TextFileWriter> writer_;
    int64_t linhas_ = 0;
    std::vector<std::unique_ptr<TRecord>> records_;
};

} // namespace ks
