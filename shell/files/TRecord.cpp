#include "shell/files/TRecord.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

bool EhDigito(char c) {
    return c >= '0' && c <= '9';
}

bool SoBrancos(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

[[noreturn]] void Invalido(const std::string& campo, const std::string& texto, const char* oQue) {
    throw EConvertError("Campo " + campo + ": '" + texto + "' não é " + oQue);
}

// Checks a number's text: an optional sign, digits and at most one decimal separator (only the field's own).
// Returns the digits with "," as the separator, the form Decimal::FromString and StrToInt take.
std::string NormalizarNumero(const std::string& campo, const std::string& texto, char separador) {
    std::string t = Trim(texto);
    bool temSeparador = false, temDigito = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (EhDigito(c)) {
            temDigito = true;
        } else if ((c == '-' || c == '+') && i == 0) {
        } else if (separador != '\0' && c == separador && !temSeparador) {
            temSeparador = true;
            t[i] = ',';
        } else {
            Invalido(campo, texto, "um número válido");
        }
    }
    if (!temDigito)
        Invalido(campo, texto, "um número válido");
    return t;
}

// A number from its normalised text: decimals implied by `decimais` when the field has no separator.
Variant LerNumero(const std::string& campo, const std::string& texto, char separador, int decimais) {
    const std::string t = NormalizarNumero(campo, texto, separador);
    try {
        if (separador == '\0' && decimais > 0) {
            const Decimal inteiro = Decimal::FromString(t);
            return Decimal(inteiro.Mantissa(), decimais);
        }
        if (t.find(',') == std::string::npos && t.size() < 19)
            return StrToInt(t);
        return Decimal::FromString(t);
    } catch (const EConvertError&) {
        Invalido(campo, texto, "um número válido");
    }
}

TDateTime LerData(const std::string& campo, const std::string& texto, const std::string& formato) {
    const std::string t = Trim(texto);
    int ano = -1, mes = -1, dia = -1;
    size_t p = 0;
    auto digitos = [&](size_t n, int& destino) {
        if (p + n > t.size())
            Invalido(campo, texto, "uma data válida");
        int v = 0;
        for (size_t k = 0; k < n; ++k) {
            if (!EhDigito(t[p + k]))
                Invalido(campo, texto, "uma data válida");
            v = v * 10 + (t[p + k] - '0');
        }
        destino = v;
        p += n;
    };
    const std::string f = LowerCase(formato);
    for (size_t i = 0; i < f.size();) {
        if (f.compare(i, 4, "yyyy") == 0) {
            digitos(4, ano);
            i += 4;
        } else if (f.compare(i, 2, "yy") == 0) {
            digitos(2, ano);
            ano += ano < 50 ? 2000 : 1900;
            i += 2;
        } else if (f.compare(i, 2, "mm") == 0) {
            digitos(2, mes);
            i += 2;
        } else if (f.compare(i, 2, "dd") == 0) {
            digitos(2, dia);
            i += 2;
        } else {
            if (p >= t.size() || t[p] != formato[i])
                Invalido(campo, texto, "uma data válida");
            ++p;
            ++i;
        }
    }
    // A month field ("mmyyyy") is the month's first day.
    if (dia < 0 && f.find("dd") == std::string::npos)
        dia = 1;
    if (p != t.size() || ano < 0 || mes < 0 || dia < 0)
        Invalido(campo, texto, "uma data válida");
    try {
        return TDateTime::EncodeDate(ano, mes, dia);
    } catch (const EConvertError&) {
        Invalido(campo, texto, "uma data válida");
    }
}

std::vector<std::string> SepararLista(const std::string& s) {
    std::vector<std::string> itens;
    for (auto& item : Split(s, ';')) {
        auto t = Trim(item);
        if (!t.empty())
            itens.push_back(std::move(t));
    }
    return itens;
}

} // namespace

// ---- TColuna ----

TColuna::TColuna(std::string nome, TTipoCampoArq tipo, int tamanho)
    : nome_(std::move(nome)), tipo_(tipo), tamanho_(tamanho) {}

void TColuna::SetFromText(std::string_view texto) {
    // assign reuses the field's buffer: reading a line allocates nothing once the fields have grown.
    texto_.assign(texto);
    if (tipo_ == TTipoCampoArq::Texto)
        return;
    valor_ = Variant();
    if (SoBrancos(texto_))
        return;
    try {
        switch (tipo_) {
        case TTipoCampoArq::Texto:
            break;
        case TTipoCampoArq::Numerico:
            valor_ = LerNumero(nome_, texto_, separador_, decimais_);
            break;
        case TTipoCampoArq::Moeda:
            valor_ = LerNumero(nome_, texto_, separador_, decimais_).AsCurrency();
            break;
        case TTipoCampoArq::Data:
            valor_ = LerData(nome_, texto_, formatoData_);
            break;
        }
    } catch (...) {
        valor_ = Variant();
        throw;
    }
}

