#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"
#include "shell/core/DateTime.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// The fourteen values of one E110 row (one E100 period), in the order of the E110 fields. Summed as doubles; the
// row keeps two decimals.
struct TnValoresE110 {
    double ValorTotDebitos = 0;
    double ValorAjusteDebitos = 0;
    double ValorTotAjusteDebitos = 0;
    double ValorEstornosCredito = 0;
    double ValorTotCreditos = 0;
    double ValorAjusteCreditos = 0;
    double ValorTotAjusteCreditos = 0;
    double ValorEstornosDebito = 0;
    double ValorSaldoCredorAnterior = 0;
    double ValorSaldoApurado = 0;
    double ValorTotalDeducao = 0;
    double ValorICMSRecolher = 0;
    double ValorSaldoCredorTransportar = 0;
    double ValorDebitoEspecifico = 0;
};

// One E116 row on its way to AdicionarE116. A routine reuses one record for all its rows: a field a row does not set
// keeps the previous row's value.
struct TnValoresE116 {
    double ValorOR = 0;
    ks::TDateTime DataVencimento;
    std::string CodREC{};
    std::string CodOR{};
    std::string NumProc{};
    std::string IndProc{};
    std::string Proc{};
    std::string TxtCompl{};
    std::string MesRef{};
};

// The ten values of one state's E210 row, summed while its apuração is built.
struct TnValoresE210 {
    double ValorCreditoAJ = 0;
    double ValorDebitoAJ = 0;
    double ValorOutroDebST = 0;
    double ValorOutroCredST = 0;
    double ValorDeducoesST = 0;
    double ValorSaldoCredAnt = 0;
    double ValorDevST = 0;
    double ValorResarcST = 0;
    double ValorRetencaoST = 0;
    double ValorDebitoEspecifico = 0;
};

// A state's ST registration data: from the registrations (TemInscrFederal) or from the states without one.
struct TnDadosSubTribEstado {
    bool TemInscrFederal = false;
    std::string CodigoReceita{};
    int64_t CodigoReceitaInt = 0;
    std::string CodigoReceitaFCP{};
    int DiaVencimento = 1;
    bool GuiaConsolidado = false;
};

// An E111 adjustment collected before it is written (Reg "E111" for entries of the E111 routines, "E113" for those
// PopulaE113 makes from complements).
struct TDadoE111 {
    int Chave = 0;
    std::string CodigoAJuste{};
    std::string Descricao{};
    double Valor = 0;
    std::string NumDoc{};
    std::string NumProc{}; // at most 15 characters
    std::string IndProc{};
    std::string DescrProc{};
    std::string ComplProc{};
    std::string Reg = "E111";
};

