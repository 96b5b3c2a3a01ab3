// The E110 routines of the states whose apuração is read from the state's totals and complementary values by
// operation code: one table per state.
#include <algorithm>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "escritura/efdicmsipi/kDoxFaixaOperacoes.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;
using V = TnValoresE110;

using operacoes::Faixa;
using operacoes::Juntar;

// One field fed by a list of operation codes; `lista` names a list of the fiscal module (LISTAOPERACAOFIS) whose
// codes join `operacoes`.
struct TCampo {
    double V::*campo;
    std::vector<int32_t> operacoes;
    const char* lista = nullptr;
    double fator = 1;
};

enum class TComplementares {
    Nenhum,
    Todos,       // every operation's complementary values, each code to its field
    DaTabela,    // only the operations of the table (first list holding a code decides)
    TotalPR,     // the sum of the PR complement operations replaces VL_AJ_CREDITOS
    EspeciaisPA, // PA's débitos especiais, then the table
    RS,          // RS's complementary values of its adjustment operations; any other code to VL_AJ_CREDITOS
};

struct TRegraE110 {
    const char* uf;
    std::vector<TCampo> totais;
    TComplementares tipoComplementares = TComplementares::Nenhum;
    std::vector<TCampo> complementares{};
    bool mantemSaldoCredor = false; // GO, PR: the carried credit as loaded
    bool paraSemTotais = false;     // no totals: the row as loaded, nothing more
    // The fiscal module's list that bounds the complementary query (codes outside it are never read).
    const char* listaConsulta = nullptr;
};