void TColuna::Clear() {
    texto_.clear();
    valor_ = Variant();
}

int64_t TColuna::GetAsInteger() const {
    return GetAsVariant().AsInteger();
}
double TColuna::GetAsFloat() const {
    return GetAsVariant().AsFloat();
}
Currency TColuna::GetAsCurrency() const {
    return GetAsVariant().AsCurrency();
}
Decimal TColuna::GetAsDecimal() const {
    return GetAsVariant().AsDecimal();
}
TDateTime TColuna::GetAsDateTime() const {
    return IsNull() ? TDateTime() : GetAsVariant().AsDateTime();
}

Variant TColuna::GetAsVariant() const {
    if (tipo_ != TTipoCampoArq::Texto)
        return valor_;
    return texto_.empty() ? Variant() : Variant(texto_);
}

// ---- TColunas ----

TColuna& TColunas::GetItem(int i) const {
    if (i < 0 || i >= Count())
        throw Exception("Índice de campo fora dos limites: " + std::to_string(i));
    return *itens_[static_cast<size_t>(i)];
}

int TColunas::IndexOf(std::string_view nome) const {
    for (size_t i = 0; i < itens_.size(); ++i)
        if (SameText(itens_[i]->GetName(), nome))
            return static_cast<int>(i);
    return -1;
}

TColuna* TColunas::FindByName(std::string_view nome) const {
    const int i = IndexOf(nome);
    return i < 0 ? nullptr : itens_[static_cast<size_t>(i)].get();
}

// ---- TRecords ----

TRecords::~TRecords() = default;

TRecord& TRecords::CreateRecord(const std::string& nome) {
    if (FindRecordByName(nome))
        throw Exception("Registro " + nome + " já existe");
    itens_.push_back(std::make_unique<TRecord>(nome, this));
    return *itens_.back();
}

TRecord* TRecords::FindRecordByName(std::string_view nome) const {
    for (const auto& r : itens_)
        if (SameText(r->GetName(), nome))
            return r.get();
    return nullptr;
}

// ---- TRecord ----

TRecord::TRecord(std::string nome, TRecords* dono)
    : nome_(std::move(nome)), dono_(dono), filhos_(std::make_unique<TRecords>()) {
    filhos_->pai_ = this;
}

TRecord::~TRecord() = default;

TRecord* TRecord::GetParent() const {
    return dono_ ? dono_->pai_ : nullptr;
}

void TRecord::SetFieldNamesRecord(const std::string& nomes) {
    nomesId_ = SepararLista(nomes);
}
void TRecord::SetValuesRecord(const std::string& valores) {
    valoresId_ = SepararLista(valores);
}

TColuna& TRecord::Adicionar(std::unique_ptr<TColuna> c) {
    if (campos_.FindByName(c->GetName()))
        throw Exception("Campo " + c->GetName() + " já existe no registro " + nome_);
    campos_.itens_.push_back(std::move(c));
    return *campos_.itens_.back();
}

TColuna& TRecord::CreateFieldToString(const std::string& nome, int tamanho, char preenchimento,
                                      TAlinhamento alinhamento) {
    auto c = std::make_unique<TColuna>(nome, TTipoCampoArq::Texto, tamanho);
    c->SetPreenchimento(preenchimento);
    c->SetAlinhamento(alinhamento);
    return Adicionar(std::move(c));
}

TColuna& TRecord::CreateFieldToNumeric(const std::string& nome, int tamanho, int decimais, char separador) {
    return AdicionarNumero(nome, TTipoCampoArq::Numerico, tamanho, decimais, separador);
}

TColuna& TRecord::CreateFieldToCurrency(const std::string& nome, int tamanho, int decimais, char separador) {
    return AdicionarNumero(nome, TTipoCampoArq::Moeda, tamanho, decimais, separador);
}

TColuna& TRecord::AdicionarNumero(const std::string& nome, TTipoCampoArq tipo, int tamanho, int decimais,
                                  char separador) {
    auto c = std::make_unique<TColuna>(nome, tipo, tamanho);
    c->SetDecimais(decimais);
    c->SetSeparador(separador);
    c->SetAlinhamento(TAlinhamento::Direita);
    c->SetPreenchimento('0');
    return Adicionar(std::move(c));
}

TColuna& TRecord::CreateFieldToDate(const std::string& nome, const std::string& formato, int tamanho) {
    auto c = std::make_unique<TColuna>(nome, TTipoCampoArq::Data, tamanho);
    c->SetFormatoData(formato);
    return Adicionar(std::move(c));
}

TColuna& TRecord::FieldByName(std::string_view nome) const {
    if (auto* c = campos_.FindByName(nome))
        return *c;
    throw Exception("Campo " + std::string(nome) + " inexistente no registro " + nome_);
}

void TRecord::Clear() {
    for (int i = 0; i < campos_.Count(); ++i)
        campos_.GetItem(i).Clear();
}

} // namespace ks
