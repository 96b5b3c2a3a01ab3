#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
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

// The note a fiscal entry books (participant, number, species, series, sub-series): the documents it refers to
// (C113) are kept per note, not per entry.
struct TnCabecalhoNota {
    int64_t CodigoPessoa = 0;
    int64_t NumeroNF = 0;
    std::string EspecieNF;
    std::string SerieNF;
    std::string SubSerieNF;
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
    // The automatic codes given in the run, by text (empty when nothing was numbered), for block 0's 0450.
    const std::map<std::string, TnObservacao0450>& GetListatInfCompl0450() const { return FLstInfCompl0450_; }
    // While the numbering is automatic, the stored complementary information (by code, with its SPEDFIS0450 text)
    // that C110 rows keep because their text is empty: block 0 lists them in 0450 too. Empty otherwise.
    const std::map<std::string, TnObservacao0450>& GetListaInfCompl0450Guardadas() const {
        return FLstInfComplGuardadas0450_;
    }
    // The note of the entry being walked (set by the walk before C113; C195 reads it too).
    const TnCabecalhoNota& GetCabecalhoNota() const { return FCabecalhoNota_; }
    // The complements of one fiscal entry of a regular document, in file order (C101 to C165), the entry's note
    // first taken for C113.
    void PopularComplementosC100(const TMapC100& m, int32_t direcao);
    // C140 and C141 of the document just opened, when the run asks for invoices and the model is 01 or 1A.
    void PopularDuplicatasC100(int32_t direcao);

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
    int FQtdC101_ = 0, FQtdC110_ = 0, FQtdC113_ = 0;
    bool numeracaoAuto0450_ = false;
    std::map<std::string, TnObservacao0450> FLstInfCompl0450_;
    int32_t FCodInfCompl0450_ = 1;
    std::map<std::string, TnObservacao0450> FLstInfComplGuardadas0450_;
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
};

// Registers TkDoxDPGerarSPEDFisV1bC by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bC(ks::TClassRegistry& registry);

} // namespace kdox
