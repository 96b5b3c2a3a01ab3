#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
class TnSQLConnection;
} // namespace ks

namespace kdox {

// What to copy: the relations of one establishment to another of the same company, optionally only those of some
// suppliers and products (selections in the shell's syntax, "1;3;5-7"; blank: all).
struct TnDuplicadorRelacProdutoFornecRequest {
    int64_t CodigoEmpresa = 0;
    int64_t CodigoEstabOrigem = 0;
    int64_t CodigoEstabDestino = 0;
    std::string CodigoFornecIncl;
    std::string CodigoProdutoIncl;
};

// What was copied: how many relations, which were already at the destination and which lost their nature because
// the destination lacks it ("Fornecedor: 10, Referência: ABC" ...).
struct TnDuplicadorRelacProdutoFornecResponse {
    int Qtde = 0;
    std::vector<std::string> RegistrosJaExistentes;
    std::vector<std::string> RegistrosSemCfop;

    void Init() {
        Qtde = 0;
        RegistrosJaExistentes.clear();
        RegistrosSemCfop.clear();
    }
    void AddRegistroJaExistente(std::string s) { RegistrosJaExistentes.push_back(std::move(s)); }
    void AddRegistroSemCfop(std::string s) { RegistrosSemCfop.push_back(std::move(s)); }
    void IncQtde() { ++Qtde; }
};

// Copies product-supplier relations (RELACPRODUTOFORNEC) between establishments: a relation the destination already
// has (same supplier and reference) is skipped, a nature the destination lacks is dropped. All the copies are written
// in one transaction of its own on the connection, or none. The connection must outlive it; not thread-safe.
class TnDuplicadorRelacProdutoFornec {
public:
    explicit TnDuplicadorRelacProdutoFornec(ks::TnSQLConnection& conn) : conn_(conn) {}
    // Raises Exception "Filial de origem N inválida" / "Filial de destino N inválida" (origin first) before reading
    // anything; a failing insert rolls every insert of the run back and goes on as EDatabaseError.
    TnDuplicadorRelacProdutoFornecResponse Exec(const TnDuplicadorRelacProdutoFornecRequest& req);

private:
    ks::TnSQLConnection& conn_;
};

// The process over the duplicator: reads the panel, runs it and lists the outcome in its message tree.
class TkDoxDPDuplicarRelacProdutoFornec : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPDuplicarRelacProdutoFornec";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);
};

void RegistrarkDoxDPDuplicarRelacProdutoFornec(ks::TClassRegistry& registro);

} // namespace kdox
