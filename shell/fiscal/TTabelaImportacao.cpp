#include "shell/fiscal/TTabelaImportacao.h"

#include <cctype>

#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

// Recursive descent over the formula text. With `valores` null it only checks names against `variaveis`.
class Analisador {
public:
    Analisador(std::string_view texto, const std::vector<std::string>* variaveis, const TValoresRegra* valores)
        : t_(texto), variaveis_(variaveis), valores_(valores) {}

    Currency Formula() {
        Espacos();
        if (p_ >= t_.size())
            Falhar();
        Currency v = Soma();
        Espacos();
        if (p_ != t_.size())
            Falhar();
        return v;
    }

private:
    [[noreturn]] void Falhar() const { throw EConvertError("Fórmula inválida: " + std::string(t_)); }
    void Espacos() {
        while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_])))
            ++p_;
    }
    bool Aceitar(char c) {
        Espacos();
        if (p_ < t_.size() && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    Currency Soma() {
        Currency v = Produto();
        for (;;) {
            if (Aceitar('+'))
                v = v + Produto();
            else if (Aceitar('-'))
                v = v - Produto();
            else
                return v;
        }
    }
    Currency Produto() {
        Currency v = Fator();
        for (;;) {
            if (Aceitar('*')) {
                v = v * Fator();
            } else if (Aceitar('/')) {
                const Currency d = Fator();
                if (valores_ && d == Currency())
                    throw EZeroDivide("Divisão por zero na fórmula: " + std::string(t_));
                if (valores_)
                    v = v / d;
            } else {
                return v;
            }
        }
    }
    Currency Fator() {
        if (Aceitar('-'))
            return -Fator();
        if (Aceitar('+'))
            return Fator();
        if (Aceitar('(')) {
            Currency v = Soma();
            if (!Aceitar(')'))
                Falhar();
            return v;
        }
        Espacos();
        if (p_ >= t_.size())
            Falhar();
        const unsigned char c = static_cast<unsigned char>(t_[p_]);
        if (std::isdigit(c))
            return Numero();
        if (std::isalpha(c) || c == '_')
            return Variavel();
        Falhar();
    }
    Currency Numero() {
        int64_t inteiro = 0, fracao = 0;
        int casas = 0;
        while (p_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[p_]))) {
            if (inteiro > 100000000000000LL)
                Falhar();
            inteiro = inteiro * 10 + (t_[p_++] - '0');
        }
        if (p_ < t_.size() && (t_[p_] == ',' || t_[p_] == '.')) {
            ++p_;
            if (p_ >= t_.size() || !std::isdigit(static_cast<unsigned char>(t_[p_])))
                Falhar();
            while (p_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[p_]))) {
                if (casas < 4) {
                    fracao = fracao * 10 + (t_[p_] - '0');
                    ++casas;
                }
                ++p_;
            }
        }
        for (int i = casas; i < 4; ++i)
            fracao *= 10;
        return Currency::FromRaw(inteiro * Currency::Scale + fracao);
    }
    Currency Variavel() {
        const size_t ini = p_;
        while (p_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[p_])) || t_[p_] == '_'))
            ++p_;
        const std::string_view nome = t_.substr(ini, p_ - ini);
        if (valores_) {
            auto it = valores_->find(nome);
            if (it == valores_->end())
                throw EConvertError("Variável desconhecida na fórmula: " + std::string(nome));
            return it->second;
        }
        for (const auto& v : *variaveis_)
            if (SameText(v, nome))
                return Currency::FromInt(1);
        Falhar();
    }

    std::string_view t_;
    size_t p_ = 0;
    const std::vector<std::string>* variaveis_;
    const TValoresRegra* valores_;
};

bool TabelaExiste(TnSQLConnection& conn, int seq) {
    auto cur = conn.Abrir("select 1 from TABELAIMPORTACAO where SEQTABIMPORT = :pSEQTABIMPORT", {Variant(seq)});
    return cur->Proximo();
}

constexpr const char* kInsertRegra =
    "insert into TABELAIMPORTACAOREGRA (SEQTABIMPORT, SEQTABIMPORTREGRA, CSTPISCOFINS, "
    "REGRARECEITA, REGRABASECALCULO) values (:p1, :p2, :p3, :p4, :p5)";

std::string TextoOuVazio(const Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

void ValidarRegra(TnSQLConnection& conn, const std::string& receita, const std::string& base) {
    const auto variaveis = VariaveisRegra(conn, "PISCOFINS");
    const std::pair<const char*, const std::string*> campos[] = {{"REGRARECEITA", &receita},
                                                                 {"REGRABASECALCULO", &base}};
    for (const auto& [campo, formula] : campos) {
        const std::string f = Trim(*formula);
        if (f.empty() || TRegraFormula::Validar(f, variaveis))
            continue;
        const std::string rotulo = std::string(campo) == "REGRARECEITA" ? "Regra Receita" : "Regra Base Cálculo";
        throw EnField(campo, rotulo + " inválida !");
    }
}

} // namespace

