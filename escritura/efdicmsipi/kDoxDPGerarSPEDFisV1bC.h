#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "escritura/efdicmsipi/TnGerenciadorC170Excluidos.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxPortaria662018IcmsSP.h"
#include "shell/controls/ControleICMSDF.h"
#include "shell/controls/ControleICMSEstado.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/dataset/TnRowMap.h"
#include "shell/fiscal/TnCabecalhoNota.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
class TFamiliaPartes;
} // namespace ks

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

// One C470 item on its way to the C490 summary: printer, CRO, date, CST and CFOP of the row it adds to, and the
// item's amounts (AVLROP is never filled).
struct TnValoresC490 {
    int32_t ACodigoImpressora = 0;
    int64_t _AContadorReinicioOperacao = 0;
    ks::TDateTime _AData;
    std::string ACSTICMS;
    std::string _ACFOP;
    ks::Decimal AALIQICMS, AVLRITEM, AVLRBCICMS, AVLROP, AVLROUTRAS, AVLRICMSITEM;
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

// The note a fiscal entry books (participant, number, kind, series, sub-series): the documents it refers to
// (C113) are kept per note, not per entry.
using TnCabecalhoNota = ks::TnCabecalhoNota;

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
    // C140/C141 for the documents of model 01 and 1A.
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
    // ---- Consumer documents: model 02 sales (C300-C390) and fiscal printers (C400-C490) ----
    // The field table of register dataset `componente` of these families ("CdsC300" ... "CdsC490"); raises
    // Exception for any other name.
    static std::span<const TCampoRegistro> CamposRegistroConsumidor(std::string_view componente);
    // Daily summaries of model 02 notes by numbering range (profile other than "A"): C300 with C310, C320, C321.
    void PopularCdsC300();
    // The range's cancelled notes, analytical rows and their items: the notes of day `_AData`, series `_ASerie` and
    // sub-series `_ASubSerie` ("" for none) numbered from `_ANumerNF` to `_ANumeroNFFinal`.
    void PopularCdsC310(ks::TDateTime _AData, int64_t _ANumerNF, int64_t _ANumeroNFFinal, const std::string& _ASerie,
                        const std::string& _ASubSerie);
    void PopularCdsC320(ks::TDateTime _AData, int64_t _ANumerNF, int64_t _ANumeroNFFinal, const std::string& _ASerie,
                        const std::string& _ASubSerie);
    void PopularCdsC321(const std::string& _ACST, const std::string& _ACFOP, const ks::Decimal& _AAliq,
                        ks::TDateTime _AData, int64_t _ANumeroNF, int64_t _ANumeroNFFinal, const std::string& _ASerie,
                        const std::string& _ASubSerie);
    // One C350 per model 02 note (profile "A") with its items C370 and their summary C390.
    void PopularCdsC350();
    void PopularCdsC370(int64_t _AChave, int32_t _AInd);
    void PopularCdsC390(int64_t _AChave, int32_t _AInd);
    // Fiscal printers with reductions Z in the period: C400 and, per printer, C405 and its children; the printer's
    // C470 rows go to a part file named "CdsC470_<printer>.cds".
    void PopularCdsC400();
    void PopularCdsC405(int32_t _AImpressora);
    void PopularCdsC410(int32_t _ANumeroCOO, int32_t _AImpressora, ks::TDateTime _AData,
                        int64_t _AContadorReinicioOperacao);
    void PopularCdsC420(int32_t _ANumeroCOO, int32_t _AImpressora, ks::TnClientDataSet& _ADados);
    void PopularCdsC425(int32_t _ANumeroCOO, int32_t _AImpressora, int64_t _ACROArquivo, ks::TDateTime _AData,
                        const ks::Decimal& _AAliq, const std::string& _ACampo, const std::string& _ATipo,
                        const ks::Decimal& _AValor);
    // The C425 item query of totalizer `_ATipo` whose items are selected by column `_ACampo`; raises Exception when
    // the column is not one of the item columns of LCTOFISSAIPRODUTO this module names.
    static std::string MontarSQLC425(const std::string& _ATipo, const std::string& _ACampo);
    void PopularCdsC460(int32_t _ANumeroCOO, ks::TDateTime _AData);
    void PopularCdsC470(int64_t _ANumeroCOO, int32_t _AImpressora, ks::TDateTime _AData,
                        int64_t _AContadorReinicioOperacao);
    void PopularCdsC490(const TnValoresC490& _ARecordC490);
    // Rows of C300 to C490 held in memory (C470 lives in part files: FSomaRegistroCdsC470_), for C990.
    int LinhasConsumidor() const;
    // The establishment's C490 composition letter (CFGSPEDFIS.COMPOSICAOC490, upper case; "" when none), read once
    // per printer run.
    std::string LetraComposicaoC490();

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

