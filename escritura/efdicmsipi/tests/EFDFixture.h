#pragma once
// Builders of the database content the EFD ICMS/IPI tests read: company and establishment (with their state,
// municipality, street type, accountant and fiscal configuration), people, products, incoming and outgoing fiscal
// entries with their items and CFOP rows, the state apuração marker and the file-name pattern.
//
//   kdox::teste::TFixtureEFD f(Conn());
//   f.Esquema().Empresa().Apuracao(Data(1, 3, 2024), Data(31, 3, 2024)).Pessoa({.codigo = 100})
//    .Produto({.codigo = 10, .referencia = "P10"})
//    .Lancamento({.chave = 7001, .data = Data(6, 3, 2024), .pessoa = 100,
//                 .itens = {{.produto = 10, .quantidade = 2, .valorTotal = 100, .cfop = 1102}}});
//
// Every builder is one plain INSERT per row with bound parameters; column names come from the fixed lists written
// here (never from the test's data). Each struct's defaults make a valid minimal row, so a test states only what it
// is about. Rows that several establishments share (state, municipality, street type, accountant, company) are
// inserted once. A TFixtureEFD holds a reference to the connection, which must outlive it; not thread-safe.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"
#include "shell/db/Migracoes.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox::teste {

using TColunas = std::vector<std::pair<std::string, ks::Variant>>;

inline ks::TDateTime Data(int dia, int mes, int ano) {
    return ks::TDateTime::EncodeDate(ano, mes, dia);
}

// A number as the exact decimal the database column takes (2 places for money, more for quantities and prices).
inline ks::Variant Num(double v, int casas = 2) {
    return ks::Variant(ks::Decimal::FromDouble(v, casas));
}

// A value or null.
template <class T> ks::Variant OuNulo(const std::optional<T>& v) {
    return v ? ks::Variant(*v) : ks::Variant();
}

// INSERT INTO `tabela` (cols...) VALUES (:p0, :p1, ...). `tabela` and the column names must be literals of the
// calling test; every value is bound.
inline void InserirLinha(ks::TnSQLConnection& c, const std::string& tabela, const TColunas& colunas) {
    std::string nomes, marcas;
    std::vector<ks::Variant> valores;
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        nomes += (i ? ", " : "") + colunas[i].first;
        marcas += (i ? ", :p" : ":p") + std::to_string(i);
        valores.push_back(colunas[i].second);
    }
    c.Executar("insert into " + tabela + " (" + nomes + ") values (" + marcas + ")", valores);
}

// True when the query (with bound `params`) returns a row.
inline bool ExisteLinha(ks::TnSQLConnection& c, const std::string& sql, const std::vector<ks::Variant>& params) {
    return c.Abrir(sql, params)->Proximo();
}

// ---------------------------------------------------------------------------------------------------------------
// Row descriptions. Defaults give the common fixture: company 1, establishment 1 in São Paulo (SP, IBGE 3550308).

struct TEstabEFD {
    int empresa = 1;
    int estab = 1;
    std::string nomeEmpresa = "EMPRESA TESTE LTDA";
    std::string nome = "EMPRESA TESTE LTDA";
    std::string fantasia = "TESTE";
    std::string apelido = "MATRIZ";
    std::string uf = "SP";
    std::string nomeEstado = "SAO PAULO";
    int municipio = 1;        // internal code (MUNICIPIO.CODIGOMUNIC)
    int codigoRais = 3550308; // 7-digit IBGE code
    std::string nomeMunicipio = "SAO PAULO";
    std::string cnpj = "11.222.333/0001-81";
    std::string ie = "110.042.490.114";
    std::string im = "12345";
    std::string suframa{};
    int tipoInscr = 1;
    int tipoLogradouro = 1;
    std::string descrTipoLogradouro = "RUA";
    std::string endereco = "DAS FLORES";
    std::string numero = "100";
    std::string complemento{};
    std::string bairro = "CENTRO";
    std::string cep = "01001-000";
    std::string ddd = "11";
    std::string fone = "33334444";
    std::string email = "fiscal@teste.com.br";
    // The accountant responsible for the fiscal books; 0: none (no CONTADOR, no CFGESTABFIS row).
    int contador = 1;
    std::string nomeContador = "CONTADOR TESTE";
    std::string cpfContador = "123.456.789-09";
    std::string crcContador = "SP123456";
};

