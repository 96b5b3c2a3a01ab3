#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxPortaria662018IcmsSP.h"
#include "shell/core/DateTime.h"
#include "shell/dataset/TnRowMap.h"
#include "shell/fiscal/TnCabecalhoNota.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
class TFamiliaPartes;
} // namespace ks

namespace kdox {

// One transport document of the day (the D100 source of one direction), bound by column name. The incoming query has
// no DATAPRESTACAOSERVICO: that member stays unbound there.
struct TMapD100 : ks::TnRowMap {
    ks::TFieldRef IND_EMIT, CODIGOPESSOA, CDMODELO, SERIENF, SUBSERIENF, NUMERONF, ESPECIENF, DATAEMISSAO, DATALCTOFIS,
        VALORCONTABIL, VLRDESC, BASECALCULOICMS, VALORICMS, VALORNTRIBUTADO, CHAVE, CHAVENFE, CONTACTB, MODALIDADEFRETE,
        CDSITUACAO, EMITENTENF, CONTACFOP, CODIGORAISORIG, CODIGORAISDEST, SIGLAESTADOORIGEM, SIGLAESTADODESTINO,
        CHAVENFEREF, TIPOCTE, DATAPRESTACAOSERVICO;
    KS_ROWMAP(TMapD100, IND_EMIT, CODIGOPESSOA, CDMODELO, SERIENF, SUBSERIENF, NUMERONF, ESPECIENF, DATAEMISSAO,
              DATALCTOFIS, VALORCONTABIL, VLRDESC, BASECALCULOICMS, VALORICMS, VALORNTRIBUTADO, CHAVE, CHAVENFE,
              CONTACTB, MODALIDADEFRETE, CDSITUACAO, EMITENTENF, CONTACFOP, CODIGORAISORIG, CODIGORAISDEST,
              SIGLAESTADOORIGEM, SIGLAESTADODESTINO, CHAVENFEREF, TIPOCTE, DATAPRESTACAOSERVICO)
};

// The stored models (CDMODELO) of block D's transport documents, as an SQL list.
inline constexpr const char* kModelosTransporteD =
    "'7', '8', '9', '07', '08', '8B', '09', '10', '11', '26', '27', '57', '63', '67'";

// Block D of the EFD ICMS/IPI file (transport and communication documents): D001, the transport documents D100
// with their complements D101 to D170, analytical totals D190 and observations D195 with their adjustments D197 (and
// the sub-apuração totals CdsSubApuracao), the summaries of passenger tickets D300 to D310, the fiscal printers of
// tickets D350 to D390, the daily movement summaries D400 to D420, the communication documents D500 with D510, D530 and
// D590, their consolidation D600 to D690 and master files D695 to D697, the NFCom D700 to D761, and D990. The fiscal
// printers of tickets (D350 to D390) are not filled.
//
// Created by name ("TkDoxDPGerarSPEDFisV1bD") by the EFD process, which writes the period panel items, sets the
// profile, PIS/COFINS switch, default municipality and block-E-only switch, and runs Executar inside its read-only
// transaction. Reads LCTOFISENT/LCTOFISSAI with their CFOP, item, PIS/COFINS, substitution, DIFAL, FCP and
// complement rows, LCTOFISSAISPEDD130, LCTOFISSAICONFRETE, the D500/D510/D530/D695 complements,
// LCTOFISSAIDETMUNICIPIOORIGEM, OPERACAOFISAJUSTE, CFGSPEDFIS, CFOP, PRODUTO, MUNICIPIO and ESTADO; writes nothing
// to the database.
//
// The documents are read one day at a time, entries first, and each document's children are found by key range in
// the day's sources. D100, D190, D195 and D197 are saved together in numbered part files (a temporary folder per
// register) whenever the four together pass 29,999 rows and at the end of each day, so after Executar their rows are
// in the parts each dataset lists (Parts()), not in memory; the part files are deleted when the module is freed.
// Register datasets ("CdsD001" ... "CdsD990", "CdsSubApuracao") are components of the module, valid until it is
// freed. Not thread-safe.
class TkDoxDPGerarSPEDFisV1bD : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1bD(ks::Session& session);
    ~TkDoxDPGerarSPEDFisV1bD() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // ---- Register steps ----
    // One D001 with IND_MOV 1, then every family of the block.
    void PopularCdsD001();
    // Both directions of the period, one day at a time: every D100 with its children, saved to part files. With
    // SomenteAberEncer only the datasets are emptied.
    void PopularCdsD100();
    // The children of document `chave` (incoming when `ind` is 0) under the current D100.
    void PopularCdsD101(int64_t chave, int32_t ind);
    void PopularCdsD110(int64_t chave, int32_t ind);
    void PopularCdsD120(int64_t chave, int32_t ind);
    void PopularCdsD130(int64_t chave, int32_t ind, const std::string& modelo);
    void PopularCdsD140(int64_t chave, int32_t ind);
    void PopularCdsD150(int64_t chave, int32_t ind);
    // The cargo of an issued document, each dispatch with its collection/delivery places (D161) and, for the models
    // that carry them, the documents transported (D162).
    void PopularCdsD160(int64_t chave, const std::string& modelo);
    void PopularCdsD161(int64_t chave, int32_t seq);
    void PopularCdsD162(int64_t chave, int32_t seq);
    void PopularCdsD170(int64_t chave, int32_t ind);
    // The analytical totals by CST, CFOP and rate of the document, with its observation code (cut to 10).
    void PopularCdsD190(int64_t chave, int32_t ind, const std::string& codObs);
    // The communication documents of the period: entries for every profile, outputs only for profile A (profile
    // B consolidates them elsewhere); each with its items (D510, outputs), terminal data (D530, outputs) and
    // analytical totals (D590). D500's CHAVELCTOFIS is its number within its direction, from 1. With
    // SomenteAberEncer only the datasets are emptied.
    void PopularCdsD500();
    // The D510 lines of output `chave` under D500 number `numero`.
    void PopularCdsD510(int64_t numero, int32_t ind, int64_t chave);
    // The D530 lines of output `chave` under D500 number `numero`.
    void PopularCdsD530(int64_t numero, int64_t chave, int32_t ind);
    // The D590 lines of document `chave` under D500 number `numero`: for an output, summed from its D510 lines just
    // made; for an entry, from its items by CST, CFOP and rate.
    void PopularCdsD590(int64_t numero, int32_t ind, int64_t chave);
    // D990 (every line of the block, counting the rows already in part files, plus itself) and D001's IND_MOV (0
    // when the block holds more than D001 and D990).
    void PopularCdsD990();

