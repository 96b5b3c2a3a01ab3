#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"

namespace kdox {

// The run values the block E texts depend on: the establishment's state and the period. The block E module fills
// one at the start of its run and hands it to the builders that need it; nothing is kept between runs.
struct TContextoBlocoE {
    std::string UF; // upper-case state of the establishment; "" when it is not a Brazilian state
    int32_t CodigoEmpresa = 0;
    int32_t CodigoEstab = 0;
    ks::TDateTime DataFinal;
};

// The SQL texts of block E (the ICMS apuração E110-E116 and the IPI apuração E500-E531), one class function per
// text. Every text takes four named parameters, first appearing in this order: company, establishment, first and
// last day of the period, unless the function says otherwise. The only things written into a text are fixed lists
// of this system (operation codes, adjustment types) and the state of the context, which is one of the 27 Brazilian
// states or empty (never text read from the database as it stands). Stateless; safe from any thread.
class TkDoxRepositorioSPEDFiscalBlocoE {
public:
    // The state's two letters when `uf` (any case, blanks around) is one of the 27 Brazilian states; "" otherwise.
    static std::string UFValida(const std::string& uf);
    // The suffix of the state's own apuração tables (TOTALICMS + suffix): the state for those that have their own
    // tables, "" (the common table) for the others.
    static std::string SufixoTabelaOpcaoICMS(const TContextoBlocoE& ctx);
    // An operation list for an SQL "in (...)": "1598, 1599".
    static std::string MontarFiltroOperacao(std::span<const int32_t> codigos);

    // ---- ICMS apuração (E110) ----
    // The state's ICMS totals of the period: CODIGOOPERACAOFIS, VALORTOTAL, SEQ and VALORTEXTO (-2 and '' for the
    // states whose totals carry neither). The text ends with its where conditions, so a caller may append more. For
    // PI the operations 1599-1602, 1605, 1606, 1610 and 1617 are left out.
    static std::string GetSQLTotalICMS(const TContextoBlocoE& ctx);
    // The distinct dates (DATATOTAL, with CODIGOEMPRESA and CODIGOESTAB) of the state's totals in the period, in
    // date order: the starts of the sub-periods of RS and MS.
    static std::string GetSQLTotalICMSPeriodo(const TContextoBlocoE& ctx);
    // Per operation the sum (VALORCOMPL, numeric(14,2)) of the complementary values of the incoming entries, then
    // of the outgoing ones ("union all": an operation on both sides gives two rows), restricted to `operacoes`
    // unless it is empty.
    static std::string GetSQLComplementares(std::span<const int32_t> operacoes);

    // The RS complementary values of the period per operation (VALORCOMPL, numeric(14,2), then
    // CODIGOOPERACAOFIS): the complements of exits and entries whose operation takes complementary values
    // (LANCAOPECOMPL '1') and has an RS E110 adjustment (type 1) valid on the entry's date.
    static std::string GetSQLE110RS(const TContextoBlocoE& ctx);

    // ---- Structured adjustment codes ----
    // VALOR: the sum of the state's ICMS totals of `operacoes` in the period (0 rows summed when the list is empty).
    static std::string GetSQLTotalDebitosEspeciais(const TContextoBlocoE& ctx, std::span<const int32_t> operacoes);
    // `coluna` (a fixed name): the sum of the complementary values of the period whose document adjustment code
    // (type 1: the state followed by the code) is like one of `padroes` (each the characters after the state, "3%").
    static std::string GetSQLAjustesDocumentosAutCod(const TContextoBlocoE& ctx, std::span<const char* const> padroes,
                                                     const char* coluna);
    // The other operations of the period with an E111 code (type 2) of the state, one by one: CODIGOOPERACAOFIS,
    // CODIGOAJUSTE (state plus code), OBSERVOUTRAOPERACAOFIS, VALOROUTRAOPERACAOFIS, NUMEROPROCESSO,
    // ORIGEMPROCESSO, COMPLEMENTO, NUMERODOCUMENTO, DESCRPROCESSO, DATALCTOFIS, SEQ.
    static std::string GetSQLE111AutoCod(const TContextoBlocoE& ctx);
    // VL_TOT_AJ: the sum of those whose code is like the state followed by `padrao` ("02%").
    static std::string GetSQLVL_TOT_AJ_AutCod(const TContextoBlocoE& ctx, const char* padrao);