// Block E of the EFD ICMS/IPI file: the ICMS apuração of the establishment's own operations (E100-E116), the ST
// apuração (E200-E250) and the IPI apuração (E500-E531), between E001 and E990. The DIFAL/FCP apuração (E300-E316)
// comes from its own generator, wired in by the EFD process.
//
// Created by name ("TkDoxDPGerarSPEDFisV1bE") and run by the EFD process inside its read-only transaction. Reads the
// apuração that the fiscal module stored (TOTALICMS..., DEBITOESTADUAL, OUTRAOPERACAOFIS, the entries' complements,
// TOTALIPI ...) and recomputes nothing from the documents; writes nothing. Its register datasets ("CdsE001" ...
// "CdsE990") are components of the module, valid until it is freed. Not thread-safe.
class TkDoxDPGerarSPEDFisV1bE : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1bE(ks::Session& session);
    ~TkDoxDPGerarSPEDFisV1bE() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // Layouts 010 and older have no CHV_DOCe in E113 and E240.
    void ConfigurarRegistrosVersao() override;

    // ---- Message list ----
    // Whether a message is left at the read position (the position does not move).
    bool ProximaMsg() const;
    // The message at the read position, trimmed; the position advances. "" when ProximaMsg is false.
    std::string GetMsgBlocoE();
    void SetMsgBlocoE(const std::string& texto);

    // ---- Small routines ----
    // End of an E100 sub-period starting at the current start date, for the state's apuração kind (1 ten days,
    // 2 fifteen days, 7 a week, any other the end of the "pDataFinal" parameter, an empty date when it is not a
    // date). An end past the 28th becomes the last day of its month, and for kinds 1, 2 and 7 an end in a later
    // month the last day of the start's month.
    ks::TDateTime GetDataFinalBlocoE100(int tipoApuracao) const;
    // "Outros Débitos", "Estorno de crédito", "Outros créditos", "Estorno de débitos", "Deduções" for 0..4; "".
    static std::string PegaDescricao(int indice);
    // Adds `valor` to `total` and returns the new total.
    static double SomarValor(double& total, double valor);
    const TContextoBlocoE& Contexto() const { return contexto_; }

    // ---- E110 ----
    static void IniciarValoresE110(TnValoresE110& v);
    void AdicionarE110(const TnValoresE110& v);
    // Debits (totals, adjustments, reversals of credits) against credits (the same and the previous balance): a
    // positive difference is the balance found, otherwise its absolute value is the credit carried over; the ICMS
    // to pay is the balance found minus the deductions (not limited at zero).
    static void CalcularValoresE110(TnValoresE110& v);
    // The variant that keeps the carried credit as loaded and the ICMS to pay as loaded when that credit is above 0.
    static void CalcularValoresE110SaldoCredor(TnValoresE110& v);
    void PopularCdsE110Outros();
    // The E110 routine of the establishment's state when it is one of the states whose apuração is read by
    // operation code (AL, AP, BA, CE, DF, ES, GO, MA, MS, PA, PB, PE, PR, RO, RS, SP); false for any other state.
    bool PopularCdsE110DoEstado();
    void CarregarComplementaresOutros(TnValoresE110& v);

    // ---- Structured adjustment codes ----
    // E110 from the totals of the operations the state's structured-code configuration names, the documents'
    // adjustments and the other operations' adjustment totals; then its E111 rows (which leave it as written).
    void PopularCdsE110AutCod();
    // The E111 rows of the other operations of the six operations the configuration assigns to E111; works on a
    // copy of the E110 values.
    void PopulaE111AutoCod(TnValoresE110 v);
    // The operation codes the configuration of the state assigns to `registro` ("E110", "E111"), by position from
    // 1 (index 0 unused; 0 where a position is not configured).
    std::vector<int64_t> OperacoesAutoCod(const std::string& registro);
    // The codes of the fiscal module's operation list `nome` (LISTAOPERACAOFIS), in code order; empty when unknown.
    std::vector<int32_t> ListaOperacoesFis(const std::string& nome);

    // ---- E111 and E112 ----
    // Nothing for a value of exactly 0; else AdicionarRegistroE111.
    void InserirE111(int& chave, const std::string& codigo, const std::string& descricao, double valor,
                     TnValoresE110& v);
    // Advances `chave`, appends the E111 row under it and feeds the E110 total the code names (SomarAjusteE110).
    void AdicionarRegistroE111(int& chave, const std::string& codigo, const std::string& descricao, double valor,
                               TnValoresE110& v);
    // Adds `valor` to the current E111 row and to the E110 total of the code.
    void SomarValorE111(const std::string& codigo, double valor, TnValoresE110& v);
    // The third character of an own-ICMS code is 0; its fourth names the total: 0 other debits, 1 reversals of
    // credits, 2 other credits, 3 reversals of debits, 4 deductions, 5 débitos especiais (not for MS). Any other code
    // changes nothing.
    void SomarAjusteE110(const std::string& codigo, double valor, TnValoresE110& v) const;
    // One E112 row under `chave`; nothing when the five texts are all blank.
    void InserirE112(int chave, const std::string& numProc, const std::string& indProc, const std::string& txtCompl,
                     const std::string& numDA, const std::string& proc);
    // The E111 rows of PI: one per other operation of the period with a value above 0, coded by its EFD operation,
    // with its E112 and E113 rows. Numbering continues after the highest E111 key of the run.
    void PopulaE111Outros(TnValoresE110& v);

    // The E111 rows of the states that write their other ICMS operations entry by entry (AL, AP, CE, DF, ES, MS,
    // PA, RN, SP), with their E112 rows where the state writes them; nothing for any other state.
    void PopulaE111PorEntrada(TnValoresE110& v);

    // ---- E113 ----
    // The additional information of the other operations of the states without a table of their own.
    std::shared_ptr<ks::TnClientDataSet> CarregarDadosE113Outros();
    // The E113 rows under `chave` of the documents in `infAdic` (indexed by CODIGOOPERACAOFIS, DATALCTOFIS and SEQ)
    // of the entry on which `ds` stands; `infAdic` is left without a range.
    void PopulaE113DaEntrada(int chave, ks::TnClientDataSet& infAdic, ks::TnClientDataSet& ds);
    // One E113 row under `chave` per row of `ds` from its current row to its end (callers limit it with a range).
    void PopulaE113OutrasOperacoes(int chave, ks::TnClientDataSet& ds);
    // The additional information of the other operations of the establishment's state from the state's own table
    // (GetSQLE113InfAdicionais); the module's cache keeps it, give it back with DestruirSQL.
    std::shared_ptr<ks::TnClientDataSet> CarregarDadosE113Estado();
    // The E113 rows under `chave` of the documents of `infAdic` behind the current row of `outra` (its
    // CODIGOOPERACAOFIS, DATALCTOFIS and SEQ); `infAdic` is indexed on those three columns and left unranged.
    void GerarE113(int chave, ks::TnClientDataSet& infAdic, ks::TnClientDataSet& outra);
    // E111 and E113 rows from the complements of `operacoes`: complements with a code already held by an E111
    // entry of `dados` go under its key (its value unchanged); the others are grouped by code into new E111 rows
    // (keys after `chave`), and a new code whose values add up to 0 leaves neither E111 nor E113 rows. `dados`
    // may be null. Returns the last key used.
    int PopulaE113(TnValoresE110& v, int chave, std::span<const int32_t> operacoes,
                   std::map<std::string, TDadoE111>* dados);

    // ---- E110 and E111 of RJ, MG and RN ----
    // The E110 routine of RJ, MG or RN: the state's totals, its complements, its E111 rows; false for any other
    // state.
    bool PopularCdsE110EstadoProprio();
    // RJ's complements of its 34 operations whose operation has an adjustment in force on the entry's date.
    void CarregarComplementaresRJ(TnValoresE110& v);
    // MG and RN: the complementary values of entries and exits of the operations each field of the state takes.
    void SomarComplementaresPorCampo(TnValoresE110& v);
    // RJ's FOT (total 79549): an E111 "RJ050019" for a positive value in periods starting up to 31/03/2026.
    void InserirFOTRJ(ks::TnClientDataSet& totais, TnValoresE110& v);
    // The RJ entries of other ICMS operations by SPED operation with their E112 and E113 rows; up to 31/03/2026 an
    // entry coded RJ050019 is left out and only the entries of SPED operation 36522 list their documents.
    void PopulaE111RJ(TnValoresE110& v);
    // The MG entries with their documents (E112 only for the SPED operations of LstOperE112MG), then the MG totals
    // of E111, then the complements of LstOperacaoE113MG.
    void PopulaE111MG(TnValoresE110& v);

    // ---- E110 and E111 of SC ----
    // SC: the totals of the apuração regime, the complements by adjustment type, then its E111 rows; without
    // totals the row as loaded and nothing more.
    void PopularCdsE110SC();
    // The SC E111 rows, one counter: other debits, the confrontation of values (regime 3, when the totals hold 648
    // or 651), totals, other operations with their E112 (regime 3 adds those of 15014 to `debitoEspecial`).
    void PopulaE111SC(bool confrontoValores, TnValoresE110& v, double& debitoEspecial);
    // The code SC reports for an operation: 571/572 by the ICMS and DIFAL taxes, 660/661 for other debits (`tipo`
    // -1), 770 by its origin 1-4, 15241 under a shared ICMS and DIFAL tax by AJUSTEE111DIFALESTADO; any other
    // `codigo`.
    std::string GetCodigoAjusteE111SC(int64_t operacao, const std::string& codigo, int tipo);
    static std::string GetDescricaoE111SCOrigem(int tipo);
    // Whether the SC option books the DIFAL under its ICMS tax (a DIFAL tax other than 0).
    bool OpcaoICMSSCCodigoImpostoICMSIgualDIFA();
    // A column of the SC ICMS option in force at the start of the period; 0 when none.
    int OpcaoICMSSC(const char* coluna);
    // `fixos` followed by the codes of the fiscal module's `listas`.
    std::vector<int32_t> OperacoesSC(std::vector<int32_t> fixos, const std::vector<std::string>& listas);

    // ---- E111 sources of PB, RO, SP and DF ----
    // PB (by the entry's own and SPED operation), SE (by its own) and RO (by SPED operation, with E112) other ICMS
    // operations; MA and BA through PopulaE111Agrupado; nothing for any other state.
    void PopulaE111EntradasEstado(TnValoresE110& v);
    // After the entries, on the same counter: SP's complements of its 77 operations merged per code, then its
    // total 17223; DF's totals of Lei 5005 and of regimes 2 and 3; nothing for any other state.
    void PopulaE111DemaisFontes(int& chave, TnValoresE110& v);
    // MA (entries merged per code and observation, complements of 26330-26345 per code) and BA (totals 30088,
    // 30405, 30410 and the entries merged per code; then the complements of 30065 and 30300): the merged rows.
    void PopulaE111Agrupado(TnValoresE110& v);
    // GO: entries merged per code (operation 39792 per code and date; E112 data for the operations of
    // LstOperE112GO) and the complements of 39063 per code, written in the order their keys appeared; then the
    // complements of LstOperE113GO.
    void PopulaE111GO(TnValoresE110& v);
    // MT (its adjustments of debits less the other operations of 29788 under 34143; without totals the row as
    // loaded) and SE (its balances as loaded, its E111 rows adding to the totals).
    void PopularCdsE110MTSE();

    // ---- E111 of PR and RS ----
    // PR: its ADRC-ST totals, its complementary debits, its other operations (those an ADRC-ST total of the period
    // already carries left out) with their E112 and E113, its CIAP debits, then the E113 of LstOperacaoE113PR.
    void PopulaE111PR(TnValoresE110& v);
    // RS, keys after the highest of the run: its annexes, its other operations (merged per code and description
    // in the period), the other debits by date, the credits carried over (which may raise the previous balance),
    // the DIFAL/FCP total up to 2018 and its totals 73105 and 73110.
    void PopulaE111RS(TnValoresE110& v);
    // RS REF adjustments of the exits: operations 73050/73055 one row per run of a code, 73020/73070 one row per
    // code and date (RS050021 also an E116 "005" per date), each value with its E112 and E113 rows.
    void InserirE111RSREF(int& chave, TnValoresE110& v);
    // Adds `valor` to the E116 "005" row of the period due on `data` (COD_REC "0211"), appending it when missing.
    void SomarE116REF(ks::TDateTime data, double valor);
    // The description of the current RS other operation of `ds`, by its operation and annex.
    static std::string GetDescricaoE111RSOutrasOperacoes(ks::TnClientDataSet& ds);
    // The CIAP debits of `operacao` in the period per E111 code (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOAJUSTE,
    // VALORTOTAL) when the establishment opts for the CIAP in mode 2; nullptr otherwise. The caller frees it with
    // DestruirSQL.
    // DF reports them under the code and description of operation `ajuste` (0: the operation's own).
    std::shared_ptr<ks::TnClientDataSet> CarregarDadosCIAPE111(int32_t operacao, int32_t ajuste = 0);
    // Runs `sql` with `params` and calls `linha` on each row; the dataset is freed on every path.
    void PercorrerE111(const std::string& sql, const std::vector<ks::Variant>& params,
                       const std::function<void(ks::TnClientDataSet&)>& linha);

    // ---- E111 merged in a map: PE and MT; sources some states add ----
    // PE: its other apurações, its other operations (per code, sequence and date; PRODEPE beneficiaries code them
    // by apuração), its complements per code and its CIAP debits, merged per key and written in the order the keys
    // appeared, with their E112 and E113 rows.
    void PopulaE111PE(TnValoresE110& v);
    // MT: its complementary debits per code and description, its other operations per code, its CIAP debits; the
    // PRODEIC and FETHAB totals (29762, 34391, 29765, 29768) are written first; every merged row with its E112 and
    // the E113 rows of all its entries.
    void PopulaE111MT(TnValoresE110& v);
    // The CIAP debits of `operacao` as E111 rows continuing `chave` (`soPositivos`: only values above 0).
    void InserirE111CIAP(int& chave, int32_t operacao, bool soPositivos, TnValoresE110& v);
    // AL: one row "AL059999" per other apuração of the period above 0.
    void InserirE111ALOutrasApuracoes(int& chave, TnValoresE110& v);
    // `codigo` with its fifth and sixth characters replaced by `apuracao` padded to two digits, when the apuração
    // has one or two characters; `codigo` unchanged otherwise.
    static std::string GerarCodigoAjusteProdepe(const std::string& codigo, const std::string& apuracao);
    // GO: the operation whose totals are the incentive's adjustment: 40716 for ProGoiás (incentive 1), the one of
    // the Fomentar/Produzir configuration valid for the whole period (incentive 2); 0 for none.
    int32_t OperacaoIncentivoGO();

    // ---- E115 ----
    // Adds the rows of `sql` (CODIGOAJUSTE, OBSERVACAO, VALOR; bound to company, establishment, start and end)
    // into E115, one row per period, code and description; DF sums DF000036-DF000040 into DF000041.
    void PopulaE115(const std::string& sql);
    void GerarRegistroDF000041E115(const std::string& codigo, double valor);
    // Adds `valor` to the E115 row of the period, code and description, appending it when missing.
    void SomarE115(const std::string& codigo, const std::string& descricao, double valor);
    // The E115 rows of the establishment's state, from its sources in their order; nothing for the states that
    // declare none. Called by the state's E110 routine just before its E116 rows.
    void PopulaE115Estado();
    // As PopulaE115, every row declaring its own code, value and observation (no DF000041).
    void PopulaE115RN(const std::string& sql);
    // As PopulaE115RN, the description built from the RS annex (GetDescricaoE115RS).
    void PopulaE115RS(const std::string& sql);
    // GO: the other operations without total, the complements that hold the code, then the incentive's totals.
    void PopulaE115GO();
    // RS from February 2025: "RS999999" (original) or "RS999990" (rectifying) when the establishment opted for the
    // automatic GIA.
    void PopulaE115OptanteGIAAutomatica();
    // RJ: the row saying that nothing is to be deposited into the FOT fund.
    void GerarRegistroRJ000005E115();
    // Appends an E115 row without looking for one of the same key.
    void AcrescentarE115(const std::string& codigo, const std::string& descricao, double valor);

    // ---- E116 ----
    void AdicionarE116(const TnValoresE116& v);
    // Due date of a tax code and variation at the end of the period; code 0 with variation 0 gives the last date
    // computed in the run (an empty date when none was).
    ks::TDateTime GetDataVencimento(int32_t codigoImposto, int32_t variacaoImposto);
    // One E116 row ("000") per state debit of the period.
    void PopulaE116Outros();
    // The E116 rows of CE, DF, RO and SP from the debits their state apuração recorded (by its origin key), with
    // the state's skip and obligation-code rules; the states of PopulaE116Estado take it; any other state takes
    // PopulaE116Outros.
    void PopulaE116DebitoEstadual();

    // ---- ST apuração ----
    // One E200 group per state (in state order) whose E210 has values or that registers the establishment as
    // substitute.
    void PopularCdsE200();
    // The E220-E250 rows and the E210 row of one state; whether the E210 row stays.
    bool GerouRegistroE210(const std::string& uf);
    // Adds (or accumulates, except for RS and operations 28600 and 912) one E220 value above 0 and feeds the E210
    // total its code names, unless the operation is 11474, 32475, 122670 or 122675. Returns the key of the row that
    // received the value; -1 when the value was not above 0.
    int InserirE220(int chave, const std::string& uf, const std::string& codigo, const std::string& descricao,
                    double valor, int64_t operacao, TnValoresE210& t);
    // The fourth character of the code: 0-1 other debits, 2-3 other credits, 4 deductions, 5 débitos especiais.
    static void SomaraTotalParaE210(const std::string& codigo, double valor, TnValoresE210& t);
    void PopularCdsE220ST(const std::string& uf, TnValoresE210& t);
    // Whether an ST document of `operacao` owed to `uf` gets its E240 rows: BA's 11475 and 11476, CE's 11478 and,
    // for periods ending up to 2012, SC's 11424, 11428, 11460, 11461 and 11462.
    bool PodeGerarRegistroE240(int64_t operacao, const std::string& uf) const;
    void PopularCdsE220OutOpST(const std::string& uf, TnValoresE210& t);
    void PopularCdsE220TotalRS(const std::string& uf, TnValoresE210& t);
    // The establishment's other ICMS operations with ST adjustment codes of SC, PA, RN, RJ, RO, CE, SP and RS; SC
    // under automatic consolidation takes its totals instead (PopularCdsE220TotalICMSSC).
    void PopularCdsE220OutOpICMS(const std::string& uf, TnValoresE210& t);
    // SC's totals of 912, 913, 915 and 917 (and its other operations of 57260) with their ST adjustment codes.
    void PopularCdsE220TotalICMSSC(const std::string& uf, TnValoresE210& t);
    // The ST of SC's incoming entries of 11412 from other states, as SC159999.
    void PopularCdsE220SCOutOpST(TnValoresE210& t);
    // The RS annex values reported as ST adjustments.
    void PopularCdsE220AnexoRS(const std::string& uf, TnValoresE210& t);
    // The FCP-ST totals (36671) of MG and RS (where registered) and of MT and MS, under the state's code.
    void PopularCdsE220FCPST(const std::string& uf, TnValoresE210& t);
    // Their query for `uf`, owned by the caller; nullptr for any other state.
    std::shared_ptr<ks::TnClientDataSet> CarregarDadosE220FCPST(const std::string& uf);
    void PopularE210ParaEstado(const std::string& uf, TnValoresE210& t);
    // Adds the complementary values of `operacoes` of the period (exits and entries) to `campo`.
    void PopularE210(double& campo, std::span<const int32_t> operacoes);
    void GetTotaisSubTribut(const std::string& uf, TnValoresE210& t);
    void GetTotalAJST(const std::string& uf, TnValoresE210& t);
    void GetSaldoAntST(const std::string& uf, TnValoresE210& t);
    // Appends the E210 row and keeps it (building the state's E250 rows) when it has values or the state
    // registers the establishment; otherwise cancels it.
    bool PopularCDSE210(const std::string& uf, const TnValoresE210& t);
    // The E250 rows of one state by the establishment's own state.
    void PopularCdsE250(const std::string& uf);
    bool CarregarDadosSubTribEstado(const std::string& uf, TnDadosSubTribEstado& dados);
    // The revenue code of a tax: its DCTF code (or its code) padded to 6 digits; "" for an unknown tax.
    std::string GetCodRecImposto(int32_t codigo, int32_t variacao);
    // `dia` of the month of `data` (the month's last day when it is shorter).
    static ks::TDateTime GetDataDiaVencimento(ks::TDateTime data, int dia);
    double BuscarValorTotalRSOperacao(int32_t operacao);

    // ---- IPI ----
    void PopularCdsE500();
    void PopularCdsE510();
    void PopularCdsE520();
    void PopularCdsE530();
    static bool EhOperacaoE531Complementar(int64_t operacao);
    bool PeriodoComE531() const;
    int UltimaChaveE530();

    // ---- E116 of the states with a routine of their own ----
    // PopulaE116RSSCAP, else PopulaE116TotaisEstado, else PopulaE116DebitoEstadualEstado; false when none has the
    // state.
    bool PopulaE116Estado();
    // The E116 rows of AL, GO, MA, PE, ES (from their apuração totals, complementary values and, AL, the other
    // apurações of its DAC form) and PA (the state
    // debits, then its débitos especiais and the ICMS paid in advance from the complementary values); false (nothing
    // written) for any other state.
    bool PopulaE116TotaisEstado();
    // The E116 rows of BA, MG, MS, MT, RJ, RN and SE from the debits their apuração recorded, with each state's
    // skip, obligation-code and revenue-code rules; false (nothing written) for any other state. BA and MT list
    // nothing when their apuração has no total in the period.
    bool PopulaE116DebitoEstadualEstado();
    // The E116 rows of RS, SC and AP; false (nothing written) for any other state.
    bool PopulaE116RSSCAP();
    // RS: the ICMS (1532, 1572), FCP (73090, 73095, 73100, 74515) and other-operation (73085) lines of `totais`.
    void PopulaE116RS(ks::TnClientDataSet& totais);
    // RS: the FCP of the DIFAL (18935) of `totais`.
    void PopulaE116RSDIFAL(ks::TnClientDataSet& totais);
    // RS annex IX: its own ICMS rows, then the other operations 73020 and 73070 per tax and date.
    void PopulaE116RSAnexoIXOutrasOperacoes();
    // One "005" row per row of `ds` (VL_OR, DATALCTOFIS); releases `ds`.
    void PreencheE116AnexoIXClient(std::shared_ptr<ks::TnClientDataSet> ds);
    // RS annex IV: what was paid beyond the amount due, with the month it belongs to.
    void PopulaE116RSAnexoIV();
    // RS annex VIII: the own ICMS (apuração kind 1) or its payment (kinds 2 and 3).
    void PopulaE116RSAnexoVIII();
    // 1532, 1572 and 73085: the lines RS pays under its ICMS tax.
    static bool VerificarOutrasOperacoes(int32_t operacao);
    // SC: the obligations of its totals' groups of lines 690-695 (SEQ from 1000), then its other débitos especiais
    // (`outrosDebitosEspeciais`, due on the 10th of the next month) and the ICMS due on imports.
    void PopulaE116SC(ks::TnClientDataSet& totais, double outrosDebitosEspeciais);
    // SC under regime 3: the other operations of 15014 its E111 rows take.
    double OutrosDebitosEspeciaisSC();
    // AP: one "000" row per total of 12650-12755 (not 12720 or 12735), in the order of its form.
    void PopulaE116AP();
    // `valor` left-padded with "0" to 7 characters, of which the first 4.
    static std::string FormatarCodigoReceitaSE(const std::string& valor);
    // RN: "090" for the taxes 5430 and 5410, "000" for any other.
    static std::string GetCodOR(int32_t codigoImposto);
    // The E250 rows of the ST apuração of `uf` for the establishments of PE, RR, BA, ES, RJ, DF, RO, MG, MT, MS and
    // GO; false (nothing written) for an establishment of any other state.
    bool PopularE250Estado(const std::string& uf);
    // RR: one "001" row per operation 11700-11702 (entries, exits and other ST operations of the state, revenue
    // codes 4025, 5025, 3025) and a "002" row with the 1013 ST total; its rows of a state by obligation code.
    void PopularE250RR(const std::string& uf);
    // RJ (its own apuração only: the E210 balances and the retained ST, due on the 10th) and DF (its 1013 ST
    // totals, the other ST operations of 11910 and the complements of 102410).
    void PopularE250RJDF(const std::string& uf);
    // RO, MG, MT, MS and GO: the ST values by operation with the state debits, complementary values, ICMS totals
    // and ST totals each state adds.
    void PopularE250DebitosEstado(const std::string& uf);
    // "002" with the 1013 ST total less the FCP (36671) and 1075 totals, when 1013 is above 0, and "006" with the
    // FCP total when above 0; revenue codes the tax codes (their first three digits with `codigoComPrefixo`).
    void CarregarE250FCPST(const std::string& uf, int32_t codigoST, int32_t variacaoST, int32_t codigoFCP,
                           int32_t variacaoFCP, bool codigoComPrefixo);
    // The tax `nome` (code, variation) of the state's ICMS option in force at the start of the period; 0 and 0
    // when the option names none.
    std::pair<int32_t, int32_t> ImpostoNomeadoEstado(const std::string& uf, const std::string& nome);

    // ---- E250: FCP-ST, registration obligations and the shared ST readers ----
    // After the state's own E250 routine, for every state: the FCP-ST and the obligations of the establishment's ST
    // registration in `uf` (see the routines below).
    void PopularE250FCPST(const std::string& uf);
    // The sums of the ST apuração totals (TOTALSUBTRIBUT) of the period of `uf` per operation of `operacoes`; an
    // operation without totals maps to 0.
    std::map<int32_t, double> CarregarTotaisSubTributOperacao(std::span<const int32_t> operacoes,
                                                              const std::string& uf);
    // "002" for operation 11402, "999" for 11403, "" for any other.
    static std::string GetCodRecSE(int64_t operacao);
    // BA's ST returned (total 1007 of the period); 0 when none.
    double CarregarDevolucaoSTBA();
    // The first ST total of operation 1011 of the period, in state order, whatever its state; 0 when none.
    double GetTotaisSubTributMG();

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void DeclararParametrosBloco(ks::TnpqPowerParam& painel) override;
    void AoCriar() override;
    // E001, E100 (with the state's apuração), E200, E500, E990.
    void ExecutarModulo() override;

