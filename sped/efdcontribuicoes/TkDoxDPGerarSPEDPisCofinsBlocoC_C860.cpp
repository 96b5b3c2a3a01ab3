// Block C registers C860 to C890: the sales documented by SAT fiscal coupons (model 59), per equipment and day.
#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"

namespace kdox {

namespace {

// The outgoing SAT coupons of the establishment that are not cancelled, with the equipment's serial number (empty
// when the equipment is not registered).
constexpr const char* kDeCuponsSAT =
    " FROM LCTOFISSAI L LEFT JOIN EQUIPAMENTOSAT E ON E.CODIGOEMPRESA = L.CODIGOEMPRESA AND E.CODIGOESTAB = "
    "L.CODIGOESTAB AND E.CODIGOSAT = L.CODIGOSAT ";
constexpr const char* kCuponsSAT = " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS "
                                   "BETWEEN :pINI AND :pFIM AND L.CDMODELO = '59' AND COALESCE(L.CANCELADA, '0') "
                                   "<> '1' AND COALESCE(L.CDSITUACAO, 0) NOT IN (2, 3) ";
constexpr const char* kSerieSAT = "COALESCE(E.NUMEROSERIESAT, '')";

// The items of the coupons with their PIS/COFINS, one row per day, equipment, item, CFOP, CSTs, rates and account;
// `quantidade` picks the lines taxed by quantity (PIS CST 03) or the others.
std::string SQLItensSAT(bool quantidade) {
    const std::string cfop = TnFamiliaBlocoCBase::Cfop4("P.CODIGOCFOP");
    return std::string("SELECT L.DATALCTOFIS AS DATALCTOFIS, ") + kSerieSAT +
           " AS NUMEROSERIESAT, PR.REFERENPRODUTO, " + cfop +
           " AS CODIGOCFOP, PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PR.CONTACTB, "
           "SUM(P.VALORTOTAL) AS VALORTOTAL, SUM(COALESCE(P.VALORDESCONTO, 0)) AS VALORDESCONTO, "
           "SUM(PC.BASECALCULOPISCOFINS) AS BASECALCULOPISCOFINS, SUM(COALESCE(PC.RECEITAPISCOFINS, "
           "PC.BASECALCULOPISCOFINS)) AS RECEITAPISCOFINS, SUM(PC.VALORPIS) AS VALORPIS, SUM(PC.VALORCOFINS) AS "
           "VALORCOFINS, SUM(COALESCE(PC.QUANTIDADE, P.QUANTIDADE)) AS QUANTIDADE "
           "FROM LCTOFISSAIPRODUTO P JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = P.CODIGOEMPRESA AND L.CODIGOESTAB = "
           "P.CODIGOESTAB AND L.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI "
           "JOIN LCTOFISSAIPISCOFINS PC ON PC.CODIGOEMPRESA = P.CODIGOEMPRESA AND PC.CODIGOESTAB = P.CODIGOESTAB AND "
           "PC.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI AND PC.SEQ = P.SEQ "
           "JOIN PRODUTO PR ON PR.CODIGOEMPRESA = P.CODIGOEMPRESA AND PR.CODIGOPRODUTO = P.CODIGOPRODUTO "
           "LEFT JOIN EQUIPAMENTOSAT E ON E.CODIGOEMPRESA = L.CODIGOEMPRESA AND E.CODIGOESTAB = L.CODIGOESTAB AND "
           "E.CODIGOSAT = L.CODIGOSAT WHERE" +
           kCuponsSAT + "AND COALESCE(PC.CDSITUATRIBUTPIS, '') " + (quantidade ? "=" : "<>") +
           " '03' GROUP BY L.DATALCTOFIS, " + kSerieSAT + ", PR.REFERENPRODUTO, " + cfop +
           ", PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PR.CONTACTB "
           "ORDER BY DATALCTOFIS, NUMEROSERIESAT, REFERENPRODUTO, CODIGOCFOP, CDSITUATRIBUTPIS, ALIQPIS, "
           "CDSITUATRIBUTCOFINS, ALIQCOFINS, CONTACTB";
}

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC860(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds,
          std::string("SELECT L.DATALCTOFIS AS DATALCTOFIS, ") + kSerieSAT +
              " AS NUMEROSERIESAT, MIN(L.NUMERONF) AS NUMERONF, MAX(COALESCE(L.NUMERONFFINAL, L.NUMERONF)) AS "
              "NUMERONFFINAL" +
              kDeCuponsSAT + "WHERE" + kCuponsSAT + "GROUP BY L.DATALCTOFIS, " + kSerieSAT +
              " ORDER BY DATALCTOFIS, NUMEROSERIESAT",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC870(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds, SQLItensSAT(false), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC880(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds, SQLItensSAT(true), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC890(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds,
          std::string("SELECT DISTINCT L.DATALCTOFIS AS DATALCTOFIS, ") + kSerieSAT +
              " AS NUMEROSERIESAT, R.NUMPROCREF AS NUMPROC, R.INDPROCREF FROM LCTOFISSAIPRODUTO P JOIN LCTOFISSAI L "
              "ON L.CODIGOEMPRESA = P.CODIGOEMPRESA AND L.CODIGOESTAB = P.CODIGOESTAB AND L.CHAVELCTOFISSAI = "
              "P.CHAVELCTOFISSAI JOIN PRODUTOPROCESREFERENC R ON R.CODIGOEMPRESA = P.CODIGOEMPRESA AND "
              "R.CODIGOPRODUTO = P.CODIGOPRODUTO LEFT JOIN EQUIPAMENTOSAT E ON E.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
              "E.CODIGOESTAB = L.CODIGOESTAB AND E.CODIGOSAT = L.CODIGOSAT WHERE" +
              kCuponsSAT + "ORDER BY DATALCTOFIS, NUMEROSERIESAT, NUMPROC",
          p);
}

namespace {

// C860 with C870, C880 and C890: one C860 per equipment and day, its items by value and by quantity and the
// processes the items refer to. The item and process datasets hold the establishment's whole period and are narrowed
// to each C860 by a range on the day and the equipment.
class TnFamiliaC860 : public TnFamiliaBlocoCBase {
public:
    using TnFamiliaBlocoCBase::TnFamiliaBlocoCBase;

    void CriarRecords(ks::TRecord& c010) override {
        auto& c860 = Filho(
            c010, ks::TRecord::Declarar(
                      "C860", {{"COD_MOD", 2}, {"NR_SAT", 9}, {"DT_DOC", 8}, {"DOC_INI", 9, 0}, {"DOC_FIM", 9, 0}}));
        c860.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC860(r, skip); };
        c860.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c860_); };
        for (bool quantidade : {false, true}) {
            auto& r = Filho(
                c860, ks::TRecord::Declarar(quantidade ? "C880" : "C870",
                                            {{"COD_ITEM", 60},
                                             {"CFOP", 4, 0},
                                             {"VL_ITEM", 15, 2},
                                             {"VL_DESC", 15, 2},
                                             {"CST_PIS", 2, 0},
                                             {quantidade ? "QUANT_BC_PIS" : "VL_BC_PIS", 15, quantidade ? 3 : 2},
                                             {quantidade ? "ALIQ_PIS_QUANT" : "ALIQ_PIS", 8, 4},
                                             {"VL_PIS", 15, 2},
                                             {"CST_COFINS", 2, 0},
                                             {quantidade ? "QUANT_BC_COFINS" : "VL_BC_COFINS", 15, quantidade ? 3 : 2},
                                             {quantidade ? "ALIQ_COFINS_QUANT" : "ALIQ_COFINS", 8, 4},
                                             {"VL_COFINS", 15, 2},
                                             {"COD_CTA", 60}}));
            r.OnNeedData = [this, quantidade](ks::TRecord& rec, bool& skip) {
                if (!TemLinha(quantidade ? c880_ : c870_)) {
                    skip = true;
                    return;
                }
                SetarDadosRecItem(rec, quantidade ? col880_ : col870_, quantidade);
            };
            r.OnNextRecord = [this, quantidade](ks::TRecord&, bool& mais) {
                mais = Avancar(quantidade ? c880_ : c870_);
            };
        }
        auto& c890 = Filho(c860, ks::TRecord::Declarar("C890", {{"NUM_PROC", 20}, {"IND_PROC", 1}}));
        c890.OnNeedData = [this](ks::TRecord& r, bool& skip) {
            if (!TemLinha(c890_)) {
                skip = true;
                return;
            }
            r.Limpar();
            r.Set("REG", r.Nome());
            r.Set("NUM_PROC", Texto(col890_[0]));
            r.Set("IND_PROC", Texto(col890_[1]));
            Bloco.IncRegistros9("C890");
        };
        c890.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c890_); };
    }

