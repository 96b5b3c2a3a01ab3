#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/dataset/TnRowMap.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// One fiscal entry of the document walk (the C100 source query of one direction), bound by column name. The
// incoming query has no DATAPRESTACAOSERVICO and the outgoing one no DATAENTRADA: those members stay unbound there.
struct TMapC100 : ks::TnRowMap {
    ks::TFieldRef IND_EMIT, CODIGOPESSOA, CDMODELO, SERIENF, NUMERONF, CHAVENFE, DATAEMISSAO, DATAENTRADA, DATALCTOFIS,
        CHAVE, MODALIDADEFRETE, VALORCONTABIL, VLRDESC, VLRABATNTRIB, VLRFRETE, VLRSEGURO, VLROUTRDESP, BASECALCULOICMS,
        VALORICMS, BASECALCULOSUBTRIBUT, VALORSUBTRIBUT, VALORIPI, VALORPIS, VALORPISST, VALORCOFINSST, VALORCOFINS,
        CDSITUACAO, INDPAGTO, VALORTOTAL, EMITENTENF, ESPECIENF, SUBSERIENF, PRODUTRURAL, SIGLAESTADO,
        DATAPRESTACAOSERVICO;
    KS_ROWMAP(TMapC100, IND_EMIT, CODIGOPESSOA, CDMODELO, SERIENF, NUMERONF, CHAVENFE, DATAEMISSAO, DATAENTRADA,
              DATALCTOFIS, CHAVE, MODALIDADEFRETE, VALORCONTABIL, VLRDESC, VLRABATNTRIB, VLRFRETE, VLRSEGURO,
              VLROUTRDESP, BASECALCULOICMS, VALORICMS, BASECALCULOSUBTRIBUT, VALORSUBTRIBUT, VALORIPI, VALORPIS,
              VALORPISST, VALORCOFINSST, VALORCOFINS, CDSITUACAO, INDPAGTO, VALORTOTAL, EMITENTENF, ESPECIENF,
              SUBSERIENF, PRODUTRURAL, SIGLAESTADO, DATAPRESTACAOSERVICO)
};

// One item row of the day window of C170, bound by column name.
struct TMapC170 : ks::TnRowMap {
    ks::TFieldRef CDMODELO, CHAVELCTOFIS, SEQ, QUANTIDADE, QUANTIDADET, UNIDADEMEDIDA, VALORUNITARIO, VALORDESCONTO,
        CODIGOSITUACAOTRIBUT, CODIGOCFOP, BASECALCULOICMS, ALIQICMS, VALORICMS, BASECALCULOSUBTRIBUT, ALIQSUBTRIBUT,
        VALORSUBTRIBUT, CSTIPI, BASECALCULOIPI, ALIQIPI, VALORIPI, CDSITUATRIBUTPIS, BASEPIS, ALIQPIS, VALORPIS,
        CDSITUATRIBUTCOFINS, BASECOFINS, ALIQCOFINS, VALORCOFINS, CONTACTB, ISENTASICMS, OUTRASICMS, INDMOV, VALORTOTAL,
        BASECALCULOISS, ALIQISS, VALORISS, REFERENPRODUTO, CODIGOPRODUTO, VLRFRETE, VLRSEGURO, ABATNAOTRIB,
        VALORDESPESA, CODIGOOPERACAOFIS, CLASSENQIPI, CODITEMIPM, DESCRICAOCOMPLREGC170;
    KS_ROWMAP(TMapC170, CDMODELO, CHAVELCTOFIS, SEQ, QUANTIDADE, QUANTIDADET, UNIDADEMEDIDA, VALORUNITARIO,
              VALORDESCONTO, CODIGOSITUACAOTRIBUT, CODIGOCFOP, BASECALCULOICMS, ALIQICMS, VALORICMS,
              BASECALCULOSUBTRIBUT, ALIQSUBTRIBUT, VALORSUBTRIBUT, CSTIPI, BASECALCULOIPI, ALIQIPI, VALORIPI,
              CDSITUATRIBUTPIS, BASEPIS, ALIQPIS, VALORPIS, CDSITUATRIBUTCOFINS, BASECOFINS, ALIQCOFINS, VALORCOFINS,
              CONTACTB, ISENTASICMS, OUTRASICMS, INDMOV, VALORTOTAL, BASECALCULOISS, ALIQISS, VALORISS, REFERENPRODUTO,
              CODIGOPRODUTO, VLRFRETE, VLRSEGURO, ABATNAOTRIB, VALORDESPESA, CODIGOOPERACAOFIS, CLASSENQIPI, CODITEMIPM,
              DESCRICAOCOMPLREGC170)
};

