#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/dataset/TnRowMap.h"
#include "shell/files/TCampoRegistro.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// ---- Registers E300 to E316 (the DIFAL/FCP apuração per state) ----
//
// The block E module owns these datasets; the tables give their fields in line order. UF links E310, E311 and E316
// rows to their E300 (written only in E300); CHAVE links E312 and E313 rows to their E311.

using ks::TCampoRegistro;
using ks::TFieldType;

inline constexpr TCampoRegistro kCamposE300[] = {
    {"REG", TFieldType::ftString, 4},
    {"UF", TFieldType::ftString, 2},
    {"DT_INI", TFieldType::ftDate},
    {"DT_FIN", TFieldType::ftDate},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, ks::kTagNaoGravar},
};

// E310 of the layouts up to 010 (periods of 2016): one amount to pay for DIFAL and FCP together, 12 values.
inline constexpr TCampoRegistro kCamposE310Ate2016[] = {
    {"REG", TFieldType::ftString, 4},
    {"UF", TFieldType::ftString, 2, 0, 0, ks::kTagNaoGravar},
    {"IND_MOV_FCP_DIFAL", TFieldType::ftInteger},
    {"VL_SLD_CRED_ANT_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOT_DEBITOS_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUT_DEB_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOT_DEB_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOT_CREDITOS_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOT_CRED_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUT_CRED_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SLD_DEV_ANT_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DEDUCOES_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RECOL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SLD_CRED_TRANSPORTAR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DEB_ESP_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, ks::kTagNaoGravar},
};

// E310 from layout 011 (periods from 2017): DIFAL and FCP apart, 20 values. The values are in the order of the
// new-apuração operations 100000, 100005 ... 100095.
inline constexpr TCampoRegistro kCamposE310Desde2017[] = {
    {"REG", TFieldType::ftString, 4},
    {"UF", TFieldType::ftString, 2, 0, 0, ks::kTagNaoGravar},
    {"IND_MOV_FCP_DIFAL", TFieldType::ftInteger},
    {"VL_SLD_CRED_ANT_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOT_DEBITOS_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUT_DEB_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOT_CREDITOS_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUT_CRED_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SLD_DEV_ANT_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DEDUCOES_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RECOL_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SLD_CRED_TRANSPORTAR_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DEB_ESP_DIFAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SLD_CRED_ANT_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOT_DEB_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUT_DEB_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOT_CRED_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUT_CRED_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SLD_DEV_ANT_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DEDUCOES_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RECOL_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SLD_CRED_TRANSPORTAR_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DEB_ESP_FCP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, ks::kTagNaoGravar},
};

inline constexpr TCampoRegistro kCamposE311[] = {
    {"CHAVE", TFieldType::ftString, 20, 0, 0, ks::kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"UF", TFieldType::ftString, 2, 0, 0, ks::kTagNaoGravar},
    {"COD_AJ_APUR", TFieldType::ftString, 8},
    {"DESCR_COMPL_AJ", TFieldType::ftString, 250},
    {"VL_AJ_APUR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, ks::kTagNaoGravar},
};

inline constexpr TCampoRegistro kCamposE312[] = {
    {"CHAVE", TFieldType::ftString, 20, 0, 0, ks::kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"NUM_DA", TFieldType::ftString, 20},
    {"NUM_PROC", TFieldType::ftString, 15},
    {"IND_PROC", TFieldType::ftInteger},
    {"PROC", TFieldType::ftString, 250},
    {"TXT_COMPL", TFieldType::ftString, 250},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, ks::kTagNaoGravar},
};

inline constexpr TCampoRegistro kCamposE313[] = {
    {"CHAVE", TFieldType::ftString, 20, 0, 0, ks::kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_PART", TFieldType::ftString, 60},
    {"COD_MOD", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 4},
    {"SUB", TFieldType::ftString, 3},
    {"NUM_DOC", TFieldType::ftString, 9},
    {"CHV_DOCe", TFieldType::ftString, 44},
    {"DT_DOC", TFieldType::ftDate},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"VL_AJ_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, ks::kTagNaoGravar},
};

inline constexpr TCampoRegistro kCamposE316[] = {
    {"REG", TFieldType::ftString, 4},       {"UF", TFieldType::ftString, 2, 0, 0, ks::kTagNaoGravar},
    {"COD_OR", TFieldType::ftString, 3},    {"VL_OR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DT_VCTO", TFieldType::ftDate},        {"COD_REC", TFieldType::ftString, 20},
    {"NUM_PROC", TFieldType::ftString, 15}, {"IND_PROC", TFieldType::ftString, 1},
    {"PROC", TFieldType::ftString, 250},    {"TXT_COMPL", TFieldType::ftString, 250},
    {"MES_REF", TFieldType::ftString, 6},   {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, ks::kTagNaoGravar},
};

// Index of each register dataset, set whenever it is (re)built.
inline constexpr const char* kIndiceE310 = "UF";
inline constexpr const char* kIndiceE311 = "UF;CHAVE";
inline constexpr const char* kIndiceE312 = "CHAVE";
inline constexpr const char* kIndiceE313 = "CHAVE";
inline constexpr const char* kIndiceE316 = "UF";

// The E310 layout of a run: the 20 values from layout 011 (VersaoSPED above 10), the 12 values before.
std::span<const TCampoRegistro> CamposE310(int32_t versaoSPED);

// The layout version from which E310 carries DIFAL and FCP apart.
inline constexpr int32_t kVersaoE310DifalFcp = 11;

// No E300-E316 for periods starting before this date.
ks::TDateTime InicioRegistrosE300();

// The six register datasets, named "CdsE300" ... "CdsE316". Shared: the block E module holds them as its
// registers, the writer and the generator take references.
struct TDatasetsE300 {
    std::shared_ptr<ks::TnClientDataSet> E300, E310, E311, E312, E313, E316;
};

// Six new datasets with the fields of the tables above (E310 in the layout of `versaoSPED`), open, empty and
// indexed.
TDatasetsE300 CriarDatasetsE300(int32_t versaoSPED);
// Rebuilds `e310` (same object) empty with the fields of the layout of `versaoSPED` and its index "UF"; UF and
// LinhaTXT are never written.
void CriarFieldsCursorE310ConformeVersao(ks::TnClientDataSet& e310, int32_t versaoSPED);
// Rebuilds the six datasets given (same objects) empty, E310 in the layout of `versaoSPED`, with their indexes.
void PrepararDatasetsE300(const TDatasetsE300& ds, int32_t versaoSPED);

// ---- The generator ----

// The parameters of one run of the generator.
struct TParamsE300 {
    int32_t CodigoEmpresa = 0;
    int32_t CodigoEstab = 0;
    ks::TDateTime DataInicial;
    ks::TDateTime DataFinal;
    int32_t VersaoSPED = 0; // EFD layout version code of the run (11 stands for layout 011)

    static TParamsE300 Create(int32_t codigoEmpresa, int32_t codigoEstab, ks::TDateTime dataInicial,
                              ks::TDateTime dataFinal, int32_t versaoSPED) {
        return {codigoEmpresa, codigoEstab, dataInicial, dataFinal, versaoSPED};
    }
};

// Row maps of the generator's queries.
struct TMapE310 : ks::TnRowMap {
    ks::TFieldRef SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL;
    KS_ROWMAP(TMapE310, SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL)
};
struct TMapE311TotalST : ks::TnRowMap {
    ks::TFieldRef SIGLAESTADO, CODIGOAJUSTE, DESCROPERACAOFIS, VALORTOTAL;
    KS_ROWMAP(TMapE311TotalST, SIGLAESTADO, CODIGOAJUSTE, DESCROPERACAOFIS, VALORTOTAL)
};
struct TMapE311OutraOpe : ks::TnRowMap {
    ks::TFieldRef SEQ, SIGLAESTADO, CODIGOOPERACAOFIS, CODIGOAJUSTE, OBSERVOUTRAOPERACAOFIS, CODIGOOPERACAOFISSPED,
        VALOROUTRAOPERACAOFIS;
    KS_ROWMAP(TMapE311OutraOpe, SEQ, SIGLAESTADO, CODIGOOPERACAOFIS, CODIGOAJUSTE, OBSERVOUTRAOPERACAOFIS,
              CODIGOOPERACAOFISSPED, VALOROUTRAOPERACAOFIS)
};
struct TMapE312OutraOpe : ks::TnRowMap {
    ks::TFieldRef SEQ, CODIGOOPERACAOFIS, CODIGOOPERACAOFISSPED, NUMERODOCUMENTO, NUMEROPROCESSO, ORIGEMPROCESSO,
        DESCRPROCESSO, COMPLEMENTO;
    KS_ROWMAP(TMapE312OutraOpe, SEQ, CODIGOOPERACAOFIS, CODIGOOPERACAOFISSPED, NUMERODOCUMENTO, NUMEROPROCESSO,
              ORIGEMPROCESSO, DESCRPROCESSO, COMPLEMENTO)
};
struct TMapE313OutraOpe : ks::TnRowMap {
    ks::TFieldRef SEQ, CODIGOOPERACAOFIS, CODIGOOPERACAOFISSPED, CODIGOPESSOA, CODIGOMODELO, SERIE, SUBSERIE, NUMERONF,
        DATADOCUMENTO, CODIGOPRODUTO, REFERENPRODUTO, VALORAJUSTE, CHAVENFE;
    KS_ROWMAP(TMapE313OutraOpe, SEQ, CODIGOOPERACAOFIS, CODIGOOPERACAOFISSPED, CODIGOPESSOA, CODIGOMODELO, SERIE,
              SUBSERIE, NUMERONF, DATADOCUMENTO, CODIGOPRODUTO, REFERENPRODUTO, VALORAJUSTE, CHAVENFE)
};
struct TMapE316 : ks::TnRowMap {
    ks::TFieldRef SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL;
    KS_ROWMAP(TMapE316, SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL)
};
struct TMapE316SemInscEstadual : ks::TnRowMap {
    ks::TFieldRef DATALCTOFIS, SIGLAESTADODEST, CHAVELCTOFISSAI, VLRICMSINTUFDEST, VLRICMSFCPUFDEST;
    KS_ROWMAP(TMapE316SemInscEstadual, DATALCTOFIS, SIGLAESTADODEST, CHAVELCTOFISSAI, VLRICMSINTUFDEST,
              VLRICMSFCPUFDEST)
};
struct TMapImposto : ks::TnRowMap {
    ks::TFieldRef CODIGOIMPOSTOFCP, VARIACAOIMPOSTOFCP, CODIGOIMPOSTODIFAL, VARIACAOIMPOSTODIFAL,
        CODIGOIMPOSTODIFALARQUIVO, VARIACAOIMPOSTODIFALARQUIVO, CODIGOIMPOSTOFCPARQUIVO, VARIACAOIMPOSTOFCPARQUIVO;
    KS_ROWMAP(TMapImposto, CODIGOIMPOSTOFCP, VARIACAOIMPOSTOFCP, CODIGOIMPOSTODIFAL, VARIACAOIMPOSTODIFAL,
              CODIGOIMPOSTODIFALARQUIVO, VARIACAOIMPOSTODIFALARQUIVO, CODIGOIMPOSTOFCPARQUIVO,
              VARIACAOIMPOSTOFCPARQUIVO)
};

// What the state registration of a UF gives one E316 row: the revenue code followed by its variation (empty when
// the registration names none) and its due date.
struct TSubTributInscrEstad {
    std::string CODIGOOPERACAOFIS;
    ks::TDateTime DT_VCTODIFAL;
};

// Whether a DIFAL/FCP operation is of the FCP (65070, 100085, 100095); every other counts as DIFAL.
bool EhCodigoFCP(int64_t operacao);

// The generator of registers E300 to E316 for one establishment and period: the apuração of the DIFAL and of the
// FCP per state, read from the new tables or from the earlier ones as EhPeriodoNovaApuracaoDIFALFCP decides for the
// start date, into the E310 layout of the run's VersaoSPED.
//
// Created by TkDoxSPEDFisV1bE300Factory::CriarGerador for the establishment's state (a subclass per state with
// rules of its own); the caller sets Params, registers the six datasets with AdicionarRegistro and calls GerarDados.
// It appends rows to the datasets, which stay with their owner (they must outlive GerarDados); it reads the
// database through `conn` and writes nothing. Not thread-safe.
class TkDoxSPEDFisV1bE300Base {
public:
    TkDoxSPEDFisV1bE300Base(ks::TnSQLConnection& conn, std::string uf);
    virtual ~TkDoxSPEDFisV1bE300Base();
    TkDoxSPEDFisV1bE300Base(const TkDoxSPEDFisV1bE300Base&) = delete;
    TkDoxSPEDFisV1bE300Base& operator=(const TkDoxSPEDFisV1bE300Base&) = delete;

    // The class name of the generator ("TkDoxSPEDFisV1bE300SC"...).
    virtual std::string NomeClasse() const { return "TkDoxSPEDFisV1bE300Base"; }

    // Registers the target dataset of register `registro` ("E300" ... "E316"), replacing an earlier one of that name.
    // Not owned: it must outlive GerarDados.
    void AdicionarRegistro(const std::string& registro, ks::TnClientDataSet& cursor);
    const TParamsE300& Params() const { return params_; }
    void SetParams(const TParamsE300& p) { params_ = p; }
    const std::string& UF() const { return FUF; }

    // Fills the registered datasets in register order (E310 before E311 and E316, which read it). A register with a
    // method but no dataset, or a dataset with no method, is skipped and listed in RegistrosIgnorados. A failing
    // query raises EDatabaseError after the UF list is released; rows already appended stay.
    void GerarDados();

    // Why a register was not generated (one text per register name without dataset or without method); empty when
    // every registered dataset had its method.
    const std::vector<std::string>& RegistrosIgnorados() const { return ignorados_; }

protected:
    using TMetodoRegistroE300 = std::function<void(ks::TnClientDataSet&)>;

    // ---- Virtual operations (the per-state rules override them) ----
    virtual void DepoisGerarE311(ks::TnClientDataSet& origem);
    virtual void DepoisGerarRegistroOutraOperacao(ks::TnClientDataSet& origem);
    virtual void GerarE316(ks::TnClientDataSet& cursor);
    // Revenue code of an operation from the tax options: code followed by variation, FCP or DIFAL; "" without
    // options.
    virtual std::string GetCodigoReceita(int64_t operacao);
    virtual std::string GetSQLE311Total();
    virtual std::string GetSQLE316();
    virtual std::string GetSQLE316SubTribut();
    virtual std::string GetSQLE316DifalFcp();
    virtual std::string GetSQLE316SemInscricao();
    virtual std::string GetFiltroTotalSubTribut();
    virtual std::string GetFiltroTotalDifalFcp();
    virtual void AcumularE310(ks::TnClientDataSet& e310, TMapE310& total);
    virtual void AcumularE310VersaoInferior11(ks::TnClientDataSet& e310, TMapE310& total);
    virtual void AcumularE310VersaoSuperiorIgual11(ks::TnClientDataSet& e310, TMapE310& total);
    virtual void AcumularE310NovaApuracao(ks::TnClientDataSet& e310, TMapE310& total);
    // Called when an E310 row of UF "GO" was just appended and cleared, layout 11 or later. Nothing here.
    virtual void DepoisIncluirE310(ks::TnClientDataSet& e310);
    // Whether the balances of the layout-11 earlier apuração are worked out for the E310 row of `uf`. Always here.
    virtual bool AvaliarSaldosE310(const std::string& uf) const;

    // ---- For the per-state rules ----
    bool NovaApuracao() const { return novaApuracao_; }
    bool LeiauteDifalFcp() const { return params_.VersaoSPED >= kVersaoE310DifalFcp; }
    ks::TnSQLConnection& Conn() { return conn_; }
    // The dataset registered under `registro`; nullptr when none.
    ks::TnClientDataSet* Cursor(const std::string& registro) const;
    // The tax options of the own state (valid while E316 is built); nullptr outside.
    TMapImposto* MapImposto() const { return FMapImposto; }
    // Adds `valor` to field `campo` of the current row of `ds` (a field the layout lacks is left alone).
    static void Somar(ks::TnClientDataSet& ds, const char* campo, const ks::Decimal& valor);
    // The operation of a totals row as an integer.
    static int64_t Operacao(const ks::TFieldRef& f);
    // The period's company, establishment, first and last day, in this order.
    std::vector<ks::Variant> GetParametros() const;

private:
    void ValidarRegistros();
    void ExecutarRegistros();
    void AbrirListaUF();
    std::string GetSQLTotais();
    void GerarE300(ks::TnClientDataSet& cursor);
    void GerarE310(ks::TnClientDataSet& cursor);
    void GerarE311(ks::TnClientDataSet& cursor);
    void GerarE312(ks::TnClientDataSet& cursor);
    void GerarE313(ks::TnClientDataSet& cursor);
    void IncluirE310(ks::TnClientDataSet& e310, const std::string& uf, int indMov);
    void FecharE310(ks::TnClientDataSet& e310);
    void AcumularE310Comum(ks::TnClientDataSet& e310, TMapE310& total);
    void AbrirOpcoesImposto(std::shared_ptr<ks::TnClientDataSet>& opcoes);
    ks::TDateTime CalcularVencimento(const ks::TFieldRef& codigo, const ks::TFieldRef& variacao);
    bool ExisteRecolhimentoE310(const std::string& uf);
    TSubTributInscrEstad PegarDadosInscricaoEstadual(int64_t operacao, const std::string& uf);
    void GerarE316DocumentoSemInscricao(ks::TnClientDataSet& cursor, TMapE316SemInscEstadual& doc, bool fcp);
    ks::Decimal AplicarProporcaoSaldo(const ks::Decimal& valor);

    ks::TnSQLConnection& conn_;
    std::map<std::string, TMetodoRegistroE300> FLstMetodos;
    std::map<std::string, ks::TnClientDataSet*> FLstCursores;
    std::string FUF;
    bool FGerouUFEstab = false;
    TParamsE300 params_;
    std::shared_ptr<ks::TnClientDataSet> curDadosE300;
    ks::TnClientDataSet* cdsE310 = nullptr;
    TMapImposto* FMapImposto = nullptr;
    bool novaApuracao_ = false;
    int codigoTabFeriado_ = 0;
    std::vector<std::string> ignorados_;
};

// ---- The block E module's step ----

// What the block E module does for E300-E316 in one run: nothing before 2016 (the datasets are left as they are);
// otherwise rebuilds the six datasets empty (E310 in the layout of p.VersaoSPED), creates the generator of state
// `uf` through the factory, hands it the parameters and the datasets and runs it. The generator's failures pass.
void PopularCdsE300(ks::TnSQLConnection& conn, const std::string& uf, const TParamsE300& p,
                    const TDatasetsE300& datasets);

} // namespace kdox
