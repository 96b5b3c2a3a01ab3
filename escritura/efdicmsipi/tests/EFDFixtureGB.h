#pragma once
// Builders of the database content blocks G and B read, on top of TFixtureEFD: the CIAP goods ledger (goods, their
// monthly credits, other credits, further documents, the DARE of an entry note), the CIAP / ISSQN / ICMS-DF options,
// the ISS totals and deductions, withheld ISS and its payments, and the payroll people of professional societies.
//
//   TFixtureGB g(Conn());
//   g.Bem({.chave = 500, .entrada = Data(10, 3, 2024), .credito = 1000, .regra = 2})
//    .Credito({.chave = 500, .mes = Data(1, 3, 2024), .seq = 1, .valor = 20.83, .vendas = 10000, .isentas = 2000});
//
// Every row is one INSERT with bound parameters; column names are literals of this file. Not thread-safe.
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Errors.h"
#include "shell/files/TextFileWriter.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"

namespace kdox::teste {

// A CIAP good (LCTOBEM) with its entry document and, when `saida` is set, its exit document.
struct TBemEFD {
    int empresa = 1;
    int estab = 1;
    int64_t chave = 500;
    std::optional<int64_t> principal{};
    ks::TDateTime entrada = Data(10, 3, 2024); // DATALCTOFIS
    std::optional<ks::TDateTime> saida{};      // DATAVENDA
    ks::TDateTime limite = Data(1, 2, 2028);   // DATALIMITECALCULO
    double credito = 1000;                     // VALORCREDITOICMS
    double icmsProprio = 1000;
    double icmsST = 0;
    double icmsFrete = 0;
    double icmsDif = 0;
    int regra = 2; // REGRACALCULO: 48 instalments
    std::optional<int> identificacao = 1;
    std::optional<int> tipoVenda{};
    // Entry document.
    std::string emitente = "T";
    std::optional<int> pessoa = 100;
    std::string modelo = "55";
    std::string serie = "1";
    int64_t numero = 123;
    std::string chaveNfe = "35240311222333000181550010000001231000001235";
    std::optional<int> produto = 10;
    int seqProduto = 1;
    std::optional<int64_t> lctoEntrada{}; // CHAVELCTOFISENT of the entry note
    // Exit document.
    std::string emitenteVenda = "P";
    std::optional<int> pessoaVenda{};
    std::string modeloVenda = "55";
    std::string serieVenda = "1";
    int64_t numeroVenda = 0;
    std::string chaveNfeVenda = "";
    std::optional<int> produtoVenda{};
    int seqProdutoVenda = 1;
};

// The credit of a good in one month (LCTOBEMCREDITO).
struct TCreditoBemEFD {
    int empresa = 1;
    int estab = 1;
    int64_t chave = 500;
    ks::TDateTime mes = Data(1, 3, 2024);
    int seq = 1;
    double valor = 20.83;
    double vendas = 10000;
    double isentas = 2000;
};

struct TOutroCreditoEFD {
    int empresa = 1;
    int estab = 1;
    int64_t chave = 500;
    ks::TDateTime data = Data(15, 3, 2024);
    int parcela = 1;
    ks::TDateTime inicio = Data(1, 3, 2024);
    ks::TDateTime fim = Data(31, 3, 2024);
    double tributadas = 0;
    double geral = 0;
    double valor = 0;
};

struct TDocFiscalBemEFD {
    int empresa = 1;
    int estab = 1;
    int64_t chave = 500;
    int seq = 1;
    std::string emitente = "T";
    std::optional<int> pessoa = 100;
    std::string modelo = "55";
    std::string serie = "1";
    int64_t numero = 900;
    std::string chaveNfe = "";
    ks::TDateTime data = Data(12, 3, 2024);
    std::optional<int> produto = 10;
    int seqProduto = 1;
};

// A person of the payroll with one contract of the company.
struct TFuncionarioEFD {
    int codigo = 1;
    std::string cpf = "123.456.789-09";
    std::string nome = "PROFISSIONAL";
    std::optional<std::string> registro = "CRC123";
    int grauInstrucao = 9;
    int empresa = 1;
    ks::TDateTime admissao = Data(1, 1, 2020);
    std::optional<ks::TDateTime> demissao{};
};

class TFixtureGB {
public:
    explicit TFixtureGB(ks::TnSQLConnection& c) : c_(c) {}

