#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "escritura/efdicmsipi/TnGerenciadorC170Excluidos.h"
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

// The fiscal module's builder of the ST refund registers C180 to C186 (RS, and RJ by its own rules), handed the
// register datasets, the C170 working table (CHAVELCTOFIS, IND_OPER, SEQ, C170_NUM_ITEM, GEROUC18X, PRODUTO: it sets
// GEROUC18X to 1 on the items that produced rows) and the document headers. Also answers the substitution type of
// the state's ICMS option (RJ for an RJ establishment, RS otherwise). Owned by the step that asks for it.
class IRepositorioRessarcC18X {
public:
    virtual ~IRepositorioRessarcC18X() = default;
    virtual void CarregarImportacao(ks::TnClientDataSet& c180, ks::TnClientDataSet& c181, ks::TnClientDataSet& c185,
                                    ks::TnClientDataSet& c186, ks::TnClientDataSet& c170Temp,
                                    ks::TnClientDataSet& cabC18x) = 0;
    // The builder's messages, in order.
    virtual std::vector<std::string> Mensagens() const = 0;
    virtual void GravarValoresAcumulados() = 0;
    virtual void ProcessarC186Substituto(ks::TnClientDataSet& c186) = 0;
    virtual int TipoSubstituicao() const = 0;
};
// Makes the builder for company, establishment, period start and whether the establishment is in RJ.
using TFabricaRessarcC18X =
    std::function<std::unique_ptr<IRepositorioRessarcC18X>(int32_t, int32_t, ks::TDateTime, bool)>;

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
// keeps only its key fields and has no children. Each item may carry its complements C171 to C179 (fuel, ISS,
// medicines, weapons, vehicles, ST refund, IPI seals or the PE PRODEPE code, IPI class, ST information), as the
// document's profile, model and direction ask; an own NF-e keeps only the items with a C176 (the others go to the
// run's store of removed items, TnGerenciadorC170Excluidos).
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

    // ---- Settings and shared routines ----
    // Whether the C300 family applies: a CE establishment of profile B whose company opted for the Simples Nacional
    // in the period (asks ControleSimplesFederal first).
    bool VerificaFilial();
    // Sets the Simples Nacional indicator: 1 when the company's newest Simples option not after the period's end
    // says it opted, 2 otherwise (also with no option row).
    void ControleSimplesFederal();
    int GetSimplesNacional() const { return FSimplesNacional_; }
    // Whether C180-C185 (and the substitute's C186) are reported for the establishment and period.
    void VerificarGeracaoC18X();
    void CarregarOpcoesC18X() { VerificarGeracaoC18X(); }
    bool DeveGerarRegistrosC18XSpedFis() const { return FDeveGerarRegistrosC18XSpedFis_; }
    bool DeveGerarRegistrosC186SpedFis() const { return FDeveGerarRegistrosC186SpedFis_; }
    // When `data` is later than `lembrada`, both `lembrada` and `copia` become `data` and the answer is true;
    // otherwise nothing changes (equal dates answer false).
    static bool AtualizarMaiorData(ks::TDateTime data, ks::TDateTime& lembrada, ks::TDateTime& copia);
    std::string RetornaCodItemC170(const TMapC170& m, int32_t ind, bool produtorRural,
                                   const std::string& ufPessoa) const {
        return RetornarCodItemBuscaHist(m, ind, produtorRural, ufPessoa);
    }
    // CST 20 or 70 after an origin digit 0 to 8 (20, 70, 120, 170 ... 870).
    static bool EhCSTReducaoBase(int64_t cst);
    // The establishment's PRODEPE incentive type: TIPOINCENTIVO of its newest ICMSPEPRODEPSEFII row not after the
    // period's start, 0 when it has none. Read once and kept until the documents' step ends.
    void CarregarDadosTipoIncentivoProdepSefII();
    int GetTipoIncentivoProdepSefII();
    int TipoIncentivo() { return GetTipoIncentivoProdepSefII(); }
    static std::string MontarSQLTipoIncentivoProdepe();
    // Adds `valor` to the ICMS of the sub-apuração named by the 3rd and 4th characters of `codigoAjuste` in
    // CdsSubApuracao (a row is created at 0 the first time).
    void SomarSubApuracao(const std::string& codigoAjuste, const ks::Decimal& valor);
    // True when the adjustment code has "9" at position 4 (RN) or 3 (any other state), counting from 1.
    static bool EhCodigoAjusteInformativo(const std::string& uf, const std::string& codigoAjuste);
    // Per-day reload guards of the C195 and C197 caches: true (and the date remembered) when the current entry date
    // is later than the one the cache was last loaded for.
    bool MudouDataC195() { return AtualizarMaiorData(FDataInicialC100_, FDataInicialC195_, FDataInicialC195_); }
    bool MudouDataC197MG() { return AtualizarMaiorData(FDataInicialC100_, FDataInicialC197MG_, FDataInicialC197MG_); }
    bool MudouDataC197SC() { return AtualizarMaiorData(FDataInicialC100_, FDataInicialC197SC_, FDataInicialC197SC_); }
    // Gives each part-file register without a folder a new empty temporary folder of the run.
    void DefinirPastasTemporarias() { DefinirPastasParte(); }
    // Whether the PE control gives the establishment the PRODEPE benefit at the period's start.
    bool TemBeneficioProdepe();
    // The EFD settings of the establishment: C178 (IPI class of outgoing items) and C173 (medicines) options.
    bool OpcaoC178();
    bool OpcaoC173();
    // C178 is written for an outgoing item with an IPI class when the settings ask for it.
    bool DeveGerarC178(int32_t direcao, const std::string& classeIPI);
    // Whether the current C100 is a complementary document (COD_SIT 06 or 07).
    bool DocumentoComplementar() const;
    bool VigenciaLayout2020() const;
    bool VigenciaLayout2022() const;
    // Restricts `ds` to the rows equal to (a, b, c, d) on its current index; CancelarFaixa lifts it.
    static void AplicarFaixa(ks::TnClientDataSet& ds, const ks::Variant& b, double a, const std::string& c,
                             const std::string& d);
    static void CancelarFaixa(ks::TnClientDataSet& ds) { ds.CancelRange(); }
    // The product's accounting account as text; "" when it has none or it is 0.
    std::string GetContaContabilProduto(int64_t codigoProduto);
    // On the current row of CdsC500 (false when the module has no such register): an NF3e going out (model 66,
    // IND_OPER 1), a taxpayer recipient (IND_DEST 1).
    bool EhNF3eSaida() const;
    bool DestinatarioContribuinteC500() const;
    // Whether a regular C500 names its participant: always before 2020; from 2020 not for an NF3e going out to a
    // recipient who is not a taxpayer.
    bool InformaCodPartC500() const;
    // Writes the C500 fields of the layouts of 2020 and 2022 only from their dates (fields CdsC500 lacks are skipped).
    void ConfigurarCamposC500Versao();

    // ---- Item complements (C171 to C179) and the C18x working tables ----
    // Field tables of the item complement registers and of the C18x document headers, by component name ("CdsC171",
    // "cdsCabC18x"); empty for any other name.
    static std::span<const TCampoRegistro> CamposComplementoItem(std::string_view componente);
    // The complements of the C170 item just posted (source row `m` of fiscal entry `_AChave`), as the document's
    // profile, model and direction ask for them; also the item's row of the C18x working table when C18x is due.
    void PopularComplementosC170(const TMapC170& m, int64_t _AChave, int32_t _AInd);
    void PopularCdsC171(int64_t _AChave, int32_t _AInd, int32_t _ASeq);
    void PopularCdsC172(int64_t _AChave, int32_t _AInd, int32_t _ASeq, const ks::Decimal& _AVL_BC_ISSQN,
                        const ks::Decimal& _AALIQ_ISSQN, const ks::Decimal& _AVL_ISSQN);
    void PopularCdsC173(int64_t _AChave, int32_t _AInd, int32_t _ASeq);
    void PopularCdsC174(int64_t _AChave, int32_t _AInd, int32_t _ASeq);
    void PopularCdsC175(int64_t _AChave, int32_t _AInd, int32_t _ASeq);
    void PopularCdsC176(int64_t _AChave, int32_t _AInd, int32_t _ASeq);
    // C177 of IPI seals of fiscal entry `_AChave` (outgoing, not an own NF-e), one row per seal code.
    void PopularCdsC177(int64_t _AChave, int32_t _AInd);
    void PopularCdsC177PorEstado(int64_t _AChave, int32_t _AInd, int32_t _ASeq);
    void PopularCdsC177PE(int64_t _AChave, int32_t _AInd, int32_t _ASeq);
    void PopularCdsC178(int64_t _AChave, int32_t _AInd, int32_t _ASeq, const std::string& _ACLASSENQIPI,
                        const ks::Decimal& _AVALORUNITARIO, const ks::Decimal& _AQUANTIDADE);
    void PopularCdsC179(int64_t _AChave, int32_t _AInd, int32_t _ASeq);
    // The two-character special-incentive indicator of the PRODEPE code of the current row of the PRODEPE item
    // source, by the establishment's incentive type.
    std::string GetIndicadorEspIncentivo(int _ASubApuracaoBenef, int _AMovimento, double _APercentual,
                                         bool _ATemCFGNatureza, bool _ATemCFGProduto);
    // The six-character PRODEPE code of the current row of the PRODEPE item source ("PE" is put in front by C177).
    std::string MontarCodInfItemPE();
    static std::string MontarSQLC176(int32_t _AInd);
    std::string MontarSQLIncentivoProdepe();
    void CarregarDadosC177();
    ks::TDateTime PeriodoProdepe();
    void ConfigurarVersaoC176();
    void ConfigurarVersaoC177();
    // Whether C177 is written per item (PE from 2019, with COD_INF_ITEM) rather than per document (IPI seals).
    bool C177PorItem() const;
    // Whether the current C170 row has a C177 row (only in the per-item layout).
    bool LocalizarC177DoItem();
    void RemoverC177DoItem();
    // An item by CHAVELCTOFIS, IND_OPER and NUM_ITEM.
    using TChaveItem = std::tuple<int64_t, int64_t, int64_t>;
    void RemoverComplementosDoItem(const TChaveItem& item);
    // Own NF-e: removes the items of document (`_AChave`, `_AInd`) that have no C176 (nor, in PE with PRODEPE from
    // 2019, a C177), handing each to the exclusion manager first.
    void RemoverC170SemC176(int64_t _AChave, int32_t _AInd);
    // The store of removed items; null outside the documents' step.
    TnGerenciadorC170Excluidos* GerenciadorC170Excluidos() const { return FGer170Excl_.get(); }
    // Adds the current C100 document to the C18x headers (once per key, number and participant).
    void PopularCdsCabC18x();
    // The fiscal module's refund builder this module uses for C180-C186 (tests and the plug-in that has it set it);
    // without one nothing is filled and no removed item comes back.
    void SetFabricaRessarcC18X(TFabricaRessarcC18X fabrica) { fabricaRessarcC18X_ = std::move(fabrica); }
    // After both directions: C180-C186 from the builder (its messages become warnings), the own NF-e items that
    // produced them back into their C170 parts, and the substitute's C186.
    void ConcluirC18X();
    void CarregarRegistrosC18X();
    // Puts back, into the C170 part each belongs to, the removed items that the builder marked as producing C180-C186
    // (only for substitution type 2); returns them.
    std::set<TChaveItem> RestaurarC170GeradoresC18X(int tipoSubstituicao);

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

    // ---- Settings and shared routines ----
    // The settings switch `coluna` of CFGSPEDFIS, read once into `guardada` (-1 until asked).
    bool OpcaoCfgSpedFis(const char* coluna, int& guardada);
    int FSimplesNacional_ = 2;
    bool FDeveGerarRegistrosC18XSpedFis_ = false;
    bool FDeveGerarRegistrosC186SpedFis_ = false;
    ks::TDateTime FDataInicialC195_, FDataInicialC197MG_, FDataInicialC197SC_;
    std::shared_ptr<ks::TnClientDataSet> curDadosTipoIncentivoProdepSefII_;
    // -1 until asked.
    int beneficioProdepe_ = -1, opcaoC178_ = -1, opcaoC173_ = -1;

    // ---- Item complements (C171 to C179) and the C18x working tables ----
    // The period source in slot `fonte`, opened with the text `sql(ind)` and indexed by `indice` the first time the
    // run asks for it.
    ks::TnClientDataSet& FonteComplemento(int fonte, std::string (*sql)(int32_t), int32_t ind,
                                          const char* indice = "CHAVELCTOFIS;SEQ");
    void IniciarItensC100();
    void FinalizarItensC100();
    std::shared_ptr<ks::TnClientDataSet> cdsC171_, cdsC172_, cdsC173_, cdsC174_, cdsC175_, cdsC176_, cdsC177_, cdsC178_,
        cdsC179_, cdsCabC18x_;
    std::array<std::shared_ptr<ks::TnClientDataSet>, 10> fontesComplemento_;
    std::shared_ptr<ks::TnClientDataSet> curDadosC177_;
    std::unique_ptr<ks::TnClientDataSet> FCdsC170Temp_;
    // The removed own NF-e items of the run (from the start of the documents' step to its end).
    std::unique_ptr<TnGerenciadorC170Excluidos> FGer170Excl_;
    // Removed items whose complements wait for the C18x step (only while C18x is due).
    std::vector<TChaveItem> itensRemovidos_;
    TFabricaRessarcC18X fabricaRessarcC18X_;
    std::unique_ptr<IRepositorioRessarcC18X> CriarRepositorioC18X();
};

// Registers TkDoxDPGerarSPEDFisV1bC by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bC(ks::TClassRegistry& registry);

} // namespace kdox