const std::vector<TRegraE110>& Regras() {
    static const std::vector<TRegraE110> regras = {
        {"AL",
         {{&V::ValorTotDebitos, {5566}}, {&V::ValorTotCreditos, {5576}}, {&V::ValorSaldoCredorAnterior, {5588}}},
         TComplementares::DaTabela,
         {{&V::ValorAjusteCreditos, Faixa(5795, 5820, 5)},
          {&V::ValorAjusteDebitos, Faixa(5825, 5855, 5)},
          {&V::ValorDebitoEspecifico, {5860, 5865, 5870}}},
         false,
         true},
        {"AP",
         {{&V::ValorTotDebitos, {12000}},
          {&V::ValorTotAjusteDebitos, {12005}},
          {&V::ValorEstornosCredito, {12010}},
          {&V::ValorTotCreditos, {12020}},
          {&V::ValorEstornosDebito, {12030}},
          {&V::ValorSaldoCredorAnterior, {12035}},
          {&V::ValorTotAjusteCreditos, Juntar({{12037}, Faixa(12075, 12120, 5)})},
          {&V::ValorAjusteCreditos, {12230, 123250}},
          {&V::ValorDebitoEspecifico,
           Juntar({{12650, 12655, 12660}, Faixa(12675, 12705, 5), {12730, 12740, 12750}, Faixa(12910, 12925, 5)})}},
         TComplementares::Nenhum,
         {},
         false,
         true},
        {"BA",
         {{&V::ValorTotDebitos, {30050}}, {&V::ValorTotCreditos, {30075}}, {&V::ValorSaldoCredorAnterior, {30095}}},
         TComplementares::Nenhum,
         {},
         false,
         true},
        {"CE",
         {{&V::ValorTotDebitos, {16350}}, {&V::ValorTotCreditos, {16380}}, {&V::ValorSaldoCredorAnterior, {16400}}}},
        {"DF",
         {{&V::ValorTotDebitos, {38400}}, {&V::ValorTotCreditos, {38420}}, {&V::ValorSaldoCredorAnterior, {38440}}},
         TComplementares::DaTabela,
         {{&V::ValorAjusteCreditos, {}, "LstOperacaoFisDFE110ComplTotalAjusteCred"},
          {&V::ValorAjusteDebitos, {}, "LstOperacaoFisDFE110ComplTotalAjusteDeb"},
          {&V::ValorTotalDeducao, {}, "LstOperacaoFisDFE110ComplTotalDeducao"},
          {&V::ValorDebitoEspecifico, {}, "LstOperacaoFisDFE110ComplTotalAjusteDebEsp"}}},
        {"ES",
         {{&V::ValorTotDebitos, {47000}},
          {&V::ValorTotCreditos, {47030}},
          {&V::ValorSaldoCredorAnterior, {47065}},
          {&V::ValorDebitoEspecifico, {47690}},
          {&V::ValorTotAjusteDebitos, {48325, 48330, 122020}},
          {&V::ValorEstornosCredito, Faixa(48335, 48350, 5, {48470})},
          {&V::ValorTotAjusteCreditos, Faixa(48355, 48405, 5)},
          {&V::ValorEstornosDebito, {48410, 48415, 48420, 48475}},
          {&V::ValorTotalDeducao, {48425}}},
         TComplementares::Todos,
         {{&V::ValorAjusteDebitos, Faixa(48000, 48035, 5, {48205, 48210, 48450, 48455, 48485, 122040})},
          {&V::ValorAjusteCreditos, Faixa(48040, 48200, 5, {48465, 48480, 122030, 122035, 746450})},
          {&V::ValorDebitoEspecifico, Faixa(48215, 48255, 5, {122045})}}},
        {"GO",
         {{&V::ValorTotDebitos, {40500}},
          {&V::ValorDebitoEspecifico, {40519}},
          {&V::ValorTotCreditos, {40520}},
          {&V::ValorSaldoCredorAnterior, {40540}},
          {&V::ValorSaldoCredorTransportar, {40550}}},
         TComplementares::Todos,
         {{&V::ValorAjusteDebitos, Juntar({{39065}, Faixa(40290, 40350), {41825, 41840}})},
          {&V::ValorAjusteCreditos, Juntar({Faixa(40200, 40284), {40287, 41820, 41835}, Faixa(122625, 122630)})}},
         true},
        {"MA",
         {{&V::ValorTotDebitos, {26010}},
          {&V::ValorTotCreditos, {26105}},
          {&V::ValorSaldoCredorAnterior, {26175}},
          {&V::ValorDebitoEspecifico, {26350, 26355}}},
         TComplementares::DaTabela,
         {{&V::ValorAjusteDebitos, {26020, 26025, 26315, 26320, 37310, 37315, 746315}},
          {&V::ValorAjusteCreditos, Faixa(26125, 26155, 5, {26156, 26160, 26165, 26170, 37300, 37305, 122075})},
          {&V::ValorTotalDeducao, {26205}},
          {&V::ValorDebitoEspecifico,
           {26360, 26365, 37325, 37330, 37331, 37335, 37340, 37345, 746310, 746320, 746325}}}},
        {"PA",
         {{&V::ValorTotDebitos, {4325}}, {&V::ValorTotCreditos, {4375}}, {&V::ValorSaldoCredorAnterior, {4450}}},
         TComplementares::EspeciaisPA,
         {{&V::ValorAjusteDebitos, Juntar({Faixa(105210, 105240, 5), {105315}, Faixa(105440, 105465, 5)})},
          {&V::ValorAjusteCreditos,
           Juntar({Faixa(105000, 105205, 5), Faixa(105370, 105400, 5), Faixa(105410, 105430, 5)})},
          {&V::ValorTotalDeducao, {105245}},
          {&V::ValorDebitoEspecifico, Juntar({Faixa(105250, 105290, 5), Faixa(105470, 105500, 5)})}}},
        {"PB",
         {{&V::ValorTotDebitos, {22650}}, {&V::ValorTotCreditos, {22500}}, {&V::ValorSaldoCredorAnterior, {22635}}}},
        {"PE",
         {{&V::ValorTotDebitos, {35500}}, {&V::ValorTotCreditos, {35520}}, {&V::ValorSaldoCredorAnterior, {35540}}},
         TComplementares::Nenhum,
         {},
         false,
         true},
        {"PR",
         {{&V::ValorTotDebitos, {1680}},
          {&V::ValorTotCreditos, {1691, 1698}},
          {&V::ValorSaldoCredorAnterior, {1690}},
          {&V::ValorSaldoCredorTransportar, {1700}},
          {&V::ValorICMSRecolher, {1701}}},
         TComplementares::TotalPR,
         {{&V::ValorAjusteCreditos, {1693, 1723, 1724, 1725, 66722}}},
         true,
         true},
        {"RO",
         {{&V::ValorTotDebitos, {27030}},
          {&V::ValorTotCreditos, {27000}},
          {&V::ValorSaldoCredorAnterior, {27015}},
          {&V::ValorAjusteDebitos, {27110, 27115}},
          {&V::ValorTotAjusteDebitos, {27515, 122780}},
          {&V::ValorEstornosCredito,
           Juntar({{27500, 27520, 27550, 27555}, Faixa(68165, 68200), {122720, 122725, 122730}})},
          {&V::ValorTotAjusteCreditos, Juntar({{27505, 27525}, Faixa(68205, 68300)})},
          {&V::ValorEstornosDebito, {27510, 27530}},
          {&V::ValorTotalDeducao, {27535}},
          {&V::ValorDebitoEspecifico, {27545}}},
         TComplementares::DaTabela,
         // Only the codes of the fiscal module's list are read; each goes to the first field holding it.
         {{&V::ValorDebitoEspecifico, {67975, 122780}},
          {&V::ValorAjusteCreditos,
           Juntar({{67995, 68063}, Faixa(68305, 68390), {68394, 68395, 68396, 68400, 140030, 140155, 7463610}})},
          {&V::ValorAjusteDebitos, {68015, 68025, 68397, 68405}}},
         false,
         false,
         "LstAjusteRO"},
        {"RS",
         {{&V::ValorTotDebitos, {1508}},
          {&V::ValorTotDebitos, {75021, 122190}, nullptr, -1},
          {&V::ValorTotCreditos, {1501}}},
         TComplementares::RS,
         {{&V::ValorAjusteDebitos, Juntar({Faixa(18381, 18447),
                                           Faixa(74200, 74399),
                                           {74617},
                                           Faixa(74779, 74784),
                                           {74797, 74799, 75041, 75042, 75055, 122225, 122635}})},
          {&V::ValorDebitoEspecifico, Faixa(74400, 74499, 1, {18925})}}},
        {"MS",
         {{&V::ValorTotDebitos, {50700}},
          {&V::ValorTotCreditos, {50730}},
          {&V::ValorSaldoCredorAnterior, {50735}},
          {&V::ValorDebitoEspecifico, {123290}}},
         TComplementares::Todos,
         {{&V::ValorAjusteCreditos, Juntar({{50300, 50301, 50302},
                                            Faixa(50305, 50330, 5),
                                            {50345, 50350},
                                            Faixa(122790, 122950, 5),
                                            {122960, 122965, 122970}})},
          {&V::ValorAjusteDebitos, {50335, 50340, 50355, 50360}},
          {&V::ValorTotalDeducao, Faixa(50365, 50368)},
          {&V::ValorDebitoEspecifico, Faixa(50370, 50395, 5, {50611, 50612})}}},
        {"SP",
         {{&V::ValorTotDebitos, {17005}},
          {&V::ValorTotCreditos, {17025}},
          {&V::ValorSaldoCredorAnterior, {17045}},
          {&V::ValorTotAjusteDebitos, Faixa(49005, 49115, 5, {49555})},
          {&V::ValorEstornosCredito, Faixa(49120, 49170, 5)},
          {&V::ValorTotAjusteCreditos, Faixa(49175, 49370, 5, {49372, 49375, 49565})},
          {&V::ValorEstornosDebito, Faixa(49380, 49410, 5)},
          {&V::ValorTotalDeducao, {49415}}},
         TComplementares::DaTabela,
         {{&V::ValorAjusteDebitos,
           {49555, 49585, 49590, 17470, 17510, 17130, 17226, 17227, 17228, 17229, 17760, 17765, 17770, 17900}},
          {&V::ValorAjusteCreditos, Juntar({{49565, 49575, 49580, 17315},
                                            Faixa(17233, 17328, 5),
                                            {17723, 17725},
                                            Faixa(17730, 17755, 5),
                                            Faixa(17810, 17895, 5)})}}},
    };
    return regras;
}

} // namespace

