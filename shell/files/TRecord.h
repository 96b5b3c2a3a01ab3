#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"

namespace ks {

class TImporterFile;
class TRecord;

// Kind of a field of a record layout: how the text of a line becomes a value.
enum class TTipoCampoArq { Texto, Numerico, Moeda, Data };

// Where the text of a fixed-width field sits inside its width (the rest is filler).
enum class TAlinhamento { Esquerda, Direita };

// One field of a record layout (its definition) and the value it holds for the line read last. A field keeps its
// value until the next line of its layout is read. Owned by its record; not thread-safe.
//
// Values: an empty text is null for every kind (GetAsInteger gives 0, GetAsDateTime the empty date). A numeric
// field holds an integer when its text has no decimal separator, else a Decimal; a currency field a Currency; a date
// field a TDateTime.
class TColuna {
public:
    TColuna(std::string nome, TTipoCampoArq tipo, int tamanho);

    const std::string& GetName() const { return nome_; }
    TTipoCampoArq GetTipo() const { return tipo_; }
    // Width in characters of a fixed-width line; ignored by delimited lines (a delimited value is never cut).
    int GetWidth() const { return tamanho_; }
    void SetWidth(int w) { tamanho_ = w; }
    int GetDecimais() const { return decimais_; }
    void SetDecimais(int d) { decimais_ = d; }
    char GetPreenchimento() const { return preenchimento_; }
    void SetPreenchimento(char c) { preenchimento_ = c; }
    TAlinhamento GetAlinhamento() const { return alinhamento_; }
    void SetAlinhamento(TAlinhamento a) { alinhamento_ = a; }
    // Decimal separator of a number or currency field; '\0': the decimals are implied by GetDecimais ("12345" with
    // 2 decimals is 123,45).
    char GetSeparador() const { return separador_; }
    void SetSeparador(char c) { separador_ = c; }
    // Format of a date field with the letters dd, mm, yyyy, yy (any case) and literal characters ("ddmmyyyy",
    // "dd/mm/yyyy", "yyyy-mm-dd"); a format without dd ("mmyyyy") reads the month's first day.
    const std::string& GetFormatoData() const { return formatoData_; }
    void SetFormatoData(std::string f) { formatoData_ = std::move(f); }

    // Sets the field from the text of a line (UTF-8), converting it by the field's kind. Raises EConvertError with
    // "Campo <nome>: <reason>" when the text does not fit the kind; the field is then null.
    void SetFromText(std::string_view texto);
    // Empties the field (null).
    void Clear();

    bool IsNull() const { return tipo_ == TTipoCampoArq::Texto ? texto_.empty() : valor_.IsNull(); }
    // The text as read (UTF-8); "" when null.
    const std::string& GetAsString() const { return texto_; }
    // Conversions of the value; a null reads as 0 or the empty date. A text field converts its text (raises
    // EConvertError when it holds no number or date).
    int64_t GetAsInteger() const;
    double GetAsFloat() const;
    Currency GetAsCurrency() const;
    Decimal GetAsDecimal() const;
    TDateTime GetAsDateTime() const;
    // The value itself: Null, int64, Decimal, Currency, TDateTime or text by the kind.
    Variant GetAsVariant() const;

private:
    std::string nome_;
    TTipoCampoArq tipo_;
    int tamanho_;
    int decimais_ = 0;
    char preenchimento_ = ' ';
    TAlinhamento alinhamento_ = TAlinhamento::Esquerda;
    char separador_ = ',';
    std::string formatoData_ = "ddmmyyyy";
    std::string texto_;
    Variant valor_; // the converted value of the other kinds; a text field keeps only texto_
};

// The fields of a record layout in line order. Owned by its record.
class TColunas {
public:
    int Count() const { return static_cast<int>(itens_.size()); }
    // The field at position i (0-based); raises Exception when i is out of range.
    TColuna& GetItem(int i) const;
    // The field of that name (case ignored); nullptr when missing.
    TColuna* FindByName(std::string_view nome) const;
    // Position of the field of that name (case ignored); -1 when missing.
    int IndexOf(std::string_view nome) const;

private:
    friend class TRecord;
    std::vector<std::unique_ptr<TColuna>> itens_;
};

// A collection of record layouts: the top level of a file, or the children of a layout. Owns its layouts, in
// creation order. Not thread-safe.
class TRecords {
public:
    TRecords() = default;
    ~TRecords();
    TRecords(const TRecords&) = delete;
    TRecords& operator=(const TRecords&) = delete;