    // ---- E111 to E116 ----
    // The other ICMS operations (OUTRAOPERACAOICMS) of the period whose operation (by CODIGOOPERACAOFIS, or by
    // CODIGOOPERACAOFISSPED with `porOperacaoSPED`) has an E111 adjustment (types 2 and 15) of the context's state
    // valid on the entry's date, one by one (BA and RO: summed per SPED operation, observation and code), limited to
    // `operacoes` unless empty: the operation column, OBSERVOUTRAOPERACAOFIS, VALOROUTRAOPERACAOFIS,
    // DESCROPERACAOFIS, CODIGOAJUSTE (state plus code), CODIGOOPERACAOFIS, DATALCTOFIS, SEQ and the process and
    // document columns. MG leaves out operations 23456 and 23457.
    static std::string GetSQLOutraOpeICMS(const TContextoBlocoE& ctx, std::span<const int32_t> operacoes,
                                          bool porOperacaoSPED);
    // The other operations (OUTRAOPERACAOFIS) of the period one by one, joined to their operation by
    // CODIGOOPERACAOFIS (or CODIGOOPERACAOFISSPED with `porOperacaoSPED`): the operation column, the observation,
    // VALOROUTRAOPERACAOFIS, DESCROPERACAOFIS, CODIGOAJUSTE (the row's CODIGOOPERACAOFISSPED), DATALCTOFIS, SEQ and
    // the process and document columns. Ordered by operation, date and sequence.
    static std::string GetSQLOutraOpeICMSOUTROS(bool porOperacaoSPED = false);
    // The state debits (DEBITOESTADUAL) recorded in the period, any origin: VALORDEBITO, DATAVENCIMENTO,
    // CODIGOIMPOSTO, VARIACAOIMPOSTO, in the order they were recorded.
    static std::string GetSQLE116OutrosDebitoEstadual();
    // The documents of the other operations of the states without a table of their own
    // (INFADICAPURACAOICMSOUTROS): CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, SEQINFADIC, CODIGOPESSOA, CODIGOMODELO,
    // SERIE, SUBSERIE, NUMERONF, DATADOCUMENTO, CODIGOPRODUTO, REFERENPRODUTO, VALORAJUSTE, CHAVENFE, ordered by
    // operation, date, sequence and SEQINFADIC.
    static std::string GetSQLE113OutrosInfAdicionais();
    // The same columns from the table of the context's state: INFADICAPURACAOICMS plus MT, GO, MG, MS, PE, PR, RJ,
    // RO, RS, RN, DF, CE, SC or SP (BA reads SP's), the ...OUTROS table for any other state. SC leaves out a
    // document whose product is unknown (the others give it a null REFERENPRODUTO); GO and MG order the documents
    // of a date by SEQINFADIC before SEQ.
    static std::string GetSQLE113InfAdicionais(const TContextoBlocoE& ctx);
    // The complementary values of incoming and outgoing entries of `operacoes` (not empty) in the period whose
    // operation has an E111 adjustment (type 2) of the context's state valid on the entry's date, one row per
    // complement: CODIGOAJUSTE (state plus code), COMPLOBS, VALORCOMPL, CODIGOPRODUTO, REFERENPRODUTO, CDMODELO,
    // CODIGOPESSOA, SERIENF, SUBSERIENF, NUMERONF, DATALCTOFIS, CHAVENFE.
    static std::string GetSQLE113Complementares(const TContextoBlocoE& ctx, std::span<const int32_t> operacoes);

