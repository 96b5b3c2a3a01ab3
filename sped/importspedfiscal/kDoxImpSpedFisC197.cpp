#include "sped/importspedfiscal/kDoxImpSpedFisC197.h"

#include <algorithm>

#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

namespace {

using T = TTipoLancamentoInfoAjuste;

} // namespace

TImpSpedFisC197::TImpSpedFisC197(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFis(arquivo, config), c100_(c100), FDataInicial(config.DataInicial),
      FAjusteCodigoOperacaoFiscal(&Conexao()) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC197(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC197(reg); };

    const double rs41009705 = FDataInicial < ks::TDateTime::EncodeDate(2023, 1, 1) ? 11482 : 746210;
    for (const auto& [cod, ope, tipo] : {std::tuple{"SC100001", 11461.0, T::tliAmbos},
                                         {"SC119999", 11462.0, T::tliAmbos},
                                         {"SC120002", 11460.0, T::tliAmbos},
                                         {"SC120003", 11428.0, T::tliAmbos},
                                         {"SC120004", 11424.0, T::tliAmbos},
                                         {"SC71000001", 11420.0, T::tliEntrada},
                                         {"SC91000999", 11400.0, T::tliEntrada},
                                         {"SC11000001", 11460.0, T::tliAmbos},
                                         {"SC11000002", 11428.0, T::tliAmbos},
                                         {"SC11000003", 11424.0, T::tliAmbos},
                                         {"SC41000001", 11461.0, T::tliEntrada},
                                         {"SC41000002", 11411.0, T::tliAmbos},
                                         {"RS41009705", rs41009705, T::tliAmbos}})
        FDicInfoAjusteSTC197.emplace(cod, TInfoAjuste(ope, tipo, std::string(cod, 2)));

    auto& a = FAjusteCodigoOperacaoFiscal;
    FDicRetornarOpeFisCodAjuste = {
        {"SC",
         [&a](const std::string& c) -> int64_t {
             const int64_t n = ks::StrToIntDef(c, 0);
             if (n == 40000002)
                 return 571;
             if (n == 40000003)
                 return 572;
             return a.RetornarOperacaoFiscalCodigoAjusteSC(c);
         }},
        {"RS", [&a](const std::string& c) { return a.RetornarOperacaoFiscalCodigoAjusteRS(c); }},
        {"MG", [&a](const std::string& c) { return a.RetornarOperacaoFiscalCodigoAjusteMG(c); }},
        {"RN", [&a](const std::string& c) { return a.RetornarOperacaoFiscalCodigoAjusteRN(c); }},
        {"PR",
         [this](const std::string& c) {
             return FAjusteCodigoOperacaoFiscal.RetornarOperacaoFiscalCodigoAjustePR(c, EhAutomatizado());
         }},
        {"RO", [&a](const std::string& c) { return a.RetornarOperacaoFiscalCodigoAjusteRO(c); }},
        {"SP",
         [this](const std::string& c) -> int64_t {
             if (ConfigImpSpedFis().ImportaRegC197 != 0)
                 return FAjusteCodigoOperacaoFiscal.RetornarOperacaoFiscalCodigoAjusteSP(c);
             return ks::StrToIntDef(c, 0) == 10090719 ? 17318 : 0;
         }},
        {"RJ", [&a](const std::string& c) { return a.RetornarOperacaoFiscalCodigoAjusteRJ(c); }},
        {"PA", [&a](const std::string& c) { return a.RetornarOperacaoFiscalCodigoAjustePA(c); }}};
}

