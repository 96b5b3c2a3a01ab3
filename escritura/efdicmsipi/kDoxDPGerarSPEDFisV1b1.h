#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/controls/ControleICMSEstado.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/TFamiliaPartes.h"
#include "shell/process/TnAction.h"
#include "shell/siblings/TkTalRepositorioImpOptante.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

class IRepositorioSubApuracao;

// Block 1 of the EFD ICMS/IPI file ("Outras Informações"): exports (1100, 1105, 1110), fuel movements (1300 to
// 1370), the ICMS sub-apurações (1900 to 1926) and the indicators of 1010, between 1001 and 1990.
//
// Created by name ("TkDoxDPGerarSPEDFisV1b1") and run by the EFD process inside its read-only transaction, after
// blocks C, D and K. The process hands it, through the hidden panel items "pCdsSubApuracaoC", "pCdsSubApuracaoD"
// and "pCdsC197", shared references to block C's and block D's sub-apuração accumulations and to block C's C197
// register; the module only reads them and never moves their cursors or indexes. Its register datasets ("Cds1001"
// ... "Cds1990") are components of the module, valid until it is freed. Reads the fiscal tables; writes nothing.
// Not thread-safe.
class TkDoxDPGerarSPEDFisV1b1 : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1b1(ks::Session& session);
    ~TkDoxDPGerarSPEDFisV1b1() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // The base's start of run, then the three borrowed datasets (none when an item holds no dataset).
    void AntesApuracao() override;
    // Periods before 2019 have no IND_GIAF1, IND_GIAF3 and IND_GIAF4 in 1010.
    void ConfigurarRegistrosVersao() override;

    // ---- Register steps ----
    // 1001 with IND_MOV 1; PopularCds1990 sets the final value.
    void PopularCds1001();
    // 1100 per export record endorsed in the period, each with its 1105 and 1110.
    void PopularCds1100();
    // 1200 and 1210: of Mato Grosso's apuração tables for establishments of MT, of the credit tables for MG, PR, MS,
    // PE, RS and GO; nothing elsewhere. Then 1250 and 1255 when the ST refund registers are due.
    void Popular1200();
    // 1300 per fuel and day, 1310 per tank and 1320 per nozzle; collects the pumps 1350 reports.
    void PopularCds1300();
    // 1350, 1360 and 1370 of the pumps whose nozzles appear in 1320; nothing when there is none.
    void PopularCds1350();
    // 1600 (periods up to 2021) and 1601 (from 2022) of payment intermediaries, one line per row of the period.
    void PopularCds1600();
    void PopularCds1601();
    // 1700 per authorisation to print forms with own documents in the period; 1710 per range of its cancelled,
    // voided or lost numbers (overlapping or adjacent ranges joined, each number once).
    void PopularCds1700();
    // The generic sub-apuração pass: one 1900 group per indicator 3 to 8 that block C or D accumulated.
    void PopularCds1900();
    // The passes of SC and RS, only for their state and only when the generic pass found no group: groups from the
    // state's other operations, complementary lines and totals. The pass of AM rebuilds the generic pass's groups
    // with the descriptions of the indicators (INDSUBAPURACAOEMPRESA, else INDSUBAPURACAO, else "0").
    void PopularCds1900SC();
    void PopularCds1900RS();
    void PopularCds1900AM();
    // 1010: none before July 2012; the indicators follow the registers filled so far.
    void PopularCds1010();
    // 1990 (every line of the block, 1923 lines saved to part files included) and the final IND_MOV of 1001.
    void PopularCds1990();

    // "3".."8" give "1".."6"; anything else "0".
    static std::string NumeroApuracao(const std::string& indicador);
    // The 1920 balance fields from the six totals before it: (apurado, a recolher, credor a transportar).
    struct TSaldo1920 {
        ks::Decimal apurado, recolher, credorTransportar;
    };
    static TSaldo1920 CalcularSaldo1920(const ks::Decimal& saldo, const ks::Decimal& deducoes);
    // Adds `valor` to the group's adjustment total that characters 3 and 4 of a full adjustment code choose ("00"
    // debits, "01" credit reversals, "02" credits, "03" debit reversals, "04" deductions, "05" débitos especiais);
    // any other pair adds nothing, two characters that are no number count as "00".
    void SomarAjusteApuracao(const std::string& pos34, const ks::Decimal& valor);
    // Whether the period starts in December 2020 (the annual generation of Minas Gerais).
    bool EhGeracaoAnual() const;

    // ---- Register 1400 (values added per municipality) ----
    // The document kinds of the utility-document generators.
    enum class TTipoNF { tnTelecomunicacao = 0, tnEnergiaEletrica = 1, tnFornecimentoGas = 2 };
    // 1400 by the generators of the establishment's state and the period; leaves the dataset on its "Chave" index.
    void PopularCds1400();
    // Whether a document model is one of the transport documents ("7", "8", "8B", "57", "67").
    static bool EhModeloNFTransporte(const std::string& modelo);
    // Whether the state's rule takes the municipal-share item code `codigo` (already trimmed) as COD_ITEM.
    bool UsaCodItemIPM(const std::string& codigo) const;
    // The COD_ITEM of a row: its trimmed item code in ES, RJ, BA and RS (even empty), elsewhere the code when the
    // state takes it, else the trimmed product reference.
    std::string GetCodItem1400(const ks::Variant& codItemIPM, const ks::Variant& referencia) const;
    // The document models of a kind as the inside of an SQL in-list.
    static std::string MontarFiltroCdModelo1400(TTipoNF tipo);
    // The parameters of the general-path generators: in AL during 2022 a June file reads 2021 and a December file
    // 2022, any other month nothing (empty result); elsewhere the run's company, establishment and period.
    std::vector<ks::Variant> GetParametrosAL2022() const;

    // The borrowed datasets; null when the process handed none.
    ks::TnClientDataSet* CdsSubApuracaoC() const { return FCdsSubApuracaoC.get(); }
    ks::TnClientDataSet* CdsSubApuracaoD() const { return FCdsSubApuracaoD.get(); }
    ks::TnClientDataSet* CdsC197() const { return FCdsC197.get(); }

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void DeclararParametrosBloco(ks::TnpqPowerParam& painel) override;
    void AoCriar() override;
    void ExecutarModulo() override;
    // Deletes the 1923 part files and their folder.
    void AoLiberar() override;

