#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"
#include "shell/fiscal/TnCabecalhoNota.h"

namespace ks {
class TnSQLConnection;
class TnClientDataSet;
class ControleICMSSP;
} // namespace ks

namespace kdox {

class TkDoxDPGerarSPEDFisBase;

// The SP CAT 66/2018 rows of the EFD ICMS/IPI file: per document and CFOP, an observation (C195, C595 or D195)
// whose adjustment rows (C197, C597 or D197) carry the ST amount under "SP90090278" and the exempt amount and the
// amount of other operations under "SP90090104". A block module fills a request per document, asks the handler of
// its variant whether the rows are due (DeveGerar) and, when they are, takes them (CalcularTotais) and writes them.
//
// Collaborators: the repository (every database read, behind InPortaria662018IcmsSPHandlerRepository) and the
// observation-code service (behind InPortaria662018IcmsSPCodObsHandler: "QT1", "QT2"... one code per CFOP, shared by
// the blocks of one generated file). Interfaces carry no reference counting: their owner frees them, the handler
// only points to them. Not thread-safe.

// The fiscal operations whose complement entries, when the month has any, mean the establishment books these rows
// itself.
constexpr int32_t kOperacoesCAT66[] = {17695, 17710};
constexpr const char* kCodAjusteCAT66ST = "SP90090278";
constexpr const char* kCodAjusteCAT66Outros = "SP90090104";

// One document to compute.
struct TnPortaria662018IcmsSPHandlerReq {
    int32_t CodigoEmpresa = 0;
    int32_t CodigoEstab = 0;
    // First day of the generated period: its month bounds the complement test; the ICMS-SP options are read there.
    ks::TDateTime DataInicial;
    ks::TDateTime DataFinal;
    // The date window whose documents the repository loads in one query.
    ks::TDateTime DataInicialPeriodo;
    ks::TDateTime DataFinalPeriodo;
    std::string UF;
    int64_t ChaveLctoFis = -1;
    // 0 incoming entries (LCTOFISENT...), 1 outgoing entries (LCTOFISSAI...).
    int32_t Ind = -1;
    bool Log = false;
    // Document-model filter of the totals query; set by the handler.
    std::string FiltroSql;
    ks::TnCabecalhoNota CabecalhoNota;
    // 12: the C500 family of block C; -1 otherwise.
    int32_t RegistroSPED = -1;

    // Company, establishment and dates 0, no state, key, direction and register family -1, Log false.
    void Init();
};

// One adjustment row (C197, C597 or D197).
struct TnPortaria662018IcmsSPX197 {
    double CFOP = 0;
    std::string COD_AJ;
    double COD_OPERACAO_FIS = 0;
    std::string DESCR_COMPL_AJ;
    double ALIQ_ICMS = 0;
    double VL_ICMS = 0;
    double VL_OUTROS = 0;
    double VL_SUBTRIBUT = 0;
    double VL_ST_RETIDO_ANT = 0;
    double VL_VALORIPI = 0;
    int64_t CHAVELCTODESDOBRADO = 0;
    // "1" when the CFOP computes IPI.
    std::string APURAIPI;

    void Init();
};

// One observation (C195, C595 or D195) with its adjustment rows.
struct TnPortaria662018IcmsSPX195 {
    std::string COD_OBS;
    std::string TXT_COMPL;
    int64_t CHAVELCTODESDOBRADO = 0;
    std::vector<TnPortaria662018IcmsSPX197> LstX197;
};

struct TnPortaria662018IcmsSPHandlerResp {
    std::vector<TnPortaria662018IcmsSPX195> LstX195;

    // A diagnostic view: "|X195|<code>|" per observation, then "|X197|<cfop>|<rate>|<icms>|<other>|" per row.
    std::vector<std::string> GerarTexto() const;
};

// The totals of one CFOP (first four digits) of one document.
struct TnValoresPorCFOP {
    int64_t CHAVE = 0;
    int32_t CODIGOCFOP = 0;
    double VALORSUBTRIBUT = 0;
    double VALORSTRETIDOANT = 0;
    double ISENTASIMPOSTO = 0;
    double VALORCONTABILIMPOSTO = 0;
    double BASECALCULOIMPOSTO = 0;
    double VALORIPI = 0;
    double OUTRASIMPOSTO = 0;
    std::string APURAIPI;
    int64_t CHAVELCTODESDOBRADO = 0;
    ks::TDateTime DATALCTOFIS;
    int32_t CODIGOOPERACAOFIS = 0;