bool TRegraFormula::Validar(std::string_view formula, const std::vector<std::string>& variaveis) {
    try {
        Analisador(formula, &variaveis, nullptr).Formula();
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

Currency TRegraFormula::Avaliar(std::string_view formula, const TValoresRegra& valores) {
    return Analisador(formula, nullptr, &valores).Formula();
}

std::vector<std::string> VariaveisRegra(TnSQLConnection& conn, std::string_view lista) {
    std::vector<std::string> r;
    auto cur = conn.Abrir("select DICIONARIO from REGRABASECALCULOVARIAVEL where LISTA = :pLISTA order by DICIONARIO",
                          {Variant(std::string(lista))});
    while (cur->Proximo())
        r.push_back(cur->Valor(0).AsString());
    return r;
}

std::vector<int> CSTsPisCofinsImportacao(TnSQLConnection& conn) {
    std::vector<int> r;
    auto cur = conn.Abrir("select CSTPISCOFINS from CSTPISCOFINSIMPORTACAO order by ORDEM");
    while (cur->Proximo())
        r.push_back(static_cast<int>(StrToIntDef(TextoOuVazio(cur->Valor(0)).substr(0, 2), 0)));
    return r;
}

void InserirRegrasPadraoTabelaImportacao(TnSQLConnection& conn, int seq) {
    int n = 0;
    for (int cst : CSTsPisCofinsImportacao(conn))
        conn.Executar(kInsertRegra, {Variant(seq), Variant(++n), Variant(cst), Variant(std::string(kRegraPadrao)),
                                     Variant(std::string(kRegraPadrao))});
}

void CriarTabelaImportacao(TnSQLConnection& conn, int seq, const std::string& descricao) {
    const std::string d = Trim(descricao);
    if (seq <= 0 || seq > 32767)
        throw Exception("Informe um código para a configuração receita e base de cálculo de Pis Cofins");
    if (d.empty())
        throw Exception("Informe uma descrição para a tabela de importação");
    if (Utf8Length(d) > kTamanhoDescrTabela)
        throw Exception("A descrição da tabela de importação tem mais de " + std::to_string(kTamanhoDescrTabela) +
                        " caracteres");
    if (TabelaExiste(conn, seq))
        throw Exception("Configuração Receita e Base de Cálculo de Pis Cofins " + std::to_string(seq) +
                        " já cadastrada");
    conn.Executar("insert into TABELAIMPORTACAO (SEQTABIMPORT, DESCRTABIMPORT) values (:p1, :p2)",
                  {Variant(seq), Variant(d)});
    InserirRegrasPadraoTabelaImportacao(conn, seq);
}

bool ExcluirTabelaImportacao(TnSQLConnection& conn, int seq) {
    conn.Executar("delete from TABELAIMPORTACAOREGRA where SEQTABIMPORT = :p1", {Variant(seq)});
    return conn.Executar("delete from TABELAIMPORTACAO where SEQTABIMPORT = :p1", {Variant(seq)}) > 0;
}

int DuplicarTabelaImportacao(TnSQLConnection& conn, int seqOrigem) {
    std::string descricao;
    {
        auto cur = conn.Abrir("select DESCRTABIMPORT from TABELAIMPORTACAO where SEQTABIMPORT = :pSEQTABIMPORT",
                              {Variant(seqOrigem)});
        if (!cur->Proximo())
            throw Exception("Código da Configuração Receita e Base de Cálculo de Pis Cofins Inválido");
        descricao = TextoOuVazio(cur->Valor(0));
    }
    try {
        int novo = 1;
        {
            auto cur = conn.Abrir("select max(SEQTABIMPORT) from TABELAIMPORTACAO");
            if (cur->Proximo() && !cur->Valor(0).IsNull())
                novo = static_cast<int>(cur->Valor(0).AsInteger()) + 1;
        }
        conn.Executar("insert into TABELAIMPORTACAO (SEQTABIMPORT, DESCRTABIMPORT) values (:p1, :p2)",
                      {Variant(novo), Variant(Utf8Left(descricao + " - Duplicada", 100))});
        struct Linha {
            Variant seqRegra, cst, receita, base;
        };
        std::vector<Linha> regras;
        {
            auto cur = conn.Abrir("select SEQTABIMPORT , SEQTABIMPORTREGRA , CSTPISCOFINS , REGRARECEITA , "
                                  "REGRABASECALCULO from TABELAIMPORTACAOREGRA where SEQTABIMPORT = :pSEQTABIMPORT "
                                  "order by SEQTABIMPORTREGRA",
                                  {Variant(seqOrigem)});
            while (cur->Proximo())
                regras.push_back({cur->Valor(1), cur->Valor(2), cur->Valor(3), cur->Valor(4)});
        }
        for (auto& r : regras)
            conn.Executar(kInsertRegra, {Variant(novo), std::move(r.seqRegra), std::move(r.cst), std::move(r.receita),
                                         std::move(r.base)});
        return novo;
    } catch (const std::exception& e) {
        throw Exception(std::string("Problema ao duplicar Configuração Receita e Base de Cálculo de Pis Cofins. "
                                    "Operação cancelada! ") +
                        e.what());
    }
}

void GravarRegraTabelaImportacao(TnSQLConnection& conn, int seq, int seqRegra, const std::string& receita,
                                 const std::string& baseCalculo) {
    ValidarRegra(conn, receita, baseCalculo);
    auto valor = [](const std::string& s) { return Trim(s).empty() ? Variant() : Variant(Trim(s)); };
    const int64_t n = conn.Executar("update TABELAIMPORTACAOREGRA set REGRARECEITA = :p1, REGRABASECALCULO = :p2 "
                                    "where SEQTABIMPORT = :p3 and SEQTABIMPORTREGRA = :p4",
                                    {valor(receita), valor(baseCalculo), Variant(seq), Variant(seqRegra)});
    if (n == 0)
        throw Exception("Regra " + std::to_string(seqRegra) + " da tabela de importação " + std::to_string(seq) +
                        " não existe");
}

int ReplicarRegraTabelaImportacao(TnSQLConnection& conn, int seq, int seqRegra, TReplicarRegra oque) {
    Variant receita, base;
    {
        auto cur = conn.Abrir("select REGRARECEITA, REGRABASECALCULO from TABELAIMPORTACAOREGRA where SEQTABIMPORT = "
                              ":p1 and SEQTABIMPORTREGRA = :p2",
                              {Variant(seq), Variant(seqRegra)});
        if (!cur->Proximo())
            throw Exception("Regra " + std::to_string(seqRegra) + " da tabela de importação " + std::to_string(seq) +
                            " não existe");
        receita = cur->Valor(0);
        base = cur->Valor(1);
    }
    ValidarRegra(conn, TextoOuVazio(receita), TextoOuVazio(base));
    switch (oque) {
    case TReplicarRegra::Todas:
        return static_cast<int>(conn.Executar("update TABELAIMPORTACAOREGRA set REGRARECEITA = :p1, REGRABASECALCULO "
                                              "= :p2 where SEQTABIMPORT = :p3",
                                              {receita, base, Variant(seq)}));
    case TReplicarRegra::Receita:
        return static_cast<int>(conn.Executar(
            "update TABELAIMPORTACAOREGRA set REGRARECEITA = :p1 where SEQTABIMPORT = :p2", {receita, Variant(seq)}));
    case TReplicarRegra::BaseCalculo:
        break;
    }
    return static_cast<int>(conn.Executar(
        "update TABELAIMPORTACAOREGRA set REGRABASECALCULO = :p1 where SEQTABIMPORT = :p2", {base, Variant(seq)}));
}

TTabelaImportacaoRegras::TTabelaImportacaoRegras(TnSQLConnection& conn, int seq) {
    auto cur = conn.Abrir("select SEQTABIMPORT, CSTPISCOFINS, REGRARECEITA, REGRABASECALCULO from "
                          "TABELAIMPORTACAOREGRA where SEQTABIMPORT = :pSEQTABIMPORT order by CSTPISCOFINS",
                          {Variant(seq)});
    while (cur->Proximo())
        regras_.emplace(static_cast<int>(cur->Valor(1).AsInteger()),
                        Regra{TextoOuVazio(cur->Valor(2)), TextoOuVazio(cur->Valor(3))});
}

const TTabelaImportacaoRegras::Regra* TTabelaImportacaoRegras::Encontrar(int cst) const {
    auto it = regras_.find(cst);
    return it == regras_.end() ? nullptr : &it->second;
}

std::optional<Currency> TTabelaImportacaoRegras::Receita(int cst, const TValoresRegra& valores) const {
    const Regra* r = Encontrar(cst);
    if (!r || Trim(r->receita).empty())
        return std::nullopt;
    return TRegraFormula::Avaliar(r->receita, valores);
}

std::optional<Currency> TTabelaImportacaoRegras::BaseCalculo(int cst, const TValoresRegra& valores) const {
    const Regra* r = Encontrar(cst);
    if (!r || Trim(r->baseCalculo).empty())
        return std::nullopt;
    return TRegraFormula::Avaliar(r->baseCalculo, valores);
}

} // namespace ks
