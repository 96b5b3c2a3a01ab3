// Block C registers C400 to C489: the sales on fiscal printers (ECF) printer by printer, when the apuração is
// individualised (IndApuracao 2).
#include <map>
#include <tuple>

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"

namespace kdox {

namespace {

// The coupons of the establishment that are not cancelled, tied to a reduction Z of one printer in a window of
// reduction dates; one row per reduction, CST, rate, product and account.
std::string SQLItensReducao(bool pis) {
    const std::string t = pis ? "PIS" : "COFINS";
    return "SELECT L.CODIGOREDUCAOZ AS CODIGOREDUCAOZ, PC.CDSITUATRIBUT" + t + " AS CDSITUATRIBUT" + t + ", PC.ALIQ" +
           t + " AS ALIQ" + t +
           ", P.CODIGOPRODUTO AS CODIGOPRODUTO, PR.REFERENPRODUTO AS REFERENPRODUTO, PR.CONTACTB AS CONTACTB, "
           "SUM(COALESCE(PC.QUANTIDADE, P.QUANTIDADE)) AS QUANTIDADE, SUM(PC.BASECALCULOPISCOFINS) AS "
           "BASECALCULOPISCOFINS, SUM(PC.VALOR" +
           t + ") AS VALOR" + t +
           ", SUM(P.VALORTOTAL) AS VALORTOTAL FROM LCTOFISSAIPRODUTO P JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = "
           "P.CODIGOEMPRESA AND L.CODIGOESTAB = P.CODIGOESTAB AND L.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI JOIN "
           "LCTOFISSAIPISCOFINS PC ON PC.CODIGOEMPRESA = P.CODIGOEMPRESA AND PC.CODIGOESTAB = P.CODIGOESTAB AND "
           "PC.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI AND PC.SEQ = P.SEQ JOIN PRODUTO PR ON PR.CODIGOEMPRESA = "
           "P.CODIGOEMPRESA AND PR.CODIGOPRODUTO = P.CODIGOPRODUTO JOIN LCTOFISSAIREDUCAOZ R ON R.CODIGOEMPRESA = "
           "L.CODIGOEMPRESA AND R.CODIGOREDUCAOZ = L.CODIGOREDUCAOZ WHERE L.CODIGOEMPRESA = :pEMPRESA AND "
           "L.CODIGOESTAB = :pESTAB AND R.DATALCTOFIS BETWEEN :pINI AND :pFIM AND R.CODIGOIMPRESSORAFISCAL = "
           ":pIMPRESSORA AND COALESCE(L.CANCELADA, '0') <> '1' AND COALESCE(L.CDSITUACAO, 0) NOT IN (2, 3) GROUP BY "
           "L.CODIGOREDUCAOZ, PC.CDSITUATRIBUT" +
           t + ", PC.ALIQ" + t +
           ", P.CODIGOPRODUTO, PR.REFERENPRODUTO, PR.CONTACTB ORDER BY CODIGOREDUCAOZ, CDSITUATRIBUT" + t + ", ALIQ" +
           t + ", REFERENPRODUTO, CONTACTB";
}

} // namespace

// The datasets re-run per printer take the printer as a fifth parameter; they open for no printer (-1).
void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC400(TDados& ds, const TnParansBlocoC& p) {
    ds = ks::ExecutarSQL(Conexao(),
                         "SELECT I.CODIGOIMPRESSORAFISCAL, I.CDMODELO, I.DESCRIMPRESSORAFISCAL, I.NUMEROSERIE, "
                         "I.NRCAIXA FROM IMPRESSORAFISCAL I WHERE I.CODIGOEMPRESA = :pEMPRESA AND I.CODIGOESTAB = "
                         ":pESTAB ORDER BY I.CODIGOIMPRESSORAFISCAL",
                         {ks::Variant(p.CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(p.FiltroEstab), 0))});
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC405(TDados& ds, const TnParansBlocoC& p) {
    auto params = ParametrosDia(p, p.DataInicial);
    params[3] = ks::Variant(p.DataFinal);
    params.emplace_back(int64_t{-1});
    ds = ks::ExecutarSQL(Conexao(),
                         "SELECT R.CODIGOREDUCAOZ, R.DATALCTOFIS, R.CONTADORREINICIOOPERACAO, R.CONTADORREDUCAOZ, "
                         "R.CUPOMFINAL, R.TOTALGERAL, R.TOTALBRUTO FROM LCTOFISSAIREDUCAOZ R WHERE R.CODIGOEMPRESA = "
                         ":pEMPRESA AND R.CODIGOESTAB = :pESTAB AND R.DATALCTOFIS BETWEEN :pINI AND :pFIM AND "
                         "R.CODIGOIMPRESSORAFISCAL = :pIMPRESSORA ORDER BY R.DATALCTOFIS, R.CODIGOREDUCAOZ",
                         params);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC481(TDados& ds, const TnParansBlocoC& p) {
    auto params = ParametrosDia(p, p.DataInicial);
    params[3] = ks::Variant(p.DataFinal);
    params.emplace_back(int64_t{-1});
    ds = ks::ExecutarSQL(Conexao(), SQLItensReducao(true), params);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC485(TDados& ds, const TnParansBlocoC& p) {
    auto params = ParametrosDia(p, p.DataInicial);
    params[3] = ks::Variant(p.DataFinal);
    params.emplace_back(int64_t{-1});
    ds = ks::ExecutarSQL(Conexao(), SQLItensReducao(false), params);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC489_499(TDados& ds, const TnParansBlocoC& p) {
    ds = ks::ExecutarSQL(Conexao(),
                         "SELECT R.CODIGOPRODUTO, R.NUMPROCREF, R.INDPROCREF FROM PRODUTOPROCESREFERENC R WHERE "
                         "R.CODIGOEMPRESA = :pEMPRESA ORDER BY R.CODIGOPRODUTO, R.NUMPROCREF",
                         {ks::Variant(p.CodigoEmpresa)});
}

namespace {

// C400 with C405 (and its C481, C485) and C489: one C400 per printer of the establishment; under it its reductions Z
// of the period with their items' PIS and COFINS, then the processes the printer's items refer to. A printer's
// reductions are read when the printer is written; their items one day of reductions at a time.
class TnFamiliaC400 : public TnFamiliaBlocoCBase {
public:
    using TnFamiliaBlocoCBase::TnFamiliaBlocoCBase;

    void CriarRecords(ks::TRecord& c010) override {
        auto& c400 = Filho(
            c010, ks::TRecord::Declarar("C400", {{"COD_MOD", 2}, {"ECF_MOD", 20}, {"ECF_FAB", 20}, {"ECF_CX", 3, 0}}));
        c400.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC400(r, skip); };
        c400.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c400_); };
        auto& c405 = Filho(c400, ks::TRecord::Declarar("C405", {{"DT_DOC", 8},
                                                                {"CRO", 6, 0},
                                                                {"CRZ", 6, 0},
                                                                {"NUM_COO_FIN", 6, 0},
                                                                {"GT_FIN", 15, 2},
                                                                {"VL_BRT", 15, 2}}));
        c405.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC405(r, skip); };
        c405.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c405_); };
        for (bool pis : {true, false}) {
            const std::string t = pis ? "PIS" : "COFINS";
            auto& r = Filho(
                c405, ks::TRecord::Declarar(pis ? "C481" : "C485", {{pis ? "CST_PIS" : "CST_COFINS", 2, 0},
                                                                    {"VL_ITEM", 15, 2},
                                                                    {pis ? "VL_BC_PIS" : "VL_BC_COFINS", 15},
                                                                    {pis ? "ALIQ_PIS" : "ALIQ_COFINS", 8},
                                                                    {pis ? "QUANT_BC_PIS" : "QUANT_BC_COFINS", 15},
                                                                    {pis ? "ALIQ_PIS_QUANT" : "ALIQ_COFINS_QUANT", 15},
                                                                    {pis ? "VL_PIS" : "VL_COFINS", 15, 2},
                                                                    {"COD_ITEM", 60},
                                                                    {"COD_CTA", 60}}));
            r.OnNeedData = [this, pis, t](ks::TRecord& rec, bool& skip) {
                const TDados& d = pis ? c481_ : c485_;
                if (!TemLinha(d)) {
                    skip = true;
                    return;
                }
                const auto& c = pis ? col481_ : col485_;
                const auto item = LerItemConsolidado(c);
                const std::string cst = SetarItemConsolidado(rec, t, item, true);
                if (!pis)
                    Totalizar0900(rec, cst, item.valorItem);
                processos_.AddProcesRef(Inteiro(c[PRODUTO]));
                Bloco.IncRegistros9(rec.Nome());
            };
            r.OnNextRecord = [this, pis](ks::TRecord&, bool& mais) { mais = Avancar(pis ? c481_ : c485_); };
        }
        auto& c489 = Filho(c400, ks::TRecord::Declarar("C489", {{"NUM_PROC", 20}, {"IND_PROC", 1}}));
        c489.OnNeedData = [this](ks::TRecord& r, bool& skip) { processos_.SetarDadosRec(r, skip, Bloco); };
        c489.OnNextRecord = [this](ks::TRecord&, bool& mais) { processos_.Proximo(mais); };
    }

    void Carregar() override {
        auto& repo = Bloco.GetRepositorioSpedPisCofins();
        const TnParansBlocoC p = Bloco.Parametros(1);
        repo.CarregarDadosC400(c400_, p);
        if (c400_->IsEmpty())
            return;
        col400_.Mapear(*c400_,
                       {"CODIGOIMPRESSORAFISCAL", "CDMODELO", "DESCRIMPRESSORAFISCAL", "NUMEROSERIE", "NRCAIXA"});
        repo.CarregarDadosC405(c405_, p);
        col405_.Mapear(*c405_, {"CODIGOREDUCAOZ", "DATALCTOFIS", "CONTADORREINICIOOPERACAO", "CONTADORREDUCAOZ",
                                "CUPOMFINAL", "TOTALGERAL", "TOTALBRUTO"});
        repo.CarregarDadosC481(c481_, p);
        repo.CarregarDadosC485(c485_, p);
        MapearItemConsolidado(col481_, *c481_, "PIS", {"CODIGOPRODUTO"});
        MapearItemConsolidado(col485_, *c485_, "COFINS", {"CODIGOPRODUTO"});
        processos_.Carregar(repo, p);
        processos_.Limpar();
    }

    bool TemDados() const override { return c400_ && !c400_->IsEmpty(); }

    void Liberar() noexcept override {
        for (TDados* d : {&c400_, &c405_, &c481_, &c485_})
            d->reset();
        processos_.Liberar();
    }

