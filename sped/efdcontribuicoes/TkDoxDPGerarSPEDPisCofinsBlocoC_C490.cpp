// Block C registers C490 to C499: the coupon sales consolidated by period and model, when the apuração is not
// individualised.
#include <map>
#include <tuple>

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"

namespace kdox {

namespace {

// The ECF coupons (models 2D and 60) of the establishment that are not cancelled. SAT coupons (59) are reported in
// C860, printers' sales to consumers on model 02 in C380.
constexpr const char* kCupons = " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS BETWEEN "
                                ":pINI AND :pFIM AND L.CDMODELO IN ('2D', '60') AND COALESCE(L.CANCELADA, '0') <> '1' "
                                "AND COALESCE(L.CDSITUACAO, 0) NOT IN (2, 3) ";

std::string SQLItensConsolidados(bool pis) {
    const std::string t = pis ? "PIS" : "COFINS";
    const std::string cfop = TnFamiliaBlocoCBase::Cfop4("P.CODIGOCFOP");
    return "SELECT P.CODIGOPRODUTO AS CODIGOPRODUTO, PR.REFERENPRODUTO AS REFERENPRODUTO, " + cfop +
           " AS CODIGOCFOP, PC.CDSITUATRIBUT" + t + " AS CDSITUATRIBUT" + t + ", PC.ALIQ" + t + " AS ALIQ" + t +
           ", PR.CONTACTB AS CONTACTB, SUM(COALESCE(PC.QUANTIDADE, P.QUANTIDADE)) AS QUANTIDADE, SUM(P.VALORTOTAL) "
           "AS VALORTOTAL, SUM(PC.BASECALCULOPISCOFINS) AS BASECALCULOPISCOFINS, SUM(PC.VALOR" +
           t + ") AS VALOR" + t +
           " FROM LCTOFISSAIPRODUTO P JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = P.CODIGOEMPRESA AND L.CODIGOESTAB = "
           "P.CODIGOESTAB AND L.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI JOIN LCTOFISSAIPISCOFINS PC ON PC.CODIGOEMPRESA = "
           "P.CODIGOEMPRESA AND PC.CODIGOESTAB = P.CODIGOESTAB AND PC.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI AND PC.SEQ "
           "= P.SEQ JOIN PRODUTO PR ON PR.CODIGOEMPRESA = P.CODIGOEMPRESA AND PR.CODIGOPRODUTO = P.CODIGOPRODUTO "
           "WHERE" +
           kCupons + "AND L.CDMODELO = :pMODELO GROUP BY P.CODIGOPRODUTO, PR.REFERENPRODUTO, " + cfop +
           ", PC.CDSITUATRIBUT" + t + ", PC.ALIQ" + t +
           ", PR.CONTACTB ORDER BY REFERENPRODUTO, CODIGOCFOP, CDSITUATRIBUT" + t + ", ALIQ" + t + ", CONTACTB";
}

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC490(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds,
          std::string("SELECT MIN(L.DATALCTOFIS) AS DATALCTOFISINI, MAX(L.DATALCTOFIS) AS DATALCTOFISFIN, L.CDMODELO "
                      "FROM LCTOFISSAI L WHERE") +
              kCupons + "GROUP BY L.CDMODELO ORDER BY CDMODELO",
          p);
}

// The item datasets are re-run per consolidation with its model, so two models never list each other's items.
void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC491(TDados& ds, const TnParansBlocoC& p) {
    auto params = ParametrosDia(p, p.DataInicial);
    params[3] = ks::Variant(p.DataFinal);
    params.emplace_back(std::string());
    ds = ks::ExecutarSQL(Conexao(), SQLItensConsolidados(true), params);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC495(TDados& ds, const TnParansBlocoC& p) {
    auto params = ParametrosDia(p, p.DataInicial);
    params[3] = ks::Variant(p.DataFinal);
    params.emplace_back(std::string());
    ds = ks::ExecutarSQL(Conexao(), SQLItensConsolidados(false), params);
}

namespace {

// C490 with C491, C495 and C499: one C490 per model of coupons with the period's first and last date, its items'
// PIS and COFINS, then the processes the items refer to.
class TnFamiliaC490 : public TnFamiliaBlocoCBase {
public:
    using TnFamiliaBlocoCBase::TnFamiliaBlocoCBase;

    void CriarRecords(ks::TRecord& c010) override {
        auto& c490 = Filho(c010, ks::TRecord::Declarar("C490", {{"DT_DOC_INI", 8}, {"DT_DOC_FIN", 8}, {"COD_MOD", 2}}));
        c490.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC490(r, skip); };
        c490.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c490_); };
        for (bool pis : {true, false}) {
            const std::string t = pis ? "PIS" : "COFINS";
            auto& r = Filho(
                c490, ks::TRecord::Declarar(pis ? "C491" : "C495", {{"COD_ITEM", 60},
                                                                    {pis ? "CST_PIS" : "CST_COFINS", 2, 0},
                                                                    {"CFOP", 4},
                                                                    {"VL_ITEM", 15, 2},
                                                                    {pis ? "VL_BC_PIS" : "VL_BC_COFINS", 15},
                                                                    {pis ? "ALIQ_PIS" : "ALIQ_COFINS", 8},
                                                                    {pis ? "QUANT_BC_PIS" : "QUANT_BC_COFINS", 15},
                                                                    {pis ? "ALIQ_PIS_QUANT" : "ALIQ_COFINS_QUANT", 15},
                                                                    {pis ? "VL_PIS" : "VL_COFINS", 15, 2},
                                                                    {"COD_CTA", 60}}));
            r.OnNeedData = [this, pis, t](ks::TRecord& rec, bool& skip) {
                const TDados& d = pis ? c491_ : c495_;
                if (!TemLinha(d)) {
                    skip = true;
                    return;
                }
                const auto& c = pis ? col491_ : col495_;
                const auto item = LerItemConsolidado(c);
                const std::string cst = SetarItemConsolidado(rec, t, item, true);
                rec.Set("CFOP", std::to_string(Inteiro(c[CFOP])));
                processos_.AddProcesRef(Inteiro(c[PRODUTO]));
                if (!pis)
                    Totalizar0900(rec, cst, item.valorItem);
                Bloco.IncRegistros9(rec.Nome());
            };
            r.OnNextRecord = [this, pis](ks::TRecord&, bool& mais) { mais = Avancar(pis ? c491_ : c495_); };
        }
        auto& c499 = Filho(c490, ks::TRecord::Declarar("C499", {{"NUM_PROC", 20}, {"IND_PROC", 1}}));
        c499.OnNeedData = [this](ks::TRecord& r, bool& skip) { processos_.SetarDadosRec(r, skip, Bloco); };
        c499.OnNextRecord = [this](ks::TRecord&, bool& mais) { processos_.Proximo(mais); };
    }

