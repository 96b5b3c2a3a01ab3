#include "sped/configimportacao/kDoxDMTabelaImportacao.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/TTabelaImportacao.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

constexpr const char* kTitulo = "Configuração Receita e Base de Cálculo de Pis Cofins";
constexpr const char* kCaptionMenu = "Receita Base Cálculo (PIS e COFINS)";

int Codigo(const ks::TnDMPowerParam& p, const char* alias) {
    return static_cast<int>(ks::StrToIntDef(ks::Trim(p.Param(alias)), -1));
}

std::string Texto(const ks::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

} // namespace

void TkDoxDMTabelaImportacao::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    auto& p = PowerParam();
    p.Add({.alias = "pOperacao",
           .caption = "Operação",
           .valores = "Incluir=1;Duplicar Tabela=2;Excluir=3;Consultar=4",
           .padrao = "4",
           .obrigatorio = true});
    p.Add({.alias = "pSEQTABIMPORT",
           .caption = kTitulo,
           .dicionario = std::string(ks::DICINTEIRO4),
           .obrigatorio = true,
           .hint = "Informe um código para a configuração receita e base de cálculo de Pis Cofins"});
    p.Add({.alias = "pDESCRTABIMPORT",
           .caption = "Descrição",
           .hint = "Informe uma descrição para a tabela de importação"});
}

void TkDoxDMTabelaImportacao::ValidarDado() {
    ks::TnDMPowerParam::ValidarDado();
    if (Param("pOperacao") == "1") {
        const std::string d = ks::Trim(Param("pDESCRTABIMPORT"));
        if (d.empty())
            throw ks::EnParam("pDESCRTABIMPORT", "Informe uma descrição para a tabela de importação");
        if (ks::Utf8Length(d) > ks::kTamanhoDescrTabela)
            throw ks::EnParam("pDESCRTABIMPORT",
                              "Descrição: no máximo " + std::to_string(ks::kTamanhoDescrTabela) + " caracteres.");
    }
}

void TkDoxDMTabelaImportacao::Executar() {
    ks::TnDMPowerParam::Executar();
    auto& conn = GetSession().Conexao();
    auto& msg = ControleMensagem();
    const int seq = Codigo(*this, "pSEQTABIMPORT");
    const std::string op = Param("pOperacao");
    if (op == "1") {
        ks::CriarTabelaImportacao(conn, seq, Param("pDESCRTABIMPORT"));
        msg.AddConfirmacao(std::string(kTitulo) + " " + std::to_string(seq) + " incluída.");
    } else if (op == "2") {
        const int novo = ks::DuplicarTabelaImportacao(conn, seq);
        msg.AddConfirmacao(std::string(kTitulo) + " " + std::to_string(seq) + " duplicada: " + std::to_string(novo) +
                           ".");
    } else if (op == "3") {
        if (!ks::ExcluirTabelaImportacao(conn, seq))
            throw ks::EnParam("pSEQTABIMPORT",
                              "Código da Configuração Receita e Base de Cálculo de Pis Cofins Inválido");
        msg.AddConfirmacao(std::string(kTitulo) + " " + std::to_string(seq) + " excluída.");
    } else {
        auto cur =
            conn.Abrir("select DESCRTABIMPORT from TABELAIMPORTACAO where SEQTABIMPORT = :p1", {ks::Variant(seq)});
        if (!cur->Proximo())
            throw ks::EnParam("pSEQTABIMPORT",
                              "Código da Configuração Receita e Base de Cálculo de Pis Cofins Inválido");
        auto* no = MsgTree(nullptr, std::to_string(seq) + " - " + Texto(cur->Valor(0)), ks::kMsgGrupo);
        cur = conn.Abrir("select SEQTABIMPORTREGRA, CSTPISCOFINS, REGRARECEITA, REGRABASECALCULO from "
                         "TABELAIMPORTACAOREGRA where SEQTABIMPORT = :p1 order by SEQTABIMPORTREGRA",
                         {ks::Variant(seq)});
        while (cur->Proximo())
            MsgTree(no,
                    "Regra " + Texto(cur->Valor(0)) + " - CST " + Texto(cur->Valor(1)) +
                        " - Regra Receita: " + Texto(cur->Valor(2)) + " - Regra Base Cálculo: " + Texto(cur->Valor(3)),
                    ks::kMsgGrupo);
    }
}

void TkDoxDMTabelaImportacao::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kDox}, "01 Cadastros", kCaptionMenu, kNomeClasse, 60))
        a->ControlaDireito = false;
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "70 Configurações", kCaptionMenu, kNomeClasse, 60);
}

