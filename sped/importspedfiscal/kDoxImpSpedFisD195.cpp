#include "sped/importspedfiscal/kDoxImpSpedFisD195.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"

namespace kdox {

namespace {

ks::TLctoFisComplementar& NovoComplementar(TConfigImpSpedFis& cfg, ks::TLctoFis& e) {
    auto& c =
        e.Lado() == ks::TLado::Sai ? cfg.ImpFabrica->NovoLctoFisSaiCompl() : cfg.ImpFabrica->NovoLctoFisEntCompl();
    c.Seq = static_cast<int64_t>(e.LctoFisComplementarList.size());
    return c;
}

} // namespace

TImpSpedFisD195::TImpSpedFisD195(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD195(registros), config,
                          "Erro ao processar D195: ", "Processando registro D195...", false) {
    FImpSpedFisD197 = std::make_unique<TImpSpedFisD197>(arquivo, Registro().GetRecords(), config);
}

TImpSpedFisD195::~TImpSpedFisD195() = default;

void TImpSpedFisD195::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const std::string codObs = r.FieldByName("COD_OBS").GetAsString();
    cfg.CodigoObsD197 = codObs;
    cfg.ComplementoD197 = r.FieldByName("TXT_COMPL").GetAsString();
    cfg.GerarLctoCompC197 = false;
    auto& c = NovoComplementar(cfg, e);
    if (cfg.Processar0460)
        cfg.Processar0460(codObs);
    c.CodigoOperacaoFis = 1788;
    c.BaseCalculoCompl = c.AliqCompl = c.ValorCompl = ks::Currency();
    c.CodigoObs = codObs;
    c.ComplObs = cfg.ComplementoD197;
}

TImpSpedFisD197::TImpSpedFisD197(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD197(registros), config,
                          "Erro ao processar D197: ", "Processando registro D197...", false),
      FAjusteCodigoOperacaoFiscal(&Conexao()), FDicInfoAjusteSTD197(DicionarioAjusteST(config.DataInicial)) {
    FEhAutomatizado = ks::UpperCase(config.SiglaEstadoEmpOri) == "PR" &&
                      UtilizaAutCodigosPR(Conexao(), config.GetCodigoEmpresa(), config.GetCodigoEstab());
}

int64_t TImpSpedFisD197::OperacaoTabelaFixa(int64_t c, bool automatizado) {
    static const std::map<int64_t, int64_t> t{
        {10, 20010},      {3002, 1901},     {3003, 1917},      {10000001, 1965},  {10000002, 1977},  {10000003, 1950},
        {10000004, 1954}, {10000005, 1943}, {10000006, 1944},  {10000007, 1952},  {10000008, 1947},  {10000009, 1949},
        {10000010, 1967}, {10000011, 1941}, {10000012, 1968},  {10000013, 1939},  {10000014, 1937},  {10000015, 1938},
        {10000016, 1936}, {10000017, 1934}, {10000018, 1914},  {10000019, 1966},  {10000022, 1909},  {10000023, 1908},
        {10000024, 1980}, {10000025, 1975}, {41000999, 11413}, {71000001, 11420}, {10000026, 1976},  {10000027, 1955},
        {10000028, 1959}, {10000029, 1979}, {10000030, 1925},  {10000031, 1906},  {10000032, 1928},  {10000033, 1981},
        {10000034, 533},  {10000999, 1901}, {11000999, 11409}, {20001003, 1725},  {61000999, 11407}, {91000999, 11396}};
    const auto it = t.find(c);
    const int64_t op = it == t.end() ? 0 : it->second;
    return automatizado && op == 1725 ? 410009 : op;
}

int64_t TImpSpedFisD197::OperacaoDoAjuste(const std::string& codAj, const std::string& uf) {
    auto& a = FAjusteCodigoOperacaoFiscal;
    a.FTipoAjuste = 6;
    a.FDataInicial = ConfigImpSpedFis().DataInicial;
    const std::string c = codAj.size() > 2 ? codAj.substr(2) : std::string();
    if (uf == "RO")
        return a.RetornarOperacaoFiscalCodigoAjusteRO(c);
    if (uf == "MG")
        return a.RetornarOperacaoFiscalCodigoAjusteMG(c);
    if (uf == "SC")
        return a.RetornarOperacaoFiscalCodigoAjusteSC(c);
    if (uf == "RS")
        return a.RetornarOperacaoFiscalCodigoAjusteRS(c);
    if (uf == "PA")
        return a.RetornarOperacaoFiscalCodigoAjustePA(c);
    if (uf == "RJ" && c == "90980000")
        return 31990;
    if (uf == "SP" && ConfigImpSpedFis().ImportaRegD197 == 1)
        return a.RetornarOperacaoFiscalCodigoAjusteSP(c);
    return OperacaoTabelaFixa(ks::StrToIntDef(ks::Trim(c), 0), FEhAutomatizado);
}