    // ---- E116 from the debits of the state apurações ----
    // The debits (DEBITOESTADUAL) of the period that the apuração of the context's state recorded, for BA, MG, MS,
    // MT, RJ, RN and SE ("" for any other state): VALORDEBITO, DATAVENCIMENTO, CODIGOIMPOSTO, VARIACAOIMPOSTO,
    // CODIGOIMPOSTODCTF and VARIACAOIMPOSTODCTF of the tax (null when the tax is not registered), TAG,
    // OBSERVDEBITO; by due date, code and variation. MG keeps the debits without an obligation code; RN leaves out
    // the taxes 1220, 1225, 5415 and 5420.
    static std::string GetSQLE116DebitoEstadualEstado(const TContextoBlocoE& ctx);
    // ORIGEMDADO and VALOROUTRAOPERACAOFIS of RJ's other operations of one operation in the period; parameters
    // company, establishment, the operation (:pOperacaoFis), first and last day.
    static std::string GetSQLE116RJOutrasOperacoes();

    // ---- E116 of RS, SC and AP ----
    // RS annex IV rows of the period whose payment exceeds the amount due: DATAINICIAL, DATAVENCIMENTO,
    // VALORDEVIDO, VALORPAGO.
    static std::string GetSQLE116RSAnexoIV();
    // RS annex VIII rows of the period with a payment or an own ICMS above 0: DATALCTOFIS, DATAVENCIMENTO,
    // PGTOICMSPROPRIO, ICMSPROPRIO, TIPOAPURACAO.
    static std::string GetSQLE116RSAnexoVIII();
    // RS annex IX rows of the period with own ICMS above 0 not of origin 9, with the RS ICMS tax in force on their
    // date: CODIGOIMPOSTOICMS, VL_OR, DATALCTOFIS (rows without an option in force are left out).
    static std::string GetSQLE116RSAnexoIXOutrasOperacoes();
    // The other ICMS operations 73020 and 73070 of the period above 0, summed per RS ICMS tax in force and date:
    // CODIGOIMPOSTOICMS, VL_OR, DATALCTOFIS.
    static std::string GetSQLE116RSAnexoIXOutrasOpeAgrupado();
    // SC's ICMS due on imports per date: the complements of incoming entries of 660 and 15241, then the other ICMS
    // operations of 15014 (DATALCTOFIS, VALORCOMPL).
    static std::string GetSqlLctoCompleICMSDevidoImportacao();
    // The AP totals of one date (not 0) of the operations of a range, in the order of a version of the state's form
    // (OPERACAOFISORDEM; operations it does not list after, in code order): CODIGOOPERACAOFIS, DESCROPERACAOFIS,
    // VALORTOTAL. Parameters: competence, validator version, company, establishment, total date, first and last
    // operation.
    static std::string GetSQLE116APTotalICMS(const TContextoBlocoE& ctx);
    // ---- E115 (declaratory values): CODIGOAJUSTE, OBSERVACAO, VALOR ----
    // The other ICMS operations (OUTRAOPERACAOICMS) of the period whose SPED operation has a declaratory code
    // (type 7) of the state in force on the entry's date, summed per code and observation (BA, DF, MG, RN; MG by
    // observation).
    static std::string GetSQLE115OutraOpeICMSPorSPED(const TContextoBlocoE& ctx);
    // The same by the entry's own operation, leaving out the operations with a positive total in the period
    // (declared from the total); ordered by observation.
    static std::string GetSQLE115OutraOpeICMSSemTotal(const TContextoBlocoE& ctx);
    // PB: the previous by own operation, then by SPED operation (each without its positive totals).
    static std::string GetSQLE115PB(const TContextoBlocoE& ctx);
    // RS: as GetSQLE115OutraOpeICMSSemTotal (74730 always from its rows) with INSCRESTAD and CODIGOANEXO.
    static std::string GetSQLE115OutraOpeICMSRSSemTotal(const TContextoBlocoE& ctx);
    // RJ: its other operations by own operation, then one row per complement of entries and exits whose operation
    // has a declaratory code of exactly RJ (any validity), described by the complement's observation.
    static std::string GetSQLE115RJ(const TContextoBlocoE& ctx);
    // PR: its other operations by SPED operation described by it, then the complements (code in force on their
    // date, exactly PR) described by their operation; ordered by code.
    static std::string GetSQLE115PR(const TContextoBlocoE& ctx);
    // The state's totals with a declaratory code in force on their date, one row per total (RS leaves out the total
    // of 74730 when its rows exist).
    static std::string GetSQLE115TotalICMS(const TContextoBlocoE& ctx);
    // The complements of operations 38560, 40902 and 15248 whose observation is the code: VALOROUTROS per code.
    static std::string GetSQLE115LctoFisComplCBenef();
    // SC from 10/12/2024: the complements of 15248 per observation (the code), and its other operations of 15248
    // per SPED operation.
    static std::string GetSQLE115SC();
    // The RS annex values of the CFOPs x949, code "RS000090", one row per value, by observation.
    static std::string GetSQLE115LctoFisAnexoRS();
    // The RS complements of operation 73545 with a declaratory code, per operation, observation and code.
    static std::string GetSQLE115RSComplementares(const TContextoBlocoE& ctx);
    // GO: the ProGoiás totals; every Fomentar/Produzir operation (a null value without total); the PROTEGE total
    // 41875 under the code of the GO option in force on the last day.
    static std::string GetSQLE115GOIncentivosFiscaisProGoias(const TContextoBlocoE& ctx);
    static std::string GetSQLE115GOIncentivosFiscaisFomentarProduzir(const TContextoBlocoE& ctx);
    static std::string GetSQLE115GOProtege();
    // Structured codes: the other operations of the fiscal books (OUTRAOPERACAOFIS) of `operacoes` (none: no row)
    // with a declaratory code of the state, per code and observation.
    static std::string GetSQLE115AutCod(const TContextoBlocoE& ctx, std::span<const int32_t> operacoes);

