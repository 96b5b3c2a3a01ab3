// Block C registers C380, C381 and C385: the sales to final consumers on model 02 invoices, consolidated into one
// line per establishment and period with their items' PIS and COFINS.
#include <tuple>

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"
#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"

namespace kdox {

namespace {

constexpr const char* kNotasConsumidor =
    " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS "
    "BETWEEN :pINI AND :pFIM AND L.CDMODELO IN ('02', '2') AND "
    "COALESCE(L.CANCELADA, '0') <> '1' AND COALESCE(L.CDSITUACAO, 0) NOT IN (2, 3) ";

// The items of the invoices of a range of dates and numbers with their PIS or COFINS, one row per CST, product,
// rate and account.
std::string SQLItensConsumidor(bool pis) {
    const std::string t = pis ? "PIS" : "COFINS";
    return "SELECT PC.CDSITUATRIBUT" + t + " AS CDSITUATRIBUT" + t + ", PR.REFERENPRODUTO AS REFERENPRODUTO, PC.ALIQ" +
           t + " AS ALIQ" + t +
           ", PR.CONTACTB AS CONTACTB, SUM(P.VALORTOTAL) AS VALORTOTAL, SUM(PC.BASECALCULOPISCOFINS) AS "
           "BASECALCULOPISCOFINS, SUM(COALESCE(PC.QUANTIDADE, P.QUANTIDADE)) AS QUANTIDADE, SUM(PC.VALOR" +
           t + ") AS VALOR" + t +
           " FROM LCTOFISSAIPRODUTO P JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = P.CODIGOEMPRESA AND L.CODIGOESTAB = "
           "P.CODIGOESTAB AND L.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI JOIN LCTOFISSAIPISCOFINS PC ON PC.CODIGOEMPRESA = "
           "P.CODIGOEMPRESA AND PC.CODIGOESTAB = P.CODIGOESTAB AND PC.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI AND PC.SEQ "
           "= P.SEQ JOIN PRODUTO PR ON PR.CODIGOEMPRESA = P.CODIGOEMPRESA AND PR.CODIGOPRODUTO = P.CODIGOPRODUTO "
           "WHERE" +
           std::string(kNotasConsumidor) + "AND L.NUMERONF BETWEEN :pNUMINI AND :pNUMFIM GROUP BY PC.CDSITUATRIBUT" +
           t + ", PR.REFERENPRODUTO, PC.ALIQ" + t + ", PR.CONTACTB ORDER BY CDSITUATRIBUT" + t +
           ", REFERENPRODUTO, ALIQ" + t + ", CONTACTB";
}

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC380(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds,
          std::string("SELECT L.NUMERONF, COALESCE(L.NUMERONFFINAL, L.NUMERONF) AS NUMERONFFINAL, L.DATALCTOFIS, "
                      "L.VALORCONTABIL FROM LCTOFISSAI L WHERE") +
              kNotasConsumidor + "ORDER BY L.NUMERONF, L.DATALCTOFIS",
          p);
}

// The item datasets take the range of numbers as fifth and sixth parameters; they open for no invoice.
void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC381(TDados& ds, const TnParansBlocoC& p) {
    auto params = ParametrosDia(p, p.DataInicial);
    params[3] = ks::Variant(p.DataFinal);
    params.emplace_back(int64_t{0});
    params.emplace_back(int64_t{-1});
    ds = ks::ExecutarSQL(Conexao(), SQLItensConsumidor(true), params);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC385(TDados& ds, const TnParansBlocoC& p) {
    auto params = ParametrosDia(p, p.DataInicial);
    params[3] = ks::Variant(p.DataFinal);
    params.emplace_back(int64_t{0});
    params.emplace_back(int64_t{-1});
    ds = ks::ExecutarSQL(Conexao(), SQLItensConsumidor(false), params);
}

namespace {

// C380 with C381 and C385: every model 02 invoice of the establishment in one line (earliest and latest date, first
// and last number, total value), then the items' PIS and COFINS of those invoices.
class TnFamiliaC380 : public TnFamiliaBlocoCBase {
public:
    using TnFamiliaBlocoCBase::TnFamiliaBlocoCBase;

    // The consolidation of the invoices.
    struct TnDadosC380 {
        ks::TDateTime DataDocIni, DataDocFim;
        int64_t NumDocIni = 0, NumDocFim = 0;
        ks::Currency VlrTotDoc, VlrTotCanc;
    };

    void CriarRecords(ks::TRecord& c010) override {
        auto& c380 = Filho(c010, ks::TRecord::Declarar("C380", {{"COD_MOD", 2},
                                                                {"DT_DOC_INI", 8},
                                                                {"DT_DOC_FIN", 8},
                                                                {"NUM_DOC_INI", 6, 0},
                                                                {"NUM_DOC_FIN", 6, 0},
                                                                {"VL_DOC", 15, 2},
                                                                {"VL_DOC_CANC", 15, 2}}));
        c380.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC380(r, skip); };
        // The consolidation read the invoices to their end: one C380 per establishment.
        c380.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = c380_ && !c380_->Eof(); };
        for (bool pis : {true, false}) {
            const std::string t = pis ? "PIS" : "COFINS";
            auto& r = Filho(
                c380, ks::TRecord::Declarar(pis ? "C381" : "C385", {{pis ? "CST_PIS" : "CST_COFINS", 2, 0},
                                                                    {"COD_ITEM", 60},
                                                                    {"VL_ITEM", 15, 2},
                                                                    {pis ? "VL_BC_PIS" : "VL_BC_COFINS", 15},
                                                                    {pis ? "ALIQ_PIS" : "ALIQ_COFINS", 8},
                                                                    {pis ? "QUANT_BC_PIS" : "QUANT_BC_COFINS", 15},
                                                                    {pis ? "ALIQ_PIS_QUANT" : "ALIQ_COFINS_QUANT", 15},
                                                                    {pis ? "VL_PIS" : "VL_COFINS", 15, 2},
                                                                    {"COD_CTA", 60}}));
            r.OnNeedData = [this, pis, t](ks::TRecord& rec, bool& skip) {
                const TDados& d = pis ? c381_ : c385_;
                if (!TemLinha(d)) {
                    skip = true;
                    return;
                }
                const auto& c = pis ? col381_ : col385_;
                const auto item = LerItemConsolidado(c);
                const std::string cst = SetarItemConsolidado(rec, t, item, false);
                if (!pis)
                    Totalizar0900(rec, cst, item.valorItem);
                Bloco.IncRegistros9(rec.Nome());
            };
            r.OnNextRecord = [this, pis](ks::TRecord&, bool& mais) { mais = Avancar(pis ? c381_ : c385_); };
        }
    }

    void Carregar() override {
        auto& repo = Bloco.GetRepositorioSpedPisCofins();
        const TnParansBlocoC p = Bloco.Parametros(1);
        repo.CarregarDadosC380(c380_, p);
        if (c380_->IsEmpty())
            return;
        col380_.Mapear(*c380_, {"NUMERONF", "NUMERONFFINAL", "DATALCTOFIS", "VALORCONTABIL"});
        repo.CarregarDadosC381(c381_, p);
        repo.CarregarDadosC385(c385_, p);
        MapearItemConsolidado(col381_, *c381_, "PIS");
        MapearItemConsolidado(col385_, *c385_, "COFINS");
    }

    bool TemDados() const override { return c380_ && !c380_->IsEmpty(); }

    void Liberar() noexcept override {
        for (TDados* d : {&c380_, &c381_, &c385_})
            d->reset();
    }

private:
    TnDadosC380 ProcessaDadosRec380() {
        auto& d = *c380_;
        const auto& c = col380_;
        TnDadosC380 r;
        r.DataDocIni = r.DataDocFim = c[2].AsDateTime();
        r.NumDocIni = Inteiro(c[0]);
        for (; !d.Eof(); d.Next()) {
            const ks::TDateTime data = c[2].AsDateTime();
            if (data < r.DataDocIni)
                r.DataDocIni = data;
            if (data > r.DataDocFim)
                r.DataDocFim = data;
            r.VlrTotDoc = r.VlrTotDoc + Valor(c[3]);
            r.NumDocFim = Inteiro(c[1]);
        }
        return r;
    }

    void ProcessaRecordC380(ks::TRecord& r, bool& skip) {
        if (!TemDados()) {
            skip = true;
            return;
        }
        const TnDadosC380 dados = ProcessaDadosRec380();
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_MOD", "02");
        r.Set("DT_DOC_INI", DataSPED(dados.DataDocIni));
        r.Set("DT_DOC_FIN", DataSPED(dados.DataDocFim));
        r.SetNumero(r.Indice("NUM_DOC_INI"), dados.NumDocIni);
        r.SetNumero(r.Indice("NUM_DOC_FIN"), dados.NumDocFim);
        r.SetValor(r.Indice("VL_DOC"), dados.VlrTotDoc);
        r.SetValor(r.Indice("VL_DOC_CANC"), dados.VlrTotCanc);
        Bloco.IncRegistros9("C380");
        const auto params = ParametrosPeriodo(Bloco.Parametros(1), dados.DataDocIni, dados.DataDocFim,
                                              {ks::Variant(dados.NumDocIni), ks::Variant(dados.NumDocFim)});
        for (const TDados* d : {&c381_, &c385_}) {
            (*d)->CancelRange();
            ks::RefreshSQL(**d, params);
        }
    }

    TDados c380_, c381_, c385_;
    TColunas col380_, col381_, col385_;
};

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC380(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC380>(b);
}

} // namespace kdox
