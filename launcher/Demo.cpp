#include "launcher/Demo.h"

#include <string_view>

#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

using namespace ks;

namespace {

// One row of demo data. Table and column names come only from this fixed table; the values are bound.
struct LinhaDemo {
    std::string_view tabela;
    std::vector<std::string_view> colunas;
    std::vector<Variant> valores;
};

TDateTime D(int a, int m, int d) {
    return TDateTime::EncodeDate(a, m, d);
}

// Every row of the demo, in insertion order (parents first). The demo month is March 2024: blocks B, G, H and K all
// take part in a file of that period.
std::vector<LinhaDemo> DadosDemo() {
    const std::vector<std::string_view> kEstab = {
        "CODIGOEMPRESA", "CODIGOESTAB",      "NOMEESTAB",     "NOMEFANTASIA",  "APELIDOESTAB",
        "SIGLAESTADO",   "CODIGOMUNIC",      "INSCRFEDERAL",  "INSCRESTAD",    "INSCRMUNIC",
        "TIPOINSCR",     "CODIGOTIPOLOGRAD", "ENDERECOESTAB", "NUMENDERESTAB", "BAIRROENDERESTAB",
        "CEPENDERESTAB", "DDDFONE",          "NUMEROFONE",    "EMAIL"};
    const std::vector<std::string_view> kPessoa = {
        "CODIGOPESSOA",      "NOMEPESSOA",  "INSCRFEDERAL", "ENDERECOPESSOA", "NUMENDERPESSOA",
        "BAIRROENDERPESSOA", "CODIGOMUNIC", "INSCRESTAD",   "SIGLAESTADO",    "TIPOINSCR"};
    const std::vector<std::string_view> kProduto = {"CODIGOEMPRESA", "CODIGOPRODUTO", "REFERENPRODUTO", "DESCRPRODUTO",
                                                    "UNIDADEMEDIDA", "INDICADORTIPO", "CODIGONCM",      "CONTACTB"};
    const std::vector<std::string_view> kConta = {"CODIGOEMPRESA", "CONTACTB",   "TIPOCONTA",
                                                  "CLASSIFCONTA",  "DESCRCONTA", "DATAHORACADAST"};
    const std::vector<std::string_view> kApuracao = {"CODIGOEMPRESA", "CODIGOESTAB", "TIPOIMPOSTO", "DATAINICIAL",
                                                     "DATAFINAL"};
    const std::vector<std::string_view> kCfop = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOCFOP", "DESCRCFOP",
                                                 "FINALIDADE"};
    const std::vector<std::string_view> kLctoEnt = {
        "CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISENT", "DATALCTOFIS", "CODIGOPESSOA",   "CDMODELO",
        "ESPECIENF",     "SERIENF",     "NUMERONF",        "CHAVENFEENT", "DATAEMISSAO",    "DATAENTRADA",
        "VALORCONTABIL", "EMITENTENF",  "CDSITUACAO",      "CANCELADA",   "MODALIDADEFRETE"};
    const std::vector<std::string_view> kLctoSai = {
        "CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISSAI", "DATALCTOFIS",    "CODIGOPESSOA", "CDMODELO",
        "ESPECIENF",     "SERIENF",     "NUMERONF",        "CHAVENFESAI",    "DATAEMISSAO",  "VALORCONTABIL",
        "EMITENTENF",    "CDSITUACAO",  "CANCELADA",       "MODALIDADEFRETE"};
    const std::vector<std::string_view> kItem = {
        "CODIGOEMPRESA",        "CODIGOESTAB", "CHAVE",           "SEQ",           "DATALCTOFIS",
        "CODIGOPRODUTO",        "QUANTIDADE",  "UNIDADEMEDIDA",   "VALORUNITARIO", "VALORTOTAL",
        "CODIGOSITUACAOTRIBUT", "CODIGOCFOP",  "BASECALCULOICMS", "ALIQICMS",      "VALORICMS"};
    const std::vector<std::string_view> kCfopLcto = {"CODIGOEMPRESA", "CODIGOESTAB",          "CHAVE",
                                                     "CODIGOCFOP",    "TIPOIMPOSTO",          "ALIQIMPOSTO",
                                                     "DATALCTOFIS",   "VALORCONTABILIMPOSTO", "BASECALCULOIMPOSTO",
                                                     "VALORIMPOSTO"};
    // A goods item with its physical movement and its ICMS withheld by substitution.
    const std::vector<std::string_view> kItemST = {
        "CODIGOEMPRESA", "CODIGOESTAB",     "CHAVE",         "SEQ",        "DATALCTOFIS",          "CODIGOPRODUTO",
        "QUANTIDADE",    "UNIDADEMEDIDA",   "VALORUNITARIO", "VALORTOTAL", "CODIGOSITUACAOTRIBUT", "CODIGOCFOP",
        "INDMOV",        "BASECALCULOICMS", "ALIQICMS",      "VALORICMS",  "BASECALCULOSUBTRIBUT", "ALIQSUBTRIBUT",
        "VALORSUBTRIBUT"};
    // A service item: the ISS figures instead of the ICMS ones.
    const std::vector<std::string_view> kItemServico = {
        "CODIGOEMPRESA",        "CODIGOESTAB", "CHAVELCTOFISSAI", "SEQ",           "DATALCTOFIS",
        "CODIGOPRODUTO",        "QUANTIDADE",  "UNIDADEMEDIDA",   "VALORUNITARIO", "VALORTOTAL",
        "CODIGOSITUACAOTRIBUT", "CODIGOCFOP",  "BASECALCULOISS",  "ALIQISS",       "VALORISS"};
    auto comChave = [](std::vector<std::string_view> colunas, std::string_view chave) {
        for (auto& c : colunas)
            if (c == "CHAVE")
                c = chave;
        return colunas;
    };
    const Variant um = 1;
    const Decimal cem = Decimal::FromInt(100), dezoito = Decimal::FromInt(18), zero = Decimal::FromInt(0);
    const Decimal servico = Decimal::FromInt(2000), aliquotaIss = Decimal::FromInt(5);