// The identity of the C100 being built: a fiscal entry continues the current document when all nine values match.
struct TnCabecalhoRegC100 {
    int64_t direcao = -1;
    std::string emitente;
    std::string pessoa;
    std::string modelo;
    std::string situacao;
    std::string serie;
    int64_t numero = 0;
    std::string chaveNfe;
    ks::TDateTime emissao;

    bool operator==(const TnCabecalhoRegC100&) const = default;
};

// Block C of the EFD ICMS/IPI file (goods documents), first share: C001, the documents C100 with their items C170
// and analytical summary C190 (with its FCP values C191), and C990. Every fiscal entry of the period becomes part of
// one C100 (entries with the same direction, emitter, participant, model, situation, series, number, NF-e key and issue
// date that follow each other form one document); a document whose situation is not regular (cancelled, denied, voided)
// keeps only its key fields and has no children.
//
// Created by name ("TkDoxDPGerarSPEDFisV1bC") by the EFD process, which writes the period panel items, sets the base
// properties and the two options, and calls Executar without a transaction of its own: the module opens its own
// read-only transaction (nested when the caller already holds one). Reads LCTOFISENT/LCTOFISSAI with their items,
// PIS/COFINS, substitution and FCP (SPEDC191) rows, CFOP, PESSOA, PRODUTO, PRODUTOCODITEMIPM, OPCAOIPI, CFGSPEDFIS
// and the observation rows of operation 1779; writes nothing to the database.
//
// The C100 family lives in part files (a temporary folder per register, one part per spill): the module spills when
// the family passes 34,999 rows and at the end of each direction, so after Executar the rows are in the parts listed
// by each dataset (Parts()), not in memory. The part files are deleted when the module is freed. Register datasets
// ("CdsC001" ... "CdsC990") are components of the module, valid until it is freed. Not thread-safe.
class TkDoxDPGerarSPEDFisV1bC : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1bC(ks::Session& session);
    ~TkDoxDPGerarSPEDFisV1bC() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // ---- Options set by the process before Executar ----
    // C140/C141 for model 01 documents (the registers themselves are not part of this module yet).
    void SetGerarRegDuplicata(bool v) { FGerarRegDuplicata_ = v; }
    // Own-issued NF-e keep their items (C170) even without C176.
    void SetGerarC170Mod55EmP(bool v) { FGerarC170Mod55EmP_ = v; }

    // Model (raw CDMODELO) and emitter ("P" own issue, "T" third party) of the document being built.
    const std::string& GetModeloDctoFiscalLcto() const { return FModeloDctoFiscalLcto_; }
    void SetModeloDctoFiscalLcto(std::string v) { FModeloDctoFiscalLcto_ = std::move(v); }
    const std::string& GetEmitenteDctoFiscalLcto() const { return FEmitenteDctoFiscalLcto_; }
    void SetEmitenteDctoFiscalLcto(std::string v) { FEmitenteDctoFiscalLcto_ = std::move(v); }

    // ---- Messages ----
    // Appends a message to the block's list (nothing in the module writes it: the list stays empty).
    void SetMsgBlocoC(const std::string& texto) { FMsgBlocoC_.push_back(texto); }
    // Whether a message is left to read at the read position.
    bool ProximaMsg() const { return FPosArrayMsg_ < FMsgBlocoC_.size(); }
    // The message at the read position, trimmed, advancing the position; "" when none is left.
    std::string GetMsgBlocoC();
    // Warnings of the run, shown by the process as notices.
    const std::vector<std::string>& Avisos() const { return FAvisos_; }
    void AdicionarAviso(const std::string& texto) { FAvisos_.push_back(texto); }

    // ---- Register steps ----
    // One C001 with IND_MOV 1 (C990 sets the final indicator).
    void PopularCdsC001();
    // Both directions of the period: every C100 with its C170 and C190, spilled to part files. With
    // SomenteAberEncer only the datasets are emptied.
    void PopularCdsC100();
    // The items of fiscal entry `_AChave` (incoming when `_AInd` is 0) under the current C100 row.
    void PopularCdsC170(int64_t _AChave, int32_t _AInd, bool _AProdutorRural, const std::string& _ASiglaEstadoPessoa);
    // The analytical summary of the finished document (`_AChave`, `_AInd`), then the pruning of its items.
    void PopularCdsC190(int64_t _AChave, int32_t _AInd, int64_t _ANuemeroNF, const std::string& _ACodPessoa,
                        const std::string& _ASERIENF, const std::string& _ASUBSERIENF);
    // The FCP values (C191) of the group (CST, CFOP and rate) of document `_AChave` just created; nothing unless
    // C191 is reported (DeveGerarC191).
    void PopularCdsC191(int64_t _AChave, int32_t _AInd, int64_t _ACST, int64_t _ACFOP, const ks::Decimal& _AALIQ);
    // C990 (every line of the block, counting the rows already in part files, plus itself) and C001's IND_MOV (0
    // when the block holds more than C001 and C990). Called by the process once block C has run.
    void PopularCdsC990();

    // ---- Shared rules ----
    bool EhPEAPartir2019() const;
    // Whether C191 is reported: the establishment's EFD settings ask for it and the period starts in 2019 or later.
    bool DeveGerarC191();
    // True when the document is an incoming RS NF-e of model 55 from a third party, in situation 08 with no value.
    bool DeveGerarC190SemItens(int32_t direcao) const;
    // The first 4 characters of the first CFOP of incoming entry `chave`; "" when it has none.
    std::string PrimeiroCFOPEntrada(int64_t chave);
    // Compares the entry date with the window's start: when it is later the window moves to that single day and the
    // result is true; otherwise nothing changes.
    static bool NovaDataC100(ks::TDateTime data, ks::TDateTime& inicio, ks::TDateTime& fim);
    // The code under which an item's history is searched: "EPPP" for an incoming item of a PR rural producer whose
    // state code is EPPP (any case), from 2019; else the product's reference.
    std::string RetornarCodItemBuscaHist(const TMapC170& m, int32_t ind, bool produtorRural,
                                         const std::string& ufPessoa) const;
    // Whether an item must produce no 0200: incoming, MG rural producer with a state code, own-issued NF-e.
    bool ItemSemCadastro0200(const TMapC170& m, int32_t ind, bool produtorRural, const std::string& ufPessoa) const;

    // Records of each family register already moved to part files.
    int QtdEmPartes(const std::string& registro) const;

    // ---- C500-C597 (utility documents) and C800-C897 (CF-e SAT) ----
    // Every utility document of the period (models 06, 28, 29, 66): entries, then exits for profile A; each C500
    // with its items C510 (exits), its analytical rows C590 with the FCP detail C591 (model 66) and its
    // observations C595/C597. The rows of each pass's C595/C597 go to part files at the pass's end.
    void PopularCdsC500();
    // The items of one outgoing utility document (`_AChave` and `_AInd` are the C500 row's keys).
    void PopularCdsC510(int64_t _AChave, int32_t _AInd, const std::string& _ACodigoModelo,
                        const ks::Variant& _ANumeroNF, const ks::Variant& _AEspecieNF, const std::string& _ASerieNF,
                        const std::string& _ASubSerieNF);
    // The C590 rows of one document (one per CST, CFOP and rate), then its C591 rows.
    void PopularCdsC590(int64_t _AChave, int32_t _AInd, const std::string& _ACodigoModelo,
                        const ks::Variant& _ANumeroNF, const ks::Variant& _AEspecieNF, const std::string& _ASerieNF,
                        const std::string& _ASubSerieNF, const ks::Variant& _ACodigoPessoa);
    // The FCP detail (C591) of a model 66 document; nothing unless DeveGerarC591.
    void PopularCdsC591(int64_t _AChave, int32_t _AInd, const ks::Variant& _ANumeroNF, const ks::Variant& _AEspecieNF,
                        const std::string& _ASerieNF, const std::string& _ASubSerieNF,
                        const ks::Variant& _ACodigoPessoa);
    // Deletes every C591 row whose VL_FCP_OP and VL_FCP_ST are both 0.
    void ExcluirC591Zerados();
    // The observations (C595) of one utility document with their adjustments (C597); `_AChaveLcto` is the
    // document's database key.
    void PopularCdsC595(int64_t _AChave, int32_t _AInd, const std::string& _ACodigoModelo, int64_t _AChaveLcto);
    // Whether the utility-document detail (C591, C595, C597) is reported: the establishment's EFD settings ask for
    // it and the period starts in 2020 or later (C595/C597 also need a utility model).
    bool DeveGerarC591();
    bool DeveGerarC595(const std::string& _AModelo);
    // Layout switches of C500 by the period's start.
    bool EhLeiaute2020() const;
    bool EhLeiaute2022() const;
    void ConfigurarCamposC500();
    // Whether the current C500 row names its participant: not for an NF3e exit to a non-contributor from 2020.
    bool DeveInformarCodPartC500() const;
    // The product's accounting account as text; "" when the product has none (or is unknown).
    std::string RetornaContaContabilProduto(int64_t _ACodigoProduto);
    // The C590/C591 source of one document (parameters: company, establishment, period, then the document's
    // identification); `_AModelo` "" for any utility model.
    static std::string MontarSQLC590(int32_t _AInd, const std::string& _ASerieNF, const std::string& _ASubSerieNF,
                                     const std::string& _AModelo);
    // Lines of the C500 and C800 families in memory and in part files (C990).
    int LinhasC500() const;
    int LinhasC800() const;

    // Profile A: every CF-e SAT (C800) with its analytical rows C850 and, from 2023, its observations C855 with
    // their adjustments C857.
    void PopularCdsC800();
    void PopularCdsC850();
    void PopularCdsC855();
    // Adds one adjustment of observation `_ASeq` of coupon `_AChave` to C857 (accumulating a row of the same key,
    // sequence, code and, when given, item) and its ICMS to the sub-apuração totals.
    void PopularCdsC857(int64_t _AChave, const ks::Decimal& _ABaseIcms, const ks::Decimal& _AAliqIcms,
                        const ks::Decimal& _AVlrIcms, const ks::Decimal& _AVlrOut, int32_t _ASeq,
                        const std::string& _ACodAjuste, const std::string& _ADescrAjuste, const std::string& _ACodItem);
    // Profile B: one C860 per SAT serial and day with its analytical rows C890 and, from 2023, the observations
    // C895 with their adjustments C897.
    void PopularCdsC860();
    void PopularCdsC890();
    void PopularCdsC895();
    void PopularCdsC897(int64_t _AChave, const ks::Decimal& _ABaseIcms, const ks::Decimal& _AAliqIcms,
                        const ks::Decimal& _AVlrIcms, const ks::Decimal& _AVlrOut, int32_t _ASeq,
                        const std::string& _ACodAjuste, const std::string& _ADescrAjuste, const std::string& _ACodItem,
                        const std::string& _ANroSat, ks::TDateTime _ADataLcto);
    // The adjustments of one SAT observation (coupon, observation sequence, code, product, item code, complement):
    // from the structured adjustment codes when the establishment uses them, else from the operations' adjustments.
    void ProcessarC857(int64_t _AChave, int32_t _ASeq, int64_t _ACodObs, const std::string& _ACodItem,
                       const std::string& _ARefProduto, const std::string& _ACompleObs);
    void ProcessarC897(int64_t _AChave, int32_t _ASeq, int64_t _ACodObs, const std::string& _ACodItem,
                       const std::string& _ARefProduto, const std::string& _ACompleObs);
    // The SAT adjustment rows of the period for the state (operations of type 8 valid at the entry date), limited
    // to `operacoes` when not empty, then `condicao` (appended as it stands); `params` receives the statement's
    // parameters in order. `comSAT` adds the SAT serial and the entry date.
    std::string MontarSQLAjustesCFeSAT(std::span<const int32_t> operacoes, const std::string& condicao,
                                       std::vector<ks::Variant>& params, bool comSAT = false);
    // ICMS of an adjustment code added to the sub-apuração row of the code's third and fourth characters.
    void SomarSubApuracao(const std::string& _ACodAjuste, const ks::Decimal& _AValor);

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void AoCriar() override;
    void ConfigurarRegistrosVersao() override;
    // The base's run, then C001 and the documents, inside the module's own read-only transaction (rolled back when a
    // step raises; the exception goes on unchanged).
    void ExecutarModulo() override;
    // Deletes the part files.
    void AoLiberar() override;