struct TPessoaEFD {
    int codigo = 100;
    std::string nome = "FORNECEDOR TESTE LTDA";
    std::string cnpj = "44.555.666/0001-81"; // CNPJ or CPF, formatted or not
    std::string uf = "SP";
    int municipio = 1;
    std::string ie = "";
    std::string suframa = "";
    std::string logradouro = "RUA";
    std::string endereco = "DO COMERCIO";
    std::string numero = "10";
    std::string complemento = "";
    std::string bairro = "CENTRO";
    int tipoInscr = 1;
    std::string produtorRural = "0";
    std::string inscrProd = "";
};

struct TProdutoEFD {
    int empresa = 1;
    int codigo = 10;
    std::string referencia = "P10"; // the file's COD_ITEM
    std::string descricao = "PRODUTO TESTE";
    std::string unidade = "UN";
    int tipo = 0; // INDICADORTIPO: 0 resale, 7 use and consumption, 9 service...
    std::string ncm = "12345678";
    std::string codBarra = "";
    std::optional<int64_t> contaContabil{};
    std::optional<double> codLst{}; // service code (block B)
};

// One item of an entry. Omitted values are 0; the CFOP row of the entry is derived from the items unless the entry
// lists its own.
struct TItemEFD {
    int produto = 10;
    double quantidade = 1;
    std::string unidade = "UN";
    double valorUnitario = 0; // 0: valorTotal / quantidade
    double valorTotal = 0;
    double desconto = 0;
    int cst = 0;
    int cfop = 1102;
    double baseIcms = 0;
    double aliqIcms = 0;
    double icms = 0;
    double baseSt = 0;
    double st = 0;
    double baseIpi = 0;
    double ipi = 0;
    double isentas = 0;
    double outras = 0;
    // ISS (block B).
    double baseIss = 0;
    double aliqIss = 0;
    double iss = 0;
};

// A CFOP row of an entry. TIPOIMPOSTO: 1 ICMS, 2 ISS, 3 both.
struct TCfopEFD {
    int cfop = 1102;
    int tipoImposto = 1;
    double aliquota = 0;
    double valorContabil = 0;
    double base = 0;
    double imposto = 0;
    double isentas = 0;
    double outras = 0;
};

// An incoming (saida = false) or outgoing fiscal entry with its items and CFOP rows.
struct TLancamentoEFD {
    bool saida = false;
    int empresa = 1;
    int estab = 1;
    int64_t chave = 1;
    ks::TDateTime data = Data(1, 3, 2024);      // DATALCTOFIS (and DATAENTRADA of an incoming one)
    std::optional<ks::TDateTime> dataEmissao{}; // default: `data`
    std::optional<int> pessoa = 100;
    std::string modelo = "55";
    std::string especie = "NFE";
    std::string serie = "1";
    std::string subserie = "";
    int64_t numero = 1;
    std::optional<int64_t> numeroFinal{}; // outgoing ranges (models 02/3A)
    std::string chaveNfe = "";
    std::string emitente = "T"; // 'P' own issue, 'T' third party
    int situacao = 0;           // CDSITUACAO
    std::string cancelada = "0";
    std::optional<double> valorContabil{}; // default: sum of the items' totals
    int tipoDctoSintegra = 0;
    std::vector<TItemEFD> itens{};
    // Empty: one ICMS row (type 1) per distinct item CFOP and rate, summing the items.
    std::vector<TCfopEFD> cfops{};
};

// ---------------------------------------------------------------------------------------------------------------

class TFixtureEFD {
public:
    explicit TFixtureEFD(ks::TnSQLConnection& c) : c_(c) {}

    ks::TnSQLConnection& Conn() { return c_; }

    // Applies every migration of db/schema (the tables of all the helpers).
    TFixtureEFD& Esquema() {
        ks::AplicarMigracoes(c_, ks::MigracoesDoEsquema());
        return *this;
    }

    // A state; CODIGOPAIS null is Brazil. Inserted once.
    TFixtureEFD& Estado(const std::string& uf, const std::string& nome, std::optional<int> codigoPais = std::nullopt,
                        int estadoBrasil = 1) {
        if (!ExisteLinha(c_, "select 1 from ESTADO where SIGLAESTADO = :pUf", {uf}))
            InserirLinha(c_, "ESTADO",
                         {{"SIGLAESTADO", uf},
                          {"NOMEESTADO", nome},
                          {"CODIGOPAIS", OuNulo(codigoPais)},
                          {"ESTADOBRASIL", estadoBrasil}});
        return *this;
    }

    // A municipality; inserted once per (state, internal code).
    TFixtureEFD& Municipio(const std::string& uf, int codigo, const std::string& nome, int codigoRais) {
        if (!ExisteLinha(c_, "select 1 from MUNICIPIO where SIGLAESTADO = :pUf and CODIGOMUNIC = :pCod", {uf, codigo}))
            InserirLinha(
                c_, "MUNICIPIO",
                {{"SIGLAESTADO", uf}, {"CODIGOMUNIC", codigo}, {"NOMEMUNIC", nome}, {"CODIGORAIS", codigoRais}});
        return *this;
    }