    void Init();
};

// One configured adjustment, valid from DATAINICIAL to DATAFINAL (both inclusive).
struct TnOperacaoFisAjuste {
    int32_t CODIGOOPERACAOFIS = 0;
    // State letters included ("SP90090104").
    std::string CODIGOAJUSTE;
    int32_t TIPOAJUSTE = 0;
    ks::TDateTime DATAINICIAL;
    ks::TDateTime DATAFINAL;

    void Init();
};

// The accumulator of one CFOP while the rows of a document are unified.
struct TnRecordDadosCFOPunificada {
    double CODIGOCFOP = 0;
    std::string APURAIPI;
    int64_t CHAVELCTODESDOBRADO = 0;
    ks::TDateTime DATALCTOFIS;
    int32_t CODIGOOPERACAOFIS = 0;
    double NUMERONF = 0;
    int32_t CODIGOPESSOA = 0;
    std::string ESPECIENF, SERIENF, SUBSERIENF;
    double VALORCONTABILIMPOSTO = 0;
    double BASECALCULOIMPOSTO = 0;
    double VALORSUBTRIBUT = 0;
    double VALORSTRETIDOANT = 0;
    double TOTALISENTAS = 0;
    double TOTALIPI = 0;
    double TOTALOUTRAS = 0;
};

using TnLstOperacaoFisAjuste = std::map<std::string, TnOperacaoFisAjuste>;

// Every database read of the handlers.
class InPortaria662018IcmsSPHandlerRepository {
public:
    virtual ~InPortaria662018IcmsSPHandlerRepository() = default;
    // The SP adjustments "90090278" and "90090104" of the CAT 66 operations for adjustment type `tipo`, by code with
    // the state letters; a later row of a code replaces an earlier one. Empty when none is configured.
    virtual TnLstOperacaoFisAjuste GetLstOperacaoFisAjuste(int32_t tipo) = 0;
    // The totals per CFOP of the request's document, within the request's window; empty when the document has no
    // row there.
    virtual std::vector<TnValoresPorCFOP> GetTotaisPorCfop(const TnPortaria662018IcmsSPHandlerReq& req) = 0;
    // Whether the establishment is a substitute taxpayer at the request's DataInicial.
    virtual bool EhSubstitutoTributario(const TnPortaria662018IcmsSPHandlerReq& req) = 0;
    // Whether ST retained earlier counts, at the request's DataInicial.
    virtual bool ConsideraSTRetidoAnt(const TnPortaria662018IcmsSPHandlerReq& req) = 0;
    // Whether a complement entry (incoming or outgoing) of the company and establishment carries a CAT 66 operation
    // between `inicio` and `fim`, both inclusive.
    virtual bool ExisteComplementoCAT66(int32_t empresa, int32_t estab, ks::TDateTime inicio, ks::TDateTime fim) = 0;
};

// The observation codes of one generated file.
class InPortaria662018IcmsSPCodObsHandler {
public:
    virtual ~InPortaria662018IcmsSPCodObsHandler() = default;
    // The code of `cfop`: the one it got before, else the next "QT<n>" (QT1 first).
    virtual std::string GetCodObs(double cfop) = 0;
};

// The repository on the shell's connection (which must outlive it). One repository serves one direction and one
// model filter: the text of the totals query is fixed by the first GetTotaisPorCfop.
class TnPortaria662018IcmsSPHandlerRepository : public InPortaria662018IcmsSPHandlerRepository {
public:
    explicit TnPortaria662018IcmsSPHandlerRepository(ks::TnSQLConnection& conn);
    ~TnPortaria662018IcmsSPHandlerRepository() override;