    // Records of D100, D190, D195 or D197 already moved to part files (0 for any other register).
    int QtdEmPartes(const std::string& registro) const;

    // ---- Observations and adjustments of the transport documents (D195, D197), SP CAT 66/2018, sub-apuração ----
    // The observations of document `chave` (incoming when `ind` is 0) under its D100: one D195 per observation code
    // of its complement and substitution rows (operations with an adjustment of type 15 left out), each with its
    // D197 adjustments, then the SP CAT 66/2018 rows. Nothing unless the establishment keeps its own ICMS apuração in
    // one of the states that report them.
    void PopularCdsD195(int64_t chave, int32_t ind, const ks::TnCabecalhoNota& cabecalho);
    // The D197 lines of the document's D195 numbered `seq`: the day's adjustments of the document under the raw
    // observation code `codObs` (null matches nothing), each adding its ICMS to the sub-apuração totals. `codProduto`
    // (null for none) and `referProduto` are the observation row's product.
    void PopularCdsD197(int64_t chave, int32_t ind, int32_t seq, const ks::Variant& codObs, const std::string& complObs,
                        const ks::Variant& codProduto, const std::string& referProduto);
    // The SP CAT 66/2018 observation and adjustments of the document when the pass's handler says they are due: the
    // first observation of the answer as a D195 when the document has none (FORCAR0460 1), its adjustments as D197
    // lines under the document's last D195 when the document has no D197. `seq` is the document's D195 count.
    void GerarD195Portaria662018(int64_t chave, int32_t ind, int32_t seq, const ks::TnCabecalhoNota& cabecalho);
    // Adds `valor` to the sub-apuração total (CdsSubApuracao) of the code's third and fourth characters.
    void AcumularSubApuracao(const std::string& codigo, const ks::Decimal& valor);
    // RS: the document's adjustments of type 15, whose observations D195 leaves out, into the sub-apuração totals,
    // once per adjustment. Nothing with the structured adjustment codes (their source has no type).
    void AcumularSubApuracaoRS(int64_t chave, int32_t ind);
    // The day's adjustment source of a direction ("ENT"/"SAI" tables by `ind`): the complement rows, and for SC the
    // substitution rows, with their adjustment codes (state letters included), CFOP, values, type and model;
    // parameters company, establishment, first and last day.
    std::string MontarSQLD197(int32_t ind);
    // The observation codes of the generated file, owned by the process and shared with block C (it must outlive
    // the run); without one the module numbers its own.
    void SetCodObsHandler(InPortaria662018IcmsSPCodObsHandler* handler) { portaria662018_.SetCodObsHandler(handler); }
    // Model and emitter of the fiscal entry being reported; no step of block D sets them (empty during the run).
    const std::string& GetModeloDctoFiscalLcto() const { return FModeloDctoFiscalLcto_; }
    void SetModeloDctoFiscalLcto(std::string v) { FModeloDctoFiscalLcto_ = std::move(v); }
    const std::string& GetEmitenteDctoFiscalLcto() const { return FEmitenteDctoFiscalLcto_; }
    void SetEmitenteDctoFiscalLcto(std::string v) { FEmitenteDctoFiscalLcto_ = std::move(v); }

private:
    // Whether the establishment reports D195/D197 (its state and own ICMS apuração); asked once per run.
    bool GeraObservacoesD195();
    // The day's observation and adjustment sources of the pass, opened on first use and re-read once per day.
    ks::TnClientDataSet& FonteObservacoesD195(int32_t ind);
    ks::TnClientDataSet& FonteAjustesD197(int32_t ind);
    // Appends a posted D195 (`seq` of the document) and an open D197 under it with its code and description.
    void NovoD195(int64_t chave, int32_t ind, int32_t seq, const std::string& codigo, const std::string& texto,
                  bool forcar0460);
    void NovoD197(int64_t chave, int32_t ind, int32_t seq, const std::string& codigo, const std::string& descricao);
    // Frees the pass's observation and adjustment sources and its CAT 66/2018 handler and repository.
    void LiberarDadosD195();
    // SC: whether the establishment books the DIFAL under its ICMS tax code; asked once per run.
    bool CodigoICMSMesmoDIFA();