private:
    // A register field and the query column it copies.
    using TCopia = std::pair<const char*, const char*>;
    // Re-creates register `d` and appends one record per row of the query `sql` (through the query cache), REG set
    // and the fields of `copias` taken from their columns. The query goes back to the cache however the step ends.
    void CopiarLinhas(ks::TnClientDataSet& d, const char* reg, const std::string& sql,
                      const std::vector<ks::Variant>& params, std::span<const TCopia> copias);
    static std::string RetornaIndDoc1100(int64_t modelo);
    static std::string RetornaNatExp1100(int64_t natureza);
    void PopularCds1105(int64_t chaveLctoFis, int32_t seqExport);
    bool PopularCds1105ExportItem(int64_t chaveLctoFis, int32_t seqExport);
    // One 1105 from the current row of `origem` and its 1110 lines (the rows of `dados1110` whose first two columns
    // equal `chave1110`).
    void Adicionar1105(ks::TnClientDataSet& origem, int64_t chaveLctoFis, int32_t seqExport, int chave1105);
    void PopularCds1110(ks::TnClientDataSet* dados1110, int64_t chaveLctoFis, int32_t seqExport, int chave1105,
                        const std::vector<ks::Variant>& faixa);
    std::shared_ptr<ks::TnClientDataSet> CarregarDados1110(int64_t chaveLctoFis, const std::string& indice);
    void PopularCds1200();
    void Popular1210();
    void PopularCds1200MT();
    // 1250 (the totals) and 1255 (per reason) of the ST restitution, refund and complement values the fiscal module
    // accumulated for the period; nothing in a run of block E only.
    void PopularCds125X();
    // Positions on the 1200 of `operacao` in Edit state, or appends it with `codigo` (Insert state); true when found.
    bool Localizar1200(const ks::Variant& operacao, const std::string& codigo);
    // One 1210 under the 1200 of `operacao`; nothing when the run has no such 1200.
    void Adicionar1210(const ks::Variant& operacao, const std::string& tipo, const ks::Variant& documento,
                       const ks::Variant& valor, const ks::Variant& chaveDoce);
    void PopularCds1310();
    void PopularCds1320();
    void PopularCds1360(const std::string& filtro, const std::vector<ks::Variant>& params);
    void PopularCds1370(const std::string& filtro, const std::vector<ks::Variant>& params);
    void PopularCds1910(const std::string& indicador);
    void PopularCds1920(const std::string& indicador);
    // The complementary lines of the period whose adjustment is of kind 15 (entries and exits), in the order of
    // their full adjustment code; 1921 (merged per code) with one 1923 per line, saved to part files per code. Only
    // the lines of `operacoes` when it is not empty.
    void PopularCds1921Complementares(const std::string& indicador, const std::vector<int64_t>& operacoes = {});
    // The establishment's ICMS tax option at the start of the period and the due date of the period's ICMS.
    void CarregarOpcaoImposto();
    // The ICMS control of MG positioned on the establishment and the start of the period.
    ks::ControleICMSMG ControleMG();
    // The revenue code of the group's obligation: MG's tax and variation of the effective collection, else the tax
    // option's code ("" without one).
    std::string GetCodigoReceita1926();
    // 3 for MG's regime especial operations 23456, 28206 and 28248, 4 for 23457, 28208 and 28249, else 0.
    static int IndicadorRegimeEspecialMG(int64_t operacao);
    // One 1926 of the group: code "000", `valor`, the due date and the revenue code of the tax option.
    void PopularCds1926(const std::string& indicador, const ks::Decimal& valor);
    // Saves the pending 1923 lines of adjustment code `codigo` to a new part file.
    void GravarCds1923(const std::string& codigo);
    // Transferred debits (kind 2) and credits (kind 5) of indicator `indicador` over both accumulations.
    std::pair<ks::Decimal, ks::Decimal> SomarTransferenciasSubApuracao(int indicador) const;
    // Whether block C or block D accumulated a row for indicator `indicador`.
    bool TemSubApuracao(int indicador) const;

    // Register 1400: the generators of each state (kDoxDPGerarSPEDFisV1b1_1400.cpp).
    void PopularCds1400SC();
    void PopularCds1400DIPAMB();
    void PopularCds1400Produtor();
    void PopularCds1400Fretes();
    void PopularCds1400TpNF(TTipoNF tipo);
    void PopularCds1400Transportes();
    void PopularCds1400BA();
    void PopularCds1400FonecimentoGas(TTipoNF tipo);
    void PopularCds1400TotalAnualRJ();
    void Gerar1400EnergiaEletricaMG();
    void Gerar1400CooperativaMG();
    void Gerar1400OutrasPorMunicMG();
    void Gerar1400TransporteTomadoMG();
    void Gerar1400TransportesRodoviariosMG();
    void Gerar1400Fretes();
    void Gerar1400FretesRS();
    // One BA value kind: the entries and exits of the listed CFOPs (all when the lists are empty), summing `soma`.
    void Gerar1400BA(std::span<const int32_t> cfopsEntrada, std::span<const int32_t> cfopsSaida, const char* soma);
    // Whether the row is skipped: PR from May 2021 with an item code / a transport document of PA or RJ.
    bool IgnorarItemIPMPR(ks::TnClientDataSet& linha) const;
    bool EhTransportePARJ(ks::TnClientDataSet& linha) const;
    // PR: the current 1400 line gets no 0200 when its COD_ITEM is not the product's reference.
    void AjustarGerarRegPR();
    // CODIGORAIS of the establishment's municipality; 0 when it has none.
    int64_t GetCodigoRaisEstab();
    // Positions 1400 on the line of (`codigo`, `munic`) in Edit state, or appends a cleared one with REG, COD_ITEM
    // and MUNIC set (Insert state); true when the line existed. Looks up on the current index, which must be
    // "COD_ITEM;MUNIC" or "MUNIC;COD_ITEM" (`municPrimeiro`).
    bool Localizar1400(const std::string& codigo, const ks::Variant& munic, bool municPrimeiro = false);
    // Appends a 1400 line without looking up (Insert state), REG, COD_ITEM, MUNIC and VALOR set.
    void Adicionar1400(const std::string& codigo, const ks::Variant& munic, const ks::Decimal& valor);

    // ---- Sub-apuração: passes of the states and the sources of a group ----
    // Start of a pass: the group's registers re-created (1925 too when `com1925`) and the tax option loaded.
    void IniciarPassagem1900(bool com1925);
    // Appends the 1900 of `indicador` and builds its group.
    void Adicionar1900(const std::string& indicador, const std::string& descricao);
    std::string DescricaoIndicadorSubApuracao(int indicador);
    bool TemRegistroOutraOperacaoICMSSC(int pos5);
    bool UsaConsolidacaoAutomaticaSC();
    bool TemTotalOutrasSC();
    bool TemRegistroComplementares();
    bool TemRegistroOutraOperacaoICMSRS();
    // The establishment's kind of tax substitution in RS's options (0 without one).
    int TipoSubTributRS();
    // The establishment is of RS with the "substituído" kind of tax substitution.
    bool EhSubstituidoRS();
    // Adds the totals of RS's ST sub-apuração to the nine 1920 fields before the balance (transferred debits ...
    // débitos especiais, in line order).
    void SomarSubApuracaoSTRS(ks::Decimal (&v)[9]);
    // The operations of the fiscal module's list `nome` (LISTAOPERACAOFIS), in code order; empty when unknown.
    std::vector<int64_t> ListaOperacoes(const std::string& nome);
    // The period's total of operation `operacao` in the ICMS totals of state `uf`; 0 when none.
    ks::Decimal GetTotalICMSUF(int64_t operacao, const std::string& uf);
    // Whether `codigo` of state `uf` is an adjustment of operation `operacao` valid on the start of the period.
    bool ExisteCodigoAjuste(int64_t operacao, const std::string& uf, const std::string& codigo);
    ks::Decimal GetSaldoCredorAnterior(const std::string& indicador);
    ks::Decimal GetTotalSubApuracao(const std::string& indicador, const std::vector<int64_t>& operacoes);
    // The other operations of SC and MG, one 1921 per row.
    void PopularCds1921OutraOperacao(const std::string& indicador);
    // The other operations of RS of `operacoes`: 1921 merged per code, 1922 per row with a document or process and
    // 1923 per additional information, saved to part files per code.
    void PopularCds1921OutraOperacaoRS(const std::string& indicador, const std::vector<int64_t>& operacoes);
    // RS "substituído": one 1921 from the exits' and one from the entries' totals (the first code of each), and the
    // document items behind them as 1923 lines, read in pages.
    void PopularCds1921SubstituidoRS(const std::string& indicador);
    void PopularCds1923SubstituidoRS(const std::string& indicador, bool saida, const std::string& codigo);
    bool TemRegistro1923SaidaRS();
    void PopularCds1921TotalMT();
    void PopularCds1921TotalRS(const std::string& indicador);
    void SomarDebitosEspeciaisC197SC(const std::string& indicador);
    // Positions `d` on the record of `chave` (its index's values) in Edit state, or appends one cleared; true when
    // found.
    bool EditarOuAcrescentar(ks::TnClientDataSet& d, const std::vector<ks::Variant>& chave);
    // Adds `valor` to the 1921 of `indicador` and `codigo` (appended when the group has none), which takes `chave`
    // and `descricao` (the last one wins), and to the group's total that the code chooses.
    void Somar1921(const std::string& indicador, const std::string& codigo, const ks::Variant& chave,
                   const std::string& descricao, const ks::Decimal& valor);
    // One 1921 never merged with another.
    void Adicionar1921(const std::string& indicador, const std::string& codigo, const std::string& descricao,
                       const ks::Decimal& valor);
    struct TLinha1923 {
        ks::Variant pessoa, modelo, serie, subserie, numero, data, item, valor, chaveDoce, chave, produto;
        bool entrada = false; // the document is an entry
    };
    // One 1923; its GERARREG is "NAOGERA0200" when NaoGerar0200.
    void Adicionar1923(const std::string& indicador, const std::string& codigo, const TLinha1923& l);
    // Whether the item of a 1923 stays out of 0200: an entry of model 55 in MG from a rural producer, of a product
    // with an IPM code of the state.
    bool NaoGerar0200(const TLinha1923& l);

    // ---- PRODEPE of Pernambuco (1960, 1980) ----
    // Establishments of PE with the PRODEPE benefit at the start of a period from 2019 on.
    bool DeveGerarReg1960_1980();
    // 1960 per sub-apuração code of GIAF 1 other than 1 configured for the products; 1980 for GIAF 4's code 2.
    void PopularCds1960();
    void PopularCds1980();
    // The condition on the products' GIAF 1 configuration (alias CF), its values appended to `params`; "" when the
    // establishment has none.
    std::string FiltrarProdutoPRODEPE(std::vector<ks::Variant>& params);
    struct TRecord1960 {
        ks::Decimal Percentual, SaidasNaoIncentivadas, SaidasIncentivadas, SaidasIncentivadasForaNE,
            SaldoDevedorICMSAntesDeducoes, SaldoDevedorICMSSaidasInc, CreditoPresumidoSaidasIncForaNE;
    };
    struct TRecord1980 {
        ks::Decimal PercentualEnt, ValorEntrada, EntradaIncentivada, EntradaNaoIncentivada, PercentualSai, ValorSaida,
            SaidasNaoIncentivadas, SaidasIncentivadas, SaldoDevedorICMS, PercentualG4_08, PercentualG4_09,
            PercentualG4_10, PercentualG4_11;
    };
    // The totals of the movement rows from the current one to the end (of a range).
    static TRecord1960 TotalizarReg1960(ks::TnClientDataSet& mov);
    // The totals of every movement row.
    static TRecord1980 TotalizarReg1980(ks::TnClientDataSet& mov);

    // ---- Structured (automatic) adjustment codes ----
    std::shared_ptr<IRepositorioSubApuracao> GetRepositorioSubApuracaoAutoCod();
    // The query's positional parameters: the run's, then the 1925 table code when `tabela1925`, then the group's
    // indicator when the state has sub-apurações.
    std::vector<ks::Variant> ParametrosAutoCod(const std::string& indicador, bool tabela1925);
    void PopularCds1921OutraOperacaoAutoCod(const std::string& indicador);
    void PopularCds1921DebitosEspeciaisAutoCod(const std::string& indicador);
    void PopularCds1925AutoCod(const std::string& indicador);
    void PopularCds1926AutoCod(const std::string& indicador);
    // One 1926 of a débito especial or an obligation row (VALORDEBITO, DATAVCTODEBITO, CODIGOIMPOSTO).
    void PopularCds1926DebitoEspecial(const std::string& indicador, ks::TnClientDataSet& linha);

    std::shared_ptr<ks::TnClientDataSet> cds1922_, cds1255_;
    std::shared_ptr<IRepositorioSubApuracao> FRepositorioSubApuracaoAutoCod;
    std::shared_ptr<ks::TnClientDataSet> cds1001_, cds1010_, cds1100_, cds1105_, cds1110_, cds1200_, cds1210_, cds1250_,
        cds1300_, cds1310_, cds1320_, cds1350_, cds1360_, cds1370_, cds1400_, cds1600_, cds1601_, cds1700_, cds1710_,
        cds1900_, cds1910_, cds1920_, cds1921_, cds1923_, cds1925_, cds1926_, cds1960_, cds1980_, cds1990_;
    std::shared_ptr<ks::TnClientDataSet> FCdsSubApuracaoC, FCdsSubApuracaoD, FCdsC197;
    // Pump sequence numbers met while 1320 was built, each once, in order of appearance.
    std::vector<int64_t> FLst1350Bomba;
    // 1923 lines saved to part files so far; 1990 counts them.
    int FQtdArq1923 = 0;
    // The part files of 1923: one file per adjustment code (or per 50000 lines), numbered over the whole run.
    std::unique_ptr<ks::TFamiliaPartes> partes1923_;
    ks::TOpcaoImpostoICMS FOpcaoImposto;
    ks::TDateTime FDataVencimentoImposto;
    // The six adjustment totals of the group being built.
    ks::Decimal FVL_TOT_AJ_DEBITOS_OA, FVL_ESTORNOS_CRED_OA, FVL_TOT_AJ_CREDITOS_OA, FVL_ESTORNOS_DEB_OA, FVL_TOT_DED,
        FVL_DEB_ESP_OA;
};

// Registers TkDoxDPGerarSPEDFisV1b1 by its class name.
void RegistrarkDoxDPGerarSPEDFisV1b1(ks::TClassRegistry& registry);

} // namespace kdox
