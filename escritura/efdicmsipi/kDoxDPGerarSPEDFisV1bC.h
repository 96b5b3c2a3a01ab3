#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxPortaria662018IcmsSP.h"
#include "shell/controls/ControleICMSDF.h"
#include "shell/controls/ControleICMSEstado.h"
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
    // of one direction over the period, and the items of one direction over a day window; named parameters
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
    bool MudouDataC195();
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
    // ---- Consumer documents ----
    // C470 rows saved to part files in this run (one file per printer).
    int FSomaRegistroCdsC470_ = 0;
    std::optional<std::string> FLetraComposicaoC490_;

    // ---- Observations and adjustments (C195, C197) ----
    std::shared_ptr<ks::TnClientDataSet> cdsC195_, cdsC197_, cdsSubApuracao_;
    int FQtdC195_ = 0, FQtdC197_ = 0;
    int32_t FSeq195_ = 0;
    std::shared_ptr<ks::TnClientDataSet> curDadosC195_, curDadosC197MG_, curDadosC197SC_;
    ks::TDateTime FDataInicialC195_, FDataInicialC197MG_, FDataInicialC197SC_;
    // The period sources of the C197 routines of the direction being walked, by query text.
    std::map<std::string, std::shared_ptr<ks::TnClientDataSet>> fontesC197_;
    int leiturasC197Dia_ = 0;
    TnPortaria662018IcmsSPPasse portaria662018_;
    std::unique_ptr<ks::ControleICMSRS> controleRS_;
    std::unique_ptr<ks::ControleICMSSC> controleSC_;
    std::unique_ptr<ks::ControleICMSDF> controleDF_;
    std::optional<std::vector<std::pair<int64_t, std::string>>> codigosFixosSC_;
};

// The field tables of C195 and C197, defined with their steps.
std::span<const TCampoRegistro> CamposC195();
std::span<const TCampoRegistro> CamposC197();

// Registers TkDoxDPGerarSPEDFisV1bC by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bC(ks::TClassRegistry& registry);

} // namespace kdox