    // The statements the document walk reads, as run (the benchmark's read floor runs the same ones): the documents
    // and the items of one direction over a day window (the walk runs them one day at a time); named parameters
    // :pCodigoEmpresa, :pCodigoEstab, :pDataInicial and :pDataFinal.
    static std::string TextoSQLDocumentos(bool saida);
    static std::string TextoSQLItens(bool saida);

    // Records of each family register already moved to part files.
    int QtdEmPartes(const std::string& registro) const;

    // ---- Observations and adjustments (C195, C197) ----
    // The observations of fiscal entry `_AChave` (incoming when `_AInd` is 0) under the current C100 row: one C195
    // per observation code with its C197 rows by the establishment's state, then (on the entry that opened the
    // document) the SP CAT 66/2018 rows. Nothing for an NFC-e outside RJ, SC, SP, RS, MG, PA and DF.
    void PopularCdsC195(int64_t _AChave, int32_t _AInd, const ks::TnCabecalhoNota& _ACabecalhoNota,
                        bool _ANovoRegistro);
    void PopularCdsC195SP(int64_t _AChave, int32_t _AInd, const ks::TnCabecalhoNota& _ACabecalhoNota,
                          bool _ANovoRegistro);
    // The complementary information (0450) of fiscal entry `_AChave` as C110 rows of document `chaveDoc`.
    void PopularObservacoes0450C110(int64_t _AChave, int32_t _AInd, int64_t chaveDoc);
    // The DF observations of the regime of Lei 5005 of exit `_AChave` (nothing for entries, outside DF or without
    // the regime): by the exit's observation codes from 2020 when the ICMS is computed by instalments, else one
    // "5005VI" and/or one "5005" by the exit's CFOPs.
    void PopularCdsC195Lei5005(int64_t _AChave, int32_t _AInd);
    void PopularCdsC195Lei5005PorCodObs(int64_t _AChave, int32_t _AInd);
    void PopularCdsC195Lei5005PorCfop(int64_t _AChave, int32_t _AInd);
    static std::string MontarSQLCfopLei5005();
    // The sum of both values when `seq` is above 1 and the codes are equal; else `novo`.
    static double SomarValorAjusteSP(double atual, double novo, int32_t seq, const std::string& codAtual,
                                     const std::string& codNovo);
    // The observation rows of a direction's entries in the C100 window (parameters company, establishment, start,
    // end).
    static std::string MontarSQLC195(int32_t ind);
    // The C197 rows of one observation: each routine takes the entry's key, the direction, the SEQ of the C195, the
    // observation code and text, the product code of the observation row (null for the whole document) and the
    // item code for the file; it appends or merges rows under the current C100 and adds each source row's ICMS to
    // the sub-apuração totals.
    void PopularCdsC197(int64_t AChave, int32_t AInd, int32_t ASeq, const ks::Variant& ACodObs,
                        const ks::Variant& AComplObs, const ks::Variant& ACodProduto, const std::string& AReferProduto);
#define KDOX_DECL_C197(UF)                                                                                             \
    void PopularCdsC197##UF(int64_t AChave, int32_t AInd, int32_t ASeq, const ks::Variant& ACodObs,                    \
                            const ks::Variant& AComplObs, const ks::Variant& ACodProduto,                              \
                            const std::string& AReferProduto);
    KDOX_DECL_C197(AL)
    KDOX_DECL_C197(AP)
    KDOX_DECL_C197(DF)
    KDOX_DECL_C197(ES)
    KDOX_DECL_C197(GO)
    KDOX_DECL_C197(MA)
    KDOX_DECL_C197(MG)
    KDOX_DECL_C197(MS)
    KDOX_DECL_C197(MT)
    KDOX_DECL_C197(PA)
    KDOX_DECL_C197(PR)
    KDOX_DECL_C197(RJ)
    KDOX_DECL_C197(RN)
    KDOX_DECL_C197(RO)
    KDOX_DECL_C197(RS)
    KDOX_DECL_C197(SC)
    KDOX_DECL_C197(SE)
    KDOX_DECL_C197(SP)
    KDOX_DECL_C197(AutoCod)
