// Block C registers C395 and C396: the incoming consumer-kind documents whose PIS and COFINS give credit, with their
// items.
#include <memory>

#include "shell/controls/OpcoesPisCofins.h"
#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"
#include "sped/efdcontribuicoes/TnFamiliaBlocoCBase.h"

namespace kdox {

namespace {

// The incoming documents of models 02, 2D, 2E, 13, 14, 15, 16 and 18 that are not cancelled.
constexpr const char* kAquisicoes =
    " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS BETWEEN "
    ":pINI AND :pFIM AND L.CDMODELO IN ('02', '2', '2D', '2E', '13', '14', '15', "
    "'16', '18') AND COALESCE(L.CDSITUACAO, 0) NOT IN (2, 3, 4, 5) AND "
    "COALESCE(L.CANCELADA, '0') <> '1' ";
constexpr const char* kCredito =
    "(PC.CDSITUATRIBUTPIS BETWEEN '50' AND '66' OR PC.CDSITUATRIBUTCOFINS BETWEEN '50' AND "
    "'66')";
// The document key as the ranges use it, model last (nulls as 0 and "").
constexpr const char* kChave =
    "L.DATALCTOFIS AS DATALCTOFIS, COALESCE(L.CODIGOPESSOA, 0) AS CODIGOPESSOA, COALESCE(L.NUMERONF, 0) AS NUMERONF, "
    "COALESCE(L.ESPECIENF, '') AS ESPECIENF, COALESCE(L.SERIENF, '') AS SERIENF, COALESCE(L.SUBSERIENF, '') AS "
    "SUBSERIENF, COALESCE(L.CDMODELO, '') AS CDMODELO";
constexpr const char* kOrdem = "DATALCTOFIS, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, CDMODELO";

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC395(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds,
          std::string("SELECT ") + kChave + ", L.VALORCONTABIL FROM LCTOFISENT L WHERE" + kAquisicoes +
              "AND EXISTS (SELECT 1 FROM LCTOFISENTPISCOFINS PC WHERE PC.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
              "PC.CODIGOESTAB = L.CODIGOESTAB AND PC.CHAVELCTOFISENT = L.CHAVELCTOFISENT AND " +
              kCredito + ") ORDER BY " + kOrdem + ", L.CHAVELCTOFISENT",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC396(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds,
          std::string("SELECT ") + kChave +
              ", PR.REFERENPRODUTO AS REFERENPRODUTO, P.VALORTOTAL AS VALORTOTAL, P.VALORDESCONTO AS VALORDESCONTO, "
              "PR.TIPOCREDITO AS TIPOCREDITO, PC.CDSITUATRIBUTPIS AS CDSITUATRIBUTPIS, PC.ALIQPIS AS ALIQPIS, "
              "PC.VALORPIS AS VALORPIS, PC.CDSITUATRIBUTCOFINS AS CDSITUATRIBUTCOFINS, PC.ALIQCOFINS AS ALIQCOFINS, "
              "PC.VALORCOFINS AS VALORCOFINS, PC.BASECALCULOPISCOFINS AS BASECALCULOPISCOFINS, PC.RECEITAPISCOFINS "
              "AS RECEITAPISCOFINS, PR.CONTACTB AS CONTACTB FROM LCTOFISENTPRODUTO P JOIN LCTOFISENT L ON "
              "L.CODIGOEMPRESA = P.CODIGOEMPRESA AND L.CODIGOESTAB = P.CODIGOESTAB AND L.CHAVELCTOFISENT = "
              "P.CHAVELCTOFISENT JOIN LCTOFISENTPISCOFINS PC ON PC.CODIGOEMPRESA = P.CODIGOEMPRESA AND "
              "PC.CODIGOESTAB = P.CODIGOESTAB AND PC.CHAVELCTOFISENT = P.CHAVELCTOFISENT AND PC.SEQ = P.SEQ LEFT "
              "JOIN PRODUTO PR ON PR.CODIGOEMPRESA = P.CODIGOEMPRESA AND PR.CODIGOPRODUTO = P.CODIGOPRODUTO WHERE" +
              kAquisicoes + "AND " + kCredito + " ORDER BY " + kOrdem + ", L.CHAVELCTOFISENT, P.SEQ",
          p);
}

namespace {

// C395 with C396: one C395 per document, then its items with the credit of both contributions. The items hold one
// day at a time, re-read when a document's date leaves the loaded day, and are narrowed to each document by a range
// on its seven-column key.
class TnFamiliaC395 : public TnFamiliaBlocoCBase {
public:
    using TnFamiliaBlocoCBase::TnFamiliaBlocoCBase;

