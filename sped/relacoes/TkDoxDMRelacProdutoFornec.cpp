#include "sped/relacoes/TkDoxDMRelacProdutoFornec.h"

#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/relacoes/TkDoxDCNaturezaRendEntSaiCloud.h"

namespace kdox {

using ks::TFieldType;

namespace {

const ks::TCampoTabela kCamposRelacProduto[] = {
    {"CODIGOEMPRESA", TFieldType::ftSmallint, 0, "", true},
    {"CODIGOESTAB", TFieldType::ftSmallint, 0, "", true},
    {"CODIGOPESSOA", TFieldType::ftInteger, 0, "Fornecedor", true},
    {"REFERITEMFORNEC", TFieldType::ftString, 60, "Referência", true},
    {"CODIGOPRODUTO", TFieldType::ftLargeint, 0, "Produto", true},
    {"SEQ", TFieldType::ftInteger, 0, "", true},
    {"CODIGOCFOPORIGEM", TFieldType::ftInteger, 0, "Natureza Origem", false},
    {"CODIGOCFOP", TFieldType::ftInteger, 0, "Natureza Destino", false},
    {"CSTICMS", TFieldType::ftSmallint, 0, "", false},
    {"CSTIPI", TFieldType::ftSmallint, 0, "CST IPI", false},
    {"STATUS", TFieldType::ftSmallint, 0, "", true},
};

const ks::TCampoTabela kCamposRelacServico[] = {
    {"CODIGOEMPRESA", TFieldType::ftSmallint, 0, "", false},
    {"CODIGOESTAB", TFieldType::ftSmallint, 0, "", false},
    {"CODIGOCFOP", TFieldType::ftInteger, 0, "", false},
    {"IDSERVICOMUNICIPAL", TFieldType::ftSmallint, 0, "", false},
    {"TIPOSERVICOMUNICIPAL", TFieldType::ftSmallint, 0, "", false},
    {"SEQ", TFieldType::ftInteger, 0, "", false},
    {"TIPOMOV", TFieldType::ftInteger, 0, "TIPOMOV", true},
    {"CODIGOPESSOA", TFieldType::ftInteger, 0, "", false},
    {"CODIGOPRODUTO", TFieldType::ftLargeint, 0, "", false},
    {"REFERENPRODUTO", TFieldType::ftString, 60, "", false},
    {"CODIGOIMPOSTOIRRF", TFieldType::ftInteger, 0, "", false},
    {"VARIACAOIMPOSTOIRRF", TFieldType::ftSmallint, 0, "", false},
    {"CODIGOIMPOSTOPIS", TFieldType::ftInteger, 0, "", false},
    {"VARIACAOIMPOSTOPIS", TFieldType::ftSmallint, 0, "", false},
    {"CODIGOIMPOSTOCOFINS", TFieldType::ftInteger, 0, "", false},
    {"VARIACAOIMPOSTOCOFINS", TFieldType::ftSmallint, 0, "", false},
    {"CODIGOIMPOSTOCSLL", TFieldType::ftInteger, 0, "", false},
    {"VARIACAOIMPOSTOCSLL", TFieldType::ftSmallint, 0, "", false},
    {"CODIGOCFOPRET", TFieldType::ftInteger, 0, "", false},
    {"CODIGONATUREZARENDIMENTO", TFieldType::ftInteger, 0, "CODIGONATUREZARENDIMENTO", true},
};

const ks::TCampoTabela kCamposClassif[] = {
    {"CODIGOCLASSIFESTABIND", TFieldType::ftString, 2, "Classificação", true},
    {"DESCRICAO", TFieldType::ftString, 200, "Descrição", false},
};

// One entry for each of kTal and kDox present in the set.
void EntradaPorModulo(ks::TnActionList& list, const ks::TnPerModulos& modulos, const char* categoria,
                      const char* caption, const char* classe, int posicao, bool separador, bool direitos,
                      const std::string& selecao) {
    for (int m : {ks::kTal, ks::kDox})
        if (auto* a = ks::GerarPrincAction(list, modulos, {m}, categoria, caption, classe, posicao, selecao)) {
            a->MenuSeparador = separador;
            a->ControlaDireito = direitos;
        }
}

} // namespace

std::span<const ks::TCampoTabela> TkDoxDMRelacProdutoFornec::Campos() const {
    return kCamposRelacProduto;
}
std::span<const ks::TCampoTabela> TkDoxDCRelacProdutoFornec::Campos() const {
    return kCamposRelacProduto;
}
std::span<const ks::TCampoTabela> TkDoxDMRelacServicoNatureza::Campos() const {
    return kCamposRelacServico;
}
std::span<const ks::TCampoTabela> TkDoxDMClassifEstabIndustrial::Campos() const {
    return kCamposClassif;
}

void TkDoxDMRelacProdutoFornec::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    EntradaPorModulo(list, modulos, "Cadastros\\Produtos e Serviços", "Relacionamento Produto/Fornecedor",
                     "TkDoxDMRelacProdutoFornec", 50, true, true, PegarVerificaSelecao());
}

