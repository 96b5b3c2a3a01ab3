// The E111 rows of PR (totals, complementary debits, other operations checked against the ADRC-ST totals, CIAP)
// and of RS (annexes, other operations, other debits by date, credits carried over, DIFAL/FCP, totals).
#include <algorithm>
#include <functional>
#include <map>

#include "escritura/efdicmsipi/kDoxCamposBlocoE.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/controls/ControleCIAP.h"
#include "shell/controls/ControleICMSEstado.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

using camposE::Inteiro;
using camposE::Numero;
using camposE::Texto;

// The RS DIFAL/FCP adjustment of the totals ends with the periods of 2018.
const ks::TDateTime kFimDIFALFCPRS = ks::TDateTime::EncodeDate(2019, 1, 1);

// Whether a PR other operation may still become an adjustment: for operations 1692 and 1681, a row whose SPED
// operation is (or stands for) an ADRC-ST total of the period is already carried by that total. Decisions are kept
// per pair of codes for the life of the handler.
class TnAdrcstOperacaoHandler {
public:
    TnAdrcstOperacaoHandler(ks::TnSQLConnection& conn, int empresa, int estab, ks::TDateTime inicio, ks::TDateTime fim)
        : conn_(conn), empresa_(empresa), estab_(estab), inicio_(inicio), fim_(fim) {}

    bool EhOutraOperacaoICMSValida(int64_t operacao, int64_t operacaoSPED) {
        const auto chave = std::make_pair(operacao, operacaoSPED);
        const auto it = cache_.find(chave);
        if (it != cache_.end())
            return it->second;
        return cache_[chave] = ValidarOutraOperacaoAdrcst(operacao, operacaoSPED);
    }

private:
    bool ValidarOutraOperacaoAdrcst(int64_t operacao, int64_t operacaoSPED) {
        if (operacaoSPED == 0 || (operacao != 1692 && operacao != 1681))
            return true;
        for (const auto& [outra, total] : kOutrasOperacoesAdrcst)
            if ((operacaoSPED == total && ExisteTotalAdrcst(total)) ||
                (operacaoSPED == outra && ExisteTotalAdrcst(total)))
                return false;
        return true;
    }

    bool ExisteTotalAdrcst(int64_t operacao) {
        return ks::PegarTemRegistro(conn_, "TOTALICMS", "CODIGOOPERACAOFIS",
                                    "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATATOTAL "
                                    "between :pDataInicial and :pDataFinal and CODIGOOPERACAOFIS = :pOperacao",
                                    {ks::Variant(empresa_), ks::Variant(estab_), ks::Variant(inicio_),
                                     ks::Variant(fim_), ks::Variant(operacao)});
    }

    // The SPED operation of an other operation and the ADRC-ST total it corresponds to.
    static constexpr std::pair<int64_t, int64_t> kOutrasOperacoesAdrcst[] = {
        {66580, 66102}, {66585, 66103}, {66435, 66104}, {66505, 66107}, {66565, 66108}};

    ks::TnSQLConnection& conn_;
    int empresa_, estab_;
    ks::TDateTime inicio_, fim_;
    std::map<std::pair<int64_t, int64_t>, bool> cache_;
};

} // namespace

std::shared_ptr<ks::TnClientDataSet> TkDoxDPGerarSPEDFisV1bE::CarregarDadosCIAPE111(int32_t operacao, int32_t ajuste) {
    ks::ControleCIAP ciap(GetSession().Conexao());
    ciap.SetCodigoEmpresa(GetCodigoEmpresa());
    ciap.SetCodigoEstab(GetCodigoEstab());
    ciap.SetDataInicial(GetDataInicial());
    if (!ciap.EhOptanteCIAP() || ciap.GetModoCIAP() != 2)
        return nullptr;
    const int32_t operacoes[] = {operacao};
    return ExecutarSQL(ajuste ? Repo::GetSQLE111DFCiap(operacao, ajuste)
                              : Repo::GetSQLE111TotalICMS(contexto_, operacoes),
                       RetornaParansEmpresaEstabDataIniFim());
}