    void CriarRecords(ks::TRecord& c010) override {
        auto& c395 = Filho(c010, ks::TRecord::Declarar("C395", {{"COD_MOD", 2},
                                                                {"COD_PART", 60},
                                                                {"SER", 3},
                                                                {"SUB_SER", 3},
                                                                {"NUM_DOC", 6},
                                                                {"DT_DOC", 8},
                                                                {"VL_DOC", 15, 2}}));
        c395.OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC395(r, skip); };
        c395.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c395_); };
        auto& c396 = Filho(c395, ks::TRecord::Declarar("C396", {{"COD_ITEM", 60},
                                                                {"VL_ITEM", 15, 2},
                                                                {"VL_DESC", 15, 2},
                                                                {"NAT_BC_CRED", 2},
                                                                {"CST_PIS", 2, 0},
                                                                {"VL_BC_PIS", 15, 2},
                                                                {"ALIQ_PIS", 8, 4},
                                                                {"VL_PIS", 15, 2},
                                                                {"CST_COFINS", 2, 0},
                                                                {"VL_BC_COFINS", 15, 2},
                                                                {"ALIQ_COFINS", 8, 4},
                                                                {"VL_COFINS", 15, 2},
                                                                {"COD_CTA", 60}}));
        c396.OnNeedData = [this](ks::TRecord& r, bool& skip) {
            if (!TemLinha(c396_)) {
                skip = true;
                return;
            }
            SetarDadosRecC396(r);
        };
        c396.OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = Avancar(c396_); };
    }

    void Carregar() override {
        auto& repo = Bloco.GetRepositorioSpedPisCofins();
        const TnParansBlocoC p = Bloco.Parametros(0);
        repo.CarregarDadosC395(c395_, p);
        ZerarJanela();
        if (c395_->IsEmpty())
            return;
        col395_.Mapear(*c395_, {"DATALCTOFIS", "CODIGOPESSOA", "NUMERONF", "ESPECIENF", "SERIENF", "SUBSERIENF",
                                "CDMODELO", "VALORCONTABIL"});
        // The items start with the first document's day; the window then follows the documents.
        TnParansBlocoC dia = p;
        dia.DataInicial = dia.DataFinal = col395_[0].AsDateTime().DateOf();
        MudouPeriodo(dia.DataInicial);
        repo.CarregarDadosC396(c396_, dia);
        col396_.Mapear(*c396_, {"REFERENPRODUTO", "VALORTOTAL", "VALORDESCONTO", "TIPOCREDITO", "CDSITUATRIBUTPIS",
                                "ALIQPIS", "VALORPIS", "CDSITUATRIBUTCOFINS", "ALIQCOFINS", "VALORCOFINS",
                                "BASECALCULOPISCOFINS", "RECEITAPISCOFINS", "CONTACTB"});
        if (!tiposCredito_) {
            tiposCredito_ = std::make_unique<ks::TabelaTipoCredito>();
            tiposCredito_->Carregar(Bloco.GetSession().Conexao());
        }
    }

    bool TemDados() const override { return c395_ && !c395_->IsEmpty(); }

    void Liberar() noexcept override {
        c395_.reset();
        c396_.reset();
    }

