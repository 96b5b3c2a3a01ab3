// Block C registers C600, C601, C605 and C609: the outgoing utility bills (models 06, 28, 29 and 66) consolidated
// per model, municipality, series, sub-series, consumption class and day.
#include <iterator>
#include <tuple>

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"

namespace kdox {

namespace {

constexpr const char* kContasEmitidas = " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS "
                                        "BETWEEN :pINI AND :pFIM AND L.CDMODELO IN ('06', '6', '28', '29', '66') ";
constexpr const char* kNaoCancelada = " AND COALESCE(L.CANCELADA, '0') <> '1' AND COALESCE(L.CDSITUACAO, 0) NOT IN "
                                      "(2, 3) ";
// The municipality of the consumer (the establishment's when the document has none) and the consolidation key
// columns (nulls as "" and 0, so both databases order them alike).
constexpr const char* kMunicipios =
    " JOIN ESTAB E ON E.CODIGOEMPRESA = L.CODIGOEMPRESA AND E.CODIGOESTAB = L.CODIGOESTAB LEFT JOIN MUNICIPIO M ON "
    "M.SIGLAESTADO = L.SIGLAESTADODESTINO AND M.CODIGOMUNIC = L.CODIGOMUNICDESTINO LEFT JOIN MUNICIPIO ME ON "
    "ME.SIGLAESTADO = E.SIGLAESTADO AND ME.CODIGOMUNIC = E.CODIGOMUNIC LEFT JOIN LCTOFISSAISPEDC500 S ON "
    "S.CODIGOEMPRESA = L.CODIGOEMPRESA AND S.CODIGOESTAB = L.CODIGOESTAB AND S.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI ";
constexpr const char* kChave = "COALESCE(L.CDMODELO, '') AS CDMODELO, COALESCE(M.CODIGORAIS, ME.CODIGORAIS, 0) AS "
                               "CODIGORAIS, COALESCE(L.SERIENF, '') AS SERIENF, COALESCE(L.SUBSERIENF, '') AS "
                               "SUBSERIENF, COALESCE(S.CODIGOCONSUMO, '') AS CODIGOCONSUMO, L.DATALCTOFIS AS "
                               "DATALCTOFIS";
constexpr const char* kGrupoChave = "L.CDMODELO, M.CODIGORAIS, ME.CODIGORAIS, L.SERIENF, L.SUBSERIENF, "
                                    "S.CODIGOCONSUMO, L.DATALCTOFIS";
constexpr const char* kOrdem = "CDMODELO, CODIGORAIS, SERIENF, SUBSERIENF, CODIGOCONSUMO, DATALCTOFIS";

std::string Soma(const std::string& tabela, const std::string& coluna, const std::string& condicao = "") {
    return "(SELECT SUM(X." + coluna + ") FROM " + tabela +
           " X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISSAI = "
           "L.CHAVELCTOFISSAI" +
           condicao + ")";
}

// The PIS or COFINS lines of the documents not cancelled, one row per consolidation key, CST, rate and account.
std::string SQLContribuicao(bool pis) {
    const std::string t = pis ? "PIS" : "COFINS";
    return std::string("SELECT ") + kChave + ", PC.CDSITUATRIBUT" + t + " AS CDSITUATRIBUT" + t + ", PC.ALIQ" + t +
           " AS ALIQ" + t +
           ", PR.CONTACTB AS CONTACTB, SUM(COALESCE(P.VALORTOTAL, PC.BASECALCULOPISCOFINS)) AS VALORTOTAL, "
           "SUM(PC.BASECALCULOPISCOFINS) AS BASECALCULOPISCOFINS, SUM(PC.VALOR" +
           t + ") AS VALOR" + t +
           " FROM LCTOFISSAIPISCOFINS PC JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = PC.CODIGOEMPRESA AND L.CODIGOESTAB "
           "= PC.CODIGOESTAB AND L.CHAVELCTOFISSAI = PC.CHAVELCTOFISSAI LEFT JOIN LCTOFISSAIPRODUTO P ON "
           "P.CODIGOEMPRESA = PC.CODIGOEMPRESA AND P.CODIGOESTAB = PC.CODIGOESTAB AND P.CHAVELCTOFISSAI = "
           "PC.CHAVELCTOFISSAI AND P.SEQ = PC.SEQ LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = PC.CODIGOEMPRESA AND "
           "PR.CODIGOPRODUTO = COALESCE(P.CODIGOPRODUTO, PC.CODIGOPRODUTO)" +
           kMunicipios + "WHERE" + kContasEmitidas + kNaoCancelada + "GROUP BY " + kGrupoChave + ", PC.CDSITUATRIBUT" +
           t + ", PC.ALIQ" + t + ", PR.CONTACTB ORDER BY " + kOrdem + ", CDSITUATRIBUT" + t + ", ALIQ" + t +
           ", CONTACTB";
}

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC600(TDados& ds, const TnParansBlocoC& p) {
    // Every document of the family, cancelled ones included (they are counted apart).
    Abrir(ds,
          std::string("SELECT ") + kChave +
              ", COALESCE(L.NUMERONF, 0) AS NUMERONF, COALESCE(L.ESPECIENF, '') AS ESPECIENF, L.CDSITUACAO, "
              "S.CONSTOTKWH, L.VALORCONTABIL, L.VLRDESC, S.VALORFORNECIMENTO, L.VLROUTRDESP, S.VALORTERCEIRO, "
              "S.VALORSERVNAOTRIB AS VLSERVNT, " +
              Soma("LCTOFISSAICFOP", "BASECALCULOIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") + " AS BASECALCULOICMS, " +
              Soma("LCTOFISSAICFOP", "VALORIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") + " AS VALORICMS, " +
              Soma("LCTOFISSAIPRODUTO", "BASECALCULOSUBTRIBUT") + " AS BASECALCULOSUBTRIBUT, " +
              Soma("LCTOFISSAIPRODUTO", "VALORSUBTRIBUT") + " AS VALORSUBTRIBUT, " +
              Soma("LCTOFISSAIPISCOFINS", "VALORPIS") + " AS VALORPIS, " + Soma("LCTOFISSAIPISCOFINS", "VALORCOFINS") +
              " AS VALORCOFINS FROM LCTOFISSAI L" + kMunicipios + "WHERE" + kContasEmitidas + "ORDER BY " + kOrdem +
              ", NUMERONF, ESPECIENF, L.CHAVELCTOFISSAI",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC601(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds, SQLContribuicao(true), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC605(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds, SQLContribuicao(false), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC609(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds,
          std::string("SELECT DISTINCT ") + kChave +
              ", C.NUMPROC AS NUMPROCREF, PR.INDPROCREF AS INDPROCREF FROM LCTOFISSAISPEDC111 C JOIN LCTOFISSAI L ON "
              "L.CODIGOEMPRESA = C.CODIGOEMPRESA AND L.CODIGOESTAB = C.CODIGOESTAB AND L.CHAVELCTOFISSAI = "
              "C.CHAVELCTOFISSAI LEFT JOIN PROCESREFERENC PR ON PR.CODIGOEMPRESA = C.CODIGOEMPRESA AND PR.NUMPROCREF "
              "= C.NUMPROC" +
              kMunicipios + "WHERE" + kContasEmitidas + kNaoCancelada + "AND C.NUMPROC IS NOT NULL ORDER BY " + kOrdem +
              ", NUMPROCREF",
          p);
}

namespace {

// C600 with C601, C605 and C609: one C600 for every run of consecutive documents with the same model, municipality,
// series, sub-series, consumption class and day (documents counted, cancelled ones apart, values summed), then the
// PIS and COFINS lines and the processes of that consolidation. The contribution lines hold one day at a time.
class TnFamiliaC600 : public TnFamiliaBlocoCBase {
public:
    using TnFamiliaBlocoCBase::TnFamiliaBlocoCBase;

    void CriarRecords(ks::TRecord& c010) override {
        auto& c600 = Filho(c010, ks::TRecord::Declarar("C600", {{"COD_MOD", 2},
                                                                {"COD_MUN", 7, 0},
                                                                {"SER", 4},
                                                                {"SUB", 3},
                                                                {"COD_CONS", 2, 0},
                                                                {"QTD_CONS", 15, 0},
                                                                {"QTD_CANC", 15, 0},
                                                                {"DT_DOC", 8},
                                                                {"VL_DOC", 15, 2},
                                                                {"VL_DESC", 15, 2},
                                                                {"CONS", 15, 0},
                                                                {"VL_FORN", 15, 2},
                                                                {"VL_SERV_NT", 15, 2},
                                                                {"VL_TERC", 15, 2},
                                                                {"VL_DA", 15, 2},
                                                                {"VL_BC_ICMS", 15, 2},
                                                                {"VL_ICMS", 15, 2},
                                                                {"VL_BC_ICMS_ST", 15, 2},
                                                                {"VL_ICMS_ST", 15, 2},
                                                                {"VL_PIS", 15, 2},
                                                                {"VL_COFINS", 15, 2}}));
        c600.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC600(r, skip); };
        // The group step already moved to the next consolidation's first row.
        c600.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = c600_ && !c600_->Eof(); };
        for (bool pis : {true, false}) {
            auto& r =
                Filho(c600, ks::TRecord::Declarar(pis ? "C601" : "C605", {{pis ? "CST_PIS" : "CST_COFINS", 2, 0},
                                                                          {"VL_ITEM", 15, 2},
                                                                          {pis ? "VL_BC_PIS" : "VL_BC_COFINS", 15, 2},
                                                                          {pis ? "ALIQ_PIS" : "ALIQ_COFINS", 8, 4},
                                                                          {pis ? "VL_PIS" : "VL_COFINS", 15, 2},
                                                                          {"COD_CTA", 60}}));
            r.OnNeedData = [this, pis](ks::TRecord& rec, bool& skip) {
                if (!TemLinha(pis ? c601_ : c605_)) {
                    skip = true;
                    return;
                }
                const auto& c = pis ? col601_ : col605_;
                const std::string cst = Cst(c[0]);
                const ks::Currency valorItem = Valor(c[3]);
                const ks::Variant conta = c[2].Value();
                rec.Limpar();
                rec.Set("REG", rec.Nome());
                // The layout's fields stand in the same order for both contributions.
                rec.Set(2, cst);
                rec.SetValor(3, valorItem);
                rec.SetValor(4, Valor(c[4]));
                rec.SetValor(5, Valor(c[1]));
                rec.SetValor(6, Valor(c[5]));
                rec.Set("COD_CTA", TkDoxDPGerarSPEDPisCofinsBlocoC::ContaCtbArquivo(conta));
                Bloco.AddRegistro0("0500", conta);
                if (!pis)
                    Totalizar0900(rec, cst, valorItem);
                Bloco.IncRegistros9(rec.Nome());
            };
            r.OnNextRecord = [this, pis](ks::TRecord&, bool& mais) { mais = Avancar(pis ? c601_ : c605_); };
        }
        auto& c609 = Filho(c600, ks::TRecord::Declarar("C609", {{"NUM_PROC", 15}, {"IND_PROC", 1}}));
        c609.OnNeedData = [this](ks::TRecord& r, bool& skip) {
            if (!TemLinha(c609_)) {
                skip = true;
                return;
            }
            const std::string numero = Texto(col609_[0]);
            r.Limpar();
            r.Set("REG", r.Nome());
            r.Set("NUM_PROC", numero);
            r.Set("IND_PROC", Texto(col609_[1]));
            Bloco.AddProcReferenc(numero, static_cast<int>(Inteiro(col609_[1])));
            Bloco.IncRegistros9("C609");
        };
        c609.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c609_); };
    }

    void Carregar() override {
        auto& repo = Bloco.GetRepositorioSpedPisCofins();
        const TnParansBlocoC p = Bloco.Parametros(1);
        repo.CarregarDadosC600(c600_, p);
        ZerarJanela();
        anterior_ = {};
        acumulado_ = {};
        if (c600_->IsEmpty())
            return;
        col600_.Mapear(
            *c600_, {"CDMODELO",      "CODIGORAIS",      "SERIENF",           "SUBSERIENF",           "CODIGOCONSUMO",
                     "DATALCTOFIS",   "NUMERONF",        "ESPECIENF",         "CDSITUACAO",           "CONSTOTKWH",
                     "VALORCONTABIL", "VLRDESC",         "VALORFORNECIMENTO", "VLROUTRDESP",          "VALORTERCEIRO",
                     "VLSERVNT",      "BASECALCULOICMS", "VALORICMS",         "BASECALCULOSUBTRIBUT", "VALORSUBTRIBUT",
                     "VALORPIS",      "VALORCOFINS"});
        TnParansBlocoC dia = p;
        dia.DataInicial = dia.DataFinal = col600_[DATA].AsDateTime().DateOf();
        MudouPeriodo(dia.DataInicial);
        repo.CarregarDadosC601(c601_, dia);
        repo.CarregarDadosC605(c605_, dia);
        for (auto [d, c, t] : {std::tuple{&c601_, &col601_, "PIS"}, std::tuple{&c605_, &col605_, "COFINS"}}) {
            const std::string s = t;
            c->Mapear(**d, {("CDSITUATRIBUT" + s).c_str(), ("ALIQ" + s).c_str(), "CONTACTB", "VALORTOTAL",
                            "BASECALCULOPISCOFINS", ("VALOR" + s).c_str()});
        }
        repo.CarregarDadosC609(c609_, p);
        col609_.Mapear(*c609_, {"NUMPROCREF", "INDPROCREF"});
    }

    bool TemDados() const override { return c600_ && !c600_->IsEmpty(); }

    void Liberar() noexcept override {
        for (TDados* d : {&c600_, &c601_, &c605_, &c609_})
            d->reset();
    }

private:
    enum { MODELO, MUNICIPIO, SERIE, SUBSERIE, CONSUMO, DATA, NUMERO, ESPECIE, SITUACAO, KWH };
    // The amounts summed, in the columns' order from CONSTOTKWH on, and the fields they go to.
    static constexpr const char* kCamposSomados[] = {
        "CONS",       "VL_DOC",  "VL_DESC",       "VL_FORN",    "VL_DA",  "VL_TERC",  "VL_SERV_NT",
        "VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_PIS", "VL_COFINS"};
    static constexpr size_t kSomas = std::size(kCamposSomados);

    // The key of the previous row: its consolidation and its document.
    struct Anterior {
        bool tem = false;
        int64_t modelo = 0;
        std::string municipio, serie, subserie, consumo, especie;
        ks::TDateTime data;
        int64_t numero = 0;
        std::vector<ks::Variant> chave;
    };
    // The consolidation being gathered ("C600Aux").
    struct Acumulado {
        std::string modelo, serie, subserie, data;
        int64_t municipio = 0, consumo = 0, consolidados = 0, cancelados = 0;
        ks::Currency somas[kSomas]{};
    };

    Anterior LerChave() const {
        const auto& c = col600_;
        Anterior a;
        a.tem = true;
        a.modelo = ks::StrToIntDef(ks::Trim(Texto(c[MODELO])), 0);
        a.municipio = Texto(c[MUNICIPIO]);
        a.serie = Texto(c[SERIE]);
        a.subserie = Texto(c[SUBSERIE]);
        a.consumo = Texto(c[CONSUMO]);
        a.data = c[DATA].AsDateTime().DateOf();
        a.numero = Inteiro(c[NUMERO]);
        a.especie = Texto(c[ESPECIE]);
        for (int i : {MODELO, MUNICIPIO, SERIE, SUBSERIE, CONSUMO, DATA})
            a.chave.push_back(c[i].Value());
        return a;
    }

    static bool MesmaConsolidacao(const Anterior& a, const Anterior& b) {
        return a.modelo == b.modelo && a.municipio == b.municipio && a.serie == b.serie && a.subserie == b.subserie &&
               a.consumo == b.consumo && a.data == b.data;
    }

    // Adds the current row to the consolidation; a row of the document of the previous row is not counted again.
    void SetarDadosRecC600Aux() {
        const auto& c = col600_;
        const Anterior atual = LerChave();
        auto& x = acumulado_;
        x.modelo = ZerosEsquerda(ks::Trim(Texto(c[MODELO])), 2);
        x.municipio = Inteiro(c[MUNICIPIO]);
        x.serie = Texto(c[SERIE]);
        x.subserie = SubSerie(c[SUBSERIE]);
        x.consumo = Inteiro(c[CONSUMO]);
        x.data = Data(c[DATA]);
        const bool mesmaNota = anterior_.tem && anterior_.numero == atual.numero &&
                               anterior_.especie == atual.especie && anterior_.serie == atual.serie &&
                               anterior_.subserie == atual.subserie && anterior_.data == atual.data;
        if (!mesmaNota) {
            const int64_t situacao = Inteiro(c[SITUACAO]);
            ++(situacao == 2 || situacao == 3 ? x.cancelados : x.consolidados);
        }
        for (size_t i = 0; i < kSomas; ++i)
            x.somas[i] = x.somas[i] + Valor(c[KWH + i]);
    }

    void ProcessaRecordC600(ks::TRecord& r, bool& skip) {
        if (!TemDados() || c600_->Eof()) {
            skip = true;
            return;
        }
        SetarDadosRecC600Aux();
        anterior_ = LerChave();
        c600_->Next();
        if (!c600_->Eof() && MesmaConsolidacao(anterior_, LerChave())) {
            skip = true; // the consolidation goes on with the next row
            return;
        }
        const auto& x = acumulado_;
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_MOD", x.modelo);
        r.SetNumero(r.Indice("COD_MUN"), x.municipio);
        r.Set("SER", x.serie);
        r.Set("SUB", x.subserie);
        r.Set("COD_CONS", ZerosEsquerda(std::to_string(x.consumo), 2));
        r.SetNumero(r.Indice("QTD_CONS"), x.consolidados);
        r.SetNumero(r.Indice("QTD_CANC"), x.cancelados);
        r.Set("DT_DOC", x.data);
        for (size_t i = 0; i < kSomas; ++i)
            r.SetValor(r.Indice(kCamposSomados[i]), x.somas[i]);
        Bloco.IncRegistros9("C600");
        acumulado_ = {};
        if (MudouPeriodo(anterior_.data)) {
            const auto params = Bloco.GetRepositorioSpedPisCofins().ParametrosDia(Bloco.Parametros(1), InicioJanela());
            for (const TDados* d : {&c601_, &c605_}) {
                (*d)->CancelRange();
                ks::RefreshSQL(**d, params);
            }
        }
        for (const TDados* d : {&c601_, &c605_, &c609_})
            Restringir(*d, anterior_.chave);
    }

    TDados c600_, c601_, c605_, c609_;
    TColunas col600_, col601_, col605_, col609_;
    Anterior anterior_;
    Acumulado acumulado_;
};

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC600(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC600>(b);
}

} // namespace kdox
