#include "shell/fiscal/TnUtilPessoaSPED.h"

#include <algorithm>
#include <utility>

#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

// Column and its width in characters (0: not a text).
const std::vector<std::pair<std::string, size_t>>& Larguras() {
    static const std::vector<std::pair<std::string, size_t>> l{
        {"NOMEPESSOA", 100},    {"INSCRFEDERAL", 18},     {"LOGRADPESSOA", 20},      {"ENDERECOPESSOA", 60},
        {"NUMENDERPESSOA", 10}, {"COMPLENDERPESSOA", 50}, {"BAIRROENDERPESSOA", 30}, {"CODIGOMUNIC", 0},
        {"INSCRESTAD", 25},     {"SIGLAESTADO", 2},       {"TIPOINSCR", 0},          {"PRODUTRURAL", 1},
        {"INSCRPROD", 25},      {"CEPENDERPESSOA", 9}};
    return l;
}

} // namespace

Variant TPessoaRecord::Get(const std::string& coluna) const {
    auto it = campos.find(coluna);
    return it == campos.end() ? Variant() : it->second;
}

TnUtilPessoaSPED::TnUtilPessoaSPED(TnSQLConnection& conn) : conn_(conn), codigos_(conn) {}

const std::vector<std::string>& TnUtilPessoaSPED::Colunas() {
    static const std::vector<std::string> c = [] {
        std::vector<std::string> r;
        for (const auto& [nome, largura] : Larguras())
            r.push_back(nome);
        return r;
    }();
    return c;
}

Variant TnUtilPessoaSPED::Ajustado(const std::string& coluna, const Variant& v) const {
    for (const auto& [nome, largura] : Larguras())
        if (SameText(nome, coluna)) {
            if (v.IsNull())
                return v;
            if (largura == 0)
                return v;
            const std::string s = v.AsString();
            if (s.empty())
                return Variant();
            return Variant(Utf8Left(s, largura));
        }
    return v;
}

Nullable<int64_t> TnUtilPessoaSPED::Primeiro(const std::string& sql, const std::vector<Variant>& params) {
    auto cur = conn_.Abrir(sql, params);
    if (!cur->Proximo())
        return {};
    return cur->Valor(0).AsInteger();
}

Nullable<int64_t> TnUtilPessoaSPED::EncontrarPessoaPorInscrFed(const TPessoaRecord& r) {
    const std::string inscr = r.Texto("INSCRFEDERAL");
    if (Trim(inscr).empty())
        return {};
    auto c = Primeiro("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = :pINSCR ORDER BY CODIGOPESSOA", {inscr});
    if (!c.IsNull())
        Atualizar(c.Value(), r);
    return c;
}

Nullable<int64_t> TnUtilPessoaSPED::ProcurarPessoaCustom(const TPessoaRecord& r) {
    const std::string inscr = r.Texto("INSCRFEDERAL");
    if (Trim(inscr).empty())
        return {};
    auto c = Primeiro("SELECT CODIGOPESSOA FROM PESSOA WHERE SIGLAESTADO = :pUF AND INSCRFEDERAL = :pINSCR "
                      "ORDER BY CODIGOPESSOA",
                      {r.Texto("SIGLAESTADO"), inscr});
    if (!c.IsNull())
        Atualizar(c.Value(), r);
    return c;
}

Nullable<int64_t> TnUtilPessoaSPED::ProcurarPessoaExterior(const std::string& inscrFederal, const std::string& nome) {
    if (!Trim(inscrFederal).empty())
        return Primeiro("SELECT CODIGOPESSOA FROM PESSOA WHERE SIGLAESTADO = 'EX' AND INSCRFEDERAL = :pINSCR "
                        "ORDER BY CODIGOPESSOA",
                        {inscrFederal});
    return Primeiro("SELECT CODIGOPESSOA FROM PESSOA WHERE SIGLAESTADO = 'EX' AND NOMEPESSOA = :pNOME "
                    "ORDER BY CODIGOPESSOA",
                    {Utf8Left(nome, 100)});
}

int64_t TnUtilPessoaSPED::InserirPessoaSped(const TPessoaRecord& r) {
    const int64_t codigo = codigos_.ReservarGlobal("PESSOA", "CODIGOPESSOA");
    std::string colunas = "CODIGOPESSOA", valores = ":pCODIGO";
    std::vector<Variant> params{codigo};
    for (const auto& c : Colunas()) {
        colunas += ", " + c;
        valores += ", :p" + std::to_string(params.size());
        params.push_back(Ajustado(c, r.Get(c)));
    }
    conn_.Executar("INSERT INTO PESSOA (" + colunas + ") VALUES (" + valores + ")", params);
    return codigo;
}

bool TnUtilPessoaSPED::Atualizar(int64_t codigo, const TPessoaRecord& r) {
    if (!podeAlterar_)
        return false;
    const auto& cols = Colunas();
    std::vector<std::string> alvo;
    for (const auto& c : alterarCampos_) {
        auto it = std::find_if(cols.begin(), cols.end(), [&](const std::string& x) { return SameText(x, c); });
        if (it == cols.end())
            continue;
        const Variant v = Ajustado(*it, r.Get(*it));
        if (v.IsNull() || Trim(v.AsString()).empty())
            continue;
        alvo.push_back(*it);
    }
    if (alvo.empty())
        return false;
    std::string lista;
    for (const auto& c : alvo)
        lista += (lista.empty() ? "" : ", ") + c;
    auto cur = conn_.Abrir("SELECT " + lista + " FROM PESSOA WHERE CODIGOPESSOA = :pCODIGO", {codigo});
    if (!cur->Proximo())
        return false;
    std::string sets;
    std::vector<Variant> params;
    for (size_t i = 0; i < alvo.size(); ++i) {
        const Variant novo = Ajustado(alvo[i], r.Get(alvo[i]));
        const Variant atual = cur->Valor(static_cast<int>(i));
        if (!atual.IsNull() && Trim(atual.AsString()) == Trim(novo.AsString()))
            continue;
        sets += (sets.empty() ? "" : ", ") + alvo[i] + " = :p" + std::to_string(params.size());
        params.push_back(novo);
    }
    cur.reset();
    if (sets.empty())
        return false;
    params.emplace_back(codigo);
    conn_.Executar("UPDATE PESSOA SET " + sets + " WHERE CODIGOPESSOA = :pCODIGO", params);
    return true;
}

} // namespace ks
