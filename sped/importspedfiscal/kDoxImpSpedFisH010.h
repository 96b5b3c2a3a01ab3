#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TLCTOINV;
class TRecords;
} // namespace ks

namespace kdox {

class TImpSpedFisH020;
class TImpSpedFisH030;

// The inventoried product of one inventory (company, establishment, date, reason, product) as the file's lines build
// it: the totals so far and, while no batch has written it, its row in the factory's list.
struct TInfoLctoInv {
    ks::TLCTOINV* FLctoInv = nullptr; // nullptr once a batch wrote the row: later totals go as updates
    int64_t CodigoEmpresa = 0, CodigoEstab = 0, MotivoInventario = 0, CodigoProduto = 0;
    ks::TDateTime DataInvent;
    ks::Decimal Quantidade;
    double Total = 0; // sum of quantity x unit value
    ks::Currency ValorIR;
    int64_t Linhas = 0; // item lines so far (the SEQ of the last one)

    // Gives a row of the inventory (item or ICMS row) this product's key.
    template <class R> void CopiarChave(R& r) const {
        r.CodigoEmpresa = CodigoEmpresa;
        r.CodigoEstab = CodigoEstab;
        r.DataInvent = DataInvent;
        r.MotivoInventario = MotivoInventario;
        r.CodigoProduto = CodigoProduto;
    }
};

// The key and SEQ of the item line that the last H010 line made, for its H020 line.
struct TLinhaInventario {
    TInfoLctoInv* info;
    int64_t seq;
};

// Register H010 (an item of the current inventory), with H020 and H030 under it: every line of a product and
// inventory makes one item row (LCTOINVPROPRIEDADE) and adds to the product's one inventory row (LCTOINV): the summed
// quantity and value for income tax, and the quantity-weighted unit price. A row a batch already wrote gets its new
// totals as an update queued with the batch. Lines are only turned into rows when the establishment's import
// configuration details products. Owns the H020 and H030 importers. Not thread-safe.
class TImpSpedFisH010 : public TImpSpedFis {
public:
    TImpSpedFisH010(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros);
    ~TImpSpedFisH010() override;

    // Switches the lines of H010, H020 and H030 on or off.
    void SetProcessarRegistro(bool v);
    bool GetProcessarRegistro() const { return FProcessarRegistro; }
    void SetDataInventario(ks::TDateTime d) { FDataInventario = d; }
    void SetMotivoInventario(int64_t m) { FMotivoInventario = m; }
    // The item line of the last H010 line; nullopt when that line made none (or there was none).
    const std::optional<TLinhaInventario>& LinhaAtual() const { return linhaAtual_; }
    // Queues an update of the written LCTOINV row of `info` with the column values given (fixed names).
    void AtualizarGravado(const TInfoLctoInv& info, std::vector<std::pair<std::string, ks::Variant>> valores);

private:
    void ProcessarH010(const ks::TRecord& r);
    void ProcessarH010LctoInv(const ks::TRecord& r, const ks::TProduto& produto);
    void ProcessarH010LctoInvPropridade(const ks::TRecord& r);
    bool ContaExiste(int64_t conta);

    bool FProcessarRegistro = false;
    int64_t FCodigoPessoa = 0;
    ks::TDateTime FDataInventario;
    int64_t FMotivoInventario = 0;
    std::unique_ptr<TImpSpedFisH020> FImpSpedFisH020;
    std::unique_ptr<TImpSpedFisH030> FImpSpedFisH030;
    std::map<std::string, TInfoLctoInv> FInvProcessado;
    std::map<int64_t, bool> FListaCONTAPROCURADAS;
    TInfoLctoInv* FLctoInv = nullptr;
    std::optional<TLinhaInventario> linhaAtual_;
};

} // namespace kdox