void TkDoxDPGerarSPEDFisV1bE::PercorrerE111(const std::string& sql, const std::vector<ks::Variant>& params,
                                            const std::function<void(ks::TnClientDataSet&)>& linha) {
    auto ds = ExecutarSQL(sql, params);
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next())
        linha(*ds);
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111PR(TnValoresE110& v) {
    const auto params = RetornaParansEmpresaEstabDataIniFim();
    int chave = 1;
    // The ADRC-ST totals.
    const int32_t totais[] = {66102, 66103, 66104, 66107, 66108};
    PercorrerE111(Repo::GetSQLE111TotalICMS(contexto_, totais), params, [&](ks::TnClientDataSet& ds) {
        InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), Texto(ds, "DESCROPERACAOFIS"), Numero(ds, "VALORTOTAL"), v);
    });
    // The complementary debits, one row each.
    PercorrerE111(Repo::GetSQLE111PROutrosDebitos(), params, [&](ks::TnClientDataSet& ds) {
        const double valor = Numero(ds, "VALORDEBITO");
        if (valor > 0)
            InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), Texto(ds, "DESCROPERACAOFIS"), valor, v);
    });
    // The other operations not already carried by an ADRC-ST total, with their process and documents.
    {
        TnAdrcstOperacaoHandler adrcst(GetSession().Conexao(), GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(),
                                       GetDataFinal());
        auto infAdic = CarregarDadosE113Estado();
        ks::TAoSair liberar([&] {
            infAdic->CancelRange();
            DestruirSQL(infAdic);
        });
        infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
        PercorrerE111(Repo::GetSQLE111PROutraOperacaoFis(), params, [&](ks::TnClientDataSet& ds) {
            if (!adrcst.EhOutraOperacaoICMSValida(Inteiro(ds, "CODIGOOPERACAOFIS"),
                                                  Inteiro(ds, "CODIGOOPERACAOFISSPED")))
                return;
            const double valor = Numero(ds, "VALOROUTRAOPERACAOFIS");
            if (!(valor > 0))
                return;
            const std::string obs = Texto(ds, "OBSERVOUTRAOPERACAOFIS");
            InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), ks::Trim(obs).empty() ? Texto(ds, "DESCROPERACAOFIS") : obs,
                        valor, v);
            InserirE112(chave, Texto(ds, "NUMEROPROCESSO"), Texto(ds, "ORIGEMPROCESSO"), Texto(ds, "COMPLEMENTO"),
                        Texto(ds, "NUMERODOCUMENTO"), Texto(ds, "DESCRPROCESSO"));
            PopulaE113DaEntrada(chave, *infAdic, ds);
        });
    }
    // The CIAP debits.
    if (auto ciap = CarregarDadosCIAPE111(1695)) {
        ks::TAoSair liberar([&] { DestruirSQL(ciap); });
        for (ciap->First(); !ciap->Eof(); ciap->Next()) {
            const double valor = Numero(*ciap, "VALORTOTAL");
            if (valor > 0)
                InserirE111(chave, Texto(*ciap, "CODIGOAJUSTE"), Texto(*ciap, "DESCROPERACAOFIS"), valor, v);
        }
    }
    const auto e113 = ListaOperacoesFis("LstOperacaoE113PR");
    if (!e113.empty())
        PopulaE113(v, chave, e113, nullptr);
}