bool TImpSpedFisC197::EhAutomatizado() {
    if (!FEhAutomatizado) {
        auto& cfg = ConfigImpSpedFis();
        bool sim = false;
        if (ks::UpperCase(cfg.SiglaEstadoEmpOri) == "PR") {
            auto cur = Conexao().Abrir("SELECT UTILIZAAUTCODIGOSPR FROM CFGESTABFIS WHERE CODIGOEMPRESA = :pEMPRESA "
                                       "AND CODIGOESTAB = :pESTAB",
                                       {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
            sim = cur->Proximo() && !cur->Valor(0).IsNull() && cur->Valor(0).AsString() == "1";
        }
        FEhAutomatizado = sim;
    }
    return *FEhAutomatizado;
}

const TInfoAjuste* TImpSpedFisC197::AjusteST(const std::string& codAj, int movimento) const {
    const auto it = FDicInfoAjusteSTC197.find(codAj);
    if (it == FDicInfoAjusteSTC197.end())
        return nullptr;
    const T tipo = it->second.TipoLancamento;
    const bool vale =
        tipo == T::tliAmbos || (tipo == T::tliEntrada && movimento == 0) || (tipo == T::tliSaida && movimento != 0);
    return vale ? &it->second : nullptr;
}

int64_t TImpSpedFisC197::OperacaoDoAjuste(const std::string& digitos) {
    FAjusteCodigoOperacaoFiscal.FTipoAjuste = 1;
    FAjusteCodigoOperacaoFiscal.FDataInicial = FDataInicial;
    const auto it = FDicRetornarOpeFisCodAjuste.find(ks::UpperCase(ConfigImpSpedFis().SiglaEstadoEmpOri));
    return it == FDicRetornarOpeFisCodAjuste.end() ? 0 : it->second(digitos);
}

void TImpSpedFisC197::ProcessarC197(const ks::TRecord& r) {
    IncrementarProgresso();
    if (!c100_.LctoFis())
        return;
    Processar("Erro a processar registro C197: ", [&] { Linha(r); });
}

void TImpSpedFisC197::Linha(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFis& e = *c100_.LctoFis();
    const bool saida = e.Lado() == ks::TLado::Sai;
    const std::string codAj = ks::Trim(r.FieldByName("COD_AJ").GetAsString());
    const std::string codItem = ks::Trim(r.FieldByName("COD_ITEM").GetAsString());
    ks::TProduto* p = !codItem.empty() && cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;

    if (ComplementarC195) {
        auto& l = e.LctoFisComplementarList;
        std::erase_if(l, [&](const auto& c) { return c.get() == ComplementarC195; });
        ComplementarC195 = nullptr;
    }

    const ks::Nullable<int64_t> x = p ? p->CodigoProduto : ks::Nullable<int64_t>(0);
    ks::TLctoFisProduto* item = nullptr;
    if (p)
        for (const auto& i : e.LctoFisProdutoList)
            if (i->CodigoProduto == x)
                item = i.get();

    const ks::Currency vlBc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
    const ks::Currency aliq = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
    const ks::Currency vlIcms = r.FieldByName("VL_ICMS").GetAsCurrency();

    if (const TInfoAjuste* st = AjusteST(codAj, cfg.Movimento)) {
        ks::Nullable<int64_t> cfop;
        for (const auto& i : e.LctoFisProdutoList)
            if (i->CodigoProduto == x) {
                cfop = i->CodigoCFOP;
                break;
            }
        if (cfop.IsNull() && !e.LctoFisCFOPList.empty())
            cfop = e.LctoFisCFOPList.front()->CodigoCFOP;
        // The row goes with the entry it belongs to: an entry holds only rows of its own side.
        ks::TLctoFisSubTribut& s =
            saida ? cfg.ImpFabrica->NovoLctoFisSaiSubTribut() : cfg.ImpFabrica->NovoLctoFisEntSubTribut();
        s.CodigoOperacaoFis = static_cast<int64_t>(st->CodigoOperacao);
        s.BaseCalculoSubTribut = vlBc;
        s.ValorSubTribut = vlIcms;
        s.AliqImpostoCFOP = aliq;
        s.CodigoCFOP = cfop;
        s.CodigoAntecipacao = 0;
        s.ValorDespesa = ks::Currency();
        s.CodigoObs = COD_OBS;
        s.ComplObs = TXT_COMPL;
        s.SiglaEstado = st->SiglaEstado;
        if (!codItem.empty())
            s.CodigoProduto = x;
        return;
    }

    const std::string uf = ks::UpperCase(cfg.SiglaEstadoEmpOri);
    const int64_t operacao = OperacaoDoAjuste(ks::LimparStrToInteger(codAj, "0"));
    if (operacao != 0) {
        ks::TLctoFisComplementar& c =
            saida ? cfg.ImpFabrica->NovoLctoFisSaiCompl() : cfg.ImpFabrica->NovoLctoFisEntCompl();
        c.Seq = static_cast<int64_t>(e.LctoFisComplementarList.size());
        c.CodigoObs = COD_OBS;
        c.ComplObs = TXT_COMPL;
        c.CodigoOperacaoFis = operacao;
        c.BaseCalculoCompl = vlBc;
        c.AliqCompl = aliq;
        c.ValorCompl = vlIcms;
        c.AliqImposto.Clear(); // only an item's adjustment has the item's rate
        if (uf == "RJ" || uf == "SP")
            c.ValorOutros = r.FieldByName("VL_OUTROS").GetAsCurrency();
        if (item) {
            c.CodigoCFOP = item->CodigoCFOP;
            c.AliqImposto = item->AliqICMS;
        }
        if (!codItem.empty())
            c.CodigoProduto = x;
        if (EhAutomatizado())
            c.CodigoAjuste = codAj;
        return;
    }
    if (uf == "SP" && cfg.ImportaRegC197 == 0)
        return;
    if (!FCdsAjustesInvalidos.insert(codAj).second)
        return;
    if (cfg.Mensagens)
        cfg.Mensagens->AddInconsistencia(DescricaoLinha() + " Registro C197: O ajuste " + codAj +
                                             " ainda não possui tratamento no Torvane ou é inválido, o mesmo será "
                                             "ignorado.",
                                         cfg.CaminhoArquivo);
}

} // namespace kdox
