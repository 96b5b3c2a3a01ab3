#pragma once
#include <span>
#include <string>

#include "shell/process/TnDMClientDataSet.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// The table editor of the product relations (RELACPRODUTOFORNEC), record by record. The NF-e and CT-e OS imports
// refresh its open instances by class name (TnDMClientDataSet::AtualizarDM) and never create it.
class TkDoxDMRelacProdutoFornec : public ks::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    static constexpr const char* kClasse = "TkDoxDMRelacProdutoFornec";
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    static std::string PegarVerificaSelecao() { return "CODIGOEMPRESA;CODIGOESTAB"; }

    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB;CODIGOPESSOA;REFERITEMFORNEC;SEQ"; }
    std::string Tabela() const override { return "RELACPRODUTOFORNEC"; }
    std::span<const ks::TCampoTabela> Campos() const override;
    std::string Ordem() const override { return "CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, REFERITEMFORNEC, SEQ"; }
    std::string Selecoes() const override { return PegarVerificaSelecao(); }

    // The toolbar's "Duplicar Relacionamento Produto/Fornecedor": creates the duplication process by class name with
    // the suffix "interno", refreshes this editor's data and lets the process go, whatever happened in it. Without
    // the duplication process registered only the refresh happens.
    void DuplicarRelacionamento();
};

// The consult of the same rows; its key has no SEQ.
class TkDoxDCRelacProdutoFornec : public ks::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    static std::string PegarVerificaSelecao() { return "CODIGOEMPRESA;CODIGOESTAB"; }

    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOESTAB;CODIGOPESSOA;REFERITEMFORNEC"; }
    std::string Tabela() const override { return "RELACPRODUTOFORNEC"; }
    std::span<const ks::TCampoTabela> Campos() const override;
    std::string Ordem() const override { return "CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, REFERITEMFORNEC, SEQ"; }
    std::string Selecoes() const override { return PegarVerificaSelecao(); }
};

// The table editor and consult of the service relations (RELACSERVICONATUREZA).
class TkDoxDMRelacServicoNatureza : public ks::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    static std::string PegarVerificaSelecao() { return "CODIGOEMPRESA;CODIGOESTAB"; }

    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override {
        return "CODIGOEMPRESA;CODIGOESTAB;IDSERVICOMUNICIPAL;TIPOSERVICOMUNICIPAL;SEQ;TIPOMOV";
    }
    std::string Tabela() const override { return "RELACSERVICONATUREZA"; }
    std::span<const ks::TCampoTabela> Campos() const override;
    std::string Selecoes() const override { return PegarVerificaSelecao(); }
};

class TkDoxDCRelacServicoNatureza : public TkDoxDMRelacServicoNatureza {
public:
    using TkDoxDMRelacServicoNatureza::TkDoxDMRelacServicoNatureza;
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    int PegarTipoObjeto() const override { return 2; }
};

// The classifications of an industrial establishment (CLASSIFESTABINDUSTRIAL).
class TkDoxDMClassifEstabIndustrial : public ks::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOCLASSIFESTABIND"; }
    std::string Tabela() const override { return "CLASSIFESTABINDUSTRIAL"; }
    std::span<const ks::TCampoTabela> Campos() const override;
};

class TkDoxDCClassifEstabIndustrial : public TkDoxDMClassifEstabIndustrial {
public:
    using TkDoxDMClassifEstabIndustrial::TkDoxDMClassifEstabIndustrial;
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    int PegarTipoObjeto() const override { return 2; }
};

void RegistrarEditoresRelacoes(ks::TClassRegistry& registry);

} // namespace kdox
