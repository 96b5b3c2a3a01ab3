#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/dataset/TnClientDataSet.h"

namespace ks {

class Session;

// A family of register datasets that are saved to part files together, so that a parent register and its children
// always share a numbered set: the i-th part of every member belongs together. Each member gets a temporary folder
// of the run; a set is saved when the members together pass a row limit (asked before each new parent) and whenever
// the caller closes a stretch of reading. After a save the members are empty and their rows are in the parts they
// list (TnClientDataSet::Parts()).
//
// Owned by the block module that fills the members; the members themselves stay owned by the module. Apagar (also
// run by the destructor) deletes every part file and folder. Not thread-safe.
class TFamiliaPartes {
public:
    // `membros` in saving order; `limite` the number of rows the members may hold together before AtingiuLimite.
    TFamiliaPartes(std::vector<std::shared_ptr<TnClientDataSet>> membros, int limite);
    ~TFamiliaPartes();
    TFamiliaPartes(const TFamiliaPartes&) = delete;
    TFamiliaPartes& operator=(const TFamiliaPartes&) = delete;

    // Gives every member without one a new temporary folder of the session, named after the member.
    void DefinirPastas(Session& sessao);
    // True when the members' rows together are more than the limit (closed members count 0).
    bool AtingiuLimite() const;
    // Saves one set: the set number rises by one and each member is saved as "<n>_<sufixo>_<member name>.cds" in its
    // folder and emptied. Members without rows still get their (empty) part, so the sets stay aligned.
    void Descarregar(const std::string& sufixo);
    // Rows of member `nome` (its component name, any case) in its saved parts, as their list counts them (a part
    // rewritten with more rows counts them); 0 for a name that is not a member.
    int Qtd(const std::string& nome) const;
    // The file of member `nome`'s last saved part; empty when it has none or is not a member.
    std::filesystem::path UltimaParte(const std::string& nome) const;
    // Sets saved so far.
    int QtdConjuntos() const { return conjuntos_; }
    // Deletes every part file and folder and leaves the members without a folder or part.
    void Apagar() noexcept;

private:
    std::vector<std::shared_ptr<TnClientDataSet>> membros_;
    std::vector<std::filesystem::path> pastas_;
    int limite_;
    int conjuntos_ = 0;
};

} // namespace ks