    // ---- E111 of PR and RS ----
    // The PR other operations, one by one: those without SPED operation of PR's own operations, and those whose
    // SPED operation lies in PR's ranges, with an E111 code (type 2) of PR alone in force on their date:
    // CODIGOOPERACAOFIS, CODIGOOPERACAOFISSPED, the observation, the value, the process and document columns,
    // DATALCTOFIS, SEQ, DESCROPERACAOFIS (of the operation joined), CODIGOAJUSTE.
    static std::string GetSQLE111PROutraOperacaoFis();
    // The complements of exits, then entries, with a PR E111 code in force, one row per complement (operations 1683,
    // 1684, 1694 and PR's SPED ranges left out, and entries with a CFOP x103, x104 or x929): CODIGOOPERACAOFIS,
    // VALORDEBITO, DESCROPERACAOFIS, CODIGOAJUSTE.
    static std::string GetSQLE111PROutrosDebitos();
    // Per DATALCTOFIS, the RS other operations 73020 and 73070 whose E111 code is not "050021": VALOROUTRAOPERACAOFIS.
    static std::string GetSqlOutrosDebitosRS();
    // The RS E111 codes (type :pTipoAjuste, of RS alone) of the complements of entries and exits and of the other
    // operations of operation :pCodigoOpeFis dated from `inicio` to `fim`, summed per code: CODIGOAJUSTE,
    // DESCRICAO ("ESTORNO"), VALORAJUSTE. Parameters company, establishment, the type and the operation.
    static std::string GetSQLE111RSCredCompTransp(ks::TDateTime inicio, ks::TDateTime fim);
    // The RS DIFAL/FCP total 100040 of the period as "RS020087": CODIGOOPERACAOFIS, CODIGOAJUSTE, VALORTOTAL.
    static std::string GetSQLE111RSDIFALFCP();
    // The RS adjustments of its annexes (TOTALICMSRSANEXOS, the entries' annex values), already coded: DESCRICAO,
    // CODIGOAJUSTEAPURACAO, VALORDEBITOCREDITO. `inicio` is the period's first day.
    static std::string GetSQLE111AnexoRS(ks::TDateTime inicio);
    // The REF values of the RS exits of operations 73020, 73055, 73070 and 73050, one row per value and adjustment
    // row of its operation, with the exit's document: CODIGOAJUSTE, the process and document columns,
    // CODIGOOPERACAOFIS, DESCROPERACAOFIS, VALOROUTRAOPERACAOFIS, CHAVELCTOFISSAI, CODIGOPESSOA, CDMODELO, SERIENF,
    // SUBSERIENF, NUMERONF, DATALCTOFIS, CHAVENFESAI; by code.
    static std::string GetSQLE111RSREF();
    // DF: the totals of `operacao` per E111 code (type 2, in force) of operation `ajuste`, described by `ajuste`:
    // CODIGOOPERACAOFIS, VALORTOTAL, DESCROPERACAOFIS, CODIGOAJUSTE.
    static std::string GetSQLE111DFCiap(int32_t operacao, int32_t ajuste);