    void Carregar() override {
        auto& repo = Bloco.GetRepositorioSpedPisCofins();
        const TnParansBlocoC p = Bloco.Parametros(1);
        repo.CarregarDadosC860(c860_, p);
        if (c860_->IsEmpty())
            return;
        col860_.Mapear(*c860_, {"DATALCTOFIS", "NUMEROSERIESAT", "NUMERONF", "NUMERONFFINAL"});
        repo.CarregarDadosC870(c870_, p);
        repo.CarregarDadosC880(c880_, p);
        for (auto [ds, col] : {std::pair{&c870_, &col870_}, std::pair{&c880_, &col880_}})
            col->Mapear(**ds, {"REFERENPRODUTO", "CODIGOCFOP", "VALORTOTAL", "VALORDESCONTO", "CDSITUATRIBUTPIS",
                               "BASECALCULOPISCOFINS", "RECEITAPISCOFINS", "ALIQPIS", "VALORPIS", "CDSITUATRIBUTCOFINS",
                               "ALIQCOFINS", "VALORCOFINS", "CONTACTB", "QUANTIDADE"});
        repo.CarregarDadosC890(c890_, p);
        col890_.Mapear(*c890_, {"NUMPROC", "INDPROCREF"});
    }

    bool TemDados() const override { return c860_ && !c860_->IsEmpty(); }

