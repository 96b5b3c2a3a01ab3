#pragma once
// Block 0 run on a small database as the EFD process runs it: the module created by name, its panel written, the
// 0000 step outside any transaction, Executar inside read-only transaction 1, then the collection hooks with
// datasets of other blocks built by the test. Its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Text.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/files/TextFileWriter.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace kdox::teste {

// A field of a dataset built by a test (text of 60 characters unless told).
struct TCampoTeste {
    std::string nome;
    ks::TFieldType tipo = ks::TFieldType::ftString;
};

// A dataset named as another block's register ("CdsC170"), with the given fields and rows (values in field
// order), open, on its first row.
inline std::shared_ptr<ks::TnClientDataSet> DatasetBloco(const std::string& nome,
                                                         const std::vector<TCampoTeste>& campos,
                                                         const std::vector<std::vector<ks::Variant>>& linhas) {
    auto ds = std::make_shared<ks::TnClientDataSet>(nome);
    for (const auto& c : campos)
        ds->FieldDefs().Add(c.nome, c.tipo, c.tipo == ks::TFieldType::ftString ? 60 : 0);
    ds->CreateDataSet();
    for (const auto& l : linhas)
        ds->AppendRecord(l);
    ds->First();
    return ds;
}

// The texts of a register's lines: "|0150|100|...|" for each line of `linhas` whose register is `reg`.
inline std::vector<std::string> LinhasDoRegistro(const std::vector<std::string>& linhas, const std::string& reg) {
    return LinhasDe(linhas, reg);
}

class Bloco0Teste : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { RegistrarkDoxDPGerarSPEDFisV1b0(r); }

    // Creates block 0 for the month starting on `inicio` (or up to `fim`) with the panel values `valores` besides
    // company, establishment and dates, and builds 0000 as the process does. The module's messages go to
    // Arvore(); those of the items to the node Item().
    std::shared_ptr<TkDoxDPGerarSPEDFisV1b0> Criar(ks::TDateTime inicio,
                                                   const std::vector<std::pair<std::string, std::string>>& valores = {},
                                                   ks::TDateTime fim = {}) {
        S().DMs().DestruirDM("TkDoxDPGerarSPEDFisV1b0");
        auto b0 = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1b0>(S().DMs().CriarDM("TkDoxDPGerarSPEDFisV1b0"));
        if (!b0)
            throw ks::Exception("bloco 0 não registrado");
        auto& p = b0->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetAsDate(inicio);
        p.Param("pDataFinal").SetAsDate(fim.IsEmpty() ? inicio.EndOfMonth() : fim);
        for (const auto& [alias, valor] : valores)
            p.Param(alias).SetValue(valor);
        arvore_ = std::make_shared<ks::TnMsgTreeLista>();
        b0->GuardarMsgTreeLista(arvore_);
        b0->SetMsgTreeExibir(true);
        item_ = arvore_->Add(nullptr, "0  -  Produtos que não possui NCM informada.", ks::kMsgGrupo);
        b0->SetItem(item_);
        b0->SetPerfil(p.Param("pIndPerfil").AsString());
        b0->AntesApuracao();
        b0->PopularCds0000();
        return b0;
    }

    // Runs Executar inside read-only transaction 1 (rolled back when it fails).
    void Executar(TkDoxDPGerarSPEDFisV1b0& b0) {
        ks::TTransacaoLeitura leitura(S().Conexao());
        b0.Executar();
        leitura.Confirmar();
    }

    // Creates and runs block 0 for the month starting on `inicio`.
    std::shared_ptr<TkDoxDPGerarSPEDFisV1b0>
    CriarEExecutar(ks::TDateTime inicio, const std::vector<std::pair<std::string, std::string>>& valores = {}) {
        auto b0 = Criar(inicio, valores);
        Executar(*b0);
        return b0;
    }

    // The lines the writer writes for block 0's datasets (paged ones part by part), decoded, without CR LF.
    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1b0& b0) {
        return LinhasDoModulo(S(), b0, b0.GetDataInicial(), b0.GetDataFinal(), [&](TParametrosGravadorSPEDFis& p) {
            p.FGerarBlocoBCompleto = false;
            p.pGerarReg0210 = b0.PowerParam().Param("pGerarReg0210").AsString() == "1";
        });
    }

    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1b0& b0, const std::string& reg) {
        return LinhasDoRegistro(Linhas(b0), reg);
    }

    // The texts of the nodes of kind `tipo`, at any depth.
    std::vector<std::string> Mensagens(int tipo) const {
        std::vector<std::string> r;
        std::function<void(const ks::TnMsgTreeNode&)> visitar = [&](const ks::TnMsgTreeNode& n) {
            if (n.Tipo() == tipo)
                r.push_back(n.Texto());
            for (const auto& f : n.Filhos())
                visitar(*f);
        };
        for (const auto& raiz : arvore_->Raizes())
            visitar(*raiz);
        return r;
    }
    // The texts of the children of the items node.
    std::vector<std::string> MensagensDoItem() const {
        std::vector<std::string> r;
        for (const auto& f : item_->Filhos())
            r.push_back(f->Texto());
        return r;
    }

    ks::TnMsgTreeListaPtr arvore_;
    ks::TnMsgTreeNode* item_ = nullptr;
};

} // namespace kdox::teste