    TFixtureGB& Bem(const TBemEFD& b) {
        InserirLinha(c_, "LCTOBEM",
                     {{"CODIGOEMPRESA", b.empresa},
                      {"CODIGOESTAB", b.estab},
                      {"CHAVELCTOBEM", b.chave},
                      {"CHAVELCTOBEMPRINC", OuNulo(b.principal)},
                      {"DESCRBEM", "BEM " + std::to_string(b.chave)},
                      {"REGRACALCULO", b.regra},
                      {"IDENTIFICACAOMERCADORIA", OuNulo(b.identificacao)},
                      {"DATALCTOFIS", b.entrada},
                      {"DATAVENDA", OuNulo(b.saida)},
                      {"DATALIMITECALCULO", b.limite},
                      {"VALORCREDITOICMS", Num(b.credito)},
                      {"VALORICMSPROPRIO", Num(b.icmsProprio)},
                      {"VALORICMSST", Num(b.icmsST)},
                      {"VALORICMSFRETE", Num(b.icmsFrete)},
                      {"VALORICMSDIFALIQUOTA", Num(b.icmsDif)},
                      {"TIPOVENDA", OuNulo(b.tipoVenda)},
                      {"EMITENTENF", b.emitente},
                      {"CODIGOPESSOA", OuNulo(b.pessoa)},
                      {"CDMODELO", b.modelo},
                      {"SERIENF", b.serie},
                      {"NUMERONF", b.numero},
                      {"CHAVENFEENT", b.chaveNfe},
                      {"CODIGOPRODUTO", OuNulo(b.produto)},
                      {"SEQPRODUTO", b.seqProduto},
                      {"CHAVELCTOFISENT", OuNulo(b.lctoEntrada)},
                      {"EMITENTENFVENDA", b.emitenteVenda},
                      {"CODIGOPESSOAVENDA", OuNulo(b.pessoaVenda)},
                      {"CDMODELOVENDA", b.modeloVenda},
                      {"SERIENFVENDA", b.serieVenda},
                      {"NUMERONFVENDA", b.numeroVenda},
                      {"CHAVENFEENTVENDA", b.chaveNfeVenda},
                      {"CODIGOPRODUTOVENDA", OuNulo(b.produtoVenda)},
                      {"SEQPRODUTOVENDA", b.seqProdutoVenda}});
        return *this;
    }

    TFixtureGB& Credito(const TCreditoBemEFD& r) {
        InserirLinha(c_, "LCTOBEMCREDITO",
                     {{"CODIGOEMPRESA", r.empresa},
                      {"CODIGOESTAB", r.estab},
                      {"CHAVELCTOBEM", r.chave},
                      {"DATAAPURACAO", r.mes},
                      {"SEQ", r.seq},
                      {"VALORCREDITO", Num(r.valor)},
                      {"VALORTOTALVENDAS", Num(r.vendas)},
                      {"VALORTOTALISENTAS", Num(r.isentas)}});
        return *this;
    }

    TFixtureGB& OutroCredito(const TOutroCreditoEFD& r) {
        InserirLinha(c_, "LCTOBEMOUTROCREDITO",
                     {{"CODIGOEMPRESA", r.empresa},
                      {"CODIGOESTAB", r.estab},
                      {"CHAVELCTOBEM", r.chave},
                      {"DATALCTOFIS", r.data},
                      {"NUMEROPARCELA", r.parcela},
                      {"DATAINICIAL", r.inicio},
                      {"DATAFINAL", r.fim},
                      {"VALORSAIDASTRIBUTADAS", Num(r.tributadas)},
                      {"VALORGERALSAIDAS", Num(r.geral)},
                      {"VALOR", Num(r.valor)}});
        return *this;
    }

    TFixtureGB& DocFiscal(const TDocFiscalBemEFD& d) {
        InserirLinha(c_, "LCTOBEMDOCFISCAL",
                     {{"CODIGOEMPRESA", d.empresa},
                      {"CODIGOESTAB", d.estab},
                      {"CHAVELCTOBEM", d.chave},
                      {"SEQ", d.seq},
                      {"EMITENTENF", d.emitente},
                      {"CODIGOPESSOA", OuNulo(d.pessoa)},
                      {"CDMODELO", d.modelo},
                      {"SERIENF", d.serie},
                      {"NUMERONF", d.numero},
                      {"CHAVENFEENT", d.chaveNfe},
                      {"DATALCTOFIS", d.data},
                      {"CODIGOPRODUTO", OuNulo(d.produto)},
                      {"SEQPRODUTO", d.seqProduto}});
        return *this;
    }