void TkDoxDMTabelaImportacaoEFD::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "30 Impostos\\10 Federais\\80 EFD Contribuições", kCaptionMenu,
                         kNomeClasse, 40);
}

void TkDoxDMTabelaImportacaoRegra::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    auto& p = PowerParam();
    p.Add({.alias = "pSEQTABIMPORT",
           .caption = kTitulo,
           .dicionario = std::string(ks::DICINTEIRO4),
           .obrigatorio = true,
           .hint = "Informe um código para a tabela de importação"});
    p.Add({.alias = "pSEQTABIMPORTREGRA",
           .caption = "Regra",
           .dicionario = std::string(ks::DICINTEIRO4),
           .obrigatorio = true,
           .hint = "Informe um código para a regra de importação"});
    p.Add({.alias = "pREGRARECEITA", .caption = "Regra Receita"});
    p.Add({.alias = "pREGRABASECALCULO", .caption = "Regra Base Cálculo"});
    p.Add({.alias = "pReplicar",
           .caption = "Replicar Regra",
           .valores = "Não=0;Todas=1;Base de Calculo=2;Receita=3",
           .padrao = "0",
           .hint = "Quais regras deverão ser replicadas ?"});
}

void TkDoxDMTabelaImportacaoRegra::ValidarDado() {
    ks::TnDMPowerParam::ValidarDado();
    const auto variaveis = ks::VariaveisRegra(GetSession().Conexao(), "PISCOFINS");
    const std::pair<const char*, const char*> campos[] = {{"pREGRARECEITA", "Regra Receita"},
                                                          {"pREGRABASECALCULO", "Regra Base Cálculo"}};
    for (const auto& [alias, rotulo] : campos) {
        const std::string f = ks::Trim(Param(alias));
        if (!f.empty() && !ks::TRegraFormula::Validar(f, variaveis))
            throw ks::EnParam(alias, std::string(rotulo) + " inválida !");
    }
}

void TkDoxDMTabelaImportacaoRegra::Executar() {
    ks::TnDMPowerParam::Executar();
    auto& conn = GetSession().Conexao();
    const int seq = Codigo(*this, "pSEQTABIMPORT");
    const int regra = Codigo(*this, "pSEQTABIMPORTREGRA");
    ks::GravarRegraTabelaImportacao(conn, seq, regra, Param("pREGRARECEITA"), Param("pREGRABASECALCULO"));
    ControleMensagem().AddConfirmacao("Regra " + std::to_string(regra) + " gravada.");
    const std::string replicar = Param("pReplicar");
    if (replicar == "0" || replicar.empty())
        return;
    const auto oque = replicar == "1"   ? ks::TReplicarRegra::Todas
                      : replicar == "2" ? ks::TReplicarRegra::BaseCalculo
                                        : ks::TReplicarRegra::Receita;
    const int n = ks::ReplicarRegraTabelaImportacao(conn, seq, regra, oque);
    ControleMensagem().AddConfirmacao("Regra " + std::to_string(regra) + " replicada para " + std::to_string(n) +
                                      " regra(s).");
}

void TkDoxDMTabelaImportacaoRegra::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kDox}, "01 Cadastros", "Tabela Importação Regra", kNomeClasse, 100);
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "10 Configurações", "Tabela Importação Regra", kNomeClasse, 100);
}

void TkDoxDCDicRegraBaseCalculoPISCOFINS::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
}

void TkDoxDCDicRegraBaseCalculoPISCOFINS::Executar() {
    ks::TnDMPowerParam::Executar();
    auto cur = GetSession().Conexao().Abrir(
        "select DICIONARIO, DESCRICAODIC from REGRABASECALCULOVARIAVEL where LISTA = :p1 order by DICIONARIO",
        {ks::Variant(std::string(Lista()))});
    while (cur->Proximo()) {
        const std::string d = Texto(cur->Valor(1));
        MsgTree(nullptr, Texto(cur->Valor(0)) + (d.empty() ? "" : " - " + d), ks::kMsgGrupo);
    }
}

void TkDoxDCDicRegraBaseCalculoPISCOFINS::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {0, 1, 2, 4, 6, 7, 12}, "Consultas",
                                       "Regra para Receita e Base de Cálculo de Pis e Cofins", kNomeClasse))
        a->ControlaDireito = false;
}

void TkDoxDCRegraFunrural::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {0, 1, 2, 4, 6, 7, 12}, "Consultas",
                                       "Regra para Receita e Base de Cálculo de Pis e Cofins", kNomeClasse))
        a->ControlaDireito = false;
}

void TkDoxDCDicRegraBaseCalculoICMSSC::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {0, 1, 2, 4, 6, 7, 12}, "Consultas",
                                       "Regra para Receita e Base de Cálculo de Pis e Cofins", kNomeClasse))
        a->ControlaDireito = false;
}

