#include "sped/configimportacao/kDoxDMCfgCAT52.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

std::string Texto(const ks::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

ks::Variant Valor(const TColunaCfgEstab& c, const std::string& texto, const std::string& alias) {
    if (texto.empty())
        return {};
    if (c.texto)
        return ks::Variant(texto);
    int64_t n = 0;
    if (!ks::TryStrToInt(texto, n))
        throw ks::EnParam(alias, c.rotulo + ": \"" + texto + "\" não é um número.");
    return ks::Variant(n);
}

} // namespace

void TkDoxDMCfgEstab::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    auto& p = PowerParam();
    p.Add({.alias = "pCODIGOEMPRESA", .dicionario = "CodigoEmpresa", .obrigatorio = true});
    p.Add({.alias = "pCODIGOESTAB", .dicionario = "CodigoEstab", .obrigatorio = true});
    p.Add({.alias = "pOperacao",
           .caption = "Operação",
           .valores = "Gravar=1;Consultar=2",
           .padrao = "2",
           .obrigatorio = true});
    for (const auto& c : Colunas())
        p.Add({.alias = "p" + c.nome, .caption = c.rotulo, .valores = c.valores});
}

void TkDoxDMCfgEstab::Executar() {
    ks::TnDMPowerParam::Executar();
    auto& conn = GetSession().Conexao();
    const auto colunas = Colunas();
    const ks::Variant empresa(ks::StrToIntDef(Param("pCODIGOEMPRESA"), 0));
    const ks::Variant estab(ks::StrToIntDef(Param("pCODIGOESTAB"), 0));
    const std::string tabela = Tabela();

    std::string lista;
    for (const auto& c : colunas)
        lista += (lista.empty() ? "" : ", ") + c.nome;
    std::map<std::string, ks::Variant> linha;
    bool existe = false;
    {
        auto cur =
            conn.Abrir("select " + lista + " from " + tabela + " where CODIGOEMPRESA = :p1 and CODIGOESTAB = :p2",
                       {empresa, estab});
        if (cur->Proximo()) {
            existe = true;
            for (size_t i = 0; i < colunas.size(); ++i)
                linha[colunas[i].nome] = cur->Valor(static_cast<int>(i));
        }
    }
    if (Param("pOperacao") == "1") {
        for (const auto& c : colunas) {
            const std::string alias = "p" + c.nome, v = ks::Trim(Param(alias));
            if (!v.empty())
                linha[c.nome] = Valor(c, v, alias);
            else if (!existe)
                linha[c.nome] = Valor(c, c.padrao, alias);
        }
        Ajustar(conn, linha);
        for (const auto& c : colunas)
            if (linha[c.nome].IsNull())
                throw ks::EnField(c.nome, c.rotulo + " deve ser informado(a).");
        std::vector<ks::Variant> valores;
        std::string sql;
        if (existe) {
            sql = "update " + tabela + " set ";
            for (size_t i = 0; i < colunas.size(); ++i) {
                sql += (i ? ", " : "") + colunas[i].nome + " = :" + colunas[i].nome;
                valores.push_back(linha[colunas[i].nome]);
            }
            sql += " where CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab";
            valores.push_back(empresa);
            valores.push_back(estab);
        } else {
            sql = "insert into " + tabela + " (CODIGOEMPRESA, CODIGOESTAB, " + lista + ") values (:pEmpresa, :pEstab";
            valores = {empresa, estab};
            for (const auto& c : colunas) {
                sql += ", :" + c.nome;
                valores.push_back(linha[c.nome]);
            }
            sql += ")";
        }
        conn.Executar(sql, valores);
        ControleMensagem().AddConfirmacao(existe ? "Configuração alterada." : "Configuração incluída.");
    } else if (!existe) {
        ControleMensagem().AddAviso("Não há configuração para a Empresa/Filial informada.");
        return;
    }
    for (const auto& c : colunas)
        MsgTree(nullptr, c.rotulo + ": " + Texto(linha[c.nome]), ks::kMsgGrupo);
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