private:
    // The extra column of the item datasets.
    static constexpr size_t PRODUTO = 8;

    void ProcessaRecordC400(ks::TRecord& r, bool& skip) {
        if (!TemDados()) {
            skip = true;
            return;
        }
        const auto& c = col400_;
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_MOD", ZerosEsquerda(ks::Trim(Texto(c[1])), 2));
        r.Set("ECF_MOD", Texto(c[2]));
        r.Set("ECF_FAB", Texto(c[3]).substr(0, 20));
        r.SetNumero(r.Indice("ECF_CX"), Inteiro(c[4]));
        Bloco.IncRegistros9("C400");
        // This printer's reductions; the first one loads its day's items.
        impressora_ = Inteiro(c[0]);
        const TnParansBlocoC p = Bloco.Parametros(1);
        c405_->CancelRange();
        ks::RefreshSQL(*c405_, ParametrosPeriodo(p, p.DataInicial, p.DataFinal, {ks::Variant(impressora_)}));
        ZerarJanela();
        processos_.Limpar();
    }

    void ProcessaRecordC405(ks::TRecord& r, bool& skip) {
        if (!TemLinha(c405_)) {
            skip = true;
            return;
        }
        const auto& c = col405_;
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("DT_DOC", Data(c[1]));
        r.SetNumero(r.Indice("CRO"), Inteiro(c[2]));
        r.SetNumero(r.Indice("CRZ"), Inteiro(c[3]));
        r.SetNumero(r.Indice("NUM_COO_FIN"), Inteiro(c[4]));
        r.SetValor(r.Indice("GT_FIN"), Valor(c[5]));
        r.SetValor(r.Indice("VL_BRT"), Valor(c[6]));
        Bloco.IncRegistros9("C405");
        if (MudouPeriodo(c[1].AsDateTime())) {
            const auto params =
                ParametrosPeriodo(Bloco.Parametros(1), InicioJanela(), InicioJanela(), {ks::Variant(impressora_)});
            for (const TDados* d : {&c481_, &c485_}) {
                (*d)->CancelRange();
                ks::RefreshSQL(**d, params);
            }
        }
        const std::vector<ks::Variant> chave = {c[0].Value()};
        Restringir(c481_, chave);
        Restringir(c485_, chave);
    }

    TDados c400_, c405_, c481_, c485_;
    TColunas col400_, col405_, col481_, col485_;
    int64_t impressora_ = -1;
    TnListaProcessosC489_499 processos_;
};

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC400(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC400>(b);
}

} // namespace kdox