void TkDoxDCTabelaImportacao::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true);
    PowerParam().Add({.alias = "pDESCRTABIMPORT", .caption = "Descrição"});
}

void TkDoxDCTabelaImportacao::Executar() {
    ks::TnDMPowerParam::Executar();
    const std::string filtro = ks::UpperCase(ks::Trim(Param("pDESCRTABIMPORT")));
    auto cur =
        GetSession().Conexao().Abrir("select SEQTABIMPORT, DESCRTABIMPORT from TABELAIMPORTACAO order by SEQTABIMPORT");
    while (cur->Proximo()) {
        const std::string d = Texto(cur->Valor(1));
        if (filtro.empty() || ks::UpperCase(d).find(filtro) != std::string::npos)
            MsgTree(nullptr, Texto(cur->Valor(0)) + " - " + d, ks::kMsgGrupo);
    }
}

void TkDoxDCTabelaImportacao::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kTal}, "10 Configurações", kCaptionMenu, kNomeClasse, 9))
        a->ControlaDireito = false;
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kDox}, "01 Cadastros", kCaptionMenu, kNomeClasse, 100))
        a->ControlaDireito = false;
}

void TkDoxDCTabelaImportacaoEFD::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kTal}, "03 Impostos\\01 Federais\\08 EFD Contribuições",
                                       kCaptionMenu, kNomeClasse, 30))
        a->ControlaDireito = false;
}

void TkDoxDCTabelaImportacaoRegra::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true);
    PowerParam().Add({.alias = "pSEQTABIMPORT", .caption = kTitulo, .dicionario = std::string(ks::DICINTEIRO4)});
}

void TkDoxDCTabelaImportacaoRegra::Executar() {
    ks::TnDMPowerParam::Executar();
    const std::string seq = ks::Trim(Param("pSEQTABIMPORT"));
    auto cur = GetSession().Conexao().Abrir(
        "select SEQTABIMPORT, SEQTABIMPORTREGRA, CSTPISCOFINS, REGRARECEITA, REGRABASECALCULO from "
        "TABELAIMPORTACAOREGRA where (:p1 = 0 or SEQTABIMPORT = :p2) order by SEQTABIMPORT, SEQTABIMPORTREGRA",
        {ks::Variant(int64_t{seq.empty() ? 0 : 1}), ks::Variant(ks::StrToIntDef(seq, -1))});
    while (cur->Proximo())
        MsgTree(nullptr,
                Texto(cur->Valor(0)) + " - Regra " + Texto(cur->Valor(1)) + " - CST " + Texto(cur->Valor(2)) +
                    " - Regra Receita: " + Texto(cur->Valor(3)) + " - Regra Base Calculo: " + Texto(cur->Valor(4)),
                ks::kMsgGrupo);
}

void TkDoxDCTabelaImportacaoRegra::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kDox}, "01 Cadastros", "Tabela Importação Regra",
                                       kNomeClasse, 10))
        a->ControlaDireito = false;
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kTal}, "10 Configurações", "Tabela Importação Regra",
                                       kNomeClasse, 10))
        a->ControlaDireito = false;
}

void RegistrarkDoxDMTabelaImportacao(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDMTabelaImportacao>(registro, TkDoxDMTabelaImportacao::kNomeClasse);
    ks::nRegisterClass<TkDoxDMTabelaImportacaoEFD>(registro, TkDoxDMTabelaImportacaoEFD::kNomeClasse);
    ks::nRegisterClass<TkDoxDMTabelaImportacaoRegra>(registro, TkDoxDMTabelaImportacaoRegra::kNomeClasse);
    ks::nRegisterClass<TkDoxDCDicRegraBaseCalculoPISCOFINS>(registro, TkDoxDCDicRegraBaseCalculoPISCOFINS::kNomeClasse);
    ks::nRegisterClass<TkDoxDCRegraFunrural>(registro, TkDoxDCRegraFunrural::kNomeClasse);
    ks::nRegisterClass<TkDoxDCDicRegraBaseCalculoICMSSC>(registro, TkDoxDCDicRegraBaseCalculoICMSSC::kNomeClasse);
    ks::nRegisterClass<TkDoxDCTabelaImportacao>(registro, TkDoxDCTabelaImportacao::kNomeClasse);
    ks::nRegisterClass<TkDoxDCTabelaImportacaoEFD>(registro, TkDoxDCTabelaImportacaoEFD::kNomeClasse);
    ks::nRegisterClass<TkDoxDCTabelaImportacaoRegra>(registro, TkDoxDCTabelaImportacaoRegra::kNomeClasse);
}

} // namespace kdox