    return {
        {"EMPRESA", {"CODIGOEMPRESA", "NOMEEMPRESA"}, {1, "Comercial Demonstração Ltda"}},
        {"TIPOLOGRADOURO", {"CODIGOTIPOLOGRAD", "DESCRTIPOLOGRAD"}, {1, "RUA"}},
        {"ESTADO", {"SIGLAESTADO", "NOMEESTADO", "CODIGOPAIS", "ESTADOBRASIL"}, {"SP", "São Paulo", 0, 1}},
        {"ESTADO", {"SIGLAESTADO", "NOMEESTADO", "CODIGOPAIS", "ESTADOBRASIL"}, {"DF", "Distrito Federal", 0, 1}},
        {"MUNICIPIO", {"SIGLAESTADO", "CODIGOMUNIC", "NOMEMUNIC", "CODIGORAIS"}, {"SP", 1, "São Paulo", 3550308}},
        {"MUNICIPIO", {"SIGLAESTADO", "CODIGOMUNIC", "NOMEMUNIC", "CODIGORAIS"}, {"DF", 2, "Brasília", 5300108}},
        {"ESTAB",
         kEstab,
         {1, 1, "Comercial Demonstração Ltda", "Demonstração", "MATRIZ", "SP", 1, "11.222.333/0001-81",
          "110.042.490.114", "1234567", 1, 1, "das Flores", "100", "Centro", "01001-000", "11", "33334444",
          "fiscal@demonstracao.com.br"}},
        // The branch in the Federal District, whose ISS goes to block B.
        {"ESTAB",
         kEstab,
         {1, 2, "Comercial Demonstração Ltda", "Demonstração DF", "FILIAL DF", "DF", 2, "11.222.333/0002-62",
          "07.123.456/001-89", "7654321", 1, 1, "Eixo Monumental", "10", "Asa Norte", "70000-000", "61", "32223333",
          "df@demonstracao.com.br"}},
        {"CONTADOR",
         {"CODIGOCONT", "NOMECONT", "INSCRFEDERAL", "NUMEROREG", "CEPENDERCONT", "CODIGOTIPOLOGRAD", "ENDERECOCONT",
          "NUMENDERCONT", "BAIRROENDERCONT", "DDDFONE", "NUMEROFONE", "EMAIL", "CODIGOMUNIC", "SIGLAESTADO"},
         {1, "Contador Demonstração", "123.456.789-09", "1SP123456O0", "01002-000", 1, "dos Contadores", "200",
          "Centro", "11", "35556666", "contador@demonstracao.com.br", 1, "SP"}},
        {"CFGESTABFIS", {"CODIGOEMPRESA", "CODIGOESTAB", "CONTADORRESPFISCAL"}, {1, 1, 1}},
        {"CFGESTABFIS", {"CODIGOEMPRESA", "CODIGOESTAB", "CONTADORRESPFISCAL"}, {1, 2, 1}},
        {"CFGSPEDFIS", {"CODIGOEMPRESA", "CODIGOESTAB", "INDATIVIDADE", "DATAINISPED"}, {1, 1, "1", D(2009, 1, 1)}},
        {"CFGSPEDFIS", {"CODIGOEMPRESA", "CODIGOESTAB", "INDATIVIDADE", "DATAINISPED"}, {1, 2, "1", D(2009, 1, 1)}},
        // The branch assesses its ICMS under the normal regime and is not a professional society.
        {"OPCAOICMSDF", {"CODIGOEMPRESA", "CODIGOESTAB", "DATAOPCAO", "REGIMEAPURACAO"}, {1, 2, D(2009, 1, 1), 1}},
        {"OPCAOISSQN", {"CODIGOEMPRESA", "CODIGOESTAB", "DATAOPCAO"}, {1, 2, D(2009, 1, 1)}},
        // March 2024 assessed: ICMS for both establishments, ISS for the one in the Federal District.
        {"PERIODOAPURADOFIS", kApuracao, {1, 1, 13, D(2024, 3, 1), D(2024, 3, 31)}},
        {"PERIODOAPURADOFIS", kApuracao, {1, 2, 13, D(2024, 3, 1), D(2024, 3, 31)}},
        {"PERIODOAPURADOFIS", kApuracao, {1, 2, 2, D(2024, 3, 1), D(2024, 3, 31)}},
        {"OPCAOCIAP",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATAOPCAO", "OPTANTECIAP", "GERACREDITOCOMPONENTE"},
         {1, 1, D(2009, 1, 1), 1, 0}},
        {"UNIDMEDIDANOME", {"CODIGOEMPRESA", "CODIGOUN", "NOMEUN"}, {1, "UN", "UNIDADE"}},
        {"UNIDMEDIDANOME", {"CODIGOEMPRESA", "CODIGOUN", "NOMEUN"}, {1, "KG", "QUILOGRAMA"}},
        {"PESSOA",
         kPessoa,
         {100, "Fornecedor Demonstração S.A.", "22.333.444/0001-81", "Rua dos Fornecedores", "300", "Centro", 1,
          "110.042.490.114", "SP", 2}},
        {"PESSOA",
         kPessoa,
         {101, "Cliente Demonstração Ltda", "33.444.555/0001-81", "Avenida dos Clientes", "45", "Centro", 1,
          "110.042.490.114", "SP", 2}},
        {"PESSOA",
         kPessoa,
         {102, "Tomador Demonstração DF Ltda", "44.555.777/0001-98", "Setor Comercial Sul", "12", "Asa Sul", 2, "",
          "DF", 2}},
        // The accounts of the goods (analytic, TIPOCONTA 2): the stock of resale goods and of raw material, and the
        // machinery of the fixed assets, which the CIAP good and its 0300 line refer to.
        {"PLANOESPEC", kConta, {1, int64_t(1141), 2, "1.1.04.001", "Mercadorias para revenda", D(2009, 1, 1)}},
        {"PLANOESPEC", kConta, {1, int64_t(1142), 2, "1.1.04.002", "Matérias-primas", D(2009, 1, 1)}},
        {"PLANOESPEC", kConta, {1, int64_t(1231), 2, "1.2.03.001", "Máquinas e equipamentos", D(2009, 1, 1)}},
        {"PRODUTO", kProduto, {1, 10, "P10", "Produto de demonstração", "UN", 0, "12345678", int64_t(1141)}},
        {"PRODUTO", kProduto, {1, 20, "P20", "Matéria-prima de demonstração", "KG", 1, "87654321", int64_t(1142)}},
        {"PRODUTO", kProduto, {1, 30, "ATV30", "Máquina do ativo imobilizado", "UN", 8, "84798999", int64_t(1231)}},
        {"CFOP", kCfop, {1, 1, 1102, "Compra para comercialização", 0}},
        {"CFOP", kCfop, {1, 1, 1551, "Compra de bem para o ativo imobilizado", 0}},
        {"CFOP", kCfop, {1, 1, 5102, "Venda de mercadoria adquirida", 0}},
        // A purchase of goods for resale and of the CIAP machine, and a sale.
        {"LCTOFISENT",
         kLctoEnt,
         {1, 1, int64_t(1001), D(2024, 3, 6), 100, "55", "NFE", "1", int64_t(123),
          "35240322333444000181550010000001231000001235", D(2024, 3, 5), D(2024, 3, 6), Decimal::FromInt(10150), "T", 0,
          "0", "1"}},
        {"LCTOFISENTPRODUTO",
         comChave(kItem, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1001), 1, D(2024, 3, 6), 10, Decimal::FromInt(2), "UN", Decimal::FromInt(75),
          Decimal::FromInt(150), 0, 1102, Decimal::FromInt(150), dezoito, Decimal::FromInt(27)}},
        {"LCTOFISENTPRODUTO",
         comChave(kItem, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1001), 2, D(2024, 3, 6), 30, um, "UN", Decimal::FromInt(10000), Decimal::FromInt(10000), 0,
          1551, Decimal::FromInt(10000), Decimal::FromInt(10), Decimal::FromInt(1000)}},
        {"LCTOFISENTCFOP",
         comChave(kCfopLcto, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1001), 1102, 1, dezoito, D(2024, 3, 6), Decimal::FromInt(150), Decimal::FromInt(150),
          Decimal::FromInt(27)}},
        {"LCTOFISENTCFOP",
         comChave(kCfopLcto, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1001), 1551, 1, Decimal::FromInt(10), D(2024, 3, 6), Decimal::FromInt(10000),
          Decimal::FromInt(10000), Decimal::FromInt(1000)}},
        {"LCTOFISSAI",
         kLctoSai,
         {1, 1, int64_t(2001), D(2024, 3, 20), 101, "55", "NFE", "1", int64_t(456),
          "35240311222333000181550010000004561000004568", D(2024, 3, 20), cem, "P", 0, "0", "0"}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItem, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2001), 1, D(2024, 3, 20), 10, um, "UN", cem, cem, 0, 5102, cem, dezoito, Decimal::FromInt(18)}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2001), 5102, 1, dezoito, D(2024, 3, 20), cem, cem, Decimal::FromInt(18)}},
        // Goods under tax substitution: bought with the ST withheld by the supplier (CST 060) and sold on.
        {"CFOP", kCfop, {1, 1, 1403, "Compra para comercialização em operação com ST", 0}},
        {"CFOP", kCfop, {1, 1, 5405, "Venda de mercadoria adquirida com ST, como substituído", 0}},
        {"LCTOFISENT",
         kLctoEnt,
         {1, 1, int64_t(1002), D(2024, 3, 12), 100, "55", "NFE", "1", int64_t(130),
          "35240322333444000181550010000001301000001302", D(2024, 3, 11), D(2024, 3, 12), Decimal::FromInt(236), "T", 0,
          "0", "1"}},
        {"LCTOFISENTPRODUTO",
         comChave(kItemST, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1002), 1, D(2024, 3, 12), 20, Decimal::FromInt(10), "KG", Decimal::FromInt(20),
          Decimal::FromInt(200), 60, 1403, "0", Decimal::FromInt(0), Decimal::FromInt(0), Decimal::FromInt(0),
          Decimal::FromInt(236), dezoito, Decimal::FromInt(36)}},
        {"LCTOFISENTCFOP",
         comChave(kCfopLcto, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1002), 1403, 1, Decimal::FromInt(0), D(2024, 3, 12), Decimal::FromInt(236), Decimal::FromInt(0),
          Decimal::FromInt(0)}},
        // A sale of two items under different CFOPs and CSTs: one taxed, one whose ST was paid on purchase.
        {"LCTOFISSAI",
         kLctoSai,
         {1, 1, int64_t(2002), D(2024, 3, 22), 101, "55", "NFE", "1", int64_t(457),
          "35240311222333000181550010000004571000004573", D(2024, 3, 22), Decimal::FromInt(350), "P", 0, "0", "0"}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItemST, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2002), 1, D(2024, 3, 22), 10, Decimal::FromInt(2), "UN", cem, Decimal::FromInt(200), 0, 5102,
          "0", Decimal::FromInt(200), dezoito, Decimal::FromInt(36), Decimal::FromInt(0), Decimal::FromInt(0),
          Decimal::FromInt(0)}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItemST, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2002), 2, D(2024, 3, 22), 20, Decimal::FromInt(5), "KG", Decimal::FromInt(30),
          Decimal::FromInt(150), 60, 5405, "0", Decimal::FromInt(0), Decimal::FromInt(0), Decimal::FromInt(0),
          Decimal::FromInt(0), Decimal::FromInt(0), Decimal::FromInt(0)}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2002), 5102, 1, dezoito, D(2024, 3, 22), Decimal::FromInt(200), Decimal::FromInt(200),
          Decimal::FromInt(36)}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2002), 5405, 1, Decimal::FromInt(0), D(2024, 3, 22), Decimal::FromInt(150), Decimal::FromInt(0),
          Decimal::FromInt(0)}},
        // A sale cancelled after its authorisation: it keeps only its number and key in the file.
        {"LCTOFISSAI",
         kLctoSai,
         {1, 1, int64_t(2003), D(2024, 3, 25), 101, "55", "NFE", "1", int64_t(458),
          "35240311222333000181550010000004581000004589", D(2024, 3, 25), cem, "P", 2, "1", "0"}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItem, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2003), 1, D(2024, 3, 25), 10, um, "UN", cem, cem, 0, 5102, cem, dezoito, Decimal::FromInt(18)}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2003), 5102, 1, dezoito, D(2024, 3, 25), cem, cem, Decimal::FromInt(18)}},
        // A consumer sale on an NFC-e (model 65), which names no participant.
        {"LCTOFISSAI",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISSAI", "DATALCTOFIS", "CDMODELO", "ESPECIENF", "SERIENF",
          "NUMERONF", "CHAVENFESAI", "DATAEMISSAO", "VALORCONTABIL", "EMITENTENF", "CDSITUACAO", "CANCELADA",
          "MODALIDADEFRETE"},
         {1, 1, int64_t(2004), D(2024, 3, 28), "65", "NFCE", "1", int64_t(31),
          "35240311222333000181650010000000311000000319", D(2024, 3, 28), Decimal::FromInt(50), "P", 0, "0", "9"}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItem, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2004), 1, D(2024, 3, 28), 10, Decimal::FromString("0.5"), "UN", cem, Decimal::FromInt(50), 0,
          5102, Decimal::FromInt(50), dezoito, Decimal::FromInt(9)}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2004), 5102, 1, dezoito, D(2024, 3, 28), Decimal::FromInt(50), Decimal::FromInt(50),
          Decimal::FromInt(9)}},
        // The shop's fiscal printer with the reduction Z of 15/03 and its one coupon; a SAT coupon; the electricity
        // bill of the month (block C's consumer and utility documents).
        {"IMPRESSORAFISCAL",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOIMPRESSORAFISCAL", "CDMODELO", "DESCRIMPRESSORAFISCAL", "NUMEROSERIE",
          "NRCAIXA"},
         {1, 1, 1, "2D", "ECF DA LOJA", "BE0101SC56789012345", 1}},
        {"LCTOFISSAIREDUCAOZ",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOREDUCAOZ", "CODIGOIMPRESSORAFISCAL", "DATALCTOFIS",
          "CONTADORREINICIOOPERACAO", "CONTADORREDUCAOZ", "CUPOMFINAL", "TOTALGERAL", "TOTALBRUTO",
          "VALORSUBTRIBUTICMS", "VALORISENTOICMS", "VALORNAOINCIDENCIAICMS", "VALORCANCELADOICMS", "VALORDESCONTOICMS",
          "VALORACRESCIMOICMS"},
         {1, 1, 1, 1, D(2024, 3, 15), int64_t(1), 100, 500, Decimal::FromInt(10150), Decimal::FromInt(150), zero, zero,
          zero, zero, zero, zero}},
        {"LCTOFISSAIREDUCAOZICMS",
         {"CODIGOEMPRESA", "CODIGOREDUCAOZ", "ALIQICMS", "BASECALCULOICMS"},
         {1, 1, dezoito, Decimal::FromInt(150)}},
        {"LCTOFISSAI",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISSAI", "DATALCTOFIS", "CDMODELO", "ESPECIENF", "SERIENF",
          "NUMERONF", "DATAEMISSAO", "VALORCONTABIL", "EMITENTENF", "CDSITUACAO", "CANCELADA", "CODIGOREDUCAOZ"},
         {1, 1, int64_t(2201), D(2024, 3, 15), "2D", "CF", "", int64_t(450), D(2024, 3, 15), Decimal::FromInt(150), "P",
          0, "0", 1}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItem, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2201), 1, D(2024, 3, 15), 10, Decimal::FromString("1.5"), "UN", cem, Decimal::FromInt(150), 0,
          5102, Decimal::FromInt(150), dezoito, Decimal::FromInt(27)}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2201), 5102, 1, dezoito, D(2024, 3, 15), Decimal::FromInt(150), Decimal::FromInt(150),
          Decimal::FromInt(27)}},
        {"EQUIPAMENTOSAT", {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOSAT", "NUMEROSERIESAT"}, {1, 1, 1, "900001234"}},
        {"LCTOFISSAI",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISSAI", "DATALCTOFIS", "CDMODELO", "ESPECIENF", "SERIENF",
          "NUMERONF", "NUMERONFFINAL", "CHAVENFESAI", "DATAEMISSAO", "VALORCONTABIL", "EMITENTENF", "CDSITUACAO",
          "CANCELADA", "CODIGOSAT"},
         {1, 1, int64_t(2301), D(2024, 3, 18), "59", "CFE", "", int64_t(101), int64_t(101),
          "35240311222333000181599000012340001010000008", D(2024, 3, 18), Decimal::FromInt(30), "P", 0, "0", 1}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItem, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2301), 1, D(2024, 3, 18), 10, um, "UN", Decimal::FromInt(30), Decimal::FromInt(30), 0, 5102,
          Decimal::FromInt(30), dezoito, Decimal::FromString("5.40")}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2301), 5102, 1, dezoito, D(2024, 3, 18), Decimal::FromInt(30), Decimal::FromInt(30),
          Decimal::FromString("5.40")}},
        {"CFOP", kCfop, {1, 1, 1252, "Compra de energia elétrica por estabelecimento comercial", 0}},
        {"LCTOFISENT",
         kLctoEnt,
         {1, 1, int64_t(1201), D(2024, 3, 10), 100, "6", "NFCEE", "1", int64_t(5001), "", D(2024, 3, 5), D(2024, 3, 10),
          Decimal::FromInt(150), "T", 0, "0", "9"}},
        {"LCTOFISENTPRODUTO",
         comChave(kItem, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1201), 1, D(2024, 3, 10), 10, um, "UN", Decimal::FromInt(150), Decimal::FromInt(150), 0, 1252,
          Decimal::FromInt(150), dezoito, Decimal::FromInt(27)}},
        {"LCTOFISENTCFOP",
         comChave(kCfopLcto, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1201), 1252, 1, dezoito, D(2024, 3, 10), Decimal::FromInt(150), Decimal::FromInt(150),
          Decimal::FromInt(27)}},
        {"LCTOFISENTSPEDC500",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISENT", "CODIGOCONSUMO", "TIPOLIGACAO", "CODIGOGRUPTENSAO",
          "VALORFORNECIMENTO", "VALORTERCEIRO", "ENERGIAINJETADA", "OUTRASDEDUCOES", "VALORSERVNAOTRIB"},
         {1, 1, int64_t(1201), "1", 1, "03", Decimal::FromInt(150), zero, zero, zero, zero}},
        // Freight: a CT-e taken for the purchase's transport and one issued for a delivery, and the month's telephone
        // bill (block D).
        {"CFOP", kCfop, {1, 1, 1353, "Aquisição de serviço de transporte por estabelecimento comercial", 0}},
        {"CFOP", kCfop, {1, 1, 5353, "Prestação de serviço de transporte a estabelecimento comercial", 0}},
        {"CFOP", kCfop, {1, 1, 1303, "Aquisição de serviço de comunicação por estabelecimento comercial", 0}},
        {"LCTOFISENT",
         kLctoEnt,
         {1, 1, int64_t(1101), D(2024, 3, 6), 100, "57", "CTE", "1", int64_t(901),
          "35240322333444000181570010000009011000009019", D(2024, 3, 5), D(2024, 3, 6), Decimal::FromInt(350), "T", 0,
          "0", "1"}},
        {"LCTOFISENTPRODUTO",
         comChave(kItem, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1101), 1, D(2024, 3, 6), 10, um, "UN", Decimal::FromInt(350), Decimal::FromInt(350), 0, 1353,
          Decimal::FromInt(350), Decimal::FromInt(12), Decimal::FromInt(42)}},
        {"LCTOFISENTCFOP",
         comChave(kCfopLcto, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1101), 1353, 1, Decimal::FromInt(12), D(2024, 3, 6), Decimal::FromInt(350),
          Decimal::FromInt(350), Decimal::FromInt(42)}},
        {"LCTOFISSAI",
         kLctoSai,
         {1, 1, int64_t(2101), D(2024, 3, 21), 101, "57", "CTE", "1", int64_t(77),
          "35240311222333000181570010000000771000000770", D(2024, 3, 21), Decimal::FromInt(180), "P", 0, "0", "0"}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItem, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2101), 1, D(2024, 3, 21), 10, um, "UN", Decimal::FromInt(180), Decimal::FromInt(180), 0, 5353,
          Decimal::FromInt(180), Decimal::FromInt(12), Decimal::FromString("21.60")}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2101), 5353, 1, Decimal::FromInt(12), D(2024, 3, 21), Decimal::FromInt(180),
          Decimal::FromInt(180), Decimal::FromString("21.60")}},
        {"LCTOFISENT",
         kLctoEnt,
         {1, 1, int64_t(1102), D(2024, 3, 10), 100, "22", "NFST", "U", int64_t(4401), "", D(2024, 3, 9), D(2024, 3, 10),
          Decimal::FromInt(120), "T", 0, "0", "9"}},
        {"LCTOFISENTPRODUTO",
         comChave(kItem, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1102), 1, D(2024, 3, 10), 10, um, "UN", Decimal::FromInt(120), Decimal::FromInt(120), 0, 1303,
          Decimal::FromInt(120), Decimal::FromInt(25), Decimal::FromInt(30)}},
        {"LCTOFISENTCFOP",
         comChave(kCfopLcto, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1102), 1303, 1, Decimal::FromInt(25), D(2024, 3, 10), Decimal::FromInt(120),
          Decimal::FromInt(120), Decimal::FromInt(30)}},
        // The branch's consultancy service (item 17.01 of the service list) rendered in March, with 5% ISS.
        {"PRODUTO",
         {"CODIGOEMPRESA", "CODIGOPRODUTO", "REFERENPRODUTO", "DESCRPRODUTO", "UNIDADEMEDIDA", "INDICADORTIPO",
          "CODLST"},
         {1, 40, "SV40", "Consultoria de demonstração", "UN", 9, Decimal::FromString("17.01")}},
        {"CFOP", kCfop, {1, 2, 5933, "Prestação de serviço tributado pelo ISSQN", 0}},
        {"LCTOFISSAI",
         kLctoSai,
         {1, 2, int64_t(3001), D(2024, 3, 15), 102, "55", "NFE", "1", int64_t(78),
          "53240311222333000262550010000000781000000780", D(2024, 3, 15), servico, "P", 0, "0", "9"}},
        {"LCTOFISSAIPRODUTO",
         kItemServico,
         {1, 2, int64_t(3001), 1, D(2024, 3, 15), 40, um, "UN", servico, servico, 0, 5933, servico, aliquotaIss, cem}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 2, int64_t(3001), 5933, 2, aliquotaIss, D(2024, 3, 15), servico, servico, cem}},
        // The inventory at the end of February, reported in March's file.
        {"LCTOINV",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATAINVENT", "MOTIVOINVENTARIO", "CODIGOPRODUTO"},
         {1, 1, D(2024, 2, 1), 1, 10}},
        {"LCTOINVPROPRIEDADE",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATAINVENT", "MOTIVOINVENTARIO", "CODIGOPRODUTO", "SEQ", "QUANTIDADE",
          "PRECOUNIT", "VALORIR", "INDICADORPROPRIEDADE"},
         {1, 1, D(2024, 2, 1), 1, 10, 1, Decimal::FromInt(10), Decimal::FromString("2.555"),
          Decimal::FromString("25.55"), 0}},
        {"LCTOINVCST",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATAINVENT", "MOTIVOINVENTARIO", "CODIGOPRODUTO", "SEQ", "CST",
          "BASECALCULO", "VALORIMPOSTO"},
         {1, 1, D(2024, 2, 1), 1, 10, 1, 0, Decimal::FromString("25.55"), Decimal::FromString("4.60")}},
        // The CIAP machine bought on 06/03/2024: credit in 48 instalments.
        {"LCTOBEM",
         {"CODIGOEMPRESA",    "CODIGOESTAB",
          "CHAVELCTOBEM",     "CONTACTB",
          "DESCRBEM",         "REGRACALCULO",
          "UTILIZACAOBEM",    "DESCRISAOFUNCAOBEM",
          "VIDAUTIL",         "IDENTIFICACAOMERCADORIA",
          "DATALCTOFIS",      "DATALIMITECALCULO",
          "VALORCREDITOICMS", "VALORICMSPROPRIO",
          "EMITENTENF",       "CODIGOPESSOA",
          "CDMODELO",         "SERIENF",
          "NUMERONF",         "CHAVENFEENT",
          "CODIGOPRODUTO",    "SEQPRODUTO",
          "CHAVELCTOFISENT"},
         {1,
          1,
          int64_t(1),
          int64_t(1231),
          "Máquina do ativo imobilizado",
          2,
          1,
          "Produção",
          120,
          1,
          D(2024, 3, 6),
          D(2028, 2, 1),
          Decimal::FromInt(1000),
          Decimal::FromInt(1000),
          "T",
          100,
          "55",
          "1",
          int64_t(123),
          "35240322333444000181550010000001231000001235",
          30,
          2,
          int64_t(1001)}},
        {"LCTOBEMCREDITO",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOBEM", "DATAAPURACAO", "SEQ", "VALORCREDITO", "VALORTOTALVENDAS",
          "VALORTOTALISENTAS"},
         {1, 1, int64_t(1), D(2024, 3, 1), 1, Decimal::FromString("20.83"), Decimal::FromInt(10000),
          Decimal::FromInt(2000)}},
        // The stock at the end of March (block K).
        {"SPEDFISK200",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS", "CODIGOPRODUTO", "QUANTIDADE", "INDICADORESTOQUE"},
         {1, 1, D(2024, 3, 31), 10, Decimal::FromString("5.5"), 0}},
        {"SPEDFISK200",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS", "CODIGOPRODUTO", "QUANTIDADE", "INDICADORESTOQUE"},
         {1, 1, D(2024, 3, 31), 20, Decimal::FromString("120.25"), 0}},
        // EFD Contribuições: the company computes presumed profit, is a general legal person of the commercial kind.
        {"OPCAOLUCROPRESUMIDO", {"CODIGOEMPRESA", "DATAOPCAO", "APURALUCROPRESUMIDO"}, {1, D(2009, 1, 1), "1"}},
        {"CFGEFDUNIFICADO",
         {"CODIGOEMPRESA", "DATAINICIO", "INDNATPESSOAJURID", "INDATIVPREPOND"},
         {1, D(2009, 1, 1), 0, 2}},
        // Block 1: goods bought from the supplier with the declared end of export and shipped to a customer abroad
        // (1100, 1105, 1110), and one day of the fuel pump's movement (1300 to 1370).
        {"ESTADO", {"SIGLAESTADO", "NOMEESTADO", "CODIGOPAIS", "ESTADOBRASIL"}, {"EX", "Exterior", 2496, 0}},
        {"PESSOA",
         {"CODIGOPESSOA", "NOMEPESSOA", "ENDERECOPESSOA", "NUMENDERPESSOA", "BAIRROENDERPESSOA", "SIGLAESTADO",
          "TIPOINSCR"},
         {103, "Importadora Demonstração Inc.", "Main Street", "500", "Downtown", "EX", 4}},
        {"CFOP", kCfop, {1, 1, 1501, "Entrada de mercadoria recebida com fim específico de exportação", 0}},
        {"CFOP", kCfop, {1, 1, 7102, "Venda de mercadoria adquirida para o exterior", 0}},
        {"LCTOFISENT",
         kLctoEnt,
         {1, 1, int64_t(1401), D(2024, 3, 14), 100, "55", "NFE", "1", int64_t(140),
          "35240322333444000181550010000001401000001406", D(2024, 3, 13), D(2024, 3, 14), Decimal::FromInt(300), "T", 0,
          "0", "1"}},
        {"LCTOFISENTPRODUTO",
         comChave(kItem, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1401), 1, D(2024, 3, 14), 10, Decimal::FromInt(4), "UN", Decimal::FromInt(75),
          Decimal::FromInt(300), 41, 1501, zero, zero, zero}},
        {"LCTOFISENTCFOP",
         comChave(kCfopLcto, "CHAVELCTOFISENT"),
         {1, 1, int64_t(1401), 1501, 1, zero, D(2024, 3, 14), Decimal::FromInt(300), zero, zero}},
        {"LCTOFISSAI",
         kLctoSai,
         {1, 1, int64_t(2401), D(2024, 3, 26), 103, "55", "NFE", "1", int64_t(459),
          "35240311222333000181550010000004591000004594", D(2024, 3, 26), Decimal::FromInt(480), "P", 0, "0", "0"}},
        {"LCTOFISSAIPRODUTO",
         comChave(kItem, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2401), 1, D(2024, 3, 26), 10, Decimal::FromInt(4), "UN", Decimal::FromInt(120),
          Decimal::FromInt(480), 41, 7102, zero, zero, zero}},
        {"LCTOFISSAICFOP",
         comChave(kCfopLcto, "CHAVELCTOFISSAI"),
         {1, 1, int64_t(2401), 7102, 1, zero, D(2024, 3, 26), Decimal::FromInt(480), zero, zero}},
        // The single export declaration (DU-E) of the sale, endorsed on 28/03.
        {"LCTOFISSAIEXPORT",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISSAI", "SEQEXPORT", "MODELONF", "NUMERODECLAEXPORT",
          "DATADECLAEXPORT", "NATUREZAEXPORT", "NUMEROCONHECEMBARQUE", "DATACONHECEMBARQUE", "DATAAVERBACAOEXPORT",
          "TIPOCONHECEMBARQUE", "NUMEROMEMORANDO"},
         {1, 1, int64_t(2401), 1, 4, "24BR0001234567", D(2024, 3, 26), 1, "MSCU-123.456/7", D(2024, 3, 27),
          D(2024, 3, 28), "10", "MEMO-0001"}},
        {"LCTOFISSAIEXPENT",
         {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISSAI", "SEQEXPORT", "SEQSAI", "CHAVELCTOFISENT", "SEQ",
          "QUANTIDADE"},
         {1, 1, int64_t(2401), 1, 1, int64_t(1401), 1, Decimal::FromInt(4)}},
        {"UNIDMEDIDANOME", {"CODIGOEMPRESA", "CODIGOUN", "NOMEUN"}, {1, "L", "LITRO"}},
        {"PRODUTO", kProduto, {1, 50, "GC50", "Gasolina comum de demonstração", "L", 0, "27101259", int64_t(1141)}},
        {"SPEDFIS1350BOMBA",
         {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ", "SERIE", "FABRICANTE", "MODELO", "TIPO"},
         {1, 1, 1, "BMB-2020-001", "Bombas Demonstração", "BD-4", "1"}},
        {"SPEDFIS1360LACREBOMBA",
         {"CODIGOEMPRESA", "CODIGOESTAB", "SEQBOMBA", "NUMLACRE", "DTAPLICACAO"},
         {1, 1, 1, "LCR-000123", D(2023, 11, 10)}},
        {"SPEDFIS1370BICOBOMBA",
         {"CODIGOEMPRESA", "CODIGOESTAB", "SEQBOMBA", "NUMBICO", "CODIGOPRODUTO", "NUMTANQUE"},
         {1, 1, 1, 1, 50, "1"}},
        {"LCTOFISSPED1310MOVCOMBUST",
         {"IDMOVCOMBUST", "CODIGOEMPRESA", "CODIGOESTAB", "CODIGOPRODUTO", "DATALCTOFIS", "NUMTANQUE", "ESTQABERT",
          "VOLENTR", "VOLDISP", "VOLSAIDA", "ESTQESCR", "VLAJPERDA", "VLAJGANHO", "FECHFISICO", "CAPARMAZ"},
         {int64_t(1), 1, 1, 50, D(2024, 3, 15), "1", Decimal::FromInt(5000), Decimal::FromInt(3000),
          Decimal::FromInt(8000), Decimal::FromInt(2500), Decimal::FromInt(5500), Decimal::FromString("12.5"), zero,
          Decimal::FromString("5487.5"), 15000}},
        {"LCTOFISSPED1320VOLVENDA",
         {"IDMOVCOMBUST", "NUMBICO", "SEQ", "CODIGOEMPRESA", "CODIGOESTAB", "VALFECHA", "VALABERT", "VOLAFERI",
          "VOLVENDAS"},
         {int64_t(1), 1, 1, 1, 1, Decimal::FromInt(102520), Decimal::FromInt(100000), Decimal::FromInt(20),
          Decimal::FromInt(2500)}},
        // The ICMS apuração of establishment 1 (SP) for March (block E): the debits and credits of its documents,
        // an adjustment of other credits and the ICMS to pay that results.
        {"OPERACAOFIS",
         {"CODIGOOPERACAOFIS", "DESCROPERACAOFIS"},
         {17005, "Saídas e prestações com débito do imposto"}},
        {"OPERACAOFIS",
         {"CODIGOOPERACAOFIS", "DESCROPERACAOFIS"},
         {17025, "Entradas e aquisições com crédito do imposto"}},
        {"OPERACAOFIS", {"CODIGOOPERACAOFIS", "DESCROPERACAOFIS"}, {49600, "Outros créditos"}},
        {"OPERACAOFISAJUSTE",
         {"CODIGOOPERACAOFIS", "SIGLAESTADO", "TIPOAJUSTE", "DATAINICIAL", "DATAFINAL", "CODIGOAJUSTE"},
         {49600, "SP", 2, D(2009, 1, 1), D(2099, 12, 31), "020799"}},
        {"TOTALICMS",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATATOTAL", "CODIGOOPERACAOFIS", "SEQ", "VALORTOTAL"},
         {1, 1, D(2024, 3, 31), 17005, 1, Decimal::FromString("117.00")}},
        {"TOTALICMS",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATATOTAL", "CODIGOOPERACAOFIS", "SEQ", "VALORTOTAL"},
         {1, 1, D(2024, 3, 31), 17025, 1, Decimal::FromString("96.00")}},
        {"OUTRAOPERACAOICMS",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS", "SEQ", "CODIGOOPERACAOFIS", "CODIGOOPERACAOFISSPED",
          "OBSERVOUTRAOPERACAOFIS", "VALOROUTRAOPERACAOFIS"},
         {1, 1, D(2024, 3, 31), 1, 49600, 49600, "Crédito outorgado do mês", Decimal::FromString("10.00")}},
        {"DEBITOESTADUAL",
         {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOCTR", "SEQ", "CODIGOIMPOSTO", "VARIACAOIMPOSTO", "VALORDEBITO",
          "DATAVENCIMENTO", "CHAVEORIGEM"},
         {1, 1, D(2024, 3, 31), 1, 46, 2, Decimal::FromString("11.00"), D(2024, 4, 20), "FI-ICMSSP"}},
    };
}

} // namespace

