#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/dataset/TnClientDataSet.h"

namespace ks::test {

// A fresh folder under the system temp folder, removed with everything in it at scope exit.
class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kds-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The visible rows from the first to the last, each as the text of the named fields joined by "|".
inline std::vector<std::string> VisibleRows(TnClientDataSet& ds, const std::vector<std::string>& fields) {
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::string line;
        for (size_t i = 0; i < fields.size(); ++i)
            line += (i ? "|" : "") + ds.FieldByName(fields[i]).AsString();
        out.push_back(line);
    }
    return out;
}

} // namespace ks::test
