// Block C registers C500 to C509: the incoming utility bills (electricity, gas, water, communication; models 06, 28,
// 29 and 66) whose PIS and COFINS give credit, with their credit lines and processes.
#include "shell/controls/OpcoesPisCofins.h"
#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"
#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"
#include "sped/efdcontribuicoes/TnSpedPisCofinsRegC500Factory.h"

namespace kdox {

namespace {

// The incoming documents of the family in the period that are not cancelled.
constexpr const char* kContas = " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS BETWEEN "
                                ":pINI AND :pFIM AND L.CDMODELO IN ('06', '6', '28', '29', '66') AND "
                                "COALESCE(L.CDSITUACAO, 0) NOT IN (2, 3, 4, 5) AND COALESCE(L.CANCELADA, '0') <> '1' ";
// The document key as the ranges use it (null texts and numbers as "" and 0, so both databases order them alike).
constexpr const char* kChave =
    "L.DATALCTOFIS AS DATALCTOFIS, COALESCE(L.CODIGOPESSOA, 0) AS CODIGOPESSOA, COALESCE(L.NUMERONF, 0) "
    "AS NUMERONF, COALESCE(L.ESPECIENF, '') AS ESPECIENF, COALESCE(L.SERIENF, '') AS "
    "SERIENF, COALESCE(L.SUBSERIENF, '') AS SUBSERIENF";
constexpr const char* kOrdemChave = "DATALCTOFIS, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF";
constexpr const char* kGrupoChave =
    "L.DATALCTOFIS, L.CODIGOPESSOA, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, L.CHAVELCTOFISENT";
// A column of the document's rows of a child table, summed.
std::string Soma(const std::string& tabela, const std::string& coluna, const std::string& condicao = "") {
    return "(SELECT SUM(X." + coluna + ") FROM " + tabela +
           " X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISENT = "
           "L.CHAVELCTOFISENT" +
           condicao + ")";
}

// The credit lines of one contribution ("PIS" or "COFINS"): one row per document, CST, credit type, rate and
// account, with the item value, base and contribution summed.
std::string SQLCredito(bool pis) {
    const std::string cst = pis ? "CDSITUATRIBUTPIS" : "CDSITUATRIBUTCOFINS";
    const std::string aliq = pis ? "ALIQPIS" : "ALIQCOFINS";
    const std::string valor = pis ? "VALORPIS" : "VALORCOFINS";
    // COFINS keeps its own credit type when the product has one.
    const std::string tipo = pis ? "PR.TIPOCREDITO" : "COALESCE(PR.TIPOCREDITOCOFINS, PR.TIPOCREDITO)";
    return std::string("SELECT ") + kChave + ", PC." + cst + ", " + tipo + " AS TIPOCREDITO, PC." + aliq +
           ", PR.CONTACTB, SUM(COALESCE(P.VALORTOTAL, PC.BASECALCULOPISCOFINS)) AS VALORTOTAL, "
           "SUM(PC.BASECALCULOPISCOFINS) AS BASECALCULOPISCOFINS, SUM(PC." +
           valor + ") AS " + valor +
           " FROM LCTOFISENTPISCOFINS PC JOIN LCTOFISENT L ON L.CODIGOEMPRESA = PC.CODIGOEMPRESA AND L.CODIGOESTAB "
           "= PC.CODIGOESTAB AND L.CHAVELCTOFISENT = PC.CHAVELCTOFISENT LEFT JOIN LCTOFISENTPRODUTO P ON "
           "P.CODIGOEMPRESA = PC.CODIGOEMPRESA AND P.CODIGOESTAB = PC.CODIGOESTAB AND P.CHAVELCTOFISENT = "
           "PC.CHAVELCTOFISENT AND P.SEQ = PC.SEQ LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = PC.CODIGOEMPRESA AND "
           "PR.CODIGOPRODUTO = COALESCE(P.CODIGOPRODUTO, PC.CODIGOPRODUTO) WHERE" +
           kContas + "AND PC." + cst + " BETWEEN '50' AND '66' GROUP BY " + kGrupoChave + ", PC." + cst + ", " + tipo +
           ", PC." + aliq + ", PR.CONTACTB ORDER BY " + kOrdemChave + ", L.CHAVELCTOFISENT, " + cst +
           ", TIPOCREDITO, " + aliq + ", CONTACTB";
}

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC500(TDados& ds, const TnParansBlocoC& p) {
    // Only the documents with a line that gives credit.
    Abrir(ds,
          std::string("SELECT ") + kChave +
              ", L.CHAVELCTOFISENT, L.CHAVENFEENT, L.CDMODELO, L.CDSITUACAO, L.DATAEMISSAO, L.VALORCONTABIL AS "
              "VALORTOTAL, (SELECT X.CODOBS0450 FROM LCTOFISENTCOMPL X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
              "X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISENT = L.CHAVELCTOFISENT AND X.CODOBS0450 IS NOT NULL "
              "ORDER BY X.SEQ LIMIT 1) AS CODOBS0450, " +
              Soma("LCTOFISENTCFOP", "VALORIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") + " AS VALORICMS, " +
              Soma("LCTOFISENTPISCOFINS", "VALORPIS") + " AS VALORPIS, " + Soma("LCTOFISENTPISCOFINS", "VALORCOFINS") +
              " AS VALORCOFINS FROM LCTOFISENT L WHERE" + kContas +
              "AND EXISTS (SELECT 1 FROM LCTOFISENTPISCOFINS X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
              "X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISENT = L.CHAVELCTOFISENT AND (X.CDSITUATRIBUTPIS "
              "BETWEEN '50' AND '66' OR X.CDSITUATRIBUTCOFINS BETWEEN '50' AND '66')) ORDER BY " +
              kOrdemChave + ", L.CHAVELCTOFISENT",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC501(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds, SQLCredito(true), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC505(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds, SQLCredito(false), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC509(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds,
          std::string("SELECT ") + kChave +
              ", C.NUMPROC AS NUMPROCREF, PR.INDPROCREF FROM LCTOFISENTSPEDC111 C JOIN LCTOFISENT L ON "
              "L.CODIGOEMPRESA = C.CODIGOEMPRESA AND L.CODIGOESTAB = C.CODIGOESTAB AND L.CHAVELCTOFISENT = "
              "C.CHAVELCTOFISENT LEFT JOIN PROCESREFERENC PR ON PR.CODIGOEMPRESA = C.CODIGOEMPRESA AND "
              "PR.NUMPROCREF = C.NUMPROC WHERE" +
              kContas + "AND C.NUMPROC IS NOT NULL ORDER BY " + kOrdemChave + ", L.CHAVELCTOFISENT, C.SEQ",
          p);
}

// ---- Layout versions of C500 ----

ks::TRecord& TnSpedPisCofinsRegC500Factory::CriarRecord(ks::TRecord& pai) const {
    std::vector<ks::TRecord::TCampo> campos = {
        {"COD_PART", 60},  {"COD_MOD", 2},    {"COD_SIT", 2, 0},   {"SER", 4},        {"SUB", 3},
        {"NUM_DOC", 9, 0}, {"DT_DOC", 8},     {"DT_ENT", 8},       {"VL_DOC", 15, 2}, {"VL_ICMS", 15, 2},
        {"COD_INF", 6},    {"VL_PIS", 15, 2}, {"VL_COFINS", 15, 2}};
    if (ComChaveDocumento())
        campos.push_back({"CHV_DOCe", 44});
    return pai.AddChild(ks::TRecord::Declarar("C500", campos));
}

std::unique_ptr<TnSpedPisCofinsRegC500Factory> GetFactoryC500(TnVersao versao) {
    switch (versao) {
    case TnVersao::v002:
        return std::make_unique<TnSpedPisCofinsRegC500v002>();
    case TnVersao::v003:
        return std::make_unique<TnSpedPisCofinsRegC500v003>();
    case TnVersao::v004:
        return std::make_unique<TnSpedPisCofinsRegC500v004>();
    case TnVersao::v005:
        return std::make_unique<TnSpedPisCofinsRegC500v005>();
    case TnVersao::v006:
        return std::make_unique<TnSpedPisCofinsRegC500v006>();
    }
    return std::make_unique<TnSpedPisCofinsRegC500v001>();
}

namespace {

// C500 with C501, C505 and C509: one C500 per document, its PIS and COFINS credit lines and its processes. The
// credit lines hold one day at a time (re-run when a document's date leaves the loaded day); the processes the
// establishment's period. Children are narrowed to each document by a range on its key.
class TnFamiliaC500 : public TnFamiliaBlocoCBase {
public:
    using TnFamiliaBlocoCBase::TnFamiliaBlocoCBase;

    void CriarRecords(ks::TRecord& c010) override {
        auto& c500 = GetFactoryC500(Bloco.Versao())->CriarRecord(c010);
        c500.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC500(r, skip); };
        c500.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c500_); };
        for (bool pis : {true, false}) {
            auto& r =
                Filho(c500, ks::TRecord::Declarar(pis ? "C501" : "C505", {{pis ? "CST_PIS" : "CST_COFINS", 2, 0},
                                                                          {"VL_ITEM", 15, 2},
                                                                          {"NAT_BC_CRED", 2},
                                                                          {pis ? "VL_BC_PIS" : "VL_BC_COFINS", 15, 2},
                                                                          {pis ? "ALIQ_PIS" : "ALIQ_COFINS", 8, 4},
                                                                          {pis ? "VL_PIS" : "VL_COFINS", 15, 2},
                                                                          {"COD_CTA", 60}}));
            r.OnNeedData = [this, pis](ks::TRecord& rec, bool& skip) {
                if (!TemLinha(pis ? c501_ : c505_)) {
                    skip = true;
                    return;
                }
                SetarDadosRecCredito(rec, pis ? col501_ : col505_);
            };
            r.OnNextRecord = [this, pis](ks::TRecord&, bool& mais) { mais = Avancar(pis ? c501_ : c505_); };
        }
        auto& c509 = Filho(c500, ks::TRecord::Declarar("C509", {{"NUM_PROC", 15}, {"IND_PROC", 1}}));
        c509.OnNeedData = [this](ks::TRecord& r, bool& skip) {
            if (!TemLinha(c509_)) {
                skip = true;
                return;
            }
            const std::string numero = Texto(col509_[0]);
            const std::string indicador = ks::Trim(Texto(col509_[1]));
            r.Limpar();
            r.Set("REG", r.Nome());
            r.Set("NUM_PROC", numero);
            // The field's fill character: a process without its origin is written as "1".
            r.Set("IND_PROC", indicador.empty() ? "1" : indicador);
            Bloco.AddProcReferenc(numero, static_cast<int>(Inteiro(col509_[1])));
            Bloco.IncRegistros9("C509");
        };
        c509.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c509_); };
    }

