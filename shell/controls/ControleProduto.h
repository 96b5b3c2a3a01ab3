#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ks {

class TnSQLConnection;

// The products of a company (table PRODUTO), found by their reference (the item code of the files). Positioned on
// a company with SetCodigoEmpresa; EncontrarProduto positions it on one product, whose values the getters give.
// With GuardarEncontrados on, every lookup is remembered for the rest of the run (found or not), so a module that
// asks for the same references over and over reads each one once. Owned by the module that asks (one per run);
// holds a reference to the connection, which must outlive it. Not thread-safe.
class ControleProduto {
public:
    explicit ControleProduto(TnSQLConnection& conn) : conn_(conn) {}

    // Changing the company forgets the current product and what was remembered.
    void SetCodigoEmpresa(int codigo);
    int GetCodigoEmpresa() const { return empresa_; }
    // Switches remembering lookups on or off (off forgets what was remembered).
    void SetGuardarEncontrados(bool ligado);
    bool GetGuardarEncontrados() const { return guardar_; }

    // Positions the control on the product of the company whose REFERENPRODUTO equals `referencia` exactly (the
    // lowest product code when several share it). Returns false, and leaves no current product, when there is none.
    bool EncontrarProduto(const std::string& referencia);
    // Whether a product is current (the last EncontrarProduto found one).
    bool Encontrado() const { return atual_.has_value(); }

    // Values of the current product; 0 or "" when no product is current.
    int GetCodigoProduto() const;
    std::string GetReferenProduto() const;
    std::string GetDescrProduto() const;
    std::string GetUnidadeMedida() const;
    // The product's ledger account (CONTACTB); 0 when it has none.
    int64_t GetContaContabil() const;

private:
    struct TProduto {
        int codigo = 0;
        std::string referencia, descricao, unidade;
        int64_t conta = 0;
    };

    TnSQLConnection& conn_;
    int empresa_ = 0;
    bool guardar_ = false;
    std::optional<TProduto> atual_;
    std::map<std::string, std::optional<TProduto>> guardados_;
};

} // namespace ks