    std::shared_ptr<ks::TnClientDataSet> curDadosD195_, curDadosD197_;
    bool FCarregarD195_ = true, FCarregarD197_ = true;
    std::optional<bool> geraD195_, FCodigoICMSMesmoDIFA_;
    std::optional<std::vector<std::pair<int64_t, std::string>>> codigosFixosSC_;
    std::string FModeloDctoFiscalLcto_, FEmitenteDctoFiscalLcto_;
    // The CAT 66/2018 handler and repository of the pass.
    TnPortaria662018IcmsSPPasse portaria662018_;

public:
    // ---- Consolidated registers (kDoxDPGerarSPEDFisV1bD_Consolidados.cpp) ----
    // The valid passenger tickets (models 13 to 16) of the period in runs of one model, series, sub-series, CST,
    // CFOP, rate and day (D300, numbered from 1), each with its cancelled tickets (D301) and, except under profile
    // C, its values per municipality of origin (D310). Raises when a valid ticket has no item. With
    // SomenteAberEncer only the datasets are emptied.
    void PopularCdsD300();
    // The daily movement summaries (model 18) of the period, one D400 per summary keyed by its entry key, with the
    // documents it lists (D410), those of them without value as cancelled (D411) and, except under profile C, its
    // values per municipality of origin (D420); a cancelled summary has only its identity. With SomenteAberEncer
    // only the datasets are emptied.
    void PopularCdsD400();
    void PopularCdsD410(int64_t chave);
    void PopularCdsD411(int64_t chave, int64_t numero);
    void PopularCdsD420(int64_t chave);
    // Profile B only: the outputs of models 21 and 22 of the period (not cancelled, not covered by a master file)
    // consolidated per series, sub-series, day, model, municipality and consumption class (D600, numbered from 1 in
    // order of creation), each line's items by product, CST, CFOP, rate and class (D610) and its analytical totals
    // (D690). Runs also when only the opening and closing are asked for.
    void PopularCdsD600();
    // Profiles A and B: one D695 per master file (Convênio 115) of the period, numbered from 1, each with the
    // analytical totals (D696) of the outputs its model, series, number range and dates cover. Runs also when only
    // the opening and closing are asked for. D697 is declared and stays empty.
    void PopularCdsD695();
    // The D696 lines of master file number `numero`, whose parameters are the current row of `arquivo`.
    void PopularCdsD696(int32_t numero, ks::TnClientDataSet& arquivo);