    // The company (once), the establishment with its state, municipality and street type, the accountant and the
    // establishment's fiscal configuration pointing to it.
    TFixtureEFD& Empresa(const TEstabEFD& e = {}) {
        if (!ExisteLinha(c_, "select 1 from EMPRESA where CODIGOEMPRESA = :pEmp", {e.empresa}))
            InserirLinha(c_, "EMPRESA", {{"CODIGOEMPRESA", e.empresa}, {"NOMEEMPRESA", e.nomeEmpresa}});
        Estado(e.uf, e.nomeEstado);
        Municipio(e.uf, e.municipio, e.nomeMunicipio, e.codigoRais);
        if (!ExisteLinha(c_, "select 1 from TIPOLOGRADOURO where CODIGOTIPOLOGRAD = :pCod", {e.tipoLogradouro}))
            InserirLinha(c_, "TIPOLOGRADOURO",
                         {{"CODIGOTIPOLOGRAD", e.tipoLogradouro}, {"DESCRTIPOLOGRAD", e.descrTipoLogradouro}});
        InserirLinha(c_, "ESTAB",
                     {{"CODIGOEMPRESA", e.empresa},
                      {"CODIGOESTAB", e.estab},
                      {"NOMEESTAB", e.nome},
                      {"NOMEFANTASIA", e.fantasia},
                      {"APELIDOESTAB", e.apelido},
                      {"SIGLAESTADO", e.uf},
                      {"CODIGOMUNIC", e.municipio},
                      {"INSCRFEDERAL", e.cnpj},
                      {"INSCRESTAD", e.ie},
                      {"INSCRMUNIC", e.im},
                      {"SUFRAMA", e.suframa},
                      {"TIPOINSCR", e.tipoInscr},
                      {"CODIGOTIPOLOGRAD", e.tipoLogradouro},
                      {"ENDERECOESTAB", e.endereco},
                      {"NUMENDERESTAB", e.numero},
                      {"COMPLENDERESTAB", e.complemento},
                      {"BAIRROENDERESTAB", e.bairro},
                      {"CEPENDERESTAB", e.cep},
                      {"DDDFONE", e.ddd},
                      {"NUMEROFONE", e.fone},
                      {"EMAIL", e.email}});
        if (e.contador) {
            if (!ExisteLinha(c_, "select 1 from CONTADOR where CODIGOCONT = :pCod", {e.contador}))
                InserirLinha(c_, "CONTADOR",
                             {{"CODIGOCONT", e.contador},
                              {"NOMECONT", e.nomeContador},
                              {"INSCRFEDERAL", e.cpfContador},
                              {"NUMEROREG", e.crcContador},
                              {"CEPENDERCONT", e.cep},
                              {"CODIGOTIPOLOGRAD", e.tipoLogradouro},
                              {"ENDERECOCONT", e.endereco},
                              {"NUMENDERCONT", "200"},
                              {"BAIRROENDERCONT", e.bairro},
                              {"DDDFONE", e.ddd},
                              {"NUMEROFONE", "55556666"},
                              {"EMAIL", "contador@teste.com.br"},
                              {"CODIGOMUNIC", e.municipio},
                              {"SIGLAESTADO", e.uf}});
            InserirLinha(c_, "CFGESTABFIS",
                         {{"CODIGOEMPRESA", e.empresa}, {"CODIGOESTAB", e.estab}, {"CONTADORRESPFISCAL", e.contador}});
        }
        return *this;
    }

    // The marker of an assessed period: TIPOIMPOSTO 13 is the state ICMS apuração (2 the ISS one).
    TFixtureEFD& Apuracao(ks::TDateTime inicio, ks::TDateTime fim, int tipo = 13, int empresa = 1, int estab = 1) {
        InserirLinha(c_, "PERIODOAPURADOFIS",
                     {{"CODIGOEMPRESA", empresa},
                      {"CODIGOESTAB", estab},
                      {"TIPOIMPOSTO", tipo},
                      {"DATAINICIAL", inicio},
                      {"DATAFINAL", fim}});
        return *this;
    }

    // The file-name pattern of the EFD ICMS/IPI file (OPCAOSISTEMA.NOMEARQUIVOSPEDFIS; "" leaves it empty).
    TFixtureEFD& PadraoNomeArquivo(const std::string& padrao) {
        if (!c_.Executar("update OPCAOSISTEMA set NOMEARQUIVOSPEDFIS = :pPadrao", {padrao}))
            InserirLinha(c_, "OPCAOSISTEMA", {{"CODIGOOPCAO", 1}, {"NOMEARQUIVOSPEDFIS", padrao}});
        return *this;
    }

