#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ks {

class TnCancelamento;

// How a TextFileWriter encodes its lines.
enum class TextFileFormat {
    Cp1252CrLf, // Windows-1252 (a character outside it becomes "?"), every line ended by CR LF: files for authorities
    Utf8Lf,     // UTF-8 as given, every line ended by LF; only where a caller asks for it
};

// The one buffered writer of the text files the system hands to authorities.
//
// Lines go to a temporary file "<final name>.tmp-<host>-<pid>-XXXXXX" in the destination folder (created when
// missing); Commit() flushes it and renames it onto the final name, replacing any file there. A writer destroyed
// without Commit() (an exception, a cancelled run) removes its temporary file, so a failed run never leaves a
// truncated file under the final name. The temporary files in the folder left by a process of this machine that is
// gone (killed with no chance to clean up) are removed when a writer is created there; other machines' are left
// alone (the folder may be shared). Every line, the last included, gets its line end.
//
// With a cancel request, each flush of the buffer and Commit() raise ECancelado once it was asked for (the file is
// then removed as for any failure).
//
// I/O failures raise ks::Exception naming the path. Owned by the code that writes the file; not thread-safe, not
// copyable.
class TextFileWriter {
public:
    static constexpr size_t BufferSize = 64 * 1024;

    // Creates the destination folder and the temporary file; raises ks::Exception when either cannot be created.
    // `cancelamento` (may be null) must outlive the writer.
    explicit TextFileWriter(std::filesystem::path finalPath, TextFileFormat format = TextFileFormat::Cp1252CrLf,
                            const TnCancelamento* cancelamento = nullptr);
    // Removes the temporary file unless Commit() succeeded. Never throws.
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Appends one line (UTF-8 text without its line end) in the writer's format. Raises ks::Exception after
    // Commit() or on a write failure.
    void WriteLine(std::string_view utf8);

    // Writes what is buffered, closes the file and renames it onto the final name. Raises ks::Exception on failure
    // (the temporary file is then removed by the destructor) or when called twice.
    void Commit();

    // Lines written so far.
    int64_t LineCount() const { return lines_; }
    // Bytes written so far in the file's encoding, line ends included (buffered bytes count).
    uint64_t ByteCount() const { return bytes_; }
    const std::filesystem::path& FinalPath() const { return final_; }
    // The temporary file being written; meaningless after Commit().
    const std::filesystem::path& TempPath() const { return temp_; }
    bool Committed() const { return committed_; }

private:
    void Flush();
    [[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) const;

    std::filesystem::path final_, temp_;
    TextFileFormat format_;
    const TnCancelamento* cancelamento_;
    int fd_ = -1;
    bool committed_ = false;
    std::string buf_;
    int64_t lines_ = 0;
    uint64_t bytes_ = 0;
};

} // namespace ks
