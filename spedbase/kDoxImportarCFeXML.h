#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// Tells whether a CFOP is registered for a company and establishment and whether it was met before in the run, so
// that a CF-e import warns once per unregistered CFOP. The CFOPs of one establishment are loaded at a time; asking
// for another reloads them and forgets the CFOPs met. The connection must outlive it. Not thread-safe.
class TkDoxImportarCFeXMLCFOP {
public:
    explicit TkDoxImportarCFeXMLCFOP(ks::TnSQLConnection& conn) : conn_(conn) {}

    // Whether CODIGOCFOP `cfop` exists in CFOP for the company and establishment (loading them when they are not the
    // loaded pair). Raises EDatabaseError.
    bool GetEncontrarCFOP(int64_t empresa, int64_t estab, int64_t cfop);
    // False the first time a CFOP is asked for the loaded pair (and records it), true afterwards.
    bool GetCFOPProcessada(int64_t cfop);
    // Forgets the loaded pair: the next GetEncontrarCFOP reloads.
    void LimparChaveConfiguracao();
    // How many times the CFOPs were read from the database.
    int QuantidadeCargas() const { return cargas_; }

private:
    void VerrificarCarregarCFOP(int64_t empresa, int64_t estab);

    ks::TnSQLConnection& conn_;
    int64_t oldEmpresa_ = -1, oldEstab_ = -1;
    std::set<int64_t> cfops_;
    std::set<int64_t> processados_;
    int cargas_ = 0;
};

// The options of one CF-e import run: plain values the importer fills from its panel and its NF-e configuration.
struct TkDoxImportarCFeXMLConfig {
    int ImportarPisCofins = 0;
    int ImportarComplemento = 0;
    int Destinatario = 0;
    bool ValidarEmitente = false;
    bool AlterarProdutos = false;
    std::string CodigoEstabStr;
    int TipoImportarcao = 0; // source of the documents (file, folder...)
    bool PermitirErros = false;
    std::string NomeArquivo;
    std::string NomePasta;
    ks::TDateTime DataFinal;
    int GrupoProduto = 0;
    int DeletarAnteriores = 0;
    ks::TDateTime DataInicial;
    int CodigoEstab = 0;
    int CodigoEmpresa = 0;
    std::vector<std::string> AlterarProdutoCampos;
    bool GravarAutomaticamente = false;
    bool ImportarDestinatario = false;
    uint16_t ExtensaoFormaPag = 0;
    // The nature code of each form of payment.
    int EXTNATUREZADINHEIRO = 0, EXTNATUREZABOLETOBANCARIO = 0, EXTNATUREZADUPLICATAMERCANTIL = 0,
        EXTNATUREZAVALEPRESENTE = 0, EXTNATUREZAVALEREFEICAO = 0, EXTNATUREZACREDITOLOJA = 0,
        EXTNATUREZACARTAOCREDITO = 0, EXTNATUREZAVALECOMBUSTIVEL = 0, EXTNATUREZACARTAODEBITO = 0,
        EXTNATUREZACHEQUE = 0, EXTNATUREZAVALEALIMENTACAO = 0, EXTNATUREZASEMPAGAMENTO = 0, EXTNATUREZAAOUTRAS = 0,
        EXTNATUREZADEPOSITOBANCARIO = 0, EXTNATUREZAPIX = 0, EXTNATUREZATRANSFERENCIABANCARIA = 0,
        EXTNATUREZAPROGRAMAFIDELIDADE = 0;
    // When true the CF-e product importer empties its product cache at the next product and sets it back to false.
    bool LimparProdutosLocais = false;
};

} // namespace kdox