    TnLstOperacaoFisAjuste GetLstOperacaoFisAjuste(int32_t tipo) override;
    std::vector<TnValoresPorCFOP> GetTotaisPorCfop(const TnPortaria662018IcmsSPHandlerReq& req) override;
    bool EhSubstitutoTributario(const TnPortaria662018IcmsSPHandlerReq& req) override;
    bool ConsideraSTRetidoAnt(const TnPortaria662018IcmsSPHandlerReq& req) override;
    bool ExisteComplementoCAT66(int32_t empresa, int32_t estab, ks::TDateTime inicio, ks::TDateTime fim) override;

    // How many times the totals query was read from the database (diagnosis of the window reloads).
    int LeiturasTotais() const { return leituras_; }

    // The totals query of a direction ("ENT" or "SAI") with the model filter appended.
    static std::string MontarSQLTotais(const std::string& lado, const std::string& filtro);

private:
    ks::ControleICMSSP& Controle(const TnPortaria662018IcmsSPHandlerReq& req);

    ks::TnSQLConnection& conn_;
    std::shared_ptr<ks::TnClientDataSet> FCdsTotaisPortaria662018IcmsSP;
    std::vector<TnRecordDadosCFOPunificada> FLstCFOPUnificada;
    ks::TDateTime FDataInicialCat66;
    std::unique_ptr<ks::ControleICMSSP> controle_;
    int leituras_ = 0;
};

// The observation codes of one generated file; the EFD process owns one per run and hands it to blocks C and D, so a
// CFOP has the same code in C195 and D195.
class TnPortaria662018IcmsSPCodObsHandler : public InPortaria662018IcmsSPCodObsHandler {
public:
    std::string GetCodObs(double cfop) override;

private:
    std::map<double, std::string> FCds;
    int32_t FIxAtual = 0;
};

// The rules shared by the variants of blocks C and D.
class TnPortaria662018IcmsSPHandler {
public:
    // Keeps both references (neither owned) and loads the adjustments of the variant.
    TnPortaria662018IcmsSPHandler(InPortaria662018IcmsSPHandlerRepository& repo,
                                  InPortaria662018IcmsSPCodObsHandler& codObs);
    virtual ~TnPortaria662018IcmsSPHandler() = default;

    // Whether the rows are due for the establishment and month of the request: the state is SP and no complement
    // entry of a CAT 66 operation exists in the month. Asked once per company, establishment and month.
    bool DeveGerar(const TnPortaria662018IcmsSPHandlerReq& req);
    // The observations and adjustment rows of the request's document: ST rows first, then rows of other operations,
    // one observation per CFOP in the order of its first row. Empty when nothing is due.
    TnPortaria662018IcmsSPHandlerResp CalcularTotais(const TnPortaria662018IcmsSPHandlerReq& req);

protected:
    // Called by the variant's constructor (the base cannot call a virtual of the variant while it is built).
    void Iniciar();

    virtual std::string GetFiltroModelos() = 0;
    virtual double CalcularValorOutros(const TnValoresPorCFOP& v) = 0;
    virtual double CalcularValorST(const TnValoresPorCFOP& v, int32_t operacao) = 0;
    virtual void CarregarOperacoesAjuste() = 0;

    bool Substituto();
    bool ConsideraSTRetido();
    bool Vigente(const std::string& codigo, ks::TDateTime data) const;
    void AdicionarLinha(const TnPortaria662018IcmsSPX197& linha);
    // The ST value of a CFOP, the retained case being the variant's; sets FGeraST.
    double ValorST(const TnValoresPorCFOP& v, bool retido);

