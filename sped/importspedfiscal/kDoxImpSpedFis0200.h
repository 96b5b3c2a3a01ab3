#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/fiscal/TCadastrosImport.h"
#include "shell/fiscal/TProximoCodigo.h"
#include "sped/importspedfiscal/kDoxImpSpedFisUtil.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

// Register 0200 and its children (0190 units, 0206 fuel code, 0210 components, 0220 conversion factors, 0221 atomic
// items): stages the lines while the file is read and turns an item into a product (PRODUTO, with its rate per state
// PRODUTOALIQICMS) only when a document asks for it through the hook Processar0200: found by reference, or created
// when the import configuration details products, and brought up to date by the options. New products and every
// row or change are queued at the head of the factory's pending list (so they are written before the entries that
// use them) and written with them; product codes are reserved in PROXIMOCODIGO. Products found or created are kept
// for the rest of the file. Not thread-safe.
class TImpSpedFis0200 : public TImpSpedFis {
public:
    TImpSpedFis0200(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

    // The product of the file's item (found or created, and updated); nullptr when the configuration does not
    // detail products (an error node says so). Raises Exception "Erro ao processar 0200: ..." (also for an item the
    // file does not declare: "Produto X não encontrado no registro 0200.").
    ks::TProduto* ProcessarRegistro0200(const std::string& codItem);
    // The product of that code (cache, else the database); nullptr when none. Creates and changes nothing.
    ks::TProduto* Procurar0200PeloCod(int64_t codigo);
    // Changes the current product (which must have that reference: raises otherwise) with the non-empty values that
    // differ from its own; columns it does not have are skipped.
    void AlterarCamposProduto0200(const std::string& referencia, const std::vector<std::string>& campos,
                                  const std::vector<std::string>& valores);
    // Whether this file linked that component to that product (0210).
    bool ValidarProdutoInsumo0210(int64_t produto, int64_t insumo) const;

    // The reference of an item's product: the item code without blanks at its ends.
    static std::string FormatarReferenciaProduto(const std::string& codItem);

private:
    struct TLinha0220 {
        TLinhaRegistro campos;
        int64_t linha;
    };
    struct TUnidade {
        std::string descr;
        int64_t linha;
    };

    void Carregar(const std::string& reg, const ks::TRecord& r);
    ks::TProduto* Resolver(const std::string& codItem);
    int64_t ObterCodigoProduto(const TLinhaRegistro& l, const std::string& referencia);
    ks::TProduto* EncontrarProdutoPorReferencia(const std::string& referencia);
    std::unique_ptr<ks::TProduto> CarregarProduto(const std::string& onde, const std::vector<ks::Variant>& params);
    std::unique_ptr<ks::TProduto> MontarProduto0200(const TLinhaRegistro& l, const std::string& referencia);
    int64_t IncluirProduto0200(const TLinhaRegistro& l, const std::string& referencia);
    void AtualizarProdutoPelaOpcao(const TLinhaRegistro& l, const std::string& referencia);
    void AtualizarCamposProduto(const std::vector<std::string>& campos, const std::vector<ks::Variant>& valores,
                                const TLinhaRegistro* linha);
    void Divergencias(const TLinhaRegistro& l, const ks::TProduto& p);
    void AliquotaICMS(const TLinhaRegistro& l, int64_t codigo, bool atualizar);
    std::string UFEstab();
    // Children.
    void RegistrarUnidade(const std::string& unidade);
    void ProcessarRegistro0190(const std::string& codItem, const ks::TProduto& p);
    int64_t ProcessarRegistro0206(const std::string& codItem);
    // The staged child lines of the item (consumed), each with the product code of the item it names; an item that
    // cannot be resolved gives an error node and its line is left out.
    std::vector<std::pair<TLinhaRegistro, int64_t>> ResolverFilhos(std::multimap<std::string, TLinhaRegistro>& staged,
                                                                   const std::string& codItem, const std::string& campo,
                                                                   const std::string& descricao,
                                                                   const std::string& registro);
    void VincularComponentes0210(const std::string& codItem, int64_t codigo);
    void VincularItensAtomicos0221(const std::string& codItem, int64_t codigo);
    bool Existe(const std::string& sql, const std::vector<ks::Variant>& params);
    void Enfileirar(std::unique_ptr<ks::TRegistroImport> obj);
    ks::TListaImport& Pendentes();

    std::map<std::string, TLinhaRegistro> produtos_;  // staged 0200 lines by COD_ITEM
    std::string ultimoItem_;                          // the COD_ITEM of the 0200 staged last (parent of children)
    std::map<std::string, TUnidade> unidades_;        // 0190
    std::map<std::string, std::string> combustiveis_; // 0206: COD_ITEM -> CODCOMB
    std::multimap<std::string, TLinhaRegistro> componentes_; // 0210 by COD_ITEM
    std::multimap<std::string, TLinha0220> fatores_;         // 0220 by COD_ITEM
    std::multimap<std::string, TLinhaRegistro> atomicos_;    // 0221 by COD_ITEM

    ks::TProduto* produto_ = nullptr;                                     // the current product
    std::map<std::string, std::unique_ptr<ks::TProduto>> produtosLocais_; // by reference
    std::set<std::string> aliqLocais_;                                    // "code;state" known to exist
    std::set<std::string> mensagensProduto_;
    std::set<std::string> unidadesProcuradas_;
    std::set<std::string> fatoresProcurados_;
    std::set<std::pair<int64_t, int64_t>> lista0210_;
    std::map<std::string, int64_t> cest_; // NUMEROCEST -> CODIGOCEST
    std::string ufEstab_;
    bool ufLida_ = false;
    ks::TProximoCodigo codigos_;
};

} // namespace kdox
