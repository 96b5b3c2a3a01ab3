#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "shell/core/Currency.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TLctoFis.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// Splits an entry whose CFOP rows carry more than one CFOP that takes part in the IPI computation (CFOP.APURAIPI =
// '1') into one entry per such CFOP: the rows of the first IPI CFOP stay in the entry; every other IPI CFOP moves,
// with its items and PIS/COFINS rows, into a clone of the entry (one clone per CFOP), and the amounts of both are
// corrected. Clones are inserted in the list right after their source entry.
//
// The connection (for the CFOP flags) and the factory must outlive the splitter. Not thread-safe.
class TkDoxSeparadorLancamentoIPI {
public:
    TkDoxSeparadorLancamentoIPI(ks::TnSQLConnection& conn, ks::TImpFabrica& fabrica);

    // A batch: CriarFObjectOrigem; SepararLancamentos(entry) for each entry; FinalizarLancamentos(list);
    // DestruirFObjectOrigem.
    void CriarFObjectOrigem();
    void DestruirFObjectOrigem();
    // Splits one entry; its clones wait until FinalizarLancamentos. A failure raises Exception "Erro ao separar
    // Lançamentos de IPI: " + its message.
    void SepararLancamentos(ks::TLctoFis& lcto);
    // Inserts each waiting clone right after its source entry in `lista` (so several clones of one entry stand in
    // the reverse of the order they were made), then forgets them. A clone whose source is not in the list goes to
    // its end.
    void FinalizarLancamentos(ks::TListaImport& lista);
    // The whole list at once: every entry split and its clones inserted. Same failure as above.
    void SepararLancamentos(ks::TListaImport& lista);

private:
    using TClones = std::vector<std::pair<std::unique_ptr<ks::TLctoFis>, ks::TLctoFis*>>; // clone, source

    void SepararLancamento(ks::TLctoFis& lcto, TClones& clones);
    void Separar(ks::TLctoFis& lcto, ks::TLctofisCFOP& cfop, TClones& clones);
    void SepararProdutos(ks::TLctoFis& lcto, ks::TLctoFis& clone, const ks::TLctofisCFOP& cfop);
    void SepararPisCofins(ks::TLctoFis& lcto, ks::TLctoFis& clone, int64_t cfop);
    bool ApuraIPI(const ks::TLctoFis& lcto, int64_t cfop);

    ks::TnSQLConnection& conn_;
    ks::TImpFabrica& fabrica_;
    std::map<std::tuple<int64_t, int64_t, int64_t>, bool> apuraIPI_; // (company, establishment, CFOP)
    std::map<int64_t, ks::TLctoFis*> dicCfop_;                       // the clones of the entry being split
    TClones separados_;
    bool comOrigem_ = false;
    ks::Currency vlrDescOriginal_, vlrSeguroOriginal_, vlrFreteOriginal_, vlrOutrDespOriginal_, vlrAbatNTribOriginal_;
};

} // namespace kdox
