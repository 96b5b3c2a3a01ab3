#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/msg/TnMsgTreeLista.h"
#include "shell/registros/TGeneratorFile.h"

namespace ks {

// The counter of one register name of Bloco 9.
struct TnRegistro9900 {
    std::string RegBlc;
    int64_t QtdRegBlc = 0;
};

// Counts every record written into a block-structured file, by name, and writes Bloco 9 (9001, one 9900 per name,
// 9990, 9999) into "9_TMP" in the destination folder. One per generator run (owned by the generator), fed by every
// writer of the run through IncRegistros9. Not thread-safe.
class TnControleBloco9 {
public:
    TnControleBloco9();
    TnControleBloco9(const TnControleBloco9&) = delete;
    TnControleBloco9& operator=(const TnControleBloco9&) = delete;

    void SetPastaDestino(std::filesystem::path p) { pastaDestino_ = std::move(p); }
    const std::filesystem::path& PastaDestino() const { return pastaDestino_; }
    void SetMsgTreeLista(TnMsgTreeListaPtr t) { msgTree_ = std::move(t); }
    void SetItemTreeNode(TnMsgTreeNode* n) { itemTreeNode_ = n; }
    TnMsgTreeNode* ItemTreeNode() const { return itemTreeNode_; }
    TGeneratorFile& GeneratorFile() { return arquivo_; }

    // Opens "9_TMP" in the destination folder and empties the position of the next 9900 line.
    void Inicializar();
    // Counts one written record of that name (names compare without case; the first spelling is kept).
    void IncRegistros9(std::string_view registro);
    // The count of a name; 0 when never reported.
    int64_t Quantidade(std::string_view registro) const;
    // Completes and sorts the list and writes Bloco 9; `qtdRegSPED` is the number of lines already in the output.
    void Executar(int64_t qtdRegSPED);
    // Closes "9_TMP" and, unless `manterTemporarios`, deletes it.
    void Finalizar(bool manterTemporarios);

    // The order of the 9900 lines: Bloco 0, the lettered blocks, then names beginning with "1", "8", "9".
    static bool AntesNa9900(std::string_view a, std::string_view b);

private:
    std::filesystem::path pastaDestino_;
    TnMsgTreeListaPtr msgTree_;
    TnMsgTreeNode* itemTreeNode_ = nullptr;
    TGeneratorFile arquivo_;
    std::vector<TnRegistro9900> lista_;
    size_t index_ = 0;
    int64_t qtdRegSPED_ = 0;
};

} // namespace ks