std::string TkDoxDPGerarSPEDFisV1bE::GetDescricaoE111RSOutrasOperacoes(ks::TnClientDataSet& ds) {
    const int64_t operacao = Inteiro(ds, "CODIGOOPERACAOFIS");
    const std::string anexo = ks::PreencherEsquerda(Texto(ds, "CODIGOANEXO"), 3, '0');
    const std::string obs = Texto(ds, "OBSERVOUTRAOPERACAOFIS");
    const std::string descricao = Texto(ds, "DESCROPERACAOFIS");
    switch (operacao) {
    case 74612:
    case 74614:
        return obs.empty() ? anexo : anexo + "-" + obs;
    case 1590:
    case 1595:
    case 140035:
        return obs.empty() ? descricao : obs;
    case 122475:
    case 122480:
        return obs + "-" + anexo;
    default:
        return descricao;
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111RS(TnValoresE110& v) {
    const auto params = RetornaParansEmpresaEstabDataIniFim();
    // RS runs once per sub-period: the keys go on from the rows already written.
    int chave = MaiorChaveE111();
    auto infAdic = CarregarDadosE113Estado();
    ks::TAoSair liberar([&] {
        infAdic->CancelRange();
        DestruirSQL(infAdic);
    });
    infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
    auto filhos = [&](ks::TnClientDataSet& ds, int chaveE111, bool comE113) {
        InserirE112(chaveE111, Texto(ds, "NUMEROPROCESSO"), Texto(ds, "ORIGEMPROCESSO"), Texto(ds, "COMPLEMENTO"),
                    Texto(ds, "NUMERODOCUMENTO"), Texto(ds, "DESCRPROCESSO"));
        if (!comE113)
            return;
        PopulaE113DaEntrada(chaveE111, *infAdic, ds);
    };

    // The annexes.
    PercorrerE111(Repo::GetSQLE111AnexoRS(GetDataInicial()), params, [&](ks::TnClientDataSet& ds) {
        InserirE111(chave, Texto(ds, "CODIGOAJUSTEAPURACAO"), Texto(ds, "DESCRICAO"), Numero(ds, "VALORDEBITOCREDITO"),
                    v);
    });

    // The other operations: a code and description already written in the period takes the value (except the
    // pair 73075/73085, whose rows always stand with their counterpart).
    const auto outras = ListaOperacoesFis("LstOutrasOpeE111RS");
    if (!outras.empty()) {
        const std::string indice = cdsE111_->IndexFieldNames();
        ks::TAoSair restaurar([&] { cdsE111_->SetIndexFieldNames(indice); });
        cdsE111_->SetIndexFieldNames("DT_INI;COD_AJ_APUR;DESCR_COMPL_AJ");
        auto descricaoDe = [&](int32_t operacao) {
            const ks::Variant d = ks::PegarValorCampo(GetSession().Conexao(), "OPERACAOFIS", "DESCROPERACAOFIS",
                                                      "CODIGOOPERACAOFIS = :pOperacao", {ks::Variant(operacao)});
            return d.IsNull() ? std::string() : d.AsString();
        };
        PercorrerE111(Repo::GetSQLOutraOpeICMS(contexto_, outras, false), params, [&](ks::TnClientDataSet& ds) {
            const int64_t operacao = Inteiro(ds, "CODIGOOPERACAOFIS");
            const std::string codigo = Texto(ds, "CODIGOAJUSTE");
            const std::string descricao = GetDescricaoE111RSOutrasOperacoes(ds);
            const double valor = Numero(ds, "VALOROUTRAOPERACAOFIS");
            int chaveE111 = chave;
            if (operacao != 73075 && operacao != 73085 &&
                cdsE111_->FindKey({ks::Variant(GetDataInicial()), ks::Variant(codigo), ks::Variant(descricao)})) {
                SomarValorE111(codigo, valor, v);
                chaveE111 = static_cast<int>(cdsE111_->FieldByName("CHAVE").AsInteger());
            } else {
                if (operacao == 73075)
                    InserirE111(chave, "RS050020", descricaoDe(73085), valor, v);
                else if (operacao == 73085)
                    InserirE111(chave, "RS040020", descricaoDe(73075), valor, v);
                const int antes = chave;
                InserirE111(chave, codigo, descricao, valor, v);
                // An entry of value 0 writes no row, and its children would land under another entry's.
                if (chave == antes)
                    return;
                chaveE111 = chave;
            }
            filhos(ds, chaveE111, true);
        });
    }

    // The other operations grouped by date: each date of other debits gives the pair RS050021/RS030021 once.
    const auto agrupadas = ListaOperacoesFis("LstOutrasOpeE111RSAgrupado");
    if (!agrupadas.empty()) {
        std::map<double, double> debitosPorData;
        PercorrerE111(Repo::GetSqlOutrosDebitosRS(), params, [&](ks::TnClientDataSet& ds) {
            debitosPorData[ds.FieldByName("DATALCTOFIS").AsDateTime().Value()] += Numero(ds, "VALOROUTRAOPERACAOFIS");
        });
        auto ds = ExecutarSQL(Repo::GetSQLOutraOpeICMS(contexto_, agrupadas, false), params);
        ks::TAoSair devolver([&] { DestruirSQL(ds); });
        ds->SetIndexFieldNames("DATALCTOFIS;CODIGOOPERACAOFIS");
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const auto it = debitosPorData.find(ds->FieldByName("DATALCTOFIS").AsDateTime().Value());
            if (it != debitosPorData.end()) {
                const std::string descricao = GetDescricaoE111RSOutrasOperacoes(*ds);
                InserirE111(chave, "RS050021", descricao, it->second, v);
                InserirE111(chave, "RS030021", descricao, it->second, v);
                debitosPorData.erase(it);
            }
            filhos(*ds, chave, Texto(*ds, "CODIGOAJUSTE") != "RS050021");
        }
    }

    // Credits carried over: the reversals of operation 1528, and the growth of the credit to carry (1520) over the
    // previous month's (1528) raises the previous balance.
    {
        std::vector<ks::Variant> p = {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()),
                                      ks::Variant(int64_t{1528}), ks::Variant(int64_t{2})};
        PercorrerE111(
            Repo::GetSQLE111RSCredCompTransp(GetDataInicial(), GetDataFinal()), p, [&](ks::TnClientDataSet& ds) {
                InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), Texto(ds, "DESCRICAO"), Numero(ds, "VALORAJUSTE"), v);
            });
        auto total = [&](int32_t operacao, ks::TDateTime inicio, ks::TDateTime fim) {
            auto c = GetSession().Conexao().Abrir(
                "select sum(VALORTOTAL) from TOTALICMSRS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
                ":pCodigoEstab and DATATOTAL between :pDataInicial and :pDataFinal and CODIGOOPERACAOFIS = :pOperacao",
                {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(inicio), ks::Variant(fim),
                 ks::Variant(operacao)});
            return c->Proximo() ? c->Valor(0).AsFloatDef(0) : 0.0;
        };
        const double diferenca =
            ks::RoundValor(total(1520, GetDataInicial(), GetDataFinal()) -
                               total(1528, GetDataInicial().IncMonth(-1), GetDataFinal().IncMonth(-1)),
                           2);
        if (diferenca > 0)
            v.ValorSaldoCredorAnterior = ks::RoundValor(v.ValorSaldoCredorAnterior + diferenca, 2);
    }

    if (GetDataInicial() < kFimDIFALFCPRS)
        PercorrerE111(Repo::GetSQLE111RSDIFALFCP(), params, [&](ks::TnClientDataSet& ds) {
            InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), "", Numero(ds, "VALORTOTAL"), v);
        });

    const int32_t totais[] = {73105, 73110};
    PercorrerE111(Repo::GetSQLE111TotalICMS(contexto_, totais), params, [&](ks::TnClientDataSet& ds) {
        InserirE111(chave, Texto(ds, "CODIGOAJUSTE"), Texto(ds, "DESCROPERACAOFIS"), Numero(ds, "VALORTOTAL"), v);
    });

    ks::ControleICMSRS opcao(GetSession().Conexao());
    opcao.SetCodigoEmpresa(GetCodigoEmpresa());
    opcao.SetCodigoEstab(GetCodigoEstab());
    opcao.SetDataOpcao(GetDataInicial());
    if (opcao.GetApuraREF())
        InserirE111RSREF(chave, v);
}