private:
    void IniciarControles();
    void PopularCdsE001();
    void PopularCdsE100();
    // The E110 routine of the establishment's state for the current period.
    void PopularCdsE110Estado();
    // RS and MS: one E100 row and one run of `rotina` per date of the state's totals (sub-periods of kind
    // `tipoApuracao`); without any total the whole-period E100 keeps an E110 of zeros (RS) or nothing (MS). The
    // period is restored afterwards.
    void GerarE110SubPeriodos(int tipoApuracao, const std::function<void()>& rotina);
    // The apuração kind of the RS or MS ICMS option in force at the start of the period; 0 when none.
    int TipoApuracaoSubPeriodo(const std::string& tabela, const std::string& coluna);
    void PopularCdsE990();
    // The ST rows of the state's own E250 routines.
    void PopularE250OutrosEstados(const std::string& uf);
    // An RS annex row of code "005"; the MES_REF Tag untouched.
    void AdicionarE116AnexoRS(const ks::Variant& valor, ks::TDateTime vencimento, const std::string& codRec,
                              const std::string& txtCompl, const std::string& mesRef);
    // Whether the establishment's state takes the full FCP-ST routine: one of 23 states, or one the office lists in
    // E250_Estados.txt of the data folder (";" between states).
    bool EstadoGeraE250FCPST();
    // RS and MG registered with enrolment: the ST less the FCP and the FCP, due on the registration's day.
    void PopularE250FCPSTRSMG(const std::string& uf);
    // The registration's obligations: MG's coded debits, the remaining balance (65095), the retained ST (1080) with
    // its FCP, or, without a registration that pays by guide, one obligation per exit document.
    void PopularE250FCPSTEstado(const std::string& uf);
    // One "999" row per exit document of the period with ST of `operacoes` owed to `uf`, due on its date, each less
    // an equal share of the state's 1075 total.
    void InserirE250STPorDocumento(const std::string& uf, std::span<const int32_t> operacoes,
                                   const std::string& codRec);
    // Per exit document, operation and date: VALORSUBTRIBUT of `operacoes` above 0 owed to `uf` (the item's
    // state, or the participant's when the item has none, as everywhere in the ST apuração). Owned by the caller.
    std::shared_ptr<ks::TnClientDataSet> CarregarSTSaidaPorDocumento(const std::string& uf,
                                                                     std::span<const int32_t> operacoes);
    // Nothing for a value of exactly 0; else the row.
    void InserirE250FCPST(const std::string& uf, const std::string& codOr, double valor, ks::TDateTime vencimento,
                          const std::string& codRec);
    // Day `dia` of the month after the period (the month's last day when shorter), moved to a working day.
    ks::TDateTime VencimentoSubTribEstado(int dia);
    void PopularE250AL(const std::string& uf);
    void AdicionarE250(const std::string& uf, const std::string& codOr, const ks::Variant& valor,
                       ks::TDateTime vencimento, const std::string& codRec);
    // The ICMS and ST taxes (code, variation) of the state's ICMS option in force at the start of the period.
    struct TImpostosEstado {
        int32_t codigo = 0, variacao = 0, codigoST = 0, variacaoST = 0, codigoFCPST = 0, variacaoFCPST = 0,
                codigoDIFA = 0, variacaoDIFA = 0;
    };
    // The E250 routines from the state declarations and the GNRE.
    void CarregarICMSRSE250(const std::string& uf);
    void PopularCdsE250TotalRS(const TImpostosEstado& rs);
    void InserirE250RS(const std::string& uf, const std::string& codOr, double valor, int64_t receita,
                       ks::TDateTime vencimento);
    void CarregarDIMEE250();
    void CarregarDIEFE250();
    void CarregarICMSMA250(const std::string& uf);
    // PR, any state: the ST of its exits of 11402 ("002") and, for its own apuração, of 11403 ("999") to the
    // participants of `uf`, less that state's returned and refunded ST totals (1007 + 1011 - 1019) and an equal
    // share of its 1075 total, with the remaining balance (65095) of its own apuração; due on the 10th.
    void CarregarDFCE250(const std::string& uf);
    // Over the ST totals `totais` (state order): those of `uf` of 1007 and 1011 less those of 1019.
    static double GetTotaisSubTributPR(ks::TnClientDataSet& totais, const std::string& uf);
    // RN, its own apuração: its GIM debits, the ST of its exits of 11402 per day and the GNRE of other states in its
    // favour, each with the month of its own date.
    void CarregarICMSRNE250(const std::string& uf);
    // SP, any state: the ST of 11471 (tax 63-2), and for its own apuração the remaining balance (65095) and the
    // totals of 17615; then the GNRE in favour of `uf`.
    void CarregarGIASPE250(const std::string& uf);
    // "005" for 11471, "999" for 11403, "002" for any other.
    static std::string GetCodORGIASP(int64_t operacao);
    void CarregarGNRESTADUALE250(const std::string& uf);
    void PopularE250PB(const std::string& uf);
    void PopularE250SE(const std::string& uf);
    void PopularE250AP(const std::string& uf);
    void PopularE250CE(const std::string& uf);
    // Per operation of `operacoes`, the ST values of the period owed to `uf` (item state, or the participant's),
    // from entries (`entradas`) then exits (`saidas`): one row per operation and side, in operation order. When
    // `operacoes` holds 11700, 11701 or 11702, the other ST operations of the state are added and the result has
    // one row per operation.
    std::vector<std::pair<int64_t, double>>
    CarregarValorOperacaoST(const std::string& uf, std::span<const int32_t> operacoes, bool entradas, bool saidas);
    // VALORTOTAL of the ST apuração totals (TOTALSUBTRIBUT) of the period for one operation and state; 0 when none.
    double GetValorSubTributOperacao(int32_t operacao, const std::string& uf);
    // The sum of the ST values of `operacoes` of the period owed to `uf` (by the item's state, or the participant's
    // when the item has none), from exits (`saida`) or entries.
    double ValorOperacaoST(const std::string& uf, std::span<const int32_t> operacoes, bool saida);
    // Creates the sibling declaration `classe` (instance suffix `sufixo`), runs it for the period and returns its
    // dataset `nome`; nullptr when the class is not registered or the dataset is missing or closed.
    std::shared_ptr<ks::TnClientDataSet> RodarDeclaracao(const std::string& classe, const std::string& sufixo,
                                                         const std::string& nome);
    TImpostosEstado ImpostosEstado(const std::string& uf);
    void InserirE230(int chave, const ks::TnClientDataSet& ds);
    void InserirE240(int chave, ks::TnClientDataSet& infAdic);
    std::shared_ptr<ks::TnClientDataSet> AbrirST(const std::string& sql);
    void PopularCdsE531(ks::TnClientDataSet& e530, ks::TnClientDataSet& infAdic, int chave);
    void PopularCdsE531Complementar(ks::TnClientDataSet& e530, int chave);
    void AdicionarE531(int chave, const ks::Variant& pessoa, const ks::Variant& modelo, const ks::Variant& serie,
                       const ks::Variant& subserie, const ks::Variant& numero, const ks::Variant& data,
                       const ks::Variant& referencia, const ks::Variant& produto, const ks::Variant& valor,
                       const ks::Variant& chaveNFe);
    // The loaded totals whose operation is listed in `tabela` added to the named field (`fator` -1 subtracts);
    // a code in no list goes to `outros` (when given) unless `excluidos` holds it.
    struct TCampoOperacoes {
        std::vector<int32_t> operacoes;
        double TnValoresE110::*campo;
        double fator = 1;
    };
    static void CarregarPorOperacao(ks::TnClientDataSet& ds, const char* coluna,
                                    std::span<const TCampoOperacoes> tabela, TnValoresE110& v,
                                    double TnValoresE110::*outros = nullptr, std::span<const int32_t> excluidos = {});
    int MaiorChaveE111();
    // The E111 row of the current other operation of `f` (its code, observation and `valor`), its E112 row and the
    // E113 rows of its documents in `infAdic` (indexed by operation, date and sequence).
    void InserirE111OutraOperacao(int& chave, ks::TnClientDataSet& f, ks::TnClientDataSet& infAdic, double valor,
                                  TnValoresE110& v);

    std::shared_ptr<ks::TnClientDataSet> cdsE001_, cdsE100_, cdsE110_, cdsE111_, cdsE112_, cdsE113_, cdsE115_, cdsE116_,
        cdsE200_, cdsE210_, cdsE220_, cdsE230_, cdsE240_, cdsE250_, cdsE500_, cdsE510_, cdsE520_, cdsE530_, cdsE531_,
        cdsE990_;

    TContextoBlocoE contexto_;
    int32_t FCodigoTabFeriado = 0;
    int32_t FOldCodigoImposto = 0;
    int32_t FOldVariacaoImposto = 0;
    ks::TDateTime FDataVencimento;
    size_t FPosArrayMsg = 0;
    // Working datasets of the ST apuração: read once per run for every state, released when it ends.
    std::shared_ptr<ks::TnClientDataSet> cdsSubInscEstad, cdsSubSemInscEstad, cdsAuxSubTrib, cdsAuxEntSubTrib, cdsAuxST,
        cdsAuxOutraOperST, cdsAuxGNRE;
    int FChaveE220 = 0;
    bool FEhChaveE250CE = false;
    double FValorOutCredSubTributPR = 0;
    std::vector<std::string> FMsgBlocoE;
};

// Registers TkDoxDPGerarSPEDFisV1bE by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bE(ks::TClassRegistry& registry);

} // namespace kdox