    // AL: VALOROUTRA of each other apuração (DACOUTRASAPURACOES) of the period.
    static std::string GetSQLE111ALOutrasApuracoes();
    // PE: its other apurações (OUTRAAPURACAOICMSPE) of operations 35565, 35485, 35490 and 35495 with a PE E111 code
    // in force: CODIGOOPERACAOFIS, CODIGOAJUSTE (without the state), OBSERVACAOOUTRA, SEQ, VALOROUTRA,
    // DESCROPERACAOFIS.
    static std::string GetSQLE111PEOutrasApuracoes();
    // MT: the complements of entries, then exits, with an MT E111 code in force, summed per operation, observation
    // (code, its description, complement) and code: CODIGOOPERACAOFIS, DESCROPERACAOFIS, VALORTOTAL, CODIGOOBS,
    // DESCROBS, COMPLOBS, CODIGOAJUSTE.
    static std::string GetSQLE111MTOutrosDebitos();
    // GO: as GetSQLE111TotalICMS with DESCRICAO (the total's observation, or the operation's description).
    static std::string GetSQLE111GOTotalICMS(const TContextoBlocoE& ctx, std::span<const int32_t> operacoes);

    // ---- States with E110 and E111 sources of their own ----
    // The RJ complements of exits, then entries, of the 34 operations RJ reads for its E110, whose operation has an
    // adjustment row (any type, any state) in force on the entry's date, one row per complement: VALORCOMPL, SEQ,
    // CHAVE, CODIGOOPERACAOFIS.
    static std::string GetSQLE110RJComplementares();
    // The MG totals of operations 23147, 23163, 23341 and 23367 of the period summed per operation and E111
    // adjustment (type 2, whatever its state and validity): CODIGOOPERACAOFIS, SIGLAESTADO, CODIGOAJUSTE,
    // VALORTOTAL.
    static std::string GetSQLE111MGTotalICMS(const TContextoBlocoE& ctx);
    // The fixed head of the operations SC reads its E110 complements from (584 added before March 2023); the
    // fiscal module's lists of GetE111SCListasComplementar follow it.
    static std::vector<int32_t> GetE111SCLstOpeComplementarFixos(ks::TDateTime inicio);
    static std::vector<std::string> GetE111SCListasComplementar();
    // The fixed head of the operations of the SC E111 other debits and other operations (583, 584 and 644 added
    // before March 2023); the fiscal module's lists of GetE111SCListas follow it.
    static std::vector<int32_t> GetE111SCLstOpeFixos(ks::TDateTime inicio);
    static std::vector<std::string> GetE111SCListas();
    // The complementary values of entries, then exits, of `operacoes` (not empty) whose operation has an adjustment
    // of `tipoAjuste` of the context's state in force on the entry's date, summed per operation and code:
    // CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOAJUSTE (without the state), VALOR.
    static std::string GetSQLComplementaresComCodigoAjuste(const TContextoBlocoE& ctx,
                                                           std::span<const int32_t> operacoes, int tipoAjuste);
    // The SC other debits marked for the EFD (AJUSTESPED '1') of `operacoes` (not empty), summed per operation and
    // E111 code (SC plus code): CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOAJUSTE, VALORDEBITO.
    static std::string GetSQLE111SCOutrosDebitos(std::span<const int32_t> operacoes);
    // The SC totals of operation 621 as "SC009999" and of 624 and 625 as "SC029999": CODIGOAJUSTE, VALORDEBITO.
    static std::string GetSQLE111SCTotalICMS(const TContextoBlocoE& ctx);
    // The state's totals of `operacoes` (not empty) summed per operation and E111 code (type 2 of the state in force
    // on the total's date): CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOAJUSTE (state plus code), VALORTOTAL.
    static std::string GetSQLE111TotalICMS(const TContextoBlocoE& ctx, std::span<const int32_t> operacoes);
    // The SC other ICMS operations of `operacoes` (not empty) with an E111 code of SC in force, one by one:
    // CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, CODIGOAJUSTE, DESCROPERACAOFIS, VALOROUTRAOPERACAOFIS,
    // OBSERVOUTRAOPERACAOFIS, the document and process columns and ORIGEMOPERACAOFIS.
    static std::string GetSQLOutraOpeICMSSC(std::span<const int32_t> operacoes);
    // The PB other ICMS operations with a PB E111 code in force, first by their own operation, then by their SPED
    // operation (an entry whose two operations both carry a code gives two rows): CODIGOOPERACAOFIS,
    // OBSERVOUTRAOPERACAOFIS, VALOROUTRAOPERACAOFIS, DESCROPERACAOFIS, CODIGOAJUSTE, DATALCTOFIS, SEQ.
    static std::string GetSQLE111PB();
    // The SE other ICMS operations with an SE E111 code in force on their own operation, one by one, columns as
    // GetSQLE111PB, in operation order.
    static std::string GetSQLE111SE();
    // VALOROUTRAOPER: the MT other ICMS operations of the period of operation 29788 reported under 34143.
    static std::string GetSQLValorOutraOperacaoMT();
    // The RO other ICMS operations with an RO E111 code in force on their SPED operation, summed over equal rows:
    // CODIGOOPERACAOFISSPED, OBSERVOUTRAOPERACAOFIS, NUMERODOCUMENTOAJUSTE, the entry's key and process columns,
    // VALOROUTRAOPERACAOFIS, DESCROPERACAOFIS, CODIGOAJUSTE.
    static std::string GetSqlE111ROOutrasOperacoes();
    // The SP total of the operation bound as a fifth parameter (:pOper) per E111 adjustment (type 2, whatever its
    // state and validity): CODIGOOPERACAOFIS, SIGLAESTADO, CODIGOAJUSTE, VALORTOTAL.
    static std::string GetSQLE111SPTotalICMS(const TContextoBlocoE& ctx);
    // The DF totals reported as E111 adjustments: those of Lei 5005 when it applies, then those of regime 3 or 2.
    static std::vector<int32_t> GetE111DFOperacoesTotal(bool lei5005, int regime);
    // The DF totals of `operacoes` (not empty) per operation and E111 adjustment in force (type 2, any state):
    // CODIGOOPERACAOFIS, DESCROPERACAOFIS, SIGLAESTADO, CODIGOAJUSTE, VALORTOTAL.
    static std::string GetSQLE111DFTotalICMS(const TContextoBlocoE& ctx, std::span<const int32_t> operacoes);
    // ---- ST apuração (E200 to E250) ----
    // The states where the establishment is registered as ST substitute: SIGLAESTADO, INSCRESTAD, DIAVENCIMENTO,
    // CODIGORECEITA, CODIGORECEITAFCP, ordered by state. Parameters company and establishment only.
    static std::string GetSQLE200SubInsc();
    // The states where it pays ST without registration: SIGLAESTADO, DIAVENCIMENTO, CODIGORECEITA,
    // CODIGORECEITAFCP, GUIACONSOLIDADO, ordered by state. Parameters company and establishment only.
    static std::string GetSQLE200SubSemInsc();
    // CODIGOOPERACAOFIS, VALORTOTAL, SIGLAESTADO of the ST totals of operations 1010, 1007 and 1011 of the period.
    static std::string GetSQLTotaisSubTribut();
    // The ST values of entries (ORIGEM 0) and exits (ORIGEM 1) summed per operation, ST state (SIGLAESTADO) and
    // participant's state (SIGLAESTADOPES): CODIGOOPERACAOFIS, VALORTOTAL, SIGLAESTADO, SIGLAESTADOPES, ORIGEM.
    static std::string GetSQLTotalAjusteST();
    // Two rows (exits, then entries) with VALOR, the sum of the complementary values of `operacoes`.
    static std::string GetSQLE210(std::span<const int32_t> operacoes);
    // The ST values of documents whose operation has an E220 code (type 3) for their ST state, per document,
    // product and operation: CODIGOPESSOA, CDMODELO, SERIENF, SUBSERIENF, NUMERONF, DATAEMISSAO, REFERENPRODUTO,
    // CODIGOOPERACAOFIS, CODIGOPRODUTO, COMPLOBS, SIGLAESTADO, CODIGOAJUSTE (state plus code), CHAVENFE,
    // VALORSUBTRIBUT. Ordered by state, code and document.
    static std::string GetSQLE220ST();
    // The other ST operations with an E220 code for their state: CODIGOOPERACAOFIS, VALOROUTRAOPERACAOFIS,
    // OBSERVOUTRAOPERACAOFIS, SIGLAESTADO, CODIGOAJUSTE, DATALCTOFIS, SEQ, NUMERODOCUMENTO, NUMEROPROCESSO,
    // ORIGEMPROCESSO, DESCRPROCESSO, COMPLEMENTO, CODIGOOPERACAOFISSPED ('' when absent); by date, operation, seq.
    static std::string GetSQLE220OutOpST();
    // The documents of the other ST operations (INFADICAPURACAOICMSST), columns as GetSQLE113OutrosInfAdicionais.
    static std::string GetSQLE240InfAdicionais();
    // CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOIMPOSTODCTF, VARIACAOIMPOSTODCTF of one tax; parameters the tax code
    // and its variation.
    static std::string GetSqlImposto();