    void Liberar() noexcept override {
        c860_.reset();
        c870_.reset();
        c880_.reset();
        c890_.reset();
    }

private:
    void ProcessaRecordC860(ks::TRecord& r, bool& skip) {
        if (!TemDados()) {
            skip = true;
            return;
        }
        const auto& c = col860_;
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_MOD", "59");
        r.Set("NR_SAT", Texto(c[1]));
        r.Set("DT_DOC", Data(c[0]));
        r.SetNumero(r.Indice("DOC_INI"), Inteiro(c[2]));
        r.SetNumero(r.Indice("DOC_FIM"), Inteiro(c[3]));
        Bloco.IncRegistros9("C860");
        const std::vector<ks::Variant> chave = {c[0].Value(), c[1].Value()};
        for (const TDados* filho : {&c870_, &c880_, &c890_})
            Restringir(*filho, chave);
    }

    // C870 (by value) or C880 (by quantity) from the current item row.
    void SetarDadosRecItem(ks::TRecord& r, const TColunas& c, bool quantidade) {
        enum {
            REF,
            CFOP,
            VALOR,
            DESCONTO,
            CSTPIS,
            BASE,
            RECEITA,
            ALIQPIS,
            VLPIS,
            CSTCOFINS,
            ALIQCOFINS,
            VLCOFINS,
            CONTA,
            QTD
        };
        const std::string referencia = Texto(c[REF]);
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_ITEM", Bloco.CodigoItem(referencia));
        r.SetNumero(r.Indice("CFOP"), Inteiro(c[CFOP]));
        const ks::Currency valor = Valor(c[VALOR]);
        r.SetValor(r.Indice("VL_ITEM"), valor);
        ks::Currency desconto = Valor(c[DESCONTO]);
        if (!quantidade && Bloco.InformarExclBCDetPisCofins) {
            // The part of the item's revenue excluded from the base, whichever is larger.
            desconto = Valor(c[RECEITA]) - Valor(c[BASE]);
            if (desconto.Raw() < 0)
                desconto = ks::Currency() - desconto;
        }
        r.SetValor(r.Indice("VL_DESC"), desconto);
        const std::string cstCofins = Cst(c[CSTCOFINS]);
        r.Set("CST_PIS", Cst(c[CSTPIS]));
        r.Set("CST_COFINS", cstCofins);
        if (quantidade) {
            r.SetValor(r.Indice("QUANT_BC_PIS"), Valor(c[QTD]));
            r.SetValor(r.Indice("QUANT_BC_COFINS"), Valor(c[QTD]));
            r.SetValor(r.Indice("ALIQ_PIS_QUANT"), Valor(c[ALIQPIS]));
            r.SetValor(r.Indice("ALIQ_COFINS_QUANT"), Valor(c[ALIQCOFINS]));
        } else {
            r.SetValor(r.Indice("VL_BC_PIS"), Valor(c[BASE]));
            r.SetValor(r.Indice("VL_BC_COFINS"), Valor(c[BASE]));
            r.SetValor(r.Indice("ALIQ_PIS"), Valor(c[ALIQPIS]));
            r.SetValor(r.Indice("ALIQ_COFINS"), Valor(c[ALIQCOFINS]));
        }
        r.SetValor(r.Indice("VL_PIS"), Valor(c[VLPIS]));
        r.SetValor(r.Indice("VL_COFINS"), Valor(c[VLCOFINS]));
        const ks::Variant conta = c[CONTA].Value();
        r.Set("COD_CTA", TkDoxDPGerarSPEDPisCofinsBlocoC::ContaCtbArquivo(conta));
        Bloco.AddRegistro0("0200", ks::Variant(referencia));
        Bloco.AddRegistro0("0500", conta);
        if (Bloco.Totaliza0900(cstCofins))
            Bloco.AddRegistro0("0900", ks::Variant(ks::VariantArray{ks::Variant(r.Nome()), ks::Variant(valor)}));
        Bloco.IncRegistros9(r.Nome());
    }

    TDados c860_, c870_, c880_, c890_;
    TColunas col860_, col870_, col880_, col890_;
};

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC860(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC860>(b);
}

} // namespace kdox