    // An option of an establishment by name ("DISTINGUIRITENSMTZFL" = "1"), as ControleEstab reads it.
    TFixtureEFD& OpcaoEstab(const std::string& nome, const std::string& valor, int empresa = 1, int estab = 1) {
        InserirLinha(c_, "OPCAOESTAB",
                     {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}, {"NOMEOPCAO", nome}, {"VALOROPCAO", valor}});
        return *this;
    }

    // A participant, with its state (inserted as Brazilian when missing) and municipality (when `municipio` is not
    // 0 and missing: named after the code, IBGE 3550308 + code).
    TFixtureEFD& Pessoa(const TPessoaEFD& p = {}) {
        Estado(p.uf, p.uf);
        if (p.municipio)
            Municipio(p.uf, p.municipio, "MUNICIPIO " + std::to_string(p.municipio), 3550308 + p.municipio - 1);
        InserirLinha(c_, "PESSOA",
                     {{"CODIGOPESSOA", p.codigo},
                      {"NOMEPESSOA", p.nome},
                      {"INSCRFEDERAL", p.cnpj},
                      {"SUFRAMA", p.suframa},
                      {"LOGRADPESSOA", p.logradouro},
                      {"ENDERECOPESSOA", p.endereco},
                      {"NUMENDERPESSOA", p.numero},
                      {"COMPLENDERPESSOA", p.complemento},
                      {"BAIRROENDERPESSOA", p.bairro},
                      {"CODIGOMUNIC", p.municipio ? ks::Variant(p.municipio) : ks::Variant()},
                      {"INSCRESTAD", p.ie},
                      {"SIGLAESTADO", p.uf},
                      {"TIPOINSCR", p.tipoInscr},
                      {"PRODUTRURAL", p.produtorRural},
                      {"INSCRPROD", p.inscrProd}});
        return *this;
    }

    TFixtureEFD& Produto(const TProdutoEFD& p = {}) {
        InserirLinha(c_, "PRODUTO",
                     {{"CODIGOEMPRESA", p.empresa},
                      {"CODIGOPRODUTO", p.codigo},
                      {"REFERENPRODUTO", p.referencia},
                      {"DESCRPRODUTO", p.descricao},
                      {"CODBARRA", p.codBarra},
                      {"UNIDADEMEDIDA", p.unidade},
                      {"INDICADORTIPO", p.tipo},
                      {"CODIGONCM", p.ncm},
                      {"CONTACTB", OuNulo(p.contaContabil)},
                      {"CODLST", p.codLst ? Num(*p.codLst) : ks::Variant()}});
        return *this;
    }

    // A CFOP of the establishment's table.
    TFixtureEFD& Cfop(int cfop, const std::string& descricao, int empresa = 1, int estab = 1, int finalidade = 0) {
        InserirLinha(c_, "CFOP",
                     {{"CODIGOEMPRESA", empresa},
                      {"CODIGOESTAB", estab},
                      {"CODIGOCFOP", cfop},
                      {"DESCRCFOP", descricao},
                      {"FINALIDADE", finalidade}});
        return *this;
    }

    // The entry header, its items (SEQ 1, 2...) and its CFOP rows, in LCTOFISENT* or LCTOFISSAI* by `saida`.
    TFixtureEFD& Lancamento(const TLancamentoEFD& l) {
        const std::string lado = l.saida ? "SAI" : "ENT";
        const std::string chave = "CHAVELCTOFIS" + lado;
        double total = 0;
        for (const auto& i : l.itens)
            total += i.valorTotal;

        TColunas cab = {{"CODIGOEMPRESA", l.empresa},
                        {"CODIGOESTAB", l.estab},
                        {chave, l.chave},
                        {"DATALCTOFIS", l.data},
                        {"CODIGOPESSOA", OuNulo(l.pessoa)},
                        {"CDMODELO", l.modelo},
                        {"ESPECIENF", l.especie},
                        {"SERIENF", l.serie},
                        {"SUBSERIENF", l.subserie},
                        {"NUMERONF", l.numero},
                        {"CHAVENFE" + lado, l.chaveNfe},
                        {"DATAEMISSAO", l.dataEmissao.value_or(l.data)},
                        {"VALORCONTABIL", Num(l.valorContabil.value_or(total))},
                        {"EMITENTENF", l.emitente},
                        {"CDSITUACAO", l.situacao},
                        {"CANCELADA", l.cancelada},
                        {"CODIGOTIPODCTOSINTEGRA", l.tipoDctoSintegra}};
        if (l.saida)
            cab.push_back({"NUMERONFFINAL", OuNulo(l.numeroFinal)});
        else
            cab.push_back({"DATAENTRADA", l.data});
        InserirLinha(c_, "LCTOFIS" + lado, cab);

        int seq = 0;
        for (const auto& i : l.itens) {
            const double unit = i.valorUnitario ? i.valorUnitario : (i.quantidade ? i.valorTotal / i.quantidade : 0);
            InserirLinha(c_, "LCTOFIS" + lado + "PRODUTO",
                         {{"CODIGOEMPRESA", l.empresa},
                          {"CODIGOESTAB", l.estab},
                          {chave, l.chave},
                          {"SEQ", ++seq},
                          {"DATALCTOFIS", l.data},
                          {"CODIGOPRODUTO", i.produto},
                          {"QUANTIDADE", Num(i.quantidade, 6)},
                          {"UNIDADEMEDIDA", i.unidade},
                          {"VALORUNITARIO", Num(unit, 6)},
                          {"VALORDESCONTO", Num(i.desconto)},
                          {"VALORTOTAL", Num(i.valorTotal)},
                          {"CODIGOSITUACAOTRIBUT", i.cst},
                          {"CODIGOCFOP", i.cfop},
                          {"BASECALCULOICMS", Num(i.baseIcms)},
                          {"ALIQICMS", Num(i.aliqIcms)},
                          {"VALORICMS", Num(i.icms)},
                          {"BASECALCULOSUBTRIBUT", Num(i.baseSt)},
                          {"VALORSUBTRIBUT", Num(i.st)},
                          {"BASECALCULOIPI", Num(i.baseIpi)},
                          {"VALORIPI", Num(i.ipi)},
                          {"ISENTASICMS", Num(i.isentas)},
                          {"OUTRASICMS", Num(i.outras)},
                          {"INDMOV", "0"},
                          {"BASECALCULOISS", Num(i.baseIss)},
                          {"ALIQISS", Num(i.aliqIss)},
                          {"VALORISS", Num(i.iss)}});
        }

        std::vector<TCfopEFD> cfops = l.cfops;
        if (cfops.empty()) {
            std::map<std::pair<int, double>, TCfopEFD> porCfop;
            for (const auto& i : l.itens) {
                auto& r = porCfop[{i.cfop, i.aliqIcms}];
                r.cfop = i.cfop;
                r.aliquota = i.aliqIcms;
                r.valorContabil += i.valorTotal - i.desconto + i.st + i.ipi;
                r.base += i.baseIcms;
                r.imposto += i.icms;
                r.isentas += i.isentas;
                r.outras += i.outras;
            }
            for (const auto& [k, r] : porCfop)
                cfops.push_back(r);
        }
        for (const auto& r : cfops)
            InserirLinha(c_, "LCTOFIS" + lado + "CFOP",
                         {{"CODIGOEMPRESA", l.empresa},
                          {"CODIGOESTAB", l.estab},
                          {chave, l.chave},
                          {"CODIGOCFOP", r.cfop},
                          {"TIPOIMPOSTO", r.tipoImposto},
                          {"ALIQIMPOSTO", Num(r.aliquota)},
                          {"DATALCTOFIS", l.data},
                          {"VALORCONTABILIMPOSTO", Num(r.valorContabil)},
                          {"BASECALCULOIMPOSTO", Num(r.base)},
                          {"VALORIMPOSTO", Num(r.imposto)},
                          {"ISENTASIMPOSTO", Num(r.isentas)},
                          {"OUTRASIMPOSTO", Num(r.outras)}});
        return *this;
    }

    // Any other row, for tables that have no builder here (column names: literals of the calling test).
    TFixtureEFD& Linha(const std::string& tabela, const TColunas& colunas) {
        InserirLinha(c_, tabela, colunas);
        return *this;
    }

    // The common fixture: schema, company 1 / establishment 1 in SP, its accountant, the default file-name pattern
    // (from the schema) and the apuração marker of the month that starts at `inicio` (when `comApuracao`).
    TFixtureEFD& Basico(ks::TDateTime inicio = Data(1, 3, 2024), bool comApuracao = true) {
        Esquema();
        Empresa();
        if (comApuracao)
            Apuracao(inicio, FimDoMes(inicio));
        return *this;
    }

    // The last day of the month of `d`.
    static ks::TDateTime FimDoMes(ks::TDateTime d) { return d.EndOfMonth(); }

private:
    ks::TnSQLConnection& c_;
};

} // namespace kdox::teste
