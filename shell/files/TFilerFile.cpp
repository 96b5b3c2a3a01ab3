#include "shell/files/TFilerFile.h"

#include <fstream>
#include <unicode/utf8.h>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/msg/TnFraProgresso.h"

namespace ks {

namespace {

bool EhAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool EhUtf8Valido(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0)
            return false;
    }
    return true;
}

// Byte offset of character `c` of a UTF-8 text (the text's size when it has fewer characters).
size_t ByteDoCaractere(std::string_view s, size_t c) {
    size_t i = 0;
    for (; i < s.size() && c > 0; --c) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

// The `largura` characters of a fixed-width line from character `inicio`, fewer when the line ends first.
std::string_view Fatia(std::string_view linha, bool ascii, size_t inicio, size_t largura) {
    if (ascii) {
        if (inicio >= linha.size())
            return {};
        return linha.substr(inicio, largura);
    }
    const size_t a = ByteDoCaractere(linha, inicio);
    const size_t b = a + ByteDoCaractere(linha.substr(a), largura);
    return linha.substr(a, b - a);
}

// The text of a fixed-width field without its filler: trailing filler when left-aligned, leading when right-aligned.
// Numbers and dates only lose blanks (their zero filler is part of the value).
std::string SemPreenchimento(std::string_view v, const TColuna& c) {
    char p = c.GetPreenchimento();
    if (c.GetTipo() != TTipoCampoArq::Texto && p == '0')
        p = ' ';
    if (c.GetAlinhamento() == TAlinhamento::Esquerda) {
        while (!v.empty() && v.back() == p)
            v.remove_suffix(1);
    } else {
        while (!v.empty() && v.front() == p)
            v.remove_prefix(1);
    }
    return std::string(v);
}

} // namespace

void TFilerFile::SetCaminho(const std::filesystem::path& p) {
    diretorio_ = p.parent_path();
    nome_ = p.filename().string();
}

std::string TImporterFile::Local() const {
    return "Arquivo \"" + GetCaminho().string() + "\", linha " + std::to_string(linhaAtual_) + ": ";
}

void TImporterFile::PrepararIds(TRecords& col) {
    for (int i = 0; i < col.Count(); ++i) {
        TRecord& r = col.GetItem(i);
        TIdLayout id;
        const auto& nomes = r.GetFieldNamesRecord();
        id.valores = r.GetValuesRecord().empty() ? std::vector<std::string>{r.GetName()} : r.GetValuesRecord();
        if (nomes.empty() || id.valores.size() != nomes.size())
            throw Exception("Registro " + r.GetName() + ": campos identificadores não definidos");
        for (const auto& nome : nomes) {
            const int k = r.GetFields().IndexOf(nome);
            if (k < 0)
                throw Exception("Registro " + r.GetName() + ": campo identificador " + nome + " inexistente");
            size_t inicio = 0;
            for (int j = 0; j < k; ++j)
                inicio += static_cast<size_t>(std::max(0, r.GetFields().GetItem(j).GetWidth()));
            id.indices.push_back(k);
            id.inicio.push_back(inicio);
            id.largura.push_back(static_cast<size_t>(std::max(0, r.GetFields().GetItem(k).GetWidth())));
        }
        ids_[&r] = std::move(id);
        PrepararIds(r.GetRecords());
    }
}

bool TImporterFile::Casa(const TRecord& r, const std::string& linha) const {
    const TIdLayout& id = ids_.at(&r);
    const bool ascii = tipoLayout_ == TTipoLayout::tpFixed && EhAscii(linha);
    for (size_t k = 0; k < id.indices.size(); ++k) {
        std::string_view v;
        if (tipoLayout_ == TTipoLayout::tpVariable) {
            const auto i = static_cast<size_t>(id.indices[k]);
            if (i >= partes_.size())
                return false;
            v = partes_[i];
        } else {
            v = Fatia(linha, ascii, id.inicio[k], id.largura[k]);
            const TColuna& c = r.GetFields().GetItem(id.indices[k]);
            if (SemPreenchimento(v, c) != id.valores[k])
                return false;
            continue;
        }
        if (v != id.valores[k])
            return false;
    }
    return true;
}

TRecord* TImporterFile::Procurar(const std::string& linha) {
    if (tipoLayout_ == TTipoLayout::tpVariable) {
        partes_.clear();
        std::string_view resto(linha);
        for (;;) {
            const size_t p = resto.find(delimitador_);
            partes_.push_back(resto.substr(0, p));
            if (p == std::string_view::npos)
                break;
            resto.remove_prefix(p + 1);
        }
    }
    // The children of the layout matched last, then those of each of its ancestors, then the top level.
    for (TRecord* nivel = ultimo_;; nivel = nivel->GetParent()) {
        const TRecords& col = nivel ? nivel->GetRecords() : records_;
        for (int i = 0; i < col.Count(); ++i)
            if (Casa(col.GetItem(i), linha))
                return &col.GetItem(i);
        if (!nivel)
            return nullptr;
    }
}

