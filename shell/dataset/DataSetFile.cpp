#include "shell/dataset/DataSetFile.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "shell/core/Errors.h"

namespace ks::detail {

namespace {

constexpr char kMagic[4] = {'K', 'S', 'D', 'S'};
constexpr uint32_t kVersion = 1;
constexpr size_t kBufferSize = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string PathText(const std::filesystem::path& p) {
    return p.string();
}

class Writer {
public:
    explicit Writer(const std::filesystem::path& path) : path_(path), f_(std::fopen(path.c_str(), "wb")) {
        if (!f_)
            throw Exception("Não foi possível criar o arquivo " + PathText(path) + ": " + std::strerror(errno));
        buf_.reserve(kBufferSize + 4096);
    }

    void U8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    void Bytes(const char* p, size_t n) {
        buf_.append(p, n);
        MaybeFlush();
    }
    void Str(std::string_view s) {
        U32(static_cast<uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void MaybeFlush() {
        if (buf_.size() >= kBufferSize)
            Flush();
    }
    void Flush() {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_.get()) != buf_.size())
            Fail();
        buf_.clear();
    }
    void Close() {
        Flush();
        if (std::fclose(f_.release()) != 0)
            Fail();
    }

private:
    [[noreturn]] void Fail() {
        throw Exception("Erro ao gravar o arquivo " + PathText(path_) + ": " + std::strerror(errno));
    }
    std::filesystem::path path_;
    FilePtr f_;
    std::string buf_;
};

class Reader {
public:
    explicit Reader(const std::filesystem::path& path) : path_(path), f_(std::fopen(path.c_str(), "rb")) {
        if (!f_)
            throw Exception("Não foi possível abrir o arquivo " + PathText(path) + ": " + std::strerror(errno));
        buf_.resize(kBufferSize);
    }

