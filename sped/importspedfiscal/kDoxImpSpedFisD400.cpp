#include "sped/importspedfiscal/kDoxImpSpedFisD400.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TTransporteImport.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"

namespace kdox {

using ks::Currency;

namespace {

// The warning of a document of a model the register does not take; the line is passed over.
void AvisoModelo(TImpSpedFis& imp, const std::string& numero) {
    if (auto* m = imp.ConfigImpSpedFis().Mensagens)
        m->AddAviso(imp.DescricaoLinha() + "Número Documento Fiscal: " + numero +
                    ". Modelo do documento fiscal inválido ou diferente do esperado, registro não importado");
}

} // namespace

// Register D410: the tickets of one model and number range that the RMD summarises.
class TImpSpedFisD410 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD410(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c)
        : TImpSpedFisDetalheD(a, TkDoxSpedFisBlocoDFactory::CriarRegistroD410(rs), c,
                              "Erro ao processar D410: ", "Processando registro D410...", false),
          codigoProduto_(ProdutoConfiguradoBlocoD(Conexao(), c, "CODIGOPRODUTOD190")) {
        CarregarEstab();
    }

private:
    // The establishment's state and registration, read once.
    void CarregarEstab() {
        const auto& cfg = ConfigImpSpedFis();
        auto cur = Conexao().Abrir("SELECT SIGLAESTADO, TIPOINSCR, INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = "
                                   ":pEMPRESA AND CODIGOESTAB = :pESTAB",
                                   {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
        if (!cur->Proximo())
            return;
        if (!cur->Valor(0).IsNull())
            FSiglaEstado = cur->Valor(0).AsString();
        if (!cur->Valor(1).IsNull())
            FTipoInscr = ks::StrToIntDef(cur->Valor(1).AsString(), 0);
        if (!cur->Valor(2).IsNull())
            FInscricaoFederal = cur->Valor(2).AsString();
    }

    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override {
        auto& cfg = ConfigImpSpedFis();
        const std::string modelo = ks::Trim(r.FieldByName("COD_MOD").GetAsString());
        static const std::map<std::string, std::string> especies{
            {"13", "BPR"}, {"14", "BPA"}, {"15", "NB"}, {"16", "BPF"}};
        const auto especie = especies.find(modelo);
        if (especie == especies.end()) {
            AvisoModelo(*this, r.FieldByName("NUM_DOC_INI").GetAsString());
            return;
        }
        cfg.Movimento = 1;
        auto& t = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiConFrete>(e.Lado());
        t.SerieNF = ks::UpperCase(r.FieldByName("SER").GetAsString());
        t.SubSerieNF = r.FieldByName("SUB").GetAsString();
        if (!r.FieldByName("DT_DOC").IsNull())
            t.DataEmissaoNF = r.FieldByName("DT_DOC").GetAsDateTime();
        t.CdModelo = modelo;
        t.CodigoTipoDctoSintegra = modelo;
        t.SiglaEstado = t.SiglaEstadoDest = FSiglaEstado;
        t.TipoInscr = t.TipoInscrDest = FTipoInscr;
        t.InscrFederal = t.InscrFederalDest = FInscricaoFederal;
        t.NumeroNF = r.FieldByName("NUM_DOC_INI").GetAsInteger();
        t.NumeroNFFinal = r.FieldByName("NUM_DOC_FIM").GetAsInteger();
        t.Seq = Quantidade<ks::TLctoFisSaiConFrete>(e);
        const Currency vlOpr = r.FieldByName("VL_OPR").GetAsCurrency();
        t.ValorTotalNF = vlOpr;
        t.EspecieNF = especie->second;
        ks::TProduto* p =
            codigoProduto_ > 0 && cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(codigoProduto_) : nullptr;

        const std::string cst = r.FieldByName("CST_ICMS").GetAsString();
        const int classe = RetornarCfgCSTICMS(cst);
        const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
        const Currency bc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
        const Currency icms = r.FieldByName("VL_ICMS").GetAsCurrency();
        const Currency aliq = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
        const Currency taxa = classe == 2 || classe == 3 ? Currency() : aliq;
        ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(taxa, cfop, &e);
        c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlOpr;
        c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + bc;
        c->ValorImposto = Vl(c->ValorImposto) + icms;
        c->AliqImposto = taxa;
        AplicarClasseCST(*c, classe, Resto(vlOpr, bc), vlOpr, true);

        auto& i = NovoItemAnalitico(*this, e, p, cst, cfop, vlOpr, bc, aliq, icms);
        i.ValorDesconto = r.FieldByName("VL_DESC").GetAsCurrency();
        if (ks::Trim(cst).empty())
            i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
    }

    int64_t codigoProduto_;
    std::string FSiglaEstado, FInscricaoFederal;
    int64_t FTipoInscr = 0;
};

TImpSpedFisD400::TImpSpedFisD400(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFisDocumentoD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD400(arquivo.GetRecords()), config,
                            "D400") {
    ks::TRecord& r = Registro();
    FImpSpedD410 = std::make_unique<TImpSpedFisD410>(arquivo, r.GetRecords(), config);
    FImpSpedD420 = std::make_unique<TImpSpedFisDetMunicipioOrigem>(
        arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD420(r.GetRecords()), config, "D420");
}

TImpSpedFisD400::~TImpSpedFisD400() = default;

bool TImpSpedFisD400::Aceitar(const ks::TRecord& r) {
    if (ks::Trim(r.FieldByName("COD_MOD").GetAsString()) == "18")
        return true;
    AvisoModelo(*this, r.FieldByName("NUM_DOC").GetAsString());
    return false;
}

void TImpSpedFisD400::Preencher(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    cfg.Movimento = 1;
    ks::TLctoFisSai& e = cfg.ImpFabrica->NovoLctoFisSai();
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    if (cfg.Processar0150)
        e.CodigoPessoa = cfg.Processar0150(r.FieldByName("COD_PART").GetAsString());
    e.CdModelo = "18";
    const std::string ser = r.FieldByName("SER").GetAsString();
    e.SerieNF = ks::UpperCase(ser);
    e.SubSerieNF = r.FieldByName("SUB").GetAsString();
    const int64_t numero = r.FieldByName("NUM_DOC").GetAsInteger();
    e.NumeroNF = numero;
    e.NumeroNFFinal = numero;
    e.EspecieNF = "RMD";
    const std::string codSit = ks::Trim(r.FieldByName("COD_SIT").GetAsString());
    e.CdSituacao = ks::StrToIntDef(codSit, 0);
    // Checked against the last day of the document's month (of the period's end when it has no date).
    const bool semData = r.FieldByName("DT_DOC").IsNull();
    const ks::TDateTime dtDoc = r.FieldByName("DT_DOC").GetAsDateTime();
    e.DataLctoFis = (semData ? cfg.DataFinal : dtDoc).EndOfMonth().DateOf();
    if (!ValidarLctoFiscal(e, {}, {}) || !ValidarMovimento()) {
        CancelarLctoFisAtual();
        return;
    }
    if (codSit == "02" || codSit == "03") {
        e.ValorContabil = e.VlrDesc = Currency();
    } else {
        e.SerieNF = ser;
        if (!semData)
            e.DataLctoFis = dtDoc;
        e.ValorContabil = r.FieldByName("VL_SERV").GetAsCurrency();
        e.VlrDesc = r.FieldByName("VL_DESC").GetAsCurrency();
        e.CdSituacao = 0;
    }
    e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = Currency();
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    e.OrigemDado = 3;
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(r.FieldByName("COD_MOD").GetAsString(), true, 99), 99);
    e.EmitenteNF.assign(1, 'P');
    e.Cancelada.assign(1, '0');
    e.IndPagto.assign(1, '2');
    e.ModalidadeFrete.assign(1, '9');
}

} // namespace kdox