void TkDoxDCRelacProdutoFornec::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    EntradaPorModulo(list, modulos, "Cadastros\\Consultas", "Relacionamento Produto/Fornecedor",
                     "TkDoxDCRelacProdutoFornec", 0, false, false, PegarVerificaSelecao());
}

void TkDoxDMRelacProdutoFornec::DuplicarRelacionamento() {
    constexpr const char* kDuplicar = "TkDoxDPDuplicarRelacProdutoFornec";
    try {
        CriarDM(kDuplicar, nullptr, "interno");
    } catch (...) {
        // A failure inside the duplication stays with it; the editor refreshes in any case.
    }
    AbrirDados();
    DestruirDM(kDuplicar, "interno");
}

void TkDoxDMRelacServicoNatureza::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(list, modulos, {ks::kDox}, "Cadastros\\Produtos e Serviços",
                                       "Relacionamento Serviço/Natureza", "TkDoxDMRelacServicoNatureza", 0,
                                       PegarVerificaSelecao()))
        a->MenuSeparador = true;
}

void TkDoxDCRelacServicoNatureza::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(list, modulos, {ks::kDox}, "Cadastros\\Consultas", "Relacionamento Serviço/Natureza",
                         "TkDoxDCRelacServicoNatureza", 0, PegarVerificaSelecao());
}

void TkDoxDMClassifEstabIndustrial::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(list, modulos, {ks::kTal, ks::kDox}, "", "Classificação do estabelecimento Industrial",
                         "TkDoxDMClassifEstabIndustrial", 0);
}

void TkDoxDCClassifEstabIndustrial::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(list, modulos, {ks::kTal, ks::kDox}, "", "Classificação do estabelecimento Industrial",
                         "TkDoxDCClassifEstabIndustrial", 0);
}

void RegistrarEditoresRelacoes(ks::TClassRegistry& r) {
    ks::nRegisterClass<TkDoxDMRelacProdutoFornec>(r, "TkDoxDMRelacProdutoFornec");
    ks::nRegisterClass<TkDoxDCRelacProdutoFornec>(r, "TkDoxDCRelacProdutoFornec");
    ks::nRegisterClass<TkDoxDMRelacServicoNatureza>(r, "TkDoxDMRelacServicoNatureza");
    ks::nRegisterClass<TkDoxDCRelacServicoNatureza>(r, "TkDoxDCRelacServicoNatureza");
    ks::nRegisterClass<TkDoxDCNaturezaRendEntSaiCloud>(r, "TkDoxDCNaturezaRendEntSaiCloud");
    ks::nRegisterClass<TkDoxDMClassifEstabIndustrial>(r, "TkDoxDMClassifEstabIndustrial");
    ks::nRegisterClass<TkDoxDCClassifEstabIndustrial>(r, "TkDoxDCClassifEstabIndustrial");
}

} // namespace kdox