void TkDoxDPGerarSPEDFisV1bE::InserirE111RSREF(int& chave, TnValoresE110& v) {
    auto ds = ExecutarSQL(Repo::GetSQLE111RSREF(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    // The E112 and E113 rows of the current value under the E111 row `chaveE111`.
    auto filhos = [&](int chaveE111) {
        InserirE112(chaveE111, Texto(*ds, "NUMEROPROCESSO"), Texto(*ds, "ORIGEMPROCESSO"), Texto(*ds, "COMPLEMENTO"),
                    Texto(*ds, "NUMERODOCUMENTO"), Texto(*ds, "DESCRPROCESSO"));
        const std::string modelo = ks::Trim(Texto(*ds, "CDMODELO"));
        cdsE113_->AppendRecord(
            {ks::Variant(chaveE111), ks::Variant("E113"),
             modelo == "63" || modelo == "65" ? ks::Variant() : ds->FieldByName("CODIGOPESSOA").Value(),
             ks::Variant(ks::PreencherEsquerda(modelo, 2, '0')), ds->FieldByName("SERIENF").Value(),
             ds->FieldByName("SUBSERIENF").Value(), ds->FieldByName("NUMERONF").Value(),
             ds->FieldByName("DATALCTOFIS").Value(), ks::Variant(), ds->FieldByName("VALOROUTRAOPERACAOFIS").Value(),
             ds->FieldByName("CHAVENFESAI").Value()});
    };
    // A new group key starts an E111 row (whatever its value); the following values of the key add to it.
    auto grupos = [&](std::initializer_list<int64_t> operacoes, bool porData) {
        std::string anterior;
        bool primeiro = true;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int64_t operacao = Inteiro(*ds, "CODIGOOPERACAOFIS");
            if (std::find(operacoes.begin(), operacoes.end(), operacao) == operacoes.end())
                continue;
            const std::string codigo = Texto(*ds, "CODIGOAJUSTE");
            const ks::TDateTime data = ds->FieldByName("DATALCTOFIS").AsDateTime();
            const std::string grupo = porData ? codigo + "|" + data.Format("yyyy-mm-dd") : codigo;
            const double valor = Numero(*ds, "VALOROUTRAOPERACAOFIS");
            if (primeiro || grupo != anterior)
                AdicionarRegistroE111(chave, codigo, Texto(*ds, "DESCROPERACAOFIS"), valor, v);
            else
                SomarValorE111(codigo, valor, v);
            primeiro = false;
            anterior = grupo;
            filhos(chave);
            if (porData && codigo == "RS050021")
                SomarE116REF(data, valor);
        }
    };
    grupos({73050, 73055}, false);
    // By code and date: the query is ordered by code, then date.
    grupos({73020, 73070}, true);
}

void TkDoxDPGerarSPEDFisV1bE::SomarE116REF(ks::TDateTime data, double valor) {
    // One "005" obligation per date of the period's RS050021 values, due on that date.
    const std::string chave = data.Format("dd.mm.yyyy");
    auto& e = *cdsE116_;
    for (e.First(); !e.Eof(); e.Next())
        if (e.FieldByName("DT_INI").AsDateTime() == GetDataInicial() &&
            e.FieldByName("DT_INI_txt").AsString() == chave) {
            e.Edit();
            e.FieldByName("VL_OR").SetAsFloat(e.FieldByName("VL_OR").AsFloat() + valor);
            e.Post();
            return;
        }
    TnValoresE116 r;
    r.CodOR = "005";
    r.ValorOR = valor;
    r.DataVencimento = data;
    r.CodREC = "0211";
    r.MesRef = data.Format("mmyyyy");
    AdicionarE116(r);
    e.Edit();
    e.FieldByName("DT_INI_txt").SetAsString(chave);
    e.Post();
}

} // namespace kdox