    // The other ICMS operations of the period (of the context's state) with an ST adjustment code (type 3) of the
    // state, by the operation (by the SPED operation for RN, RO, RJ, CE and SP) among those the state reports (all
    // for a state without a list), summed per operation, observation and code: CODIGOOPERACAOFIS,
    // OBSERVOUTRAOPERACAOFIS, CODIGOAJUSTE (state plus code), VALOROUTRAOPERACAOFIS.
    static std::string GetSQLE220OutOpICMS(const TContextoBlocoE& ctx);
    // The state's ICMS totals of `operacoes` (not empty) with their ST adjustment code (type 3) of the state, per
    // operation and code (SC adds its other ICMS operations of 57260): CODIGOOPERACAOFIS, DESCROPERACAOFIS,
    // CODIGOAJUSTE (state plus code), VALORTOTAL.
    static std::string GetSQLE220TotalICMS(const TContextoBlocoE& ctx, std::span<const int32_t> operacoes);
    // The ST values of the period's incoming entries of 11412 without an observation code whose participant is
    // outside SC: CHAVELCTOFISENT, DATALCTOFIS, CODIGOOPERACAOFIS, VALORSUBTRIBUT, COMPLOBS.
    static std::string GetSQLE220SCOutOpST();
    // The FCP-ST totals (36671) of the period of one state (a fifth parameter, :pUF) per ST adjustment code of the
    // state: CODIGOOPERACAOFIS, SIGLAESTADO, CODIGOAJUSTE (without the state), VALORTOTAL; `comInscricao` only when
    // the establishment is registered as substitute in that state.
    static std::string GetSQLE220FCPST(bool comInscricao);
    // The RS annex values reported as ST adjustments: DESCRICAO, CODIGOAJUSTEAPURACAO, VALORDEBITOCREDITO (line 8
    // of annex 15 as RS151508 when annexes 8 and 9 carry no AMPARA ST; the AMPARA ST of annex 8, kind 4, due in
    // its month, as RS150808 or RS150818; that of annex 9 as RS210087).
    static std::string GetSQLE220RSAnexo();

