#include "shell/registros/TGeneratorFile.h"

#include <system_error>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/files/TextFileWriter.h"

namespace ks {

namespace {

std::string LimparTexto(std::string_view v) {
    std::string r;
    r.reserve(v.size());
    for (char c : v) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '|' || u < 0x20 || u == 0x7F)
            continue;
        r += c;
    }
    return Trim(r);
}

std::string FormatarNumero(int64_t raw, int64_t escala, int decimais) {
    // raw / escala rounded half away from zero to `decimais` places.
    int64_t fator = 1;
    for (int i = 0; i < decimais; ++i)
        fator *= 10;
    const bool negativo = raw < 0;
    const __int128 abs = negativo ? -static_cast<__int128>(raw) : raw;
    const __int128 escalado = (abs * fator * 2 + escala) / (2 * escala);
    std::string inteiro = std::to_string(static_cast<int64_t>(escalado / fator));
    std::string r = (negativo && escalado != 0 ? "-" : "") + inteiro;
    if (decimais > 0) {
        std::string frac = std::to_string(static_cast<int64_t>(escalado % fator));
        r += "," + std::string(decimais - frac.size(), '0') + frac;
    }
    return r;
}

} // namespace

TRecord& TRecord::CreateFieldToString(std::string nome, int tamanho) {
    campos_.push_back({std::move(nome), false, tamanho, 0, {}});
    return *this;
}

TRecord& TRecord::CreateFieldToCurrency(std::string nome, int tamanho, int decimais) {
    campos_.push_back({std::move(nome), true, tamanho, decimais, {}});
    return *this;
}

std::unique_ptr<TRecord> TRecord::Padrao(std::string nome) {
    auto r = std::make_unique<TRecord>(std::move(nome));
    r->CreateFieldToString("Ini", 0).CreateFieldToString("REG", 4);
    return r;
}

std::unique_ptr<TRecord> TRecord::Declarar(std::string nome, const std::vector<TCampo>& campos) {
    auto r = Padrao(std::move(nome));
    for (const auto& c : campos) {
        if (c.decimais >= 0)
            r->CreateFieldToCurrency(c.nome, c.tamanho, c.decimais);
        else
            r->CreateFieldToString(c.nome, c.tamanho);
    }
    r->CreateFieldToString("Fim", 0);
    return r;
}

int TRecord::IndexOf(std::string_view campo) const {
    for (size_t i = 0; i < campos_.size(); ++i)
        if (SameText(campos_[i].nome, campo))
            return static_cast<int>(i);
    return -1;
}

int TRecord::Indice(std::string_view campo) const {
    const int ix = IndexOf(campo);
    if (ix < 0)
        throw Exception("Campo " + std::string(campo) + " não encontrado no registro " + nome_);
    return ix;
}

void TRecord::RemoverCampo(std::string_view campo) {
    const int ix = IndexOf(campo);
    if (ix >= 0)
        campos_.erase(campos_.begin() + ix);
}

void TRecord::Set(int ix, std::string_view valor) {
    auto& c = campos_.at(ix);
    std::string v = LimparTexto(valor);
    if (!c.numero && c.tamanho > 0 && Utf8Length(v) > static_cast<size_t>(c.tamanho))
        v = Utf8Left(v, c.tamanho);
    c.valor = std::move(v);
}

void TRecord::SetNumero(int ix, int64_t valor) {
    auto& c = campos_.at(ix);
    c.valor = FormatarNumero(valor, 1, c.decimais);
}

void TRecord::SetValor(int ix, Currency valor) {
    auto& c = campos_.at(ix);
    c.valor = FormatarNumero(valor.Raw(), Currency::Scale, c.decimais);
}

void TRecord::Limpar() {
    for (auto& c : campos_)
        c.valor.clear();
}

std::string TRecord::Linha(char separador) const {
    std::string r;
    for (size_t i = 0; i < campos_.size(); ++i) {
        if (i)
            r += separador;
        r += campos_[i].valor;
    }
    return r;
}

TRecord& TRecord::AddChild(std::unique_ptr<TRecord> filho) {
    filhos_.push_back(std::move(filho));
    return *filhos_.back();
}

TGeneratorFile::TGeneratorFile() = default;
TGeneratorFile::~TGeneratorFile() {
    try {
        Fechar(false);
    } catch (...) {
    }
}

void TGeneratorFile::Abrir() {
    Fechar(false);
    linhas_ = 0;
    if (final_) {
        writer_ = std::make_unique<TextFileWriter>(Caminho());
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(pasta_, ec);
    temp_.open(Caminho(), std::ios::binary | std::ios::trunc | std::ios::out);
    if (!temp_)
        throw Exception("Não foi possível criar o arquivo " + Caminho().string());
}

bool TGeneratorFile::Aberto() const {
    return writer_ != nullptr || temp_.is_open();
}

void TGeneratorFile::Fechar(bool confirmar) {
    if (writer_) {
        auto w = std::move(writer_);
        if (confirmar)
            w->Commit();
    }
    if (temp_.is_open())
        temp_.close();
}

void TGeneratorFile::GravarLinha(std::string_view linha) {
    if (writer_)
        writer_->WriteLine(linha);
    else if (temp_.is_open()) {
        temp_.write(linha.data(), static_cast<std::streamsize>(linha.size()));
        temp_.put('\n');
        if (!temp_)
            throw Exception("Falha ao gravar o arquivo " + Caminho().string());
    } else
        throw Exception("Arquivo não aberto: " + Caminho().string());
    ++linhas_;
}

void TGeneratorFile::ExecutarRecord(TRecord& r) {
    for (;;) {
        bool skip = false;
        if (r.OnNeedData)
            r.OnNeedData(r, skip);
        if (!skip) {
            GravarLinha(r.Linha(separador_));
            if (r.OnAfterWriteRecord)
                r.OnAfterWriteRecord(r);
            for (const auto& f : r.Filhos())
                ExecutarRecord(*f);
        }
        bool mais = false;
        if (r.OnNextRecord)
            r.OnNextRecord(r, mais);
        if (!mais)
            break;
    }
}

void TGeneratorFile::Executar() {
    for (const auto& r : records_)
        ExecutarRecord(*r);
}

bool TGeneratorFile::CopyFrom(TGeneratorFile& outro) {
    if (outro.temp_.is_open())
        outro.temp_.flush();
    std::ifstream in(outro.Caminho(), std::ios::binary);
    if (!in)
        return false;
    bool copiou = false;
    std::string linha;
    while (std::getline(in, linha)) {
        GravarLinha(linha);
        copiou = true;
    }
    return copiou;
}

void TGeneratorFile::ClearFile() {
    if (temp_.is_open()) {
        temp_.close();
        temp_.open(Caminho(), std::ios::binary | std::ios::trunc | std::ios::out);
    }
    linhas_ = 0;
}

TRecord& TGeneratorFile::AddRecord(std::unique_ptr<TRecord> r) {
    records_.push_back(std::move(r));
    return *records_.back();
}

} // namespace ks