    void Carregar() override {
        auto& repo = Bloco.GetRepositorioSpedPisCofins();
        const TnParansBlocoC p = Bloco.Parametros(0);
        repo.CarregarDadosC500(c500_, p);
        ZerarJanela();
        if (c500_->IsEmpty())
            return;
        col500_.Mapear(*c500_, {"DATALCTOFIS", "CODIGOPESSOA", "NUMERONF", "ESPECIENF", "SERIENF", "SUBSERIENF",
                                "CHAVENFEENT", "CDMODELO", "CDSITUACAO", "DATAEMISSAO", "CODOBS0450", "VALORTOTAL",
                                "VALORICMS", "VALORPIS", "VALORCOFINS"});
        // The credit lines start with the first document's day; the window then follows the documents.
        TnParansBlocoC dia = p;
        dia.DataInicial = dia.DataFinal = col500_[0].AsDateTime().DateOf();
        MudouPeriodo(dia.DataInicial);
        repo.CarregarDadosC501(c501_, dia);
        col501_.Mapear(*c501_, {"CDSITUATRIBUTPIS", "TIPOCREDITO", "ALIQPIS", "CONTACTB", "VALORTOTAL",
                                "BASECALCULOPISCOFINS", "VALORPIS"});
        repo.CarregarDadosC505(c505_, dia);
        col505_.Mapear(*c505_, {"CDSITUATRIBUTCOFINS", "TIPOCREDITO", "ALIQCOFINS", "CONTACTB", "VALORTOTAL",
                                "BASECALCULOPISCOFINS", "VALORCOFINS"});
        repo.CarregarDadosC509(c509_, p);
        col509_.Mapear(*c509_, {"NUMPROCREF", "INDPROCREF"});
        if (!tiposCredito_) {
            tiposCredito_ = std::make_unique<ks::TabelaTipoCredito>();
            tiposCredito_->Carregar(Bloco.GetSession().Conexao());
        }
    }