void TImpSpedFisD197::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const std::string uf = ks::UpperCase(cfg.SiglaEstadoEmpOri);
    const std::string codAj = ks::Trim(r.FieldByName("COD_AJ").GetAsString());
    const std::string codItem = ks::Trim(r.FieldByName("COD_ITEM").GetAsString());
    ks::TProduto* p = !codItem.empty() && cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;
    const int64_t produto = p ? p->CodigoProduto.ValueOr(0) : 0;
    const int64_t operacao = OperacaoDoAjuste(codAj, uf);
    if (operacao == 0) {
        if ((uf != "SP" || cfg.ImportaRegD197 != 0) && cfg.Mensagens)
            cfg.Mensagens->AddInconsistencia(DescricaoLinha() + "Registro D197: O ajuste " + codAj +
                                                 " ainda não possui tratamento no Torvane ou é inválido, o mesmo será "
                                                 "ignorado.",
                                             cfg.CaminhoArquivo);
        return;
    }
    const ks::Currency vlBc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
    const ks::Currency aliq = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
    const ks::Currency vlIcms = r.FieldByName("VL_ICMS").GetAsCurrency();
    using T = TTipoLancamentoInfoAjuste;
    if (const auto it = FDicInfoAjusteSTD197.find(codAj); it != FDicInfoAjusteSTD197.end()) {
        const TInfoAjuste& st = it->second;
        const bool entrada = cfg.Movimento == 0;
        if (st.TipoLancamento == T::tliAmbos || (st.TipoLancamento == T::tliEntrada && entrada) ||
            (st.TipoLancamento == T::tliSaida && !entrada)) {
            // An entry holds only rows of its own side.
            ks::TLctoFisSubTribut& s = e.Lado() == ks::TLado::Ent ? cfg.ImpFabrica->NovoLctoFisEntSubTribut()
                                                                  : cfg.ImpFabrica->NovoLctoFisSaiSubTribut();
            ks::Nullable<int64_t> cfop;
            for (const auto& i : e.LctoFisProdutoList)
                if (i->CodigoProduto.ValueOr(0) == produto) {
                    cfop = i->CodigoCFOP;
                    break;
                }
            if (cfop.IsNull() && !e.LctoFisCFOPList.empty())
                cfop = e.LctoFisCFOPList.front()->CodigoCFOP;
            s.CodigoOperacaoFis = static_cast<int64_t>(st.CodigoOperacao);
            s.CodigoAntecipacao = 0;
            s.CodigoCFOP = cfop;
            s.BaseCalculoSubTribut = vlBc;
            s.ValorSubTribut = vlIcms;
            s.AliqImpostoCFOP = aliq;
            s.ValorDespesa = ks::Currency();
            s.CodigoObs = cfg.CodigoObsD197;
            s.ComplObs = cfg.ComplementoD197;
            s.SiglaEstado = st.SiglaEstado;
            if (!codItem.empty())
                s.CodigoProduto = produto;
            return;
        }
    }
    // The first adjustment of an observation completes the observation's own row; each further one adds a row.
    ks::TLctoFisComplementar* c = nullptr;
    if (!cfg.GerarLctoCompC197 && !e.LctoFisComplementarList.empty())
        c = e.LctoFisComplementarList.back().get();
    else
        c = &NovoComplementar(cfg, e);
    cfg.GerarLctoCompC197 = true;
    c->CodigoOperacaoFis = operacao;
    c->BaseCalculoCompl = vlBc;
    c->AliqCompl = aliq;
    c->ValorCompl = vlIcms;
    c->CodigoObs = cfg.CodigoObsD197;
    c->ComplObs = cfg.ComplementoD197;
    if (uf == "SP" && cfg.ImportaRegD197 == 1)
        c->ValorOutros = r.FieldByName("VL_OUTROS").GetAsCurrency();
    if (p)
        c->CodigoProduto = produto;
    c->CodigoAjuste = FEhAutomatizado ? codAj : std::string();
}

} // namespace kdox
