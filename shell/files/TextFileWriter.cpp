#include "shell/files/TextFileWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/files/PrepararArquivo.h"
#include "shell/msg/TnCancelamento.h"

namespace ks {

namespace {
// What follows the final name in a temporary file's name, before the machine's name and the owner's pid.
constexpr const char* kMarcaTemporario = ".tmp-";
} // namespace

TextFileWriter::TextFileWriter(std::filesystem::path finalPath, TextFileFormat format,
                               const TnCancelamento* cancelamento)
    : final_(std::move(finalPath)), format_(format), cancelamento_(cancelamento) {
    std::error_code ec;
    const auto folder = final_.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            Fail("Não foi possível criar a pasta", folder, ec.value());
    }
    RemoverTemporariosOrfaos(folder.empty() ? std::filesystem::path(".") : folder, kMarcaTemporario,
                             TTemporario::Arquivo);
    std::string name = ModeloTemporario(final_.string() + kMarcaTemporario);
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0)
        Fail("Não foi possível criar o arquivo", name, errno);
    temp_ = name;
    // mkstemp creates the file readable by its owner only; the final file is an ordinary document.
    if (::fchmod(fd_, 0644) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
        Fail("Não foi possível ajustar as permissões do arquivo", temp_, err);
    }
    buf_.reserve(BufferSize);
}

TextFileWriter::~TextFileWriter() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

void TextFileWriter::WriteLine(std::string_view utf8) {
    if (committed_ || fd_ < 0)
        throw Exception("O arquivo " + final_.string() + " já foi concluído");
    // A line's encoded form is never longer than its UTF-8 form, so this check keeps the buffer within its
    // reserved capacity and the append below allocation-free (a line longer than the buffer just grows it).
    if (buf_.size() + utf8.size() + 2 > BufferSize && !buf_.empty())
        Flush();
    const size_t before = buf_.size();
    if (format_ == TextFileFormat::Cp1252CrLf) {
        AppendCp1252(buf_, utf8);
        buf_.append("\r\n", 2);
    } else {
        buf_.append(utf8);
        buf_ += '\n';
    }
    bytes_ += buf_.size() - before;
    ++lines_;
}

void TextFileWriter::Flush() {
    if (cancelamento_)
        cancelamento_->Verificar();
    const char* p = buf_.data();
    size_t left = buf_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Erro ao gravar o arquivo", temp_, errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    buf_.clear();
}

void TextFileWriter::Commit() {
    if (committed_ || fd_ < 0)
        throw Exception("O arquivo " + final_.string() + " já foi concluído");
    Flush();
    if (::fsync(fd_) != 0)
        Fail("Erro ao gravar o arquivo", temp_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail("Erro ao fechar o arquivo", temp_, errno);
    if (::rename(temp_.c_str(), final_.c_str()) != 0)
        Fail("Não foi possível gravar o arquivo", final_, errno);
    committed_ = true;
}

void TextFileWriter::Fail(const std::string& what, const std::filesystem::path& path, int err) const {
    throw Exception(what + " " + path.string() + ": " + std::strerror(err));
}

} // namespace ks