    InPortaria662018IcmsSPHandlerRepository& FRepo;
    InPortaria662018IcmsSPCodObsHandler& FCodObsHandler;
    TnPortaria662018IcmsSPHandlerReq FReq;
    TnPortaria662018IcmsSPHandlerResp FResp;
    std::vector<TnValoresPorCFOP> FTotaisPorCfop;
    TnLstOperacaoFisAjuste FLstOperacaoFisAjuste;
    bool FGeraST = true;

private:
    // The last complement test (company, establishment, month start) and its result.
    std::tuple<int32_t, int32_t, double> FSqlVerificacaoAtual{-1, -1, -1};
    bool FDeveGerar = false;
};

class TnPortaria662018IcmsSPHandlerBlocoC : public TnPortaria662018IcmsSPHandler {
public:
    TnPortaria662018IcmsSPHandlerBlocoC(InPortaria662018IcmsSPHandlerRepository& repo,
                                        InPortaria662018IcmsSPCodObsHandler& codObs);

protected:
    std::string GetFiltroModelos() override;
    double CalcularValorOutros(const TnValoresPorCFOP& v) override;
    double CalcularValorST(const TnValoresPorCFOP& v, int32_t operacao) override;
    void CarregarOperacoesAjuste() override;
};

class TnPortaria662018IcmsSPHandlerBlocoD : public TnPortaria662018IcmsSPHandler {
public:
    TnPortaria662018IcmsSPHandlerBlocoD(InPortaria662018IcmsSPHandlerRepository& repo,
                                        InPortaria662018IcmsSPCodObsHandler& codObs);

protected:
    std::string GetFiltroModelos() override;
    double CalcularValorOutros(const TnValoresPorCFOP& v) override;
    double CalcularValorST(const TnValoresPorCFOP& v, int32_t operacao) override;
    void CarregarOperacoesAjuste() override;
};

// The note identity of a document's source row (a row map with CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF and
// SUBSERIENF), as these rows key a document; a participant code that is not a number is 0.
template <class M> ks::TnCabecalhoNota CabecalhoNotaDaLinha(const M& m) {
    ks::TnCabecalhoNota c;
    c.CodigoPessoa = static_cast<int32_t>(ks::Variant(m.CODIGOPESSOA.AsString()).AsIntegerDef(0));
    c.NumeroNF = m.NUMERONF.IsNull() ? 0 : m.NUMERONF.AsFloat();
    c.EspecieNF = m.ESPECIENF.AsString();
    c.SerieNF = m.SERIENF.AsString();
    c.SubSerieNF = m.SUBSERIENF.AsString();
    return c;
}

// What a block module keeps of these rows while it walks one direction of its documents: the repository and the
// handler of its variant, made on first use and freed by Liberar, over the file's observation codes (those given by
// SetCodObsHandler, whose owner keeps them alive; without them the object numbers its own, for its whole life). Not
// thread-safe.
class TnPortaria662018IcmsSPPasse {
public:
    void SetCodObsHandler(InPortaria662018IcmsSPCodObsHandler* handler) { externo_ = handler; }
    // The pass's handler of variant `THandler` (made with a new repository on `conn`, which must outlive it).
    template <class THandler> TnPortaria662018IcmsSPHandler& Handler(ks::TnSQLConnection& conn) {
        if (!handler_) {
            if (!externo_ && !proprio_)
                proprio_ = std::make_unique<TnPortaria662018IcmsSPCodObsHandler>();
            repo_ = std::make_unique<TnPortaria662018IcmsSPHandlerRepository>(conn);
            handler_ = std::make_unique<THandler>(*repo_, externo_ ? *externo_ : *proprio_);
        }
        return *handler_;
    }
    // Frees the pass's handler and repository; the observation codes stay.
    void Liberar() {
        handler_.reset();
        repo_.reset();
    }
    // The request of document `chave` (direction `ind`, identity `cabecalho`) of the run of block module `bloco`,
    // whose documents are read from `janelaIni` to `janelaFim`.
    static TnPortaria662018IcmsSPHandlerReq Pedido(const TkDoxDPGerarSPEDFisBase& bloco, ks::TDateTime janelaIni,
                                                   ks::TDateTime janelaFim, int64_t chave, int32_t ind,
                                                   const ks::TnCabecalhoNota& cabecalho);

private:
    InPortaria662018IcmsSPCodObsHandler* externo_ = nullptr;
    std::unique_ptr<TnPortaria662018IcmsSPCodObsHandler> proprio_;
    std::unique_ptr<TnPortaria662018IcmsSPHandlerRepository> repo_;
    std::unique_ptr<TnPortaria662018IcmsSPHandler> handler_;
};

// The CFOP without the extension digits of the books: its first four digits ("5405001" -> 5405); 0 when the text
// does not start with digits.
int32_t RemoverExtensaoCFOPSeTiver(const std::string& cfop);

} // namespace kdox