    TFixtureGB& Dare(int64_t lctoEntrada, const std::string& numero, int empresa = 1) {
        InserirLinha(c_, "ICMSSCDRCST",
                     {{"CODIGOEMPRESA", empresa}, {"CHAVELCTOFISENT", lctoEntrada}, {"NUMERODARE", numero}});
        return *this;
    }

    TFixtureGB& OpcaoCIAP(ks::TDateTime desde, bool optante, bool creditoComponente, int empresa = 1, int estab = 1) {
        InserirLinha(c_, "OPCAOCIAP",
                     {{"CODIGOEMPRESA", empresa},
                      {"CODIGOESTAB", estab},
                      {"DATAOPCAO", desde},
                      {"OPTANTECIAP", optante ? 1 : 0},
                      {"GERACREDITOCOMPONENTE", creditoComponente ? 1 : 0}});
        return *this;
    }

    TFixtureGB& OpcaoISSQN(ks::TDateTime desde, std::optional<int> codigoUniProf, int empresa = 1, int estab = 1) {
        InserirLinha(c_, "OPCAOISSQN",
                     {{"CODIGOEMPRESA", empresa},
                      {"CODIGOESTAB", estab},
                      {"DATAOPCAO", desde},
                      {"CODIGOIMPOSTOUNIPROF", OuNulo(codigoUniProf)}});
        return *this;
    }

    TFixtureGB& OpcaoICMSDF(ks::TDateTime desde, int regime, int empresa = 1, int estab = 1) {
        InserirLinha(
            c_, "OPCAOICMSDF",
            {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}, {"DATAOPCAO", desde}, {"REGIMEAPURACAO", regime}});
        return *this;
    }