private:
    void IniciarDatasetsC100();
    void CarregarOpcaoIPI();
    void CarregarDadosC191(int32_t direcao);
    void DefinirPastasParte();
    void ApagarArquivosParte();
    bool AtingiuLimiteRegistros() const;
    void DescarregarParteC100(const std::string& sufixo);
    void PassarDirecao(int32_t direcao);
    void NovoDocumento(const TMapC100& m, const TnCabecalhoRegC100& cab);
    void PreencherValores(const TMapC100& m, bool somar);
    void RemoverItensDoDocumento(int64_t chave, int32_t ind, bool (*remover)(ks::TnClientDataSet&));
    std::string CodigoObservacaoDocumento(int64_t chave, int32_t ind);
    bool CfopApuraIPI(const std::string& codNat);

    std::shared_ptr<ks::TnClientDataSet> cdsC001_, cdsC100_, cdsC170_, cdsC190_, cdsC191_, cdsC990_;

    std::vector<std::string> FMsgBlocoC_;
    size_t FPosArrayMsg_ = 0;
    std::vector<std::string> FAvisos_;

    bool FGerarRegDuplicata_ = false;
    bool FGerarC170Mod55EmP_ = false;
    std::string FModeloDctoFiscalLcto_;
    std::string FEmitenteDctoFiscalLcto_;

    // Part files.
    int FQtdArq_ = 0;
    int FQtdC100_ = 0, FQtdC170_ = 0, FQtdC190_ = 0;
    std::vector<std::filesystem::path> pastasParte_;

    // Document walk.
    TnCabecalhoRegC100 FCabecalhoC100_;
    bool FCarregarDadosFilhosC100_ = false;
    ks::TDateTime FDataInicialC100_, FDataFinalC100_;
    int32_t FSeq170_ = 0;
    bool FOptanteIPI_ = false;
    std::string FIndApuIPI_;
    std::shared_ptr<ks::TnClientDataSet> curDadosC170_;
    // The FCP sums of the direction being walked; null when C191 is not reported.
    std::shared_ptr<ks::TnClientDataSet> curDadosC191_;
    // Per direction: 0 not yet asked, 1 the period has observation rows of operation 1779, 2 it has none.
    int fPodeCODIGOOBSCOMPL_[2] = {0, 0};
    // CFOP code -> whether its configuration computes IPI.
    std::vector<std::pair<std::string, bool>> cfopApuraIPI_;

    // ---- C500-C597 and C800-C897 ----
    void PassarUtilidades(int32_t passo);
    void DocumentoUtilidade(ks::TnClientDataSet& doc, int32_t passo);
    void PopularCdsC597(int64_t _AChave, int32_t _AInd, int32_t _ASeq, ks::TnClientDataSet& fonte);
    void SalvarCdsC595C597(const std::string& sufixo);
    void PopularObservacoesSAT(bool c895);
    // The loaders of C857 and C897: structured codes or the operations' adjustments.
    void CarregarAjustesSAT(bool c897, bool autoCod, int64_t _AChave, int32_t _ASeq, int64_t _ACodObs,
                            const std::string& _ACodItem, const std::string& _ARefProduto,
                            const std::string& _ACompleObs);
    std::shared_ptr<ks::TnClientDataSet> cdsC500_, cdsC510_, cdsC590_, cdsC591_, cdsC595_, cdsC597_;
    std::shared_ptr<ks::TnClientDataSet> cdsC800_, cdsC850_, cdsC855_, cdsC857_, cdsC860_, cdsC870_, cdsC890_, cdsC895_,
        cdsC897_;
    int FQtdC595_ = 0, FQtdC597_ = 0;
    int32_t FSEQC860_ = 1;
    // Per run: -1 not yet read, else whether the utility-document detail is reported.
    int detalheUtilidades_ = -1;
    // The stripped code of the SAT observation whose adjustments are being loaded ("" outside the observation
    // steps): the loaders tell codes that are not numbers apart by it.
    std::string codObsTexto_;
    // The operations' SAT adjustments of the period, while the observation step runs (null otherwise).
    std::shared_ptr<ks::TnClientDataSet> curAjustesSAT_;
};

// ---- C500-C597 and C800-C897: the register field tables of the two families, by component name ("CdsC500");
// raise ks::Exception for another name. ----
std::span<const TCampoRegistro> CamposUtilidades(std::string_view componente);
std::span<const TCampoRegistro> CamposSAT(std::string_view componente);

// Registers TkDoxDPGerarSPEDFisV1bC by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bC(ks::TClassRegistry& registry);

} // namespace kdox