    // ---- ST obligations (E250) ----
    // Per operation of `operacoes` (not empty), the ST values above 0 of the period's exits (`saida`) or entries owed
    // to a state (a fifth parameter, :pUF: the item's state, or the participant's when the item has none):
    // CODIGOOPERACAOFIS, VALORTOTAL; in operation order.
    static std::string GetSQLValorOperacaoST(bool saida, std::span<const int32_t> operacoes);
    // The other ST operations of the period of `operacoes` (not empty) owed to a state (:pUF, fifth), summed per
    // operation: CODIGOOPERACAOFIS, VALORTOTAL; in operation order.
    static std::string GetSQLE250OutOpST(std::span<const int32_t> operacoes);
    // MG's ST debits (origin FI-ICMSMGDAPI) of the period that carry an obligation code: DATAVENCIMENTO,
    // CODIGOIMPOSTO, VARIACAOIMPOSTO, VALORDEBITO, CODOBRIGACAO; by due date, obligation code, tax and variation.
    static std::string GetSQLE250MGDebitoObrigST();
    // SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL of the ST totals of operation 1011 of the period, all states, in
    // state order.
    static std::string GetSQLE250MGTotalSubTribut();
    // The GNRE of the period: SIGLAESTADOFAVORECIDO, COD_OR ('999'), VL_OR, DT_VCTO, COD_REC (the tax, 0 when
    // none), DATALCTOFIS; by receiving state, date and sequence.
    static std::string GetSQLE250GNREstadual();
    // PR: per operation (11402, 11403) and participant state, the ST of the period's exits to participants of a
    // state (:pSiglaEstado, fifth): CODIGOOPERACAOFIS, SIGLAESTADO, VALOR.
    static std::string GetSQLE250PR();
    // SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL of the ST totals of operations 1007, 1011 and 1019 of the period,
    // all states, in state order.
    static std::string GetSQLE250PRTotalSubTribut();
    // RN's ST obligations of the state (:pUF, fifth): COD_OR, VL_OR, DT_VCTO, COD_REC, DATALCTOFIS of its GIM
    // debits ('001'), of the ST of its exits of 11402 per day ('002', no due date, revenue 0) and of the GNRE issued
    // by another state in its favour ('999'); in that order, each by date.
    static std::string GetSQLE250RN();
    // The sum of the state's ICMS apuração totals of one operation (:pOper, fifth) of the period:
    // CODIGOOPERACAOFIS, VALORTOTAL.
    static std::string GetSQLE250SP(const TContextoBlocoE& ctx);

