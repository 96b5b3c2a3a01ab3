#pragma once
// A database with the whole schema and a Session whose registry holds the import-configuration processes, run by
// class name as the launcher runs them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "sped/configimportacao/kDoxDMCFGCat102.h"
#include "sped/configimportacao/kDoxDMCfgCAT52.h"
#include "sped/configimportacao/kDoxDMCfgNFe.h"
#include "sped/configimportacao/kDoxDMTabelaImportacao.h"
#include "sped/configimportacao/kDoxDPConfiguracaoImportacao.h"
#include "sped/configimportacao/kDoxDPDANFES.h"
#include "sped/configimportacao/kDoxDPDuplicarCfgNfe.h"
#include "sped/configimportacao/kDoxDPDuplicarRelacProdutoFornec.h"
#include "spedbase/tests/EsquemaTestSupport.h"

namespace kdox::teste {

class ConfigImportacaoTeste : public EsquemaTeste {
protected:
    void Preparar() override {
        sessao_ = std::make_unique<ks::teste::SessaoTeste>();
        RegistrarkDoxDMTabelaImportacao(sessao_->registry);
        RegistrarkDoxDMCfgNFe(sessao_->registry);
        RegistrarkDoxDMCfgCAT52(sessao_->registry);
        RegistrarkDoxDMCFGCat102(sessao_->registry);
        RegistrarkDoxDPConfiguracaoImportacao(sessao_->registry);
        RegistrarkDoxDPDuplicarCfgNfe(sessao_->registry);
        RegistrarkDoxDPDuplicarRelacProdutoFornec(sessao_->registry);
        RegistrarkDoxDPDANFES(sessao_->registry);
    }
    void TearDown() override {
        if (processo_)
            sessao_->S().DMs().Liberar(processo_);
        sessao_.reset();
        EsquemaTeste::TearDown();
    }
    ks::Session& S() {
        auto& s = sessao_->S();
        if (!s.TemConexao())
            s.SetConexao(ks::AbrirConexao(Url()));
        return s;
    }
    ks::TClassRegistry& Registro() { return sessao_->registry; }

    // Creates the process by name (letting go of the previous one), writes the panel and runs it.
    ks::TnDMPowerParam& Rodar(const std::string& classe, const std::map<std::string, std::string>& painel) {
        auto& s = S();
        if (processo_)
            s.DMs().Liberar(processo_);
        processo_ = s.DMs().CriarDM(classe);
        auto& p = dynamic_cast<ks::TnDMPowerParam&>(*processo_);
        for (const auto& [alias, valor] : painel)
            p.PowerParam().Param(alias).SetValue(valor);
        ks::ExecutarProcesso(p);
        return p;
    }
    ks::TnDMPowerParam& Processo() { return dynamic_cast<ks::TnDMPowerParam&>(*processo_); }

    std::vector<std::string> Arvore() { return ks::teste::ArvoreTexto(*Processo().GetMsgTreeLista()); }
    std::vector<std::string> Linhas(const std::string& sql) { return ks::teste::LinhasSQL(Conn(), sql); }

    void Estab(int empresa, int estab, const std::string& nome, const std::string& apelido) {
        Conn().Executar(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:p1, :p2, :p3, "
            ":p4)",
            {ks::Variant(empresa), ks::Variant(estab), ks::Variant(nome), ks::Variant(apelido)});
    }

    std::unique_ptr<ks::teste::SessaoTeste> sessao_;
    std::shared_ptr<ks::TnDataModule> processo_;
};

} // namespace kdox::teste