    // The NFCom (model 62) of the period, numbered from 1 across both directions (D700): the entries always, the
    // outputs under profiles A, B and C, except the regular outputs that a consolidating state reports in D750; only
    // documents of situation 0 or 8. Each with its analytical totals (D730), their FCP (D731, when the
    // establishment reports FCP), its observations (D735) and their adjustments (D737). Runs also when only the
    // opening and closing are asked for.
    void PopularCdsD700();
    // The children of NFCom `chave` (an entry when `ind` is 0) under D700 number `numero`.
    void PopularCdsD730(int64_t numero, int32_t ind, int64_t chave);
    void PopularCdsD731(int64_t numero, int32_t ind, int64_t chave);
    void PopularCdsD735(int64_t numero, int32_t ind, int64_t chave);
    void PopularCdsD737(int64_t numero, int32_t ind, int64_t chave);
    // Profiles A and B in a consolidating state (SP, SC, RS): the regular outgoing NFCom consolidated per model,
    // day, series and payment form (D750, numbered from 1); a cancelled, substitute or adjusting one is a D750 of
    // its own with the count 1 and no values. Each D750 with the analytical totals of its documents' items (D760)
    // and, when the establishment reports FCP, one D761 per D760.
    void PopularCdsD750();
    // The D760 / D761 lines of D750 number `numero`, from the items of the outputs whose keys are `chaves`.
    void PopularCdsD760(int64_t numero, const std::vector<std::string>& chaves);
    void PopularCdsD761(int64_t numero, const std::vector<std::string>& chaves);

    // ---- Fiscal printers of transport tickets (kDoxDPGerarSPEDFisV1bD_Impressoras.cpp) ----
    // The printers of models 2E and 13 to 16 with a reduction Z in the period (D350), each with its reductions Z
    // (D355), their totalisers (D365) with the values per municipality of origin and ticket range (D370, not for
    // profile B in SC) and their analytical totals (D390). D360 stays empty. With SomenteAberEncer only the
    // datasets are emptied.
    void PopularCdsD350();
    void PopularCdsD355(int32_t impressora);
    // One D365 per rate and per positive reduction total of the reduction Z, with one D370 per output entry booked
    // from it whose origin municipality is known; a reduction without such an entry or without a rate has none.
    void PopularCdsD365(int32_t impressora, int32_t reducao);
    // The reduction totals (F1, I1, N1, Can-T, DT, AT) of the D365 source's current row that are above zero.
    void InserirValoresICMSD365D370(ks::TnClientDataSet& q);
    void PopularCdsD390(int32_t reducao);

private:
    bool GeraD370() const;
    // Appends the D365 of totaliser `codigo` unless the reduction already has it.
    void NovoTotalizadorD365(int32_t impressora, int32_t reducao, const std::string& codigo, const ks::Decimal& valor,
                             const std::string& nrTot);
    // Appends a D370 of totaliser `codigo` for the output entry of the D365 source's current row `q`.
    void NovoValorD370(int32_t impressora, int32_t reducao, const std::string& codigo, ks::TnClientDataSet& q,
                       const ks::Decimal& valor, const ks::Decimal& base, const ks::Decimal& icms);

    struct TBilheteCancelado;
    // The D301 lines of D300 line `numero` (tickets of that model, series, sub-series and day numbered from
    // `inicio` to `fim`), taken out of `cancelados`; its D310 lines.
    void PopularCdsD301(int64_t numero, const std::string& modelo, const std::string& serie,
                        const std::string& subserie, double data, int64_t inicio, int64_t fim,
                        std::vector<TBilheteCancelado>& cancelados);
    void PopularCdsD310(int64_t numero, const std::string& modelo, const std::string& serie,
                        const std::string& subserie, double data, int64_t inicio, int64_t fim);
    // Appends one line of register `reg` under key `chave` to `destino` (D310 or D420) per row of `q`: the
    // municipality's national code (empty when unknown) and the service value, ICMS base and ICMS.
    static void GravarPorMunicipio(ks::TnClientDataSet& destino, const char* reg, int64_t chave,
                                   ks::TnClientDataSet& q);
    // Whether the regular outgoing NFCom go to D750 rather than D700: profiles A and B in SP, SC and RS.
    bool ConsolidaNFCom() const;
    // The establishment's FCP option (the one of block C's FCP registers); false without settings.
    bool GerarFCPNFCom();
    struct TGrupoD750;
    // Writes the D750 of `g` (nothing when it has no document) with its D760 and, with `fcp`, D761 lines.
    void GravarD750(TGrupoD750& g, bool fcp);