#undef KDOX_DECL_C197
    // The query texts of the C197 sources (parameters company, establishment, start, end; list values appended to
    // `params`).
    std::string MontarSQLC197(int32_t AInd, std::span<const int32_t> lista, const std::string& condicao,
                              std::vector<ks::Variant>& params);
    std::string MontarSQLC197AutoCod(int32_t AInd);
    std::string MontarSQLC197GO(int32_t AInd);
    std::string MontarSQLC197MG(int32_t AInd);
    static std::string MontarFiltroOperacaoC197MG();
    static std::string MontarSQLC197PR();
    std::string MontarSQLC197RJ(int32_t AInd);
    std::string MontarSQLC197RS(int32_t AInd, std::span<const int32_t> lista, const std::string& condicao,
                                std::vector<ks::Variant>& params);
    static std::string MontarSQLC197SC(int32_t AInd);
    // Adds `valor` to the sub-apuração total of the code's third and fourth characters (CdsSubApuracao).
    void SomarSubApuracao(const std::string& codigo, const ks::Decimal& valor);
    // Whether the code is informative: "9" at its third character (fourth in RN).
    bool EhCodAjusteOutros(const std::string& codigo) const;
    // The note identity of a C100 source row, as the SP CAT 66/2018 rows key a document.
    static ks::TnCabecalhoNota CabecalhoNotaDe(const TMapC100& m);
    // The observation codes of the generated file, owned by the process and shared with block D (it must outlive
    // the run); without one the module numbers its own.
    void SetCodObsHandler(InPortaria662018IcmsSPCodObsHandler* handler);
    // How many times the per-day sources of MG and SC were read (diagnosis).
    int LeiturasC197PorDia() const {
        return leiturasC197Dia_;
    }
    // ---- C101, C105, C110 to C116, C120 to C165 (document complements) ----
    // Each takes the fiscal entry's key `_AChave` and the C100's `_AInd` (C140/C141: the C100's own key) and hangs
    // its rows under the current C100; nothing for profile C or an NFC-e unless said.
    // C101: the entry's DIFAL/FCP totals, added into the document's one C101; none when they are all 0.
    void PopularCdsC101(int64_t _AChave, int32_t _AInd);
    // C105: the first stored ST-for-another-state row of the entry.
    void PopularCdsC105(int64_t _AChave, int32_t _AInd);
    // The C110 of code `_ACodObs` under the document, created (its code replaced by the automatic number of the
    // text when `_CodInf` and the establishment numbers automatically) or, when it exists, given the new text after
    // " / " unless it already holds it. Nothing for profile C.
    void PopularCdsC110(int64_t _AChave, int32_t _AInd, const std::string& _ACodObs, const std::string& _AComplemento,
                        bool _CodInf);
    void PopularCdsC111(int64_t _AChave, int32_t _AInd);
    void PopularCdsC112(int64_t _AChave, int32_t _AInd);
    // C113: the documents the note refers to, once per note in the run (an entry of the same note adds nothing).
    void PopularCdsC113(int64_t _AChave, int32_t _AInd, const TnCabecalhoNota& _ACabecalhoNota);
    void PopularCdsC114(int64_t _AChave, int32_t _AInd);
    // C115: outgoing documents other than an own NF-e.
    void PopularCdsC115(int64_t _AChave, int32_t _AInd);
    // C116: whatever the model (not for profile C, which writes no C110 to hold it).
    void PopularCdsC116(int64_t _AChave, int32_t _AInd);
    // C120: incoming entries only (an own NF-e included).
    void PopularCdsC120(int64_t _AChave, int32_t _AInd);
    // C130, C160, C165: outgoing documents other than an own NF-e.
    void PopularCdsC130(int64_t _AChave, int32_t _AInd);
    // C140/C141: one invoice per document (its first title, the value of every title) and one instalment line per
    // instalment of each title; not for an own NF-e. Called once per document.
    void PopularCdsC140(int64_t _AChave, int32_t _AInd);
    void PopularCdsC141(int64_t _AChave, int32_t _AInd);
    void PopularCdsC160(int64_t _AChave, int32_t _AInd);
    void PopularCdsC165(int64_t _AChave, int32_t _AInd);
    // The automatic code of a complementary text: 1, 2, 3... in order of first appearance over the run.
    int32_t RetornarCodigoInfCompl0450(const std::string& texto);
    // Under automatic numbering, the automatic number of the stored text of code `codigo` (SPEDFIS0450); the code
    // itself otherwise, or when it has no stored text.
    std::string NumeroDoCodigoGuardado(const std::string& codigo);
    // The automatic codes given in the run, by text (empty when nothing was numbered), for block 0's 0450.
    const std::map<std::string, TnObservacao0450>& GetListatInfCompl0450() const {
        return FLstInfCompl0450_;
    }
    // The note of the entry being walked (set by the walk before C113; C195 reads it too).
    const TnCabecalhoNota& GetCabecalhoNota() const {
        return FCabecalhoNota_;
    }
    // The complements of one fiscal entry of a regular document, in file order (C101 to C165), the entry's note
    // first taken for C113.
    void PopularComplementosC100(const TMapC100& m, int32_t direcao);
    // C140 and C141 of the document just opened, when the run asks for invoices and the model is 01 or 1A.
    void PopularDuplicatasC100(int32_t direcao);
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
    // ---- Settings and shared routines ----
    // Whether the C300 family applies: a CE establishment of profile B whose company opted for the Simples Nacional
    // in the period (asks ControleSimplesFederal first).
    bool VerificaFilial();
    // Sets the Simples Nacional indicator: 1 when the company's newest Simples option not after the period's end
    // says it opted, 2 otherwise (also with no option row).
    void ControleSimplesFederal();
    int GetSimplesNacional() const {
        return FSimplesNacional_;
    }
    // Whether C180-C185 (and the substitute's C186) are reported for the establishment and period.
    void VerificarGeracaoC18X();
    void CarregarOpcoesC18X() {
        VerificarGeracaoC18X();
    }
    bool DeveGerarRegistrosC18XSpedFis() const {
        return FDeveGerarRegistrosC18XSpedFis_;
    }
    bool DeveGerarRegistrosC186SpedFis() const {
        return FDeveGerarRegistrosC186SpedFis_;
    }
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
    int TipoIncentivo() {
        return GetTipoIncentivoProdepSefII();
    }
    static std::string MontarSQLTipoIncentivoProdepe();
    // True when the adjustment code has "9" at position 4 (RN) or 3 (any other state), counting from 1.
    static bool EhCodigoAjusteInformativo(const std::string& uf, const std::string& codigoAjuste);
    // Per-day reload guards of the C195 and C197 caches: true (and the date remembered) when the current entry date
    // is later than the one the cache was last loaded for.
    bool MudouDataC195() {
        return AtualizarMaiorData(FDataInicialC100_, FDataInicialC195_, FDataInicialC195_);
    }
    bool MudouDataC197MG() {
        return AtualizarMaiorData(FDataInicialC100_, FDataInicialC197MG_, FDataInicialC197MG_);
    }
    bool MudouDataC197SC() {
        return AtualizarMaiorData(FDataInicialC100_, FDataInicialC197SC_, FDataInicialC197SC_);
    }
    // Gives each part-file register without a folder a new empty temporary folder of the run.
    void DefinirPastasTemporarias() {
        DefinirPastasParte();
    }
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
    static void CancelarFaixa(ks::TnClientDataSet& ds) {
        ds.CancelRange();
    }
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
    // The two-character incentive indicator of the PRODEPE code of the current row of the PRODEPE item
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
    TnGerenciadorC170Excluidos* GerenciadorC170Excluidos() const {
        return FGer170Excl_.get();
    }
    // Adds the current C100 document to the C18x headers (once per key, number and participant).
    void PopularCdsCabC18x();
    // The fiscal module's refund builder this module uses for C180-C186 (tests and the plug-in that has it set it);
    // without one nothing is filled and no removed item comes back.
    void SetFabricaRessarcC18X(TFabricaRessarcC18X fabrica) {
        fabricaRessarcC18X_ = std::move(fabrica);
    }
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

    // ---- Observations and adjustments (C195, C197) ----
    struct TRegraC197Comum;
    // Releases the per-direction sources of C195 and C197 and the CAT 66/2018 handler.
    void LiberarDadosC195();
    bool AtualizarDataC197MG();
    bool AtualizarDataC197SC();
    std::string LiteralUF() const;
    void NovoC195Lei5005(int32_t _AInd, const std::string& codigo, const std::string& texto);
    ks::TnClientDataSet& FonteC197(const std::string& sql, const std::vector<ks::Variant>& params);
    void PercorrerFonteC197(ks::TnClientDataSet& fonte, int32_t AInd, int64_t AChave, const ks::Variant& ACodObs,
                            const ks::Variant& AComplObs, const ks::Variant& ACodProduto,
                            const std::function<void(ks::TnClientDataSet&)>& porLinha,
                            const std::string& colChave = "");
    void PopularCdsC197Comum(const TRegraC197Comum& r, int64_t AChave, int32_t AInd, int32_t ASeq,
                             const ks::Variant& ACodObs, const ks::Variant& AComplObs, const ks::Variant& ACodProduto,
                             const std::string& AReferProduto, const std::string& sqlProprio = "");
    int64_t ChaveDocumentoC197() const;
    bool LocalizarC197(int32_t AInd, int32_t ASeq, const std::string& codigo, const std::optional<ks::Variant>& item,
                       const std::optional<ks::Variant>& aliq);
    void NovoC197(int32_t AInd, int32_t ASeq, const std::string& codigo, const ks::Variant& descricao,
                  const ks::Variant& item);
    void SomarC197(const char* campo, const ks::Decimal& valor);
    void PostarC197(const ks::Decimal& valorICMS);
    ks::ControleICMSRS& ControleRS();
    const std::vector<std::pair<int64_t, std::string>>& CodigosFixosSC();

    std::shared_ptr<ks::TnClientDataSet> cdsC001_, cdsC100_, cdsC170_, cdsC190_, cdsC191_, cdsC990_;

    // ---- Document complements (C101 to C165) ----
    void IniciarComplementosC100();
    void LiberarComplementosC100();
    void ConfigurarComplementosC100Versao();
    int LinhasComplementosC100() const;
    bool ComplementoBloqueado() const;
    bool NFePropria() const;
    ks::TnClientDataSet& FonteComplemento(int fonte, int32_t direcao);
    // Appends and clears a row of `reg` under the document `chave` (0: the C100 being built).
    void AppendComplemento(ks::TnClientDataSet& ds, const char* reg, int32_t ind, int64_t chave = 0);
    std::string CodigoInfComplFilho(const ks::TField& texto, const ks::TField& codigo);
    // Gives the child row its C110's code and text from the source row, posts it and adds or merges the C110.
    void PostarFilhoC110(ks::TnClientDataSet& ds, ks::TnClientDataSet& fonte, const char* colunaTexto, int64_t chave,
                         int32_t ind, bool codInf);
    // One child row of `reg` per row of source `fonte` of the entry `chave`, its own fields set by `campos`, each
    // posted under its C110 (`codInf` false: the child's code is final).
    void PopularFilhosC110(int fonte, int64_t chave, int32_t ind, ks::TnClientDataSet& ds, const char* reg,
                           const char* colunaTexto, bool codInf,
                           const std::function<void(ks::TnClientDataSet&)>& campos);
    std::string ConverterIndicadorProcesso(const std::string& indicador);
    std::shared_ptr<ks::TnClientDataSet> cdsC101_, cdsC105_, cdsC110_, cdsC111_, cdsC112_, cdsC113_, cdsC114_, cdsC115_,
        cdsC116_, cdsC120_, cdsC130_, cdsC140_, cdsC141_, cdsC160_, cdsC165_;
    // Per direction: the day's DIFAL totals and referred documents; the period sources of the other complements.
    std::shared_ptr<ks::TnClientDataSet> curDadosC101_[2], curDadosc113_[2];
    std::vector<std::shared_ptr<ks::TnClientDataSet>> fontesComplemento_;
    bool numeracaoAuto0450_ = false;
    std::map<std::string, TnObservacao0450> FLstInfCompl0450_;
    int32_t FCodInfCompl0450_ = 1;
    // The notes whose referred documents were written, by their full identity text (never a hash: two notes must
    // never be taken for one).
    std::unordered_set<std::string> FLstCabNota_;
    TnCabecalhoNota FCabecalhoNota_;
    // Kinds of process written under another origin code (SPEDINDPROCESSO), read once per run.
    std::vector<std::pair<std::string, std::string>> indicadoresProcesso_;
    bool indicadoresProcessoLidos_ = false;

    std::vector<std::string> FMsgBlocoC_;
    size_t FPosArrayMsg_ = 0;
    std::vector<std::string> FAvisos_;

    bool FGerarRegDuplicata_ = false;
    bool FGerarC170Mod55EmP_ = false;
    std::string FModeloDctoFiscalLcto_;
    std::string FEmitenteDctoFiscalLcto_;

    // Part files.
    // C100 with C101, C170, C190, C110, C113, C195 and C197, saved together.
    std::unique_ptr<ks::TFamiliaPartes> familiaC100_;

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
    // ---- Consumer documents ----
    // C470 rows saved to part files in this run (one file per printer).
    int FSomaRegistroCdsC470_ = 0;
    std::optional<std::string> FLetraComposicaoC490_;

    // ---- Observations and adjustments (C195, C197) ----
    std::shared_ptr<ks::TnClientDataSet> cdsC195_, cdsC197_, cdsSubApuracao_;
    int32_t FSeq195_ = 0;
    std::shared_ptr<ks::TnClientDataSet> curDadosC195_, curDadosC197MG_, curDadosC197SC_;
    // The complementary information (0450) of the direction's entries, read once per direction.
    std::shared_ptr<ks::TnClientDataSet> curDados0450_;
    // The period sources of the C197 routines of the direction being walked, by query text.
    std::map<std::string, std::shared_ptr<ks::TnClientDataSet>> fontesC197_;
    int leiturasC197Dia_ = 0;
    TnPortaria662018IcmsSPPasse portaria662018_;
    std::unique_ptr<ks::ControleICMSRS> controleRS_;
    std::unique_ptr<ks::ControleICMSSC> controleSC_;
    std::unique_ptr<ks::ControleICMSDF> controleDF_;
    std::optional<std::vector<std::pair<int64_t, std::string>>> codigosFixosSC_;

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
    // C595 and C597, saved together at the end of each pass.
    std::unique_ptr<ks::TFamiliaPartes> familiaC595_;
    int32_t FSEQC860_ = 1;
    // Per run: -1 not yet read, else whether the utility-document detail is reported.
    int detalheUtilidades_ = -1;
    // The stripped code of the SAT observation whose adjustments are being loaded ("" outside the observation
    // steps): the loaders tell codes that are not numbers apart by it.
    std::string codObsTexto_;
    // The operations' SAT adjustments of the period, while the observation step runs (null otherwise).
    std::shared_ptr<ks::TnClientDataSet> curAjustesSAT_;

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
    ks::TnClientDataSet& FonteItem(int fonte, std::string (*sql)(int32_t), int32_t ind,
                                   const char* indice = "CHAVELCTOFIS;SEQ");
    void IniciarItensC100();
    void FinalizarItensC100();
    std::shared_ptr<ks::TnClientDataSet> cdsC171_, cdsC172_, cdsC173_, cdsC174_, cdsC175_, cdsC176_, cdsC177_, cdsC178_,
        cdsC179_, cdsCabC18x_;
    std::array<std::shared_ptr<ks::TnClientDataSet>, 10> fontesItens_;
    std::shared_ptr<ks::TnClientDataSet> curDadosC177_;
    std::unique_ptr<ks::TnClientDataSet> FCdsC170Temp_;
    // The removed own NF-e items of the run (from the start of the documents' step to its end).
    std::unique_ptr<TnGerenciadorC170Excluidos> FGer170Excl_;
    // Removed items whose complements wait for the C18x step (only while C18x is due).
    std::vector<TChaveItem> itensRemovidos_;
    TFabricaRessarcC18X fabricaRessarcC18X_;
    std::unique_ptr<IRepositorioRessarcC18X> CriarRepositorioC18X();
};

// The field tables of C195 and C197, defined with their steps.
std::span<const TCampoRegistro> CamposC195();
std::span<const TCampoRegistro> CamposC197();

// ---- C500-C597 and C800-C897: the register field tables of the two families, by component name ("CdsC500");
// raise ks::Exception for another name. ----
std::span<const TCampoRegistro> CamposUtilidades(std::string_view componente);
std::span<const TCampoRegistro> CamposSAT(std::string_view componente);

// Registers TkDoxDPGerarSPEDFisV1bC by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bC(ks::TClassRegistry& registry);

} // namespace kdox
