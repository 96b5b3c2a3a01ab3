#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/dataset/TnRowMap.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
class ControleCIAP;
class ControleProduto;
} // namespace ks

namespace kdox {

// The running totals of block G over one run, the figures of register G110. Money values, kept exact.
struct TnRecG110 {
    ks::Decimal SALDO_IN_ICMS;
    ks::Decimal SOM_PARC;
    ks::Decimal VL_TRIB_EXP;
    ks::Decimal VL_TOTAL;
    ks::Decimal SOM_ICMS_OC;
    bool Zerado() const;
};

// The rows of the credit-total process's result ("nClientDataSet"), bound by column name.
struct TMapLctoBemCreditoTotal : ks::TnRowMap {
    ks::TFieldRef CHAVELCTOBEM, DATAENTRADA, DATAVENDA, TOTALCREDITO, VALORCREDITOICMS, VALORICMSPROPRIO, VALORICMSST,
        VALORICMSFRETE, VALORICMSDIFALIQUOTA, NRPARCELACRED, NRPARCELALIMITE, IDENTIFICACAOMERCADORIA, TIPOVENDA,
        CODIGOPESSOA, VALORCREDITOCRED, VALORCREDITOACRED, VALORCREDITO, VALORTOTALVENDAS, VALORTOTALISENTAS,
        QTDEPARCELA;
    KS_ROWMAP(TMapLctoBemCreditoTotal, CHAVELCTOBEM, DATAENTRADA, DATAVENDA, TOTALCREDITO, VALORCREDITOICMS,
              VALORICMSPROPRIO, VALORICMSST, VALORICMSFRETE, VALORICMSDIFALIQUOTA, NRPARCELACRED, NRPARCELALIMITE,
              IDENTIFICACAOMERCADORIA, TIPOVENDA, CODIGOPESSOA, VALORCREDITOCRED, VALORCREDITOACRED, VALORCREDITO,
              VALORTOTALVENDAS, VALORTOTALISENTAS, QTDEPARCELA)
};

// Block G of the EFD ICMS/IPI file: the CIAP, the ICMS credit on goods of the fixed assets appropriated in monthly
// instalments. G001; G110 (the period's totals); one G125 per movement of a good (balance brought forward "SI",
// entry, exit, end of appropriation "BA") with the good's other credits (G126), the movement's document (G130) and
// its items (G140); G990.
//
// Created by name ("TkDoxDPGerarSPEDFisV1bG") and run by the EFD process inside its read-only transaction. Reads the
// goods ledger (LCTOBEM, LCTOBEMCREDITO, LCTOBEMOUTROCREDITO, LCTOBEMDOCFISCAL), the entry notes (LCTOFISENT,
// LCTOFISENTPRODUTO, ICMSSCDRCST), PRODUTO and CFGSPEDFIS, and asks the credit-total process
// "TkTalDPGerarLctoBemCretidoTotal" (created by name for the "SI" step, freed at its end) for the goods brought
// forward. Writes nothing. Its register datasets ("CdsG001" ... "CdsG990") are components of the module, valid
// until it is freed; the process takes shared references to them. Not thread-safe.
//
// Indexes, as the writer ties the family: G125 on COD_IND_BEM; G126 and G130 on COD_IND_BEM;TIPO_MOV; G140 on
// COD_IND_BEM;SEQ;TIPO_MOV;NUM_ITEM (its rows hang under a G130 by those three fields). A good's G126 rows are read
// once and carry the movement of the good's first G125 row, so a writer that ties them by COD_IND_BEM and TIPO_MOV
// writes them under that movement only.
class TkDoxDPGerarSPEDFisV1bG : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1bG(ks::Session& session);
    ~TkDoxDPGerarSPEDFisV1bG() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // ---- G125 steps and their registers ----
    // "SI": goods that entered before the period and still appropriate credit, from the credit-total process.
    // Raises ks::Exception when that process is not registered.
    void PopularCdsG125SaldoInicial();
    // Goods that entered within the period (with their credit row of the period).
    void PopularCdsG125Entradas();
    // Goods that left within the period, with the exit document and its item.
    void PopularCdsG125Saidas();
    // "BA": goods whose appropriation ends within the period.
    void PopularCdsG125Baixas();
    // The other credits of one good, once per run: nothing when G126 already holds rows of the good. The rows keep
    // (not written) the movement code `tipoMov` of the G125 row they were read for.
    void PopularCdsG126(int64_t chaveBem, const std::string& tipoMov);
    // The period's totals: one G110 row from Totais(); IND_PER_SAI is taxed exits over all exits (0 when either is
    // 0) and ICMS_APROP that share of SOM_PARC, both as the line shows them.
    void PopularCdsG110();
    // G001 with IND_MOV 0 when G125 holds a row, else 1.
    void PopularCdsG001();
    // G990 with the lines of the block: the rows of G001, G110, G125, G126, G130 and G140, plus its own.
    void PopularCdsG990();

