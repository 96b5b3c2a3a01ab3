#pragma once
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/files/TRecord.h"

namespace ks {

class TnFraProgresso;

// How the lines of a record file are cut into fields: by width (each field takes its GetWidth() characters) or by
// a delimiter character ("|" for the SPED files).
enum class TTipoLayout { tpFixed, tpVariable };

// Text encoding of a file that is read.
enum class TCodificacaoArq {
    Automatica,  // a UTF-8 byte-order mark, or the first line with non-ASCII bytes being valid UTF-8, means UTF-8;
                 // otherwise Windows-1252
    Windows1252, // every byte is a Windows-1252 character
    Utf8,        // UTF-8 (a leading byte-order mark is skipped); a line that is not valid UTF-8 is read as Windows-1252
};

// A record file: its place (folder and name), its record layouts (a tree: top-level layouts and the children of
// each) and how its lines are cut. The base of the reading engine TImporterFile. Owns its layouts; not
// thread-safe, not copyable.
class TFilerFile {
public:
    TFilerFile() = default;
    virtual ~TFilerFile() = default;
    TFilerFile(const TFilerFile&) = delete;
    TFilerFile& operator=(const TFilerFile&) = delete;

    void SetDiretorio(std::filesystem::path p) { diretorio_ = std::move(p); }
    const std::filesystem::path& GetDiretorio() const { return diretorio_; }
    void SetNomeArquivo(std::string n) { nome_ = std::move(n); }
    const std::string& GetNomeArquivo() const { return nome_; }
    // Folder and name together; SetCaminho splits a full path into both.
    std::filesystem::path GetCaminho() const { return diretorio_ / nome_; }
    void SetCaminho(const std::filesystem::path& p);

    // The progress frame advanced once per line; nullptr (the default): none. Not owned.
    void SetProgresso(TnFraProgresso* p) { progresso_ = p; }
    TnFraProgresso* GetProgresso() const { return progresso_; }

    void SetTipoLayout(TTipoLayout t) { tipoLayout_ = t; }
    TTipoLayout GetTipoLayout() const { return tipoLayout_; }
    // The delimiter of a tpVariable file ('|' by default).
    void SetCaracterDelimitator(char c) { delimitador_ = c; }
    char GetCaracterDelimitator() const { return delimitador_; }

    // The top-level layouts.
    TRecords& GetRecords() { return records_; }

protected:
    std::filesystem::path diretorio_;
    std::string nome_;
    TnFraProgresso* progresso_ = nullptr;
    TTipoLayout tipoLayout_ = TTipoLayout::tpVariable;
    char delimitador_ = '|';
    TRecords records_;
};

class TImporterFile;

// Called while the exception raised for a line is being handled (`erro` is that exception; std::current_exception
// gives it too). Returning lets the reading go on with the next line; raising stops Execute, which raises what the
// hook raised.
using TOnErroImportacao = std::function<void(TImporterFile& arquivo, const std::exception& erro)>;

// Reads a record file line by line (never the whole file in memory) and hands each line to the handler of its
// layout.
//
// For each line, Execute looks for the layout whose identifying fields match: first among the children of the
// layout matched last, then among the children of its parent and so on up to the top-level layouts, the nearest
// winning. Lines that match no layout are skipped. The matched layout's fields are filled from the line in order
// (a missing trailing field is null, extra parts are ignored), the record's after-read actions run (the record
// mapper), then its OnImportAfterData handler. A field whose text does not fit its kind fails the line with
// EConvertError "Arquivo <caminho>, linha <n>: Campo <nome>: ..." before the handler runs.
//
// A failing line (its fields or its handler raised) goes to the error hook while the exception is current: when the
// hook returns, reading goes on with the next line; when it raises, Execute stops and raises that. Without a hook
// the line's exception leaves Execute as it was raised. A handler's exception reaches the hook unchanged.
//
// Cancelar (settable from a handler or a progress callback) ends the reading before the next line, without an
// exception; so does a handler that clears its `continuar` flag. Not thread-safe.
class TImporterFile : public TFilerFile {
public:
    TImporterFile() = default;

    void SetOnErro(TOnErroImportacao f) { onErro_ = std::move(f); }
    void SetCancelar(bool v) { cancelar_ = v; }
    bool GetCancelar() const { return cancelar_; }
    // The number (1-based) of the line being handled; 0 before the first line.
    int64_t LinhaAtual() const { return linhaAtual_; }
    // The layout of the line being handled; nullptr when none matched yet.
    TRecord* GetRecordAtual() const { return ultimo_; }

    void SetCodificacao(TCodificacaoArq c) { codificacao_ = c; }
    // The encoding in use: after Execute, Utf8 or Windows1252 as decided for the file (Automatica while undecided).
    TCodificacaoArq GetCodificacao() const { return codificacaoLida_; }

    // Stricter reading of a "|"-delimited file, for formats where every line closes with the delimiter and a child
    // register always follows its parent. With it on, a matched line that does not end with the delimiter (a line
    // cut short) fails with EConvertError "...: linha incompleta, sem o \"|\" final", and a line that matches no
    // layout where it stands but matches one elsewhere in the tree (a child whose parent is missing) fails with
    // EConvertError "...: registro <nome> sem o registro <pai> que o antecede" instead of being skipped. Both go to
    // the error hook as any failing line. Off by default.
    void SetLeituraEstrita(bool v) { estrita_ = v; }

    // Reads the whole file. Raises Exception naming the file when it cannot be opened or read, or when a layout
    // names an identifying field it lacks; a line's failure as described above.
    void Execute();

private:
    // Where a layout's identifying fields sit in a line, and the values they must hold.
    struct TIdLayout {
        std::vector<int> indices;            // field positions (tpVariable: part numbers)
        std::vector<size_t> inicio, largura; // tpFixed: first character and width of each
        std::vector<std::string> valores;
    };
    void PrepararIds(TRecords& col);
    bool Casa(const TRecord& r, const std::string& linha) const;
    TRecord* Procurar(const std::string& linha);
    const TRecord* ProcurarEmTodos(const TRecords& col, const std::string& linha) const;
    void Preencher(TRecord& r, const std::string& linha);
    // Leaves the line's UTF-8 text in linha_.
    void Decodificar(std::string& bruto);
    std::string Local() const;

    TOnErroImportacao onErro_;
    bool cancelar_ = false;
    bool estrita_ = false;
    int64_t linhaAtual_ = 0;
    TRecord* ultimo_ = nullptr;
    TCodificacaoArq codificacao_ = TCodificacaoArq::Automatica;
    TCodificacaoArq codificacaoLida_ = TCodificacaoArq::Automatica;
    std::unordered_map<const TRecord*, TIdLayout> ids_;
    std::vector<std::string_view> partes_;
    std::string linha_;
};

} // namespace ks
