#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/fiscal/TReferenciaImport.h"
#include "shell/fiscal/TRegistroImport.h"

namespace ks {
class TnSQLConnection;
class TnControleMensagem;
} // namespace ks

namespace kdox {

// Resolves, after a file's entries are written, the registers that point at another document (a document a goods
// document refers to, a utility document's replaced bill): each queued record whose holding entry was written looks its
// document up in the books and becomes its link row. Records whose entry was never written (dropped, failed) are
// skipped. Warnings go under the file's node. One per file; the connection and the message collector must outlive it.
// Not thread-safe.
class TImpSpedFisProcReferenc {
public:
    TImpSpedFisProcReferenc(ks::TnSQLConnection& conn, ks::TnControleMensagem* msg, std::string caminhoArquivo);

    // Queue a record (shared with the entry that holds it).
    void IncluirC113(std::shared_ptr<ks::TnRegistroC113> r) { c113_.push_back(std::move(r)); }
    void IncluirC176(std::shared_ptr<ks::TnRegistroC176> r) { c176_.push_back(std::move(r)); }
    void IncluirC500(std::shared_ptr<ks::TnRegistroC500> r) { c500_.push_back(std::move(r)); }
    const std::vector<std::shared_ptr<ks::TnRegistroC500>>& RegistrosC500() const { return c500_; }

    // The link rows of every queued record, C113, then C176, then C500, each in queue order (the caller writes them).
    // Raises EDatabaseError when a look-up fails.
    ks::TListaImport ProcessarRegistros();

private:
    void Aviso(const std::string& texto) const;
    void ProcessarC113(ks::TListaImport& linhas);
    void ProcessarC176(ks::TListaImport& linhas);

    ks::TnSQLConnection& conn_;
    ks::TnControleMensagem* msg_;
    std::string caminho_;
    std::vector<std::shared_ptr<ks::TnRegistroC113>> c113_;
    std::vector<std::shared_ptr<ks::TnRegistroC176>> c176_;
    std::vector<std::shared_ptr<ks::TnRegistroC500>> c500_;
};

} // namespace kdox