    // The establishment's first month of EFD (CFGSPEDFIS.DATAINISPED).
    TFixtureGB& InicioSped(std::optional<ks::TDateTime> inicio, int empresa = 1, int estab = 1) {
        InserirLinha(c_, "CFGSPEDFIS",
                     {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}, {"DATAINISPED", OuNulo(inicio)}});
        return *this;
    }

    TFixtureGB& TotalISSQN(int operacao, ks::TDateTime mes, double valor, int empresa = 1, int estab = 1) {
        InserirLinha(c_, "TOTALISSQN",
                     {{"CODIGOEMPRESA", empresa},
                      {"CODIGOESTAB", estab},
                      {"CODIGOOPERACAOFIS", operacao},
                      {"DATATOTAL", mes},
                      {"VALORTOTAL", Num(valor)}});
        return *this;
    }

    TFixtureGB& OutraOperacao(int seq, ks::TDateTime data, int operacao, double valor, int obrigacao = 0,
                              const std::string& observacao = "DEDUCAO", int tipoDeducao = 1,
                              const std::string& processo = "", int origem = 0) {
        InserirLinha(c_, "OUTRAOPERACAOFIS",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"DATALCTOFIS", data},
                      {"SEQ", seq},
                      {"CODIGOOPERACAOFIS", operacao},
                      {"OBSERVOUTRAOPERACAOFIS", observacao},
                      {"INDTIPODEDUCAO", tipoDeducao},
                      {"NUMEROPROCESSO", processo},
                      {"INDOBRIGACAO", obrigacao},
                      {"INDORIGEM", origem},
                      {"VALOROUTRAOPERACAOFIS", Num(valor)}});
        return *this;
    }

    // ISS withheld on an incoming document, matched to it by participant, number, species, issue date and series.
    TFixtureGB& RetidoEntrada(int64_t chave, int pessoa, int64_t numero, ks::TDateTime data, double base, double valor,
                              const std::string& especie = "NFE", const std::string& serie = "1") {
        InserirLinha(c_, "LCTOFISENTRETIDO",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVERETIDOENT", chave},
                      {"CODIGOPESSOA", pessoa},
                      {"NUMERONF", numero},
                      {"ESPECIENF", especie},
                      {"DATAEMISSAO", data},
                      {"SERIENF", serie},
                      {"DATALCTOFIS", data},
                      {"BASECALCULOISSQN", Num(base)},
                      {"VALORISSQN", Num(valor)}});
        return *this;
    }

    TFixtureGB& RetidoSaida(int64_t chaveSaida, double base, double valor) {
        InserirLinha(c_, "LCTOFISSAIRETIDO",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISSAI", chaveSaida},
                      {"BASECALCULOISSQN", Num(base)},
                      {"VALORISSQN", Num(valor)}});
        return *this;
    }

    TFixtureGB& PagamentoRetido(int64_t chaveSaida, int seq, ks::TDateTime data, double base, double valor) {
        InserirLinha(c_, "LCTOFISSAIRETIDOPAGAMENTO",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISSAI", chaveSaida},
                      {"SEQ", seq},
                      {"TIPOIMPOSTO", 23},
                      {"DATAPAGAMENTO", data},
                      {"ESPECIEDOCUMENTO", "DAR"},
                      {"NUMERODOCUMENTO", std::to_string(seq)},
                      {"BASECALCULO", Num(base)},
                      {"VALOR", Num(valor)}});
        return *this;
    }

    // The exempt and other ISS amounts of an item (SEQ) of an entry, which the common item builder leaves at 0.
    TFixtureGB& IssNaoTributado(bool saida, int64_t chave, int seq, double isentas, double outras) {
        const std::string sql =
            saida ? "update LCTOFISSAIPRODUTO set ISENTASISS = :pIsentas, OUTRASISS = :pOutras"
                    " where CODIGOEMPRESA = 1 and CODIGOESTAB = 1 and CHAVELCTOFISSAI = :pChave and SEQ = :pSeq"
                  : "update LCTOFISENTPRODUTO set ISENTASISS = :pIsentas, OUTRASISS = :pOutras"
                    " where CODIGOEMPRESA = 1 and CODIGOESTAB = 1 and CHAVELCTOFISENT = :pChave and SEQ = :pSeq";
        c_.Executar(sql, {Num(isentas), Num(outras), chave, seq});
        return *this;
    }

    // An observation of a document (first by SEQ is the document's observation code).
    TFixtureGB& Observacao(bool saida, int64_t chave, int seq, const std::string& codigo) {
        InserirLinha(c_, saida ? "LCTOFISSAICOMPL" : "LCTOFISENTCOMPL",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {saida ? "CHAVELCTOFISSAI" : "CHAVELCTOFISENT", chave},
                      {"SEQ", seq},
                      {"CODIGOOBS", codigo}});
        return *this;
    }

    TFixtureGB& Funcionario(const TFuncionarioEFD& f) {
        InserirLinha(c_, "FUNCPESSOA",
                     {{"CODIGOFUNCPESSOA", f.codigo},
                      {"CPFFUNC", f.cpf},
                      {"NOMEFUNC", f.nome},
                      {"NUMEROREGIST", OuNulo(f.registro)},
                      {"GRAUINSTR", f.grauInstrucao}});
        InserirLinha(c_, "FUNCCONTRATO",
                     {{"CODIGOEMPRESA", f.empresa},
                      {"CODIGOFUNCCONTRATO", f.codigo},
                      {"CODIGOFUNCPESSOA", f.codigo},
                      {"DATAADMISSAO", f.admissao},
                      {"DATADEMISSAO", OuNulo(f.demissao)}});
        return *this;
    }

    TFixtureGB& Socio(int codigo, const std::string& cpf, ks::TDateTime entrada,
                      std::optional<ks::TDateTime> saida = std::nullopt, int empresa = 1) {
        InserirLinha(c_, "SOCIO",
                     {{"CODIGOEMPRESA", empresa},
                      {"CODIGOSOCIO", codigo},
                      {"NOMESOCIO", "SOCIO"},
                      {"INSCRFEDERAL", cpf},
                      {"DATAENTRADA", entrada},
                      {"DATASAIDA", OuNulo(saida)}});
        return *this;
    }

private:
    ks::TnSQLConnection& c_;
};

// The texts of every node of a message tree, depth first, each indented by two blanks per level.
inline std::vector<std::string> TextosArvore(const ks::TnMsgTreeLista& arvore) {
    std::vector<std::string> r;
    std::function<void(const ks::TnMsgTreeNode&, int)> visitar = [&](const ks::TnMsgTreeNode& n, int nivel) {
        r.push_back(std::string(2 * nivel, ' ') + n.Texto());
        for (const auto& f : n.Filhos())
            visitar(*f, nivel + 1);
    };
    for (const auto& raiz : arvore.Raizes())
        visitar(*raiz, 0);
    return r;
}

} // namespace kdox::teste