    // Creates a layout at the end of the collection and returns it (owned by the collection). A name already in
    // the collection raises Exception.
    TRecord& CreateRecord(const std::string& nome);
    // The layout of that name (case ignored) in this collection only; nullptr when missing.
    TRecord* FindRecordByName(std::string_view nome) const;
    int Count() const { return static_cast<int>(itens_.size()); }
    TRecord& GetItem(int i) const { return *itens_.at(static_cast<size_t>(i)); }

private:
    friend class TRecord;
    TRecord* pai_ = nullptr;
    std::vector<std::unique_ptr<TRecord>> itens_;
};

// What a record's handler receives after its line was read: the parser, the record (its fields hold the line) and
// a flag that the handler clears to stop reading (without an error).
using TOnImportAfterData = std::function<void(TImporterFile& arquivo, TRecord& registro, bool& continuar)>;

// A record layout: a name, its fields in line order, the names of the fields that identify its lines, its child
// layouts (the lines that may follow one of its lines) and its handler. Owned by the TRecords it was created in;
// not thread-safe.
//
// A line is of this layout when each identifying field (SetFieldNamesRecord) holds, at that field's place in the
// line, the matching identifying value (SetValuesRecord; by default the record's name).
class TRecord {
public:
    TRecord(std::string nome, TRecords* dono);
    ~TRecord();
    TRecord(const TRecord&) = delete;
    TRecord& operator=(const TRecord&) = delete;

    const std::string& GetName() const { return nome_; }
    // The collection that owns this layout; its parent layout, nullptr at the top level.
    TRecord* GetParent() const;
    TRecords& GetRecords() { return *filhos_; }
    const TRecords& GetRecords() const { return *filhos_; }
    TColunas& GetFields() { return campos_; }
    const TColunas& GetFields() const { return campos_; }

    // The identifying field names, separated by ";" ("REG"). Each must name a field of the layout by the time the
    // file is read.
    void SetFieldNamesRecord(const std::string& nomes);
    // The identifying values, separated by ";", in the order of the names; empty (the default): the record's name.
    void SetValuesRecord(const std::string& valores);
    const std::vector<std::string>& GetFieldNamesRecord() const { return nomesId_; }
    const std::vector<std::string>& GetValuesRecord() const { return valoresId_; }

    // Field definitions, appended in line order; each returns the new field (owned by the record). A name already in
    // the layout raises Exception.
    TColuna& CreateFieldToString(const std::string& nome, int tamanho, char preenchimento = ' ',
                                 TAlinhamento alinhamento = TAlinhamento::Esquerda);
    // `separador` '\0': the decimals are implied in a fixed-width field's digits.
    TColuna& CreateFieldToNumeric(const std::string& nome, int tamanho, int decimais = 0, char separador = ',');
    TColuna& CreateFieldToCurrency(const std::string& nome, int tamanho, int decimais = 2, char separador = ',');
    TColuna& CreateFieldToDate(const std::string& nome, const std::string& formato = "ddmmyyyy", int tamanho = 8);

    // The field of that name (case ignored); raises Exception "Campo <nome> inexistente no registro <registro>"
    // when missing.
    TColuna& FieldByName(std::string_view nome) const;
    TColuna* FindField(std::string_view nome) const { return campos_.FindByName(nome); }
    // Empties every field.
    void Clear();

    TOnImportAfterData OnImportAfterData;

    // Called after each line of this layout is read, before OnImportAfterData, in the order added (the record
    // mapper copies the fields into an object here).
    void AdicionarAposLeitura(std::function<void(TRecord&)> f) { aposLeitura_.push_back(std::move(f)); }
    void ExecutarAposLeitura() {
        for (auto& f : aposLeitura_)
            f(*this);
    }

private:
    friend class TRecords;
    TColuna& Adicionar(std::unique_ptr<TColuna> c);
    TColuna& AdicionarNumero(const std::string& nome, TTipoCampoArq tipo, int tamanho, int decimais, char separador);

    std::string nome_;
    TRecords* dono_;
    std::unique_ptr<TRecords> filhos_;
    TColunas campos_;
    std::vector<std::string> nomesId_, valoresId_;
    std::vector<std::function<void(TRecord&)>> aposLeitura_;
};

} // namespace ks