    // The D610 and D690 lines of one D600 line, kept in memory while the lines are consolidated.
    struct TConsolidacaoD600;
    void PopularCdsD610(TConsolidacaoD600& c, int64_t numero, int64_t chaveComplemento, bool agrupar);
    void PopularCdsD690(TConsolidacaoD600& c, int64_t numero, ks::TnClientDataSet& item);

    // The D696 source, prepared at the first master file and re-run for the others.
    std::shared_ptr<ks::TnClientDataSet> curDadosD696_;

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void AoCriar() override;
    // D100 without its two municipality fields before the 2018 layout (version 12).
    void ConfigurarRegistrosVersao() override;
    // The base's run, the per-state layout of D197, then D001 (with every family) and D990.
    void ExecutarModulo() override;
    // Deletes the part files.
    void AoLiberar() override;

private:
    void ConfigurarRegistrosUF();
    void SetarCarregarDados(bool v);
    void SetarDirTempCaptionCDS();
    bool VerificarQtdParaGravarCds() const;
    void GravarTempRegistroD100(const std::string& indicador);
    void LimparTemps();
    void PassarDirecao(int32_t ind);
    void NovoDocumento(const TMapD100& m, int32_t ind, const std::string& codInf);
    void FilhosDoDocumento(const TMapD100& m, int32_t ind, const std::string& codObs);
    // The day's source of a child family: opened on first use, re-read when `carregar` is set (then cleared).
    ks::TnClientDataSet& FonteDoDia(std::shared_ptr<ks::TnClientDataSet>& fonte, bool& carregar, const std::string& sql,
                                    const std::string& indice);
    // ESTAB-independent: whether the state is Brazilian (ESTADO.ESTADOBRASIL 1); states not found are not.
    bool EstadoBrasileiro(const std::string& uf);

    std::shared_ptr<ks::TnClientDataSet> cdsD001_, cdsD100_, cdsD101_, cdsD110_, cdsD120_, cdsD130_, cdsD140_, cdsD150_,
        cdsD160_, cdsD161_, cdsD162_, cdsD170_, cdsD190_, cdsD195_, cdsD197_, cdsD500_, cdsD510_, cdsD530_, cdsD590_,
        cdsD990_;
    // The terminal data of the period's outputs, read once and narrowed per document.
    std::shared_ptr<ks::TnClientDataSet> curDadosD530_;

    // Day window of the D100 family: both ends are always the same day.
    ks::TDateTime FDataIniD100_, FDataFimD100_;
    bool FCarregarD110_ = true, FCarregarD120_ = true, FCarregarD130_ = true, FCarregarD150_ = true,
         FCarregarD160_ = true, FCarregarD161_ = true, FCarregarD170_ = true, FCarregarD190_ = true;
    std::shared_ptr<ks::TnClientDataSet> FCurDadosD101_, curDadosD110_, curDadosD120_, curDadosD130_, curDadosD140_,
        curDadosD150_, curDadosD160_, curDadosD161_, curDadosD170_, curDadosD190_, curDadosObs_;

    // D100, D190, D195 and D197, saved together.
    std::unique_ptr<ks::TFamiliaPartes> familia_;
    std::vector<std::pair<std::string, bool>> estadosBrasil_;
};

// The registers of the consolidated families (D600 onwards), in the module's register table after the others; every
// one of them is counted by D990 from memory.
std::span<const ks::TRegistroModulo> RegistrosConsolidadosD();

// The registers of the ticket printers (D350 to D390), in the module's register table after the consolidated ones;
// counted by D990 from memory.
std::span<const ks::TRegistroModulo> RegistrosImpressorasD();

// The rate totaliser code of an ICMS rate: "T" and the rate times 100 in four digits (12 -> "T1200", 7 -> "T0700").
std::string CodigoTotalizadorAliquotaD(const ks::Decimal& aliquota);

// The condition, on output alias `l` (an LCTOFISSAI row), that no master file (Convênio 115) of the period covers the
// output by series, model, number range and dates: such outputs are reported by their master file (D695/D696), not
// one by one nor consolidated. Reads :pDataInicial and :pDataFinal.
std::string CondicaoForaDeArquivoMestre(const std::string& l);

// Registers TkDoxDPGerarSPEDFisV1bD by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bD(ks::TClassRegistry& registry);

} // namespace kdox