const TRecord* TImporterFile::ProcurarEmTodos(const TRecords& col, const std::string& linha) const {
    for (int i = 0; i < col.Count(); ++i) {
        const TRecord& r = col.GetItem(i);
        if (Casa(r, linha))
            return &r;
        if (const TRecord* f = ProcurarEmTodos(r.GetRecords(), linha))
            return f;
    }
    return nullptr;
}

void TImporterFile::Preencher(TRecord& r, const std::string& linha) {
    TColunas& campos = r.GetFields();
    const bool ascii = tipoLayout_ == TTipoLayout::tpFixed && EhAscii(linha);
    size_t inicio = 0;
    for (int i = 0; i < campos.Count(); ++i) {
        TColuna& c = campos.GetItem(i);
        try {
            if (tipoLayout_ == TTipoLayout::tpVariable) {
                const auto k = static_cast<size_t>(i);
                if (k < partes_.size())
                    c.SetFromText(partes_[k]);
                else
                    c.Clear();
            } else {
                const auto largura = static_cast<size_t>(std::max(0, c.GetWidth()));
                c.SetFromText(SemPreenchimento(Fatia(linha, ascii, inicio, largura), c));
                inicio += largura;
            }
        } catch (const EConvertError& e) {
            // The rest of the line is left empty so that no field keeps a value of an earlier line.
            for (int j = i + 1; j < campos.Count(); ++j)
                campos.GetItem(j).Clear();
            throw EConvertError(Local() + e.what());
        }
    }
}

void TImporterFile::Decodificar(std::string& bruto) {
    // Swapping keeps both buffers alive for the next lines.
    if (EhAscii(bruto))
        return linha_.swap(bruto);
    if (codificacaoLida_ == TCodificacaoArq::Automatica)
        codificacaoLida_ = EhUtf8Valido(bruto) ? TCodificacaoArq::Utf8 : TCodificacaoArq::Windows1252;
    if (codificacaoLida_ == TCodificacaoArq::Utf8 && EhUtf8Valido(bruto))
        return linha_.swap(bruto);
    linha_ = Cp1252ToUtf8(bruto);
}

void TImporterFile::Execute() {
    linhaAtual_ = 0;
    ultimo_ = nullptr;
    codificacaoLida_ = codificacao_;
    ids_.clear();
    PrepararIds(records_);

    const auto caminho = GetCaminho();
    std::ifstream in(caminho, std::ios::binary);
    if (!in)
        throw Exception("Não foi possível abrir o arquivo \"" + caminho.string() + "\"");

    std::string bruto;
    while (!cancelar_ && std::getline(in, bruto)) {
        ++linhaAtual_;
        if (!bruto.empty() && bruto.back() == '\r')
            bruto.pop_back();
        if (linhaAtual_ == 1 && bruto.starts_with("\xEF\xBB\xBF")) {
            bruto.erase(0, 3);
            if (codificacaoLida_ == TCodificacaoArq::Automatica)
                codificacaoLida_ = TCodificacaoArq::Utf8;
        }
        Decodificar(bruto);
        const std::string& linha = linha_;
        if (progresso_)
            progresso_->IncProgressoParcial("Lendo arquivo...");

        TRecord* r = Procurar(linha);
        if (!r) {
            // A register of the layouts out of its place would otherwise be dropped without a word.
            const TRecord* fora =
                estrita_ && tipoLayout_ == TTipoLayout::tpVariable ? ProcurarEmTodos(records_, linha) : nullptr;
            if (!fora || !fora->GetParent())
                continue;
            try {
                throw EConvertError(Local() + "registro " + fora->GetName() + " sem o registro " +
                                    fora->GetParent()->GetName() + " que o antecede");
            } catch (const std::exception& e) {
                if (!onErro_)
                    throw;
                onErro_(*this, e);
            }
            continue;
        }
        ultimo_ = r;
        bool continuar = true;
        try {
            if (estrita_ && tipoLayout_ == TTipoLayout::tpVariable && !partes_.empty() && !Trim(partes_.back()).empty())
                throw EConvertError(Local() + "linha incompleta, sem o \"" + std::string(1, delimitador_) + "\" final");
            Preencher(*r, linha);
            r->ExecutarAposLeitura();
            if (r->OnImportAfterData)
                r->OnImportAfterData(*this, *r, continuar);
        } catch (const std::exception& e) {
            if (!onErro_)
                throw;
            onErro_(*this, e);
        }
        if (!continuar)
            break;
    }
    if (in.bad())
        throw Exception(Local() + "erro de leitura");
}

} // namespace ks