    // ---- IPI apuração (E510 to E531) ----
    // IPI items of the period per CFOP and IPI situation: CODIGOCFOP, CSTIPI, BASE, IMPOSTO, VLCONT. With
    // `incluirCfopsQueNaoApuramIpi` CFOPs outside the IPI apuração are listed too, with BASE and IMPOSTO 0.
    static std::string GetSQLE510(bool incluirCfopsQueNaoApuramIpi);
    // CODIGOOPERACAOFIS and VALORTOTAL of the IPI totals (TOTALIPI) of the period.
    static std::string GetSQLE520();
    // The where clause of the IPI adjustments over alias C (other operations) and J (their adjustment): operations
    // 420-431 and 8200-8399, the run's company, establishment and period, adjustment type 4 valid on the date.
    static std::string GetSQLWhereE530();
    // The IPI adjustments: the other IPI operations and the IPI complements of entries and exits (operations 8219,
    // 421, 422, 425, 426). Columns CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ,
    // VALOROUTRAOPERACAOFIS, TIPODOCUMENTO, NUMERODOCUMENTO, OBSERVOUTRAOPERACAOFIS, CODIGOAJUSTE,
    // DESCROPERACAOFIS, CODIGOCFOP, CHAVELCTOFIS (0 for other-operation rows). Ordered by operation, date,
    // sequence and entry key.
    static std::string GetSQLE530();
    // The documents behind the other IPI operations of E530: the INFADICAPURACAOIPI columns prefixed "A_" and
    // P_REFERENPRODUTO.
    static std::string GetSqlInfAdicionaisApuracaoIPI();
    // The IPI complements (operations 421, 422, 425, 426, 8219) of entries and exits with their documents:
    // CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, CDMODELO, SERIENF, SUBSERIENF, NUMERONF, DATAEMISSAO (the issue
    // date of an entry, the booking date of an exit), CODIGOPRODUTO, REFERENPRODUTO, VALORCOMPL, CHAVENFE, SEQ,
    // DATALCTOFIS, CODIGOOPERACAOFIS, CHAVELCTOFIS.
    static std::string GetSQLE531Complementar();
};

} // namespace kdox