bool SemearDemo(TnSQLConnection& conn) {
    {
        auto cur = conn.Abrir("select CODIGOEMPRESA from EMPRESA where CODIGOEMPRESA = :pCodigoEmpresa", {1});
        if (cur->Proximo())
            return false;
    }
    conn.StartTransaction(1);
    try {
        for (const auto& linha : DadosDemo()) {
            std::string sql = "insert into " + std::string(linha.tabela) + " (";
            std::string valores;
            for (size_t i = 0; i < linha.colunas.size(); ++i) {
                sql += (i ? ", " : "") + std::string(linha.colunas[i]);
                valores += (i ? ", :p" : ":p") + std::string(linha.colunas[i]);
            }
            sql += ") values (" + valores + ")";
            conn.Executar(sql, linha.valores);
        }
        conn.Commit(1);
    } catch (...) {
        conn.RollBack(1);
        throw;
    }
    return true;
}

std::vector<TExecucaoDemo> ExecucoesDemo(const std::filesystem::path& pastaSaida) {
    // What differs between the runs; every other panel value is the same for both.
    struct Estab {
        int codigo;
        const char* titulo;
        const char* gerarBlocoH; // only the first establishment has an inventory
        const char* gerarBlocoB;
    };
    const Estab estabs[] = {
        {1, "Estabelecimento 1 - Demonstração (SP)", "1", "0"},
        {2, "Estabelecimento 2 - Demonstração DF (DF), com o bloco B", "0", "1"},
    };
    std::vector<TExecucaoDemo> execucoes;
    for (const auto& e : estabs)
        execucoes.push_back({e.titulo,
                             {
                                 {"pCodigoEmpresa", "1"},
                                 {"pCodigoEstab", std::to_string(e.codigo)},
                                 {"pDataInicial", "01/03/2024"},
                                 {"pDataFinal", "31/03/2024"},
                                 {"pIndPerfil", "A"},
                                 {"pGerarPISCOFINS", "1"},
                                 {"pGerarBlocoH", e.gerarBlocoH},
                                 {"pPeriodoH005", "29/02/2024"},
                                 {"pGerarBlocoG", "1"},
                                 {"pGerarBlocoK", "0"},
                                 {"pGerarBlocoB", e.gerarBlocoB},
                                 {"pArquivo", pastaSaida.string()},
                             }});
    // The company's EFD Contribuições (every establishment, as no branch is chosen): presumed profit with the
    // detailed bookkeeping of blocks A, C, D and F.
    execucoes.push_back({"EFD Contribuições - Demonstração (estabelecimentos 1 e 2)",
                         {
                             {"pCodigoEmpresa", "1"},
                             {"pDataInicial", "01/03/2024"},
                             {"pDataFinal", "31/03/2024"},
                             {"pCodigoIndicadorTribut", "2"},
                             {"pEscritLucroPresumido", "9"},
                             {"pIndEscri", "2"},
                             {"pGerarC100C170LctoEntrada", "1"},
                             {"pPastaDestino", pastaSaida.string()},
                         },
                         "TkDoxDPGerarArqSPEDPisCofins"});
    return execucoes;
}

} // namespace kdox