    bool TemDados() const override { return c500_ && !c500_->IsEmpty(); }

    void Liberar() noexcept override {
        for (TDados* d : {&c500_, &c501_, &c505_, &c509_})
            d->reset();
    }

private:
    enum {
        DATA,
        PESSOA,
        NUMERO,
        ESPECIE,
        SERIE,
        SUBSERIE,
        CHAVE,
        MODELO,
        SITUACAO,
        EMISSAO,
        OBS,
        VALOR,
        ICMS,
        PIS,
        COFINS
    };

    void ProcessaRecordC500(ks::TRecord& r, bool& skip) {
        if (!TemDados()) {
            skip = true;
            return;
        }
        const auto& c = col500_;
        const std::string pessoa = std::to_string(Inteiro(c[PESSOA]));
        const std::string obs = ks::Trim(Texto(c[OBS]));
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_PART", pessoa);
        r.Set("COD_MOD", ZerosEsquerda(ks::Trim(Texto(c[MODELO])), 2));
        r.Set("COD_SIT",
              ZerosEsquerda(
                  TkDoxDPGerarSPEDPisCofinsBlocoBase::RetornarCodSituacao(std::to_string(Inteiro(c[SITUACAO]))), 2));
        r.Set("SER", Texto(c[SERIE]));
        r.Set("SUB", SubSerie(c[SUBSERIE]));
        r.SetNumero(r.Indice("NUM_DOC"), Inteiro(c[NUMERO]));
        r.Set("DT_DOC", Data(c[EMISSAO]));
        r.Set("DT_ENT", Data(c[DATA]));
        r.SetValor(r.Indice("VL_DOC"), Valor(c[VALOR]));
        r.SetValor(r.Indice("VL_ICMS"), Valor(c[ICMS]));
        r.Set("COD_INF", obs);
        r.SetValor(r.Indice("VL_PIS"), Valor(c[PIS]));
        r.SetValor(r.Indice("VL_COFINS"), Valor(c[COFINS]));
        if (const int ix = r.IndexOf("CHV_DOCe"); ix >= 0)
            r.Set(ix, Texto(c[CHAVE]));
        Bloco.AddRegistro0("0150", ks::Variant(pessoa));
        if (!obs.empty())
            Bloco.AddRegistro0("0450", ks::Variant(obs));
        Bloco.IncRegistros9("C500");

        // Each day's credit lines are read once, when the first document of that day comes.
        if (MudouPeriodo(c[DATA].AsDateTime())) {
            auto& repo = Bloco.GetRepositorioSpedPisCofins();
            const TnParansBlocoC p = Bloco.Parametros(0);
            for (const TDados* d : {&c501_, &c505_}) {
                (*d)->CancelRange();
                ks::RefreshSQL(**d, repo.ParametrosDia(p, InicioJanela()));
            }
        }
        const std::vector<ks::Variant> chave = {c[DATA].Value(),    c[PESSOA].Value(), c[NUMERO].Value(),
                                                c[ESPECIE].Value(), c[SERIE].Value(),  c[SUBSERIE].Value()};
        for (const TDados* filho : {&c501_, &c505_, &c509_})
            Restringir(*filho, chave);
    }