    uint8_t U8() {
        if (pos_ == len_)
            Refill(1);
        return static_cast<uint8_t>(buf_[pos_++]);
    }
    uint32_t U32() {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(static_cast<uint8_t>(buf_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return v;
    }
    uint64_t U64() {
        Need(8);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= uint64_t(static_cast<uint8_t>(buf_[pos_ + i])) << (8 * i);
        pos_ += 8;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    double F64() { return std::bit_cast<double>(U64()); }
    std::string Str() {
        const uint32_t n = U32();
        std::string s;
        s.resize(n);
        size_t done = 0;
        while (done < n) {
            if (pos_ == len_)
                Refill(1);
            const size_t take = std::min<size_t>(n - done, len_ - pos_);
            std::memcpy(s.data() + done, buf_.data() + pos_, take);
            pos_ += take;
            done += take;
        }
        return s;
    }
    [[noreturn]] void Bad(const std::string& why) {
        throw Exception("Arquivo de dados inválido " + PathText(path_) + ": " + why);
    }

private:
    void Need(size_t n) {
        if (len_ - pos_ < n)
            Refill(n);
    }
    // Keeps the unread bytes and reads more until at least `n` are available.
    void Refill(size_t n) {
        std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
        while (len_ < n) {
            const size_t got = std::fread(buf_.data() + len_, 1, buf_.size() - len_, f_.get());
            if (got == 0)
                Bad("arquivo truncado");
            len_ += got;
        }
    }

    std::filesystem::path path_;
    FilePtr f_;
    std::string buf_;
    size_t pos_ = 0, len_ = 0;
};

} // namespace

void WriteDataSetFile(const std::filesystem::path& path, const std::vector<TFieldDef>& defs, const ColumnStore& store,
                      const OrderedRows& order) {
    Writer w(path);
    w.Bytes(kMagic, 4);
    w.U32(kVersion);
    w.U32(static_cast<uint32_t>(defs.size()));
    for (const auto& d : defs) {
        w.Str(d.Name);
        w.U8(static_cast<uint8_t>(d.DataType));
        w.I32(d.Size);
        w.I32(d.Precision);
        w.I32(d.Scale);
        w.I32(d.Tag);
        w.U8(d.Visible ? 1 : 0);
    }
    w.U64(order.Size());
    const size_t nf = defs.size();
    std::vector<uint8_t> bitmap((nf + 7) / 8);
    order.ForEach(0, order.Size(), [&](uint32_t row) {
        std::fill(bitmap.begin(), bitmap.end(), 0);
        for (size_t i = 0; i < nf; ++i)
            if (store.Col(i).IsNull(row))
                bitmap[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        for (uint8_t b : bitmap)
            w.U8(b);
        for (size_t i = 0; i < nf; ++i) {
            const Column& c = store.Col(i);
            if (c.IsNull(row))
                continue;
            switch (c.Kind()) {
            case CellKind::Int:
            case CellKind::Cur:
                w.I64(c.IntAt(row));
                break;
            case CellKind::Bool:
                w.U8(c.IntAt(row) ? 1 : 0);
                break;
            case CellKind::Float:
            case CellKind::Date:
                w.F64(c.FloatAt(row));
                break;
            case CellKind::Dec: {
                const auto m = static_cast<unsigned __int128>(c.DecAt(row));
                w.U64(static_cast<uint64_t>(m));
                w.U64(static_cast<uint64_t>(m >> 64));
                break;
            }
            case CellKind::Str:
                w.Str(c.StrAt(row));
                break;
            }
        }
        w.MaybeFlush();
    });
    w.Close();
}

DataSetFileContent ReadDataSetFile(const std::filesystem::path& path) {
    Reader r(path);
    char magic[4];
    for (char& c : magic)
        c = static_cast<char>(r.U8());
    if (std::memcmp(magic, kMagic, 4) != 0)
        r.Bad("não é um arquivo de conjunto de dados");
    if (const uint32_t v = r.U32(); v != kVersion)
        r.Bad("versão " + std::to_string(v) + " não suportada");
    DataSetFileContent out;
    const uint32_t nf = r.U32();
    for (uint32_t i = 0; i < nf; ++i) {
        TFieldDef d;
        d.Name = r.Str();
        const uint8_t t = r.U8();
        if (t > static_cast<uint8_t>(TFieldType::ftBlob))
            r.Bad("tipo de campo desconhecido");
        d.DataType = static_cast<TFieldType>(t);
        d.Size = r.I32();
        d.Precision = r.I32();
        d.Scale = r.I32();
        d.Tag = r.I32();
        d.Visible = r.U8() != 0;
        out.defs.push_back(std::move(d));
    }
    out.store = ColumnStore(out.defs);
    const uint64_t rows = r.U64();
    if (rows > UINT32_MAX)
        r.Bad("número de linhas inválido");
    out.store.Reserve(static_cast<size_t>(rows));
    std::vector<uint8_t> bitmap((nf + 7) / 8);
    for (uint64_t n = 0; n < rows; ++n) {
        for (auto& b : bitmap)
            b = r.U8();
        for (uint32_t i = 0; i < nf; ++i) {
            Column& c = out.store.Col(i);
            if (bitmap[i / 8] & (1u << (i % 8))) {
                c.PushBackNull();
                continue;
            }
            switch (c.Kind()) {
            case CellKind::Int:
            case CellKind::Cur:
                c.PushInt(r.I64());
                break;
            case CellKind::Bool:
                c.PushInt(r.U8() ? 1 : 0);
                break;
            case CellKind::Float:
            case CellKind::Date:
                c.PushFloat(r.F64());
                break;
            case CellKind::Dec: {
                const uint64_t lo = r.U64();
                const uint64_t hi = r.U64();
                c.PushDec(static_cast<Decimal::int128>((static_cast<unsigned __int128>(hi) << 64) | lo));
                break;
            }
            case CellKind::Str:
                c.PushStr(r.Str());
                break;
            }
        }
        out.store.CommitPushedRow();
    }
    return out;
}

} // namespace ks::detail