std::vector<int32_t> TkDoxDPGerarSPEDFisV1bE::ListaOperacoesFis(const std::string& nome) {
    std::vector<int32_t> r;
    auto c = GetSession().Conexao().Abrir(
        "select CODIGOOPERACAOFIS from LISTAOPERACAOFIS where NOMELISTA = :pNome order by CODIGOOPERACAOFIS",
        {ks::Variant(nome)});
    while (c->Proximo())
        r.push_back(static_cast<int32_t>(c->Valor(0).AsInteger()));
    return r;
}

bool TkDoxDPGerarSPEDFisV1bE::PopularCdsE110DoEstado() {
    const auto& regras = Regras();
    const auto regra = std::find_if(regras.begin(), regras.end(), [&](const auto& r) { return contexto_.UF == r.uf; });
    if (regra == regras.end())
        return false;
    auto tabela = [&](const std::vector<TCampo>& campos) {
        std::vector<TCampoOperacoes> r;
        for (const auto& c : campos) {
            auto ops = c.operacoes;
            if (c.lista) {
                const auto lista = ListaOperacoesFis(c.lista);
                ops.insert(ops.end(), lista.begin(), lista.end());
            }
            r.push_back({ops, c.campo, c.fator});
        }
        return r;
    };
    auto somaComplementares = [&](std::span<const int32_t> ops) {
        double total = 0;
        if (ops.empty())
            return total;
        auto ds = ExecutarSQL(Repo::GetSQLComplementares(ops), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next())
            if (!ds->FieldByName("VALORCOMPL").IsNull())
                total += ds->FieldByName("VALORCOMPL").AsFloat();
        return total;
    };

    TnValoresE110 v;
    IniciarValoresE110(v);
    auto totais = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(totais); });
    totais->SetIndexFieldNames("CODIGOOPERACAOFIS");
    CarregarPorOperacao(*totais, "VALORTOTAL", tabela(regra->totais), v);

    const auto compl_ = tabela(regra->complementares);
    std::vector<int32_t> lista;
    if (regra->listaConsulta)
        lista = ListaOperacoesFis(regra->listaConsulta);
    else
        for (const auto& c : compl_)
            lista.insert(lista.end(), c.operacoes.begin(), c.operacoes.end());
    switch (regra->tipoComplementares) {
    case TComplementares::Nenhum:
        break;
    case TComplementares::RS: {
        auto ds = ExecutarSQL(Repo::GetSQLE110RS(contexto_), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair devolver([&] { DestruirSQL(ds); });
        const auto excluidos = ListaOperacoesFis("_ALstOperacoes_Fiscais_Inf_RS");
        CarregarPorOperacao(*ds, "VALORCOMPL", compl_, v, &V::ValorAjusteCreditos, excluidos);
        break;
    }
    case TComplementares::TotalPR:
        v.ValorAjusteCreditos = somaComplementares(lista);
        break;
    case TComplementares::EspeciaisPA: {
        SomarValor(v.ValorDebitoEspecifico, somaComplementares(Faixa(4705, 4840, 5)));
        [[fallthrough]];
    }
    case TComplementares::Todos:
    case TComplementares::DaTabela: {
        const bool todos = regra->tipoComplementares == TComplementares::Todos;
        if (!todos && lista.empty())
            break;
        auto ds = ExecutarSQL(Repo::GetSQLComplementares(todos ? std::span<const int32_t>() : lista),
                              RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair devolver([&] { DestruirSQL(ds); });
        CarregarPorOperacao(*ds, "VALORCOMPL", compl_, v);
        break;
    }
    }

    if (totais->IsEmpty() && regra->paraSemTotais) {
        AdicionarE110(v);
        return true;
    }
    // AP's adjustments come from its totals: its E111 rows leave them alone.
    if (contexto_.UF == "AP") {
        TnValoresE110 copia = v;
        PopulaE111PorEntrada(copia);
    } else {
        PopulaE111PorEntrada(v);
    }
    if (regra->mantemSaldoCredor)
        CalcularValoresE110SaldoCredor(v);
    else
        CalcularValoresE110(v);
    AdicionarE110(v);
    PopulaE115Estado();
    PopulaE116DebitoEstadual();
    return true;
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111PorEntrada(TnValoresE110& v) {
    struct TRegraE111 {
        const char* uf;
        std::vector<int32_t> operacoes;
        bool porOperacaoSPED;
        bool comE112;
        const char* listaE112 = nullptr; // E112 only for the SPED operations of this list of the fiscal module
    };
    static const std::vector<TRegraE111> regras = {
        {"AL",
         Juntar({{5568, 5570, 5577, 5578, 5580, 5583, 5584, 5586, 5597},
                 Faixa(5880, 5905, 5),
                 Faixa(6005, 6085, 5),
                 Faixa(140080, 140135, 5)}),
         false, false},
        {"AP", {}, false, false},
        {"CE", {}, true, true},
        {"DF", {}, true, true},
        {"ES", {}, true, true, "LstOperE112MG"},
        {"MS", {}, false, true},
        {"PA",
         Juntar({{4335, 4336, 4340, 4345, 4355, 4360, 4380, 4395, 4400, 4405, 4410, 4415, 4420,
                  4425, 4430, 4435, 4440, 4445, 4470, 4475, 4480, 4625, 4635, 4640, 4645, 4650,
                  4655, 4660, 4665, 4670, 4680, 4681, 4685, 4690, 4695, 4700, 4702},
                 Faixa(4845, 4975, 5),
                 {105360, 105365}}),
         false, false},
        {"RN", {}, true, true},
        {"SP", {}, true, true},
    };
    const auto regra = std::find_if(regras.begin(), regras.end(), [&](const auto& r) { return contexto_.UF == r.uf; });
    if (regra == regras.end())
        return PopulaE111EntradasEstado(v);
    const std::vector<int32_t> listaE112 =
        regra->listaE112 ? ListaOperacoesFis(regra->listaE112) : std::vector<int32_t>();
    int chave = contexto_.UF == "MS" ? MaiorChaveE111() : 1;
    if (contexto_.UF == "AL")
        InserirE111ALOutrasApuracoes(chave, v);
    auto ds = ExecutarSQL(Repo::GetSQLOutraOpeICMS(contexto_, regra->operacoes, regra->porOperacaoSPED),
                          RetornaParansEmpresaEstabDataIniFim());
    std::shared_ptr<ks::TnClientDataSet> infAdic;
    ks::TAoSair liberar([&] {
        DestruirSQL(ds);
        if (infAdic) {
            infAdic->CancelRange();
            DestruirSQL(infAdic);
        }
    });
    auto texto = [&](const char* campo) {
        const ks::TField& f = ds->FieldByName(campo);
        return f.IsNull() ? std::string() : f.AsString();
    };
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const double valor = ds->FieldByName("VALOROUTRAOPERACAOFIS").IsNull()
                                 ? 0.0
                                 : ds->FieldByName("VALOROUTRAOPERACAOFIS").AsFloat();
        // SP lists every entry (a zero value writes nothing, a negative one a negative row).
        if (!(valor > 0) && contexto_.UF != "SP")
            continue;
        const int64_t operacao = ds->FieldByName("CODIGOOPERACAOFIS").AsInteger();
        std::string descricao = texto("OBSERVOUTRAOPERACAOFIS");
        if (contexto_.UF == "MS" && (operacao == 53250 || operacao == 53271))
            descricao = "Estorno relativo à substituição CT-e " + descricao;
        const int antes = chave;
        InserirE111(chave, texto("CODIGOAJUSTE"), descricao, valor, v);
        if (chave == antes || !regra->comE112)
            continue;
        const int64_t sped = ds->FieldByName("CODIGOOPERACAOFISSPED").Value().AsIntegerDef(0);
        if (regra->listaE112 && std::find(listaE112.begin(), listaE112.end(), sped) == listaE112.end())
            continue;
        InserirE112(chave, texto("NUMEROPROCESSO"), texto("ORIGEMPROCESSO"), texto("COMPLEMENTO"),
                    texto("NUMERODOCUMENTO"), texto("DESCRPROCESSO"));
        // The states that write E112 for every entry also write the documents of the entry.
        if (regra->listaE112)
            continue;
        if (!infAdic) {
            infAdic = CarregarDadosE113Estado();
            infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
        }
        PopulaE113DaEntrada(chave, *infAdic, *ds);
    }
    // The CIAP debits of the states that report them after their entries.
    static const std::pair<const char*, int32_t> ciap[] = {{"AL", 5890}, {"MS", 50060}, {"RN", 19045}};
    for (const auto& [uf, operacao] : ciap)
        if (contexto_.UF == uf)
            InserirE111CIAP(chave, operacao, true, v);
    PopulaE111DemaisFontes(chave, v);
    // DF's CIAP debits under the code of its CIAP adjustment operation, after the highest key of the run.
    if (contexto_.UF == "DF") {
        if (auto ciap = CarregarDadosCIAPE111(38185, 102065)) {
            ks::TAoSair devolver([&] { DestruirSQL(ciap); });
            auto campo = [&](const char* nome) {
                const ks::TField& f = ciap->FieldByName(nome);
                return f.IsNull() ? std::string() : f.AsString();
            };
            int k = MaiorChaveE111();
            for (ciap->First(); !ciap->Eof(); ciap->Next())
                InserirE111(k, campo("CODIGOAJUSTE"), campo("DESCROPERACAOFIS"),
                            ciap->FieldByName("VALORTOTAL").IsNull() ? 0.0 : ciap->FieldByName("VALORTOTAL").AsFloat(),
                            v);
        }
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE116DebitoEstadual() {
    if (PopulaE116Estado())
        return;
    const std::string& uf = contexto_.UF;
    struct TOrigem {
        const char* uf;
        const char* chaveOrigem;
    };
    static constexpr TOrigem origens[] = {
        {"CE", "FI-ICMSCEDIEF"}, {"DF", "FI-ICMSDFSEF"}, {"RO", "FI-ICMSROSITAFE"}, {"SP", "FI-ICMSSP"}};
    const auto origem = std::find_if(std::begin(origens), std::end(origens), [&](const auto& o) { return uf == o.uf; });
    if (origem == std::end(origens)) {
        PopulaE116Outros();
        return;
    }
    const auto imposto = ImpostosEstado(uf);
    // SP sums the debits of one due date and tax.
    const std::string sql =
        uf == "SP" ? "select sum(VALORDEBITO) VALORDEBITO, DATAVENCIMENTO, CODIGOIMPOSTO, VARIACAOIMPOSTO from "
                     "DEBITOESTADUAL where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
                     "DATALCTOCTR between :pDataInicial and :pDataFinal and CHAVEORIGEM = :pOrigem group by "
                     "DATAVENCIMENTO, CODIGOIMPOSTO, VARIACAOIMPOSTO order by DATAVENCIMENTO, CODIGOIMPOSTO, "
                     "VARIACAOIMPOSTO"
                   : "select VALORDEBITO, DATAVENCIMENTO, CODIGOIMPOSTO, VARIACAOIMPOSTO from DEBITOESTADUAL where "
                     "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOCTR between "
                     ":pDataInicial and :pDataFinal and CHAVEORIGEM = :pOrigem order by DATAVENCIMENTO, "
                     "CODIGOIMPOSTO, VARIACAOIMPOSTO, SEQ";
    auto params = RetornaParansEmpresaEstabDataIniFim();
    params.emplace_back(std::string(origem->chaveOrigem));
    auto ds = ExecutarSQL(sql, params);
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    TnValoresE116 v;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int32_t codigo = static_cast<int32_t>(ds->FieldByName("CODIGOIMPOSTO").Value().AsIntegerDef(0));
        const int32_t variacao = static_cast<int32_t>(ds->FieldByName("VARIACAOIMPOSTO").Value().AsIntegerDef(0));
        auto par = [&](int32_t c, int32_t var) { return codigo == c && variacao == var; };
        const bool icms = par(imposto.codigo, imposto.variacao), difal = par(imposto.codigoDIFA, imposto.variacaoDIFA),
                   st = par(imposto.codigoST, imposto.variacaoST);
        std::string codOr;
        if (uf == "CE") {
            if (!icms && !difal)
                continue;
            codOr = icms ? "000" : "003";
        } else if (uf == "DF") {
            if (!icms && !difal && !par(1557, 1))
                continue;
            codOr = icms ? "000" : difal ? "003" : "006";
        } else if (uf == "RO") {
            if (st)
                continue;
            codOr = icms ? "000" : difal ? "003" : "090";
        } else { // SP
            if (st)
                continue;
            codOr = "000";
        }
        v.CodOR = codOr;
        v.ValorOR = ds->FieldByName("VALORDEBITO").IsNull() ? 0.0 : ds->FieldByName("VALORDEBITO").AsFloat();
        v.DataVencimento = ds->FieldByName("DATAVENCIMENTO").AsDateTime();
        v.CodREC = uf == "SP" ? ks::PreencherEsquerda(std::to_string(codigo), 3, '0') + "-" + std::to_string(variacao)
                              : std::to_string(codigo);
        v.MesRef = GetDataInicial().Format("mmyyyy");
        AdicionarE116(v);
    }
}

} // namespace kdox