private:
    void ProcessaRecordC395(ks::TRecord& r, bool& skip) {
        if (!TemDados()) {
            skip = true;
            return;
        }
        const auto& c = col395_;
        const std::string pessoa = std::to_string(Inteiro(c[1]));
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_MOD", ZerosEsquerda(ks::Trim(Texto(c[6])), 2));
        r.Set("COD_PART", pessoa);
        r.Set("SER", Texto(c[4]));
        r.Set("SUB_SER", Texto(c[5]));
        r.Set("NUM_DOC", std::to_string(Inteiro(c[2])));
        r.Set("DT_DOC", Data(c[0]));
        r.SetValor(r.Indice("VL_DOC"), Valor(c[7]));
        Bloco.AddRegistro0("0150", ks::Variant(pessoa));
        Bloco.IncRegistros9("C395");
        if (MudouPeriodo(c[0].AsDateTime())) {
            c396_->CancelRange();
            ks::RefreshSQL(*c396_,
                           Bloco.GetRepositorioSpedPisCofins().ParametrosDia(Bloco.Parametros(0), InicioJanela()));
        }
        Restringir(c396_,
                   {c[0].Value(), c[1].Value(), c[2].Value(), c[3].Value(), c[4].Value(), c[5].Value(), c[6].Value()});
    }

    void SetarDadosRecC396(ks::TRecord& r) {
        enum {
            REF,
            VALOR,
            DESCONTO,
            TIPO,
            CSTPIS,
            ALIQPIS,
            VLPIS,
            CSTCOFINS,
            ALIQCOFINS,
            VLCOFINS,
            BASE,
            RECEITA,
            CONTA
        };
        const auto& c = col396_;
        const std::string referencia = Texto(c[REF]);
        const ks::Variant conta = c[CONTA].Value();
        ks::Currency desconto = Valor(c[DESCONTO]);
        if (Bloco.InformarExclBCDetPisCofins) {
            // The part of the item's revenue excluded from the base, whichever is larger; an item without its
            // revenue recorded excludes nothing (not its whole base).
            desconto = (c[RECEITA].IsNull() ? Valor(c[BASE]) : Valor(c[RECEITA])) - Valor(c[BASE]);
            if (desconto.Raw() < 0)
                desconto = ks::Currency() - desconto;
        }
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_ITEM", Bloco.CodigoItem(referencia));
        r.SetValor(r.Indice("VL_ITEM"), Valor(c[VALOR]));
        r.SetValor(r.Indice("VL_DESC"), desconto);
        r.Set("NAT_BC_CRED", tiposCredito_->Codigo(Texto(c[TIPO])));
        r.Set("CST_PIS", Cst(c[CSTPIS]));
        r.SetValor(r.Indice("VL_BC_PIS"), Valor(c[BASE]));
        r.SetValor(r.Indice("ALIQ_PIS"), Valor(c[ALIQPIS]));
        r.SetValor(r.Indice("VL_PIS"), Valor(c[VLPIS]));
        r.Set("CST_COFINS", Cst(c[CSTCOFINS]));
        r.SetValor(r.Indice("VL_BC_COFINS"), Valor(c[BASE]));
        r.SetValor(r.Indice("ALIQ_COFINS"), Valor(c[ALIQCOFINS]));
        r.SetValor(r.Indice("VL_COFINS"), Valor(c[VLCOFINS]));
        r.Set("COD_CTA", TkDoxDPGerarSPEDPisCofinsBlocoC::ContaCtbArquivo(conta));
        Bloco.AddRegistro0("0200", ks::Variant(referencia));
        Bloco.AddRegistro0("0500", conta);
        Bloco.IncRegistros9("C396");
    }

    TDados c395_, c396_;
    TColunas col395_, col396_;
    std::unique_ptr<ks::TabelaTipoCredito> tiposCredito_;
};

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC395(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC395>(b);
}

} // namespace kdox