    // ---- Documents and items ----
    // Loads the goods with their entry documents (the source of G130/G140), one row or more per good.
    void CarregarDadosG130();
    // Whether a movement gets its document and items: the code is "IM", "CI" or "IA"; or the exit type is 1; or
    // it is 2 or 3 and `texto` (the participant, or the product reference) is not empty; or the code is "SI" and
    // the first month of block G is the month of DataInicial.
    bool GeraDocumentosMovimento(const std::string& texto, int tipoSaida, const std::string& codigo) const;
    // The G130 of a good's entry document and its G140; nothing when the good has no row in the entry source.
    void PopularCdsG130(int64_t chaveBem, const std::string& codigoMovimento);
    // One G140 row. From 2020 on the quantity, unit and applied ICMS values are filled, and a row with quantity 0
    // and no unit (no entry item was found for the good) is reported as a notice under Item().
    void PopularCdsG140(const std::string& chaveBem, int seq, const std::string& referencia, int numItem,
                        const std::string& codigoMovimento, double quantidade, double icmsProprio, double icmsST,
                        double icmsFrete, double icmsDifAliquota, const std::string& unidade);
    // The goods' further documents (LCTOBEMDOCFISCAL) of the goods already in G130; nothing when G130 is empty.
    void PopularCdsG130DocFiscal();

    // ---- Code tables and values ----
    // Instalments of the calculation rule (60, 48, 12, 36, 42, 24, 30 for rules 1 to 7; 1 otherwise).
    static int QuantidadeParcelas(int regra);
    // Instalment `parcela` of `credito` under `regra`: credit / instalments rounded to 2 places, the last one
    // taking what the rounding left so the instalments add up to the credit; 0 for a credit of 0 or less.
    static double ValorParcela(int regra, double credito, int parcela);
    // Movement code of a good's entry by IDENTIFICACAOMERCADORIA: 2 "IA", 3 "CI", 4 "MC", any other (null
    // included) "IM".
    static std::string CodigoTipoMovimento(const ks::Variant& identificacao);
    // Movement code of a good's exit by TIPOVENDA: 2 "PE", 3 "OT", any other "AT".
    static std::string CodigoTipoSaida(const ks::Variant& tipoVenda);
    // Whether the exit date is set and not later than DataFinal.
    bool BemBaixadoNoPeriodo(const ks::Variant& dataVenda) const;

    // The node under which the G140 warnings are grouped (nullptr: the top of the tree). Not owned.
    void SetItem(ks::TnMsgTreeNode* item) { item_ = item; }
    ks::TnMsgTreeNode* GetItem() const { return item_; }

    // State of the run, readable after Executar.
    const TnRecG110& Totais() const { return FRecG110; }
    ks::TDateTime GetDataIniSpedBlocoG() const { return FDataIniSpedBlocoG; }
    bool GetGeraCreditoCiapComponente() const { return FGeraCreditoCiapComponente; }

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void DeclararParametrosBloco(ks::TnpqPowerParam& painel) override;
    void AoCriar() override;
    // The base's run, the start settings, then (profile other than "C" and "pGerarBlocoG" 1, or not a number)
    // the G125 steps with their G126, G130 and G140 rows; G110 when any total is not zero; G001 and G990.
    // Failures of the queries and of the credit-total process propagate; the entry-document source and the
    // credit-total process are given back on the way out.
    void ExecutarModulo() override;

private:
    void ConfigurarInicio();
    void ConfigurarLeiauteG130G140();
    void SomarVendas(const ks::Variant& vendas, const ks::Variant& isentas);
    // Appends the G130 of the current row of cdsDadosG130_ (entry document of the good).
    void AdicionarG130Entrada(const std::string& chave, const std::string& codigoMovimento);
    void DocumentosSaida(ks::TnClientDataSet& saida, const std::string& codigoSaida);
    bool LocalizarDadosG130(int64_t chaveBem);

    std::shared_ptr<ks::TnClientDataSet> cdsG001_, cdsG110_, cdsG125_, cdsG126_, cdsG130_, cdsG140_, cdsG990_;
    std::shared_ptr<ks::TnClientDataSet> cdsDadosG130_;
    std::unique_ptr<ks::ControleCIAP> controleCIAP_;
    std::unique_ptr<ks::ControleProduto> controleProduto_;

    TnRecG110 FRecG110;
    ks::TDateTime FDataIniSpedBlocoG;
    bool FGeraCreditoCiapComponente = false;
    ks::TnMsgTreeNode* item_ = nullptr;
    ks::TnMsgTreeNode* grupoAvisoG140_ = nullptr;
};

// Registers TkDoxDPGerarSPEDFisV1bG by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bG(ks::TClassRegistry& registry);

} // namespace kdox
