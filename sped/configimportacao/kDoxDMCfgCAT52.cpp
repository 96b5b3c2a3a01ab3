#include "sped/configimportacao/kDoxDMCfgCAT52.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/configimportacao/LinhaConfiguracao.h"

namespace kdox {

void TkDoxDMCfgEstab::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    auto& p = PowerParam();
    DeclararChaveConfig(p);
    for (const auto& c : Colunas())
        p.Add({.alias = "p" + c.nome, .caption = c.rotulo, .valores = c.valores});
}

void TkDoxDMCfgEstab::Executar() {
    ks::TnDMPowerParam::Executar();
    auto& conn = GetSession().Conexao();
    const auto colunas = Colunas();
    std::vector<std::string> nomes;
    for (const auto& c : colunas)
        nomes.push_back(c.nome);
    const TChaveConfig chave = {{"CODIGOEMPRESA", ks::Variant(ks::StrToIntDef(Param("pCODIGOEMPRESA"), 0))},
                                {"CODIGOESTAB", ks::Variant(ks::StrToIntDef(Param("pCODIGOESTAB"), 0))}};
    TLinhaConfig linha;
    const bool existe = LerLinhaConfig(conn, Tabela(), nomes, chave, linha);
    if (Param("pOperacao") == "1") {
        for (const auto& c : colunas) {
            const std::string alias = "p" + c.nome, v = ks::Trim(Param(alias));
            if (!v.empty())
                linha[c.nome] = ValorConfig(c.texto, c.rotulo, v, alias);
            else if (!existe)
                linha[c.nome] = ValorConfig(c.texto, c.rotulo, c.padrao, alias);
        }
        Ajustar(conn, linha);
        for (const auto& c : colunas)
            if (linha[c.nome].IsNull())
                throw ks::EnField(c.nome, c.rotulo + " deve ser informado(a).");
        GravarLinhaConfig(conn, Tabela(), nomes, chave, linha, existe);
        ControleMensagem().AddConfirmacao(existe ? "Configuração alterada." : "Configuração incluída.");
    } else if (!existe) {
        ControleMensagem().AddAviso("Não há configuração para a Empresa/Filial informada.");
        return;
    }
    for (const auto& c : colunas)
        MsgTree(nullptr, c.rotulo + ": " + TextoConfig(linha[c.nome]), ks::kMsgGrupo);
}

std::vector<TColunaCfgEstab> TkDoxDMCfgCAT52::Colunas() const {
    return {
        {"CODIGOCFOPICMS", false, "Natureza ICMS", "", ""},
        {"CODIGOCFOPISS", false, "Natureza ISS", "", ""},
        {"CODIGOCFOPST", false, "Natureza Sub. Tributária", "", ""},
        {"CODIGOCFOPCOMB", false, "Natureza Combustível", "", ""},
        {"CODIGOPESSOA", false, "Cliente", "", ""},
        {"CODIGOGRUPOPRODUTO", false, "Conta/Grupo Produto", "", ""},
        {"VALORTRIBSSIMPLES", false, "Importar Valor Tributado", "Conforme Arquivo=0;Isentas=1;Outras=2", "1"},
    };
}

bool TemOpcaoSimplesFederal(ks::TnSQLConnection& conn, int64_t empresa) {
    auto cur = conn.Abrir("select 1 from OPCAOSSIMPLESFEDERAL where CODIGOEMPRESA = :p1 and OPTANTE = 1",
                          {ks::Variant(empresa)});
    return cur->Proximo();
}

void TkDoxDMCfgCAT52::Ajustar(ks::TnSQLConnection& conn, std::map<std::string, ks::Variant>& linha) const {
    // Only a company that opted for the Simples chooses where the taxed value goes.
    if (!TemOpcaoSimplesFederal(conn, ks::StrToIntDef(Param("pCODIGOEMPRESA"), 0)))
        linha["VALORTRIBSSIMPLES"] = ks::Variant(int64_t{1});
}

void TkDoxDMCfgCAT52::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kDox}, "00 Áreas de Trabalho\\00 Importações\\00 Configurações",
                         "ECF CAT/52", kNomeClasse, 60);
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "00 Áreas de Trabalho\\00 Importações\\10 Configurações",
                         "ECF CAT/52", kNomeClasse, 60);
}

void RegistrarkDoxDMCfgCAT52(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDMCfgCAT52>(registro, TkDoxDMCfgCAT52::kNomeClasse);
}

} // namespace kdox