    // C501 (PIS) or C505 (COFINS) from the current credit line.
    void SetarDadosRecCredito(ks::TRecord& r, const TColunas& c) {
        enum { CST, TIPO, ALIQ, CONTA, VALOR_ITEM, BASE, VALOR_CONTRIB };
        const ks::Variant conta = c[CONTA].Value();
        r.Limpar();
        r.Set("REG", r.Nome());
        // The layout's fields stand in the same order for both contributions: CST, item, nature, base, rate, value.
        r.Set(2, Cst(c[CST]));
        r.SetValor(r.Indice("VL_ITEM"), Valor(c[VALOR_ITEM]));
        r.Set("NAT_BC_CRED", tiposCredito_->Codigo(Texto(c[TIPO])));
        r.SetValor(5, Valor(c[BASE]));
        r.SetValor(6, Valor(c[ALIQ]));
        r.SetValor(7, Valor(c[VALOR_CONTRIB]));
        r.Set("COD_CTA", TkDoxDPGerarSPEDPisCofinsBlocoC::ContaCtbArquivo(conta));
        Bloco.AddRegistro0("0500", conta);
        Bloco.IncRegistros9(r.Nome());
    }

    TDados c500_, c501_, c505_, c509_;
    TColunas col500_, col501_, col505_, col509_;
    std::unique_ptr<ks::TabelaTipoCredito> tiposCredito_;
};

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC500(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC500>(b);
}

} // namespace kdox