    void Carregar() override {
        auto& repo = Bloco.GetRepositorioSpedPisCofins();
        const TnParansBlocoC p = Bloco.Parametros(1);
        repo.CarregarDadosC490(c490_, p);
        if (c490_->IsEmpty())
            return;
        col490_.Mapear(*c490_, {"DATALCTOFISINI", "DATALCTOFISFIN", "CDMODELO"});
        // The product processes are read for every establishment with consolidations.
        processos_.Carregar(repo, p);
        repo.CarregarDadosC491(c491_, p);
        repo.CarregarDadosC495(c495_, p);
        MapearItemConsolidado(col491_, *c491_, "PIS", {"CODIGOPRODUTO", "CODIGOCFOP"});
        MapearItemConsolidado(col495_, *c495_, "COFINS", {"CODIGOPRODUTO", "CODIGOCFOP"});
    }

    bool TemDados() const override { return c490_ && !c490_->IsEmpty(); }

    void Liberar() noexcept override {
        for (TDados* d : {&c490_, &c491_, &c495_})
            d->reset();
        processos_.Liberar();
    }

private:
    // The extra columns of the item datasets.
    static constexpr size_t PRODUTO = 8, CFOP = 9;

    void ProcessaRecordC490(ks::TRecord& r, bool& skip) {
        if (!TemDados()) {
            skip = true;
            return;
        }
        const auto& c = col490_;
        const std::string modelo = ks::Trim(Texto(c[2]));
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("DT_DOC_INI", Data(c[0]));
        r.Set("DT_DOC_FIN", Data(c[1]));
        r.Set("COD_MOD", ZerosEsquerda(modelo, 2));
        Bloco.IncRegistros9("C490");
        const auto params =
            ParametrosPeriodo(Bloco.Parametros(1), c[0].AsDateTime(), c[1].AsDateTime(), {ks::Variant(modelo)});
        for (const TDados* d : {&c491_, &c495_}) {
            (*d)->CancelRange();
            ks::RefreshSQL(**d, params);
        }
        processos_.Limpar();
    }

    TDados c490_, c491_, c495_;
    TColunas col490_, col491_, col495_;
    TnListaProcessosC489_499 processos_;
};

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC490(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC490>(b);
}

} // namespace kdox
