#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "shell/dataset/TnClientDataSet.h"

namespace kdox {

// Gives every field of the row being edited in `destino` the value of the field of the same name (without case) of
// the current row of `origem`; fields `origem` lacks are left as they are.
void CopiarCamposPorNome(ks::TnClientDataSet& origem, ks::TnClientDataSet& destino);

// The store of the C170 items that block C takes out of the file (own NF-e items without C176), kept outside memory
// so that the C180-C186 step can put back those it needs. Removed rows gather in a dataset with the C170 layout plus
// NOMEARQUIVO (the block's C170 part file the item's document lies in); every 8000 rows, and at each Fechar, they go
// to a numbered file (0.cds, 1.cds ...) of the folder "c170_excluidos" under the run's temporary folder. Fechar
// stamps the name of the C170 part just saved on every row saved since the previous Fechar.
//
// Owned by the block C run that creates it over its CdsC170 (which must outlive it and is never changed here); the
// folder lives from the constructor (a folder left by an earlier run is emptied) to the destructor. One run, one
// thread; not thread-safe.
class TnGerenciadorC170Excluidos {
public:
    // Rows kept in memory before they are saved to a file.
    static constexpr int kLimiteMemoria = 8000;

    // Builds the two datasets with the layout of `cdsC170` plus NOMEARQUIVO and a fresh, empty folder
    // "c170_excluidos" under `pastaTemporaria`. Raises the filesystem's error when the folder cannot be made.
    TnGerenciadorC170Excluidos(ks::TnClientDataSet& cdsC170, const std::filesystem::path& pastaTemporaria);
    // Removes the folder with its files; never throws.
    ~TnGerenciadorC170Excluidos();
    TnGerenciadorC170Excluidos(const TnGerenciadorC170Excluidos&) = delete;
    TnGerenciadorC170Excluidos& operator=(const TnGerenciadorC170Excluidos&) = delete;

    // Keeps a copy of the current row of the C170 dataset (fields matched by name); at kLimiteMemoria pending rows
    // they are saved to the next numbered file.
    void AdicionarRegistroC170();
    // Saves the pending rows (an empty file when there are none) and gives `_ANomeArq` to the rows without a name in
    // every file saved since the last call.
    void Fechar(const std::string& _ANomeArq);
    // Starts an iteration over every saved file, in saving order, and loads the first into Iteracao(); false (and no
    // iteration) when no file was saved.
    bool LigarModoIteracao();
    // Loads the next saved file into Iteracao(); false after the last, which ends the iteration (a new
    // LigarModoIteracao starts again at the first file).
    bool Next();
    // The rows of the file loaded by the iteration.
    ks::TnClientDataSet& Iteracao() { return FCdsC170Iteracao; }
    // The files saved so far, in order.
    const std::vector<std::filesystem::path>& Arquivos() const { return arquivos_; }
    // Rows kept and not yet saved.
    int Pendentes() const { return FCdsC170Excluidos.RecordCount(); }
    const std::filesystem::path& GetPastaTemporaria() const { return pasta_; }

private:
    void SalvarArquivo();

    ks::TnClientDataSet FCdsC170Iteracao{"FCdsC170Iteracao"};
    ks::TnClientDataSet& FCdsC170;
    ks::TnClientDataSet FCdsC170Excluidos{"FCdsC170Excluidos"};
    std::vector<std::filesystem::path> FLstArquivosSetarNome;
    std::vector<std::filesystem::path> arquivos_;
    int FIx = -1;
    std::filesystem::path pasta_;
};

} // namespace kdox
