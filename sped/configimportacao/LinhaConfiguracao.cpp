#include "sped/configimportacao/LinhaConfiguracao.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/TnpqPowerParam.h"

namespace kdox {

namespace {

std::string Onde(const TChaveConfig& chave, std::vector<ks::Variant>& valores) {
    std::string r;
    for (const auto& [nome, valor] : chave) {
        r += (r.empty() ? " where " : " and ") + nome + " = :k" + nome;
        valores.push_back(valor);
    }
    return r;
}

} // namespace

void DeclararChaveConfig(ks::TnpqPowerParam& p) {
    p.Add({.alias = "pCODIGOEMPRESA", .dicionario = "CodigoEmpresa", .obrigatorio = true});
    p.Add({.alias = "pCODIGOESTAB", .dicionario = "CodigoEstab", .obrigatorio = true});
    p.Add({.alias = "pOperacao",
           .caption = "Operação",
           .valores = "Gravar=1;Consultar=2",
           .padrao = "2",
           .obrigatorio = true});
}

std::string TextoConfig(const ks::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

ks::Variant ValorConfig(bool texto, const std::string& rotulo, const std::string& valor, const std::string& alias) {
    if (valor.empty())
        return {};
    if (texto)
        return ks::Variant(valor);
    int64_t n = 0;
    if (!ks::TryStrToInt(valor, n))
        throw ks::EnParam(alias, rotulo + ": \"" + valor + "\" não é um número.");
    return ks::Variant(n);
}

bool LerLinhaConfig(ks::TnSQLConnection& conn, const std::string& tabela, const std::vector<std::string>& colunas,
                    const TChaveConfig& chave, TLinhaConfig& linha) {
    std::string lista;
    for (const auto& c : colunas)
        lista += (lista.empty() ? "" : ", ") + c;
    std::vector<ks::Variant> valores;
    const std::string onde = Onde(chave, valores);
    auto cur = conn.Abrir("select " + lista + " from " + tabela + onde, valores);
    if (!cur->Proximo())
        return false;
    for (size_t i = 0; i < colunas.size(); ++i)
        linha[colunas[i]] = cur->Valor(static_cast<int>(i));
    return true;
}

void GravarLinhaConfig(ks::TnSQLConnection& conn, const std::string& tabela, const std::vector<std::string>& colunas,
                       const TChaveConfig& chave, const TLinhaConfig& linha, bool existe) {
    auto valor = [&](const std::string& c) {
        const auto it = linha.find(c);
        return it == linha.end() ? ks::Variant() : it->second;
    };
    std::vector<ks::Variant> valores;
    std::string sql;
    if (existe) {
        sql = "update " + tabela + " set ";
        for (size_t i = 0; i < colunas.size(); ++i) {
            sql += (i ? ", " : "") + colunas[i] + " = :" + colunas[i];
            valores.push_back(valor(colunas[i]));
        }
        sql += Onde(chave, valores);
    } else {
        std::string nomes, parametros;
        for (const auto& [nome, v] : chave) {
            nomes += (nomes.empty() ? "" : ", ") + nome;
            parametros += (parametros.empty() ? ":k" : ", :k") + nome;
            valores.push_back(v);
        }
        for (const auto& c : colunas) {
            nomes += ", " + c;
            parametros += ", :" + c;
            valores.push_back(valor(c));
        }
        sql = "insert into " + tabela + " (" + nomes + ") values (" + parametros + ")";
    }
    conn.Executar(sql, valores);
}

} // namespace kdox
