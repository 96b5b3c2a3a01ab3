// The ST apuração of block E: E200 to E250.
#include <algorithm>
#include <map>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;
using T = TnValoresE210;

template <class C, class V> bool Em(const C& lista, const V& v) {
    return std::find(std::begin(lista), std::end(lista), v) != std::end(lista);
}

double Valor(const ks::TField& f) {
    return f.IsNull() ? 0.0 : f.AsFloat();
}

std::string Texto(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

// The complementary values that feed each state's E210 totals, step by step in this order. The lists of the fiscal
// module (RJ's débitos especiais, MA's deductions) are read from LISTAOPERACAOFIS under their names.
struct TPassoE210 {
    const char* uf;
    double T::*campo;
    std::vector<int32_t> operacoes;
    const char* lista = nullptr;
};

const std::vector<TPassoE210>& PassosE210() {
    static const std::vector<TPassoE210> passos = {
        {"ES", &T::ValorDebitoEspecifico, {48270, 48275, 48280, 48285, 48290}},
        {"MG", &T::ValorDebitoEspecifico, {28406, 28410, 28327, 28411, 28412, 28259, 28261, 28262, 28263, 28264, 28266,
                                           28267, 28268, 28269, 28271, 28272, 28273, 28311, 28316, 28321, 28326}},
        {"MG", &T::ValorCreditoAJ, {28151, 28152, 28153, 28154, 28156, 28157, 28158, 28159, 28203, 28204, 28199}},
        {"MG", &T::ValorDebitoAJ, {28228, 28229, 28236}},
        {"MS", &T::ValorCreditoAJ, {50570, 50575, 50580, 50585, 50590, 50595, 50600, 50605}},
        {"MS", &T::ValorDebitoEspecifico, {50610, 50615, 50620, 50625}},
        {"SP", &T::ValorCreditoAJ, {49570, 17255, 17260, 11710, 11715, 11725, 11730, 11770, 11706}},
        {"SP", &T::ValorDebitoAJ, {49560, 17115, 11705, 11720}},
        {"RS", &T::ValorDebitoEspecifico, {74500, 74505, 74510, 11997}},
        {"RS", &T::ValorCreditoAJ, {74776}},
        {"GO", &T::ValorDebitoAJ, {40655, 40660, 40665, 40670, 40675, 40680}},
        {"GO", &T::ValorDebitoEspecifico, {39775, 39776, 39778, 39779, 11825, 11830}},
        {"GO", &T::ValorOutroDebST, {11775}},
        {"GO", &T::ValorOutroCredST, {11780, 11785, 11790, 11795, 11800}},
        {"GO", &T::ValorDeducoesST, {11805, 11810, 11815, 11820}},
        {"GO", &T::ValorCreditoAJ, {40650}},
        {"SC", &T::ValorCreditoAJ, {11955, 11960, 11978, 1850, 1830, 122125, 122120, 122115, 746465}},
        {"SC", &T::ValorDebitoAJ, {11965, 11979}},
        {"SC", &T::ValorDebitoEspecifico, {11970, 11975, 11980, 11981}},
        {"RN", &T::ValorDebitoEspecifico, {20450, 20460, 20465, 20470}},
        {"DF", &T::ValorDebitoEspecifico, {102410, 102415}},
        {"PA", &T::ValorCreditoAJ, {105295, 105405, 105435}},
        {"PA", &T::ValorDebitoAJ, {105300}},
        {"PA", &T::ValorDebitoEspecifico, {105305, 105310, 105286, 105505, 105510, 105515}},
        {"RJ", &T::ValorDebitoEspecifico, {}, "ICMSRJ_Lst_Deb_Especial"},
        {"RJ", &T::ValorCreditoAJ, {31461, 75049, 32525}},
        {"RR", &T::ValorOutroDebST, {11535, 11536}},
        {"RR", &T::ValorOutroCredST, {11537, 11538}},
        {"RR", &T::ValorDebitoEspecifico, {11700, 11701, 11702}},
        {"MT", &T::ValorDebitoEspecifico, {34433, 34434}},
        {"MA", &T::ValorDeducoesST, {}, "LstICMSMA_ST_5_3"},
        {"MA", &T::ValorDebitoEspecifico, {746330}},
        {"MA", &T::ValorDebitoEspecifico, {746405}},
    };
    return passos;
}

} // namespace

std::shared_ptr<ks::TnClientDataSet> TkDoxDPGerarSPEDFisV1bE::AbrirST(const std::string& sql) {
    return ExecutarSQL(sql, RetornaParansEmpresaEstabDataIniFim());
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE200() {
    ks::TAoSair liberar([this] {
        for (auto* ds : {&cdsSubInscEstad, &cdsSubSemInscEstad, &cdsAuxSubTrib, &cdsAuxEntSubTrib, &cdsAuxST,
                         &cdsAuxOutraOperST, &cdsAuxGNRE}) {
            if (*ds && ds->get()->HasRange())
                ds->get()->CancelRange();
            DestruirSQL(*ds);
        }
        DestruirDM("TkTalDPGerarICMSRS", "ICMSRSE250");
    });
    FChaveE220 = 0;
    // In state order, so that both databases give the same file.
    auto estados = ExecutarSQLCache("select SIGLAESTADO from ESTADO order by SIGLAESTADO");
    std::vector<std::string> ufs;
    for (estados->First(); !estados->Eof(); estados->Next())
        ufs.push_back(ks::Trim(estados->FieldByName("SIGLAESTADO").AsString()));
    DestruirSQL(estados);
    cdsSubInscEstad = ExecutarSQLCache(Repo::GetSQLE200SubInsc(), RetornaParansEmpresaEstab());
    cdsSubInscEstad->SetIndexFieldNames("SIGLAESTADO");
    cdsSubSemInscEstad = ExecutarSQLCache(Repo::GetSQLE200SubSemInsc(), RetornaParansEmpresaEstab());
    cdsSubSemInscEstad->SetIndexFieldNames("SIGLAESTADO");
    for (const auto& uf : ufs)
        if (GerouRegistroE210(uf))
            cdsE200_->AppendRecord(
                {ks::Variant("E200"), ks::Variant(uf), ks::Variant(GetDataInicial()), ks::Variant(GetDataFinal())});
}

bool TkDoxDPGerarSPEDFisV1bE::GerouRegistroE210(const std::string& uf) {
    TnValoresE210 t;
    PopularCdsE220ST(uf, t);
    PopularCdsE220OutOpST(uf, t);
    PopularCdsE220OutOpICMS(uf, t);
    PopularCdsE220AnexoRS(uf, t);
    PopularCdsE220TotalRS(uf, t);
    PopularCdsE220FCPST(uf, t);
    PopularE210ParaEstado(uf, t);
    GetTotaisSubTribut(uf, t);
    GetTotalAJST(uf, t);
    GetSaldoAntST(uf, t);
    return PopularCDSE210(uf, t);
}

// ---- E220 to E240 ----

void TkDoxDPGerarSPEDFisV1bE::SomaraTotalParaE210(const std::string& codigo, double valor, TnValoresE210& t) {
    const int tipo = codigo.size() >= 4 && codigo[3] >= '0' && codigo[3] <= '9' ? codigo[3] - '0' : 0;
    static constexpr double T::*campos[] = {&T::ValorOutroDebST,  &T::ValorOutroDebST, &T::ValorOutroCredST,
                                            &T::ValorOutroCredST, &T::ValorDeducoesST, &T::ValorDebitoEspecifico};
    if (tipo <= 5)
        SomarValor(t.*campos[tipo], valor);
}

int TkDoxDPGerarSPEDFisV1bE::InserirE220(int chave, const std::string& uf, const std::string& codigo,
                                         const std::string& descricao, double valor, int64_t operacao,
                                         TnValoresE210& t) {
    if (!(valor > 0))
        return -1;
    auto& e = *cdsE220_;
    const bool acumula = operacao != 28600 && operacao != 912 && uf != "RS";
    if (acumula && e.FindKey({ks::Variant(uf), ks::Variant(codigo)})) {
        e.Edit();
        e.FieldByName("VL_AJ_APUR").SetAsFloat(e.FieldByName("VL_AJ_APUR").AsFloat() + valor);
        e.Post();
    } else {
        e.AppendRecord({ks::Variant(chave), ks::Variant(uf), ks::Variant("E220"), ks::Variant(codigo),
                        ks::Variant(descricao), ks::Variant(valor)});
        e.FindKey({ks::Variant(uf), ks::Variant(codigo)});
        // With several rows of one code (RS), the row just appended is the one of this key.
        while (!e.Eof() && e.FieldByName("CHAVE").AsInteger() != chave && e.FieldByName("UF").AsString() == uf &&
               e.FieldByName("COD_AJ_APUR").AsString() == codigo)
            e.Next();
    }
    const int recebeu = static_cast<int>(e.FieldByName("CHAVE").AsInteger());
    static constexpr int64_t semTotal[] = {11474, 32475, 122670, 122675};
    if (!Em(semTotal, operacao))
        SomaraTotalParaE210(codigo, valor, t);
    return recebeu;
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE220ST(const std::string& uf, TnValoresE210& t) {
    if (!cdsAuxST) {
        FChaveE220 = 0;
        cdsAuxST = AbrirST(Repo::GetSQLE220ST());
        cdsAuxST->SetIndexFieldNames("SIGLAESTADO");
    }
    struct TRecTotais {
        int Chave = 0;
        int64_t CodigoOpeFis = 0;
        std::string CodigoAjuste, Descr;
        double Valor = 0;
    };
    std::map<std::string, TRecTotais> totais;
    auto& d = *cdsAuxST;
    d.SetRange({ks::Variant(uf)}, {ks::Variant(uf)});
    ks::TAoSair cancelar([&] { d.CancelRange(); });
    for (d.First(); !d.Eof(); d.Next()) {
        const double valor = Valor(d.FieldByName("VALORSUBTRIBUT"));
        if (valor == 0)
            continue;
        const int64_t operacao = d.FieldByName("CODIGOOPERACAOFIS").AsInteger();
        const std::string codigo = operacao == 11413                          ? "RS159999"
                                   : (operacao == 11446 || operacao == 11447) ? "RN159999"
                                                                              : Texto(d.FieldByName("CODIGOAJUSTE"));
        auto it = totais.find(codigo);
        if (it != totais.end()) {
            it->second.Valor += valor;
        } else {
            it = totais
                     .emplace(codigo,
                              TRecTotais{++FChaveE220, operacao, codigo,
                                         operacao == 47570 ? "DÉBITO ESPECIAL ST" : Texto(d.FieldByName("COMPLOBS")),
                                         valor})
                     .first;
        }
        if (PodeGerarRegistroE240(operacao, uf)) {
            const ks::Variant referencia = d.FieldByName("REFERENPRODUTO").Value();
            const bool semReferencia = referencia.IsNull() || ks::Trim(referencia.AsString()).empty();
            cdsE240_->AppendRecord(
                {ks::Variant(it->second.Chave), ks::Variant("E240"), d.FieldByName("CODIGOPESSOA").Value(),
                 ks::Variant(ks::PreencherEsquerda(ks::Trim(Texto(d.FieldByName("CDMODELO"))), 2, '0')),
                 d.FieldByName("SERIENF").Value(), d.FieldByName("SUBSERIENF").Value(),
                 d.FieldByName("NUMERONF").Value(), d.FieldByName("DATAEMISSAO").Value(), ks::Variant(),
                 semReferencia ? d.FieldByName("CODIGOPRODUTO").Value() : referencia, ks::Variant(valor),
                 d.FieldByName("CODIGOAJUSTE").Value(), d.FieldByName("CHAVENFE").Value()});
        }
    }
    for (const auto& [codigo, r] : totais)
        InserirE220(r.Chave, uf, r.CodigoAjuste, r.Descr, r.Valor, r.CodigoOpeFis, t);
    FEhChaveE250CE = uf == "CE" && totais.count("CE150003") > 0;
}

bool TkDoxDPGerarSPEDFisV1bE::PodeGerarRegistroE240(int64_t operacao, const std::string& uf) const {
    static constexpr int64_t ba[] = {11475, 11476}, ce[] = {11478}, sc[] = {11424, 11428, 11460, 11461, 11462};
    return (uf == "BA" && Em(ba, operacao)) || (uf == "CE" && Em(ce, operacao)) ||
           (uf == "SC" && GetDataFinal() <= ks::TDateTime::EncodeDate(2012, 12, 31) && Em(sc, operacao));
}

void TkDoxDPGerarSPEDFisV1bE::InserirE230(int chave, const ks::TnClientDataSet& ds) {
    auto& d = const_cast<ks::TnClientDataSet&>(ds);
    const std::string numDA = Texto(d.FieldByName("NUMERODOCUMENTO")), numProc = Texto(d.FieldByName("NUMEROPROCESSO")),
                      indProc = Texto(d.FieldByName("ORIGEMPROCESSO")), proc = Texto(d.FieldByName("DESCRPROCESSO")),
                      compl_ = Texto(d.FieldByName("COMPLEMENTO"));
    if (ks::Trim(numProc + indProc + compl_ + numDA + proc).empty())
        return;
    cdsE230_->AppendRecord({ks::Variant(chave), ks::Variant("E230"), ks::Variant(numDA), ks::Variant(numProc),
                            ks::Variant(indProc), ks::Variant(proc), ks::Variant(compl_)});
}

void TkDoxDPGerarSPEDFisV1bE::InserirE240(int chave, ks::TnClientDataSet& a) {
    for (a.First(); !a.Eof(); a.Next()) {
        const std::string modelo = ks::Trim(Texto(a.FieldByName("CODIGOMODELO")));
        const ks::Variant referencia = a.FieldByName("REFERENPRODUTO").Value();
        const bool semReferencia = referencia.IsNull() || ks::Trim(referencia.AsString()).empty();
        cdsE240_->AppendRecord(
            {ks::Variant(chave), ks::Variant("E240"),
             modelo == "63" || modelo == "65" ? ks::Variant() : a.FieldByName("CODIGOPESSOA").Value(),
             ks::Variant(ks::PreencherEsquerda(modelo, 2, '0')), a.FieldByName("SERIE").Value(),
             a.FieldByName("SUBSERIE").Value(), a.FieldByName("NUMERONF").Value(),
             a.FieldByName("DATADOCUMENTO").Value(), ks::Variant(),
             semReferencia ? a.FieldByName("CODIGOPRODUTO").Value() : referencia, a.FieldByName("VALORAJUSTE").Value(),
             ks::Variant(), a.FieldByName("CHAVENFE").Value()});
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE220OutOpST(const std::string& uf, TnValoresE210& t) {
    if (!cdsAuxOutraOperST) {
        cdsAuxOutraOperST = AbrirST(Repo::GetSQLE220OutOpST());
        cdsAuxOutraOperST->SetIndexFieldNames("SIGLAESTADO");
    }
    auto infAdic = ExecutarSQLCache(Repo::GetSQLE240InfAdicionais(), RetornaParansEmpresaEstabDataIniFim());
    auto& o = *cdsAuxOutraOperST;
    o.SetRange({ks::Variant(uf)}, {ks::Variant(uf)});
    ks::TAoSair liberar([&] {
        o.CancelRange();
        infAdic->CancelRange();
        DestruirSQL(infAdic);
    });
    infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
    for (o.First(); !o.Eof(); o.Next()) {
        const std::string sped = ks::Trim(Texto(o.FieldByName("CODIGOOPERACAOFISSPED")));
        const std::string codigo = sped.empty() ? Texto(o.FieldByName("CODIGOAJUSTE")) : sped;
        // The other operations' keys continue the documents' counter, so no two E220 rows of the run share one.
        const int chave = InserirE220(FChaveE220 + 1, uf, codigo, Texto(o.FieldByName("OBSERVOUTRAOPERACAOFIS")),
                                      Valor(o.FieldByName("VALOROUTRAOPERACAOFIS")),
                                      o.FieldByName("CODIGOOPERACAOFIS").AsInteger(), t);
        if (chave < 0)
            continue;
        if (chave == FChaveE220 + 1)
            ++FChaveE220;
        InserirE230(chave, o);
        const std::vector<ks::Variant> entrada = {o.FieldByName("CODIGOOPERACAOFIS").Value(),
                                                  o.FieldByName("DATALCTOFIS").Value(), o.FieldByName("SEQ").Value()};
        infAdic->SetRange(entrada, entrada);
        InserirE240(chave, *infAdic);
        infAdic->CancelRange();
    }
    if (uf == "SC")
        PopularCdsE220SCOutOpST(t);
}

double TkDoxDPGerarSPEDFisV1bE::BuscarValorTotalRSOperacao(int32_t operacao) {
    auto c = GetSession().Conexao().Abrir(
        "select cast(sum(VALORTOTAL) as numeric(14,2)) from TOTALICMSRS where CODIGOEMPRESA = :pCodigoEmpresa and "
        "CODIGOESTAB = :pCodigoEstab and DATATOTAL between :pDataInicial and :pDataFinal and CODIGOOPERACAOFIS = "
        ":pOperacao",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial()),
         ks::Variant(GetDataFinal()), ks::Variant(operacao)});
    const ks::Variant v = c->Proximo() ? c->Valor(0) : ks::Variant();
    return v.IsNull() ? 0.0 : v.AsFloat();
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE220TotalRS(const std::string& uf, TnValoresE210& t) {
    if (uf != "RS")
        return;
    const double complementar = BuscarValorTotalRSOperacao(101008);
    if (complementar > 0 && GetDataInicial() < ks::TDateTime::EncodeDate(2021, 5, 1))
        InserirE220(0, "RS", "RS101921", "Apropriação do valor a complementar", complementar, 101008, t);
    const double restituir = BuscarValorTotalRSOperacao(101010);
    if (restituir > 0)
        InserirE220(0, "RS", "RS121921", "Apropriação do valor a restituir", restituir, 101010, t);
}

// ---- E210 ----

void TkDoxDPGerarSPEDFisV1bE::PopularE210(double& campo, std::span<const int32_t> operacoes) {
    if (operacoes.empty())
        return;
    auto ds = ExecutarSQLCache(Repo::GetSQLE210(operacoes), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next())
        SomarValor(campo, Valor(ds->Fields(0)));
}

void TkDoxDPGerarSPEDFisV1bE::PopularE210ParaEstado(const std::string& uf, TnValoresE210& t) {
    for (const auto& p : PassosE210()) {
        if (uf != p.uf)
            continue;
        std::vector<int32_t> operacoes = p.operacoes;
        if (p.lista) {
            const auto lista = ListaOperacoesFis(p.lista);
            operacoes.insert(operacoes.end(), lista.begin(), lista.end());
        }
        PopularE210(t.*p.campo, operacoes);
    }
    if (uf == "PR") {
        static constexpr int32_t pr[] = {66721};
        PopularE210(FValorOutCredSubTributPR, pr);
        SomarValor(t.ValorCreditoAJ, FValorOutCredSubTributPR);
    }
}

void TkDoxDPGerarSPEDFisV1bE::GetTotaisSubTribut(const std::string& uf, TnValoresE210& t) {
    if (!cdsAuxSubTrib)
        cdsAuxSubTrib = AbrirST(Repo::GetSQLTotaisSubTribut());
    auto& d = *cdsAuxSubTrib;
    for (d.First(); !d.Eof(); d.Next()) {
        if (ks::Trim(Texto(d.FieldByName("SIGLAESTADO"))) != uf)
            continue;
        const int64_t operacao = d.FieldByName("CODIGOOPERACAOFIS").AsInteger();
        const double valor = Valor(d.FieldByName("VALORTOTAL"));
        if (operacao == 1010 && uf != "SP")
            SomarValor(t.ValorSaldoCredAnt, valor);
        else if (operacao == 1007)
            SomarValor(t.ValorDevST, valor);
        else if (operacao == 1011 && uf == "PR")
            SomarValor(t.ValorOutroCredST,
                       valor >= FValorOutCredSubTributPR ? valor - FValorOutCredSubTributPR : valor);
    }
}

void TkDoxDPGerarSPEDFisV1bE::GetTotalAJST(const std::string& uf, TnValoresE210& t) {
    if (!cdsAuxEntSubTrib)
        cdsAuxEntSubTrib = AbrirST(Repo::GetSQLTotalAjusteST());
    static constexpr int64_t ajDeb[] = {1365, 11411, 11412, 11462, 11482, 11483, 746210};
    static constexpr int64_t debEsp[] = {11405, 11410, 11420, 11422, 11429, 11471,
                                         11474, 11527, 11528, 11529, 11530, 47570};
    static constexpr int64_t credito[] = {11408, 11409, 11424, 11428, 11460, 11465, 16285, 100105};
    static constexpr int64_t outDeb[] = {11431, 11432, 11433, 11434, 746350};
    static constexpr int64_t outCred[] = {11435, 11436, 11437, 11438,  11439,  11440,
                                          11441, 11443, 11770, 122330, 746345, 746355};
    const bool ate2012 = GetDataFinal() <= ks::TDateTime::EncodeDate(2012, 12, 31);
    auto& d = *cdsAuxEntSubTrib;
    for (d.First(); !d.Eof(); d.Next()) {
        const ks::TField& fUF = d.FieldByName("SIGLAESTADO");
        const bool doEstado =
            fUF.IsNull() ? ks::Trim(Texto(d.FieldByName("SIGLAESTADOPES"))) == uf : ks::Trim(fUF.AsString()) == uf;
        if (!doEstado)
            continue;
        const int64_t op = d.FieldByName("CODIGOOPERACAOFIS").AsInteger();
        const double v = Valor(d.FieldByName("VALORTOTAL"));
        const bool saida = d.FieldByName("ORIGEM").Value().AsIntegerDef(0) == 1;
        double T::*campo = nullptr;
        if (Em(ajDeb, op))
            campo = &T::ValorDebitoAJ;
        else if (op == 11402 || op == 11461)
            campo = saida ? &T::ValorRetencaoST : (op == 11402 || ate2012 ? &T::ValorOutroDebST : &T::ValorDebitoAJ);
        else if (op == 11403)
            campo = &T::ValorRetencaoST;
        else if (Em(debEsp, op))
            campo = &T::ValorDebitoEspecifico;
        else if (op == 11406)
            campo = &T::ValorResarcST;
        else if (op == 11407 || op == 11442)
            campo = &T::ValorDeducoesST;
        else if (Em(credito, op))
            campo = uf == "MT" ? &T::ValorOutroCredST : &T::ValorCreditoAJ;
        else if (Em(outDeb, op))
            campo = &T::ValorOutroDebST;
        else if (Em(outCred, op))
            campo = &T::ValorOutroCredST;
        if (campo)
            SomarValor(t.*campo, v);
    }
}

void TkDoxDPGerarSPEDFisV1bE::GetSaldoAntST(const std::string& uf, TnValoresE210& t) {
    if (uf != contexto_.UF)
        return;
    // The previous balance sits in the state's own totals table, which only RS and MS have among these states here;
    // SP and RJ read the common one.
    const int32_t operacao = uf == "SP" ? 17595 : uf == "RJ" ? 31808 : uf == "MS" ? 50810 : 0;
    if (operacao == 0)
        return;
    const ks::Variant v = ks::PegarValorCampo(
        GetSession().Conexao(), "TOTALICMS" + Repo::SufixoTabelaOpcaoICMS(contexto_), "VALORTOTAL",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CODIGOOPERACAOFIS = :pOperacao and "
        "DATATOTAL = :pData",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(operacao),
         ks::Variant(GetDataInicial().DateOf())});
    if (!v.IsNull())
        SomarValor(t.ValorSaldoCredAnt, v.AsFloat());
}

bool TkDoxDPGerarSPEDFisV1bE::PopularCDSE210(const std::string& uf, const TnValoresE210& t) {
    auto& e = *cdsE210_;
    e.Append();
    LimparCds(e);
    e.FieldByName("UF").SetAsString(uf);
    e.FieldByName("REG").SetAsString("E210");
    e.FieldByName("IND_MOV_ST").SetAsString("1");
    const std::pair<const char*, double> valores[] = {
        {"VL_SLD_CRED_ANT_ST", t.ValorSaldoCredAnt}, {"VL_DEVOL_ST", t.ValorDevST},
        {"VL_RESSARC_ST", t.ValorResarcST},          {"VL_OUT_CRED_ST", t.ValorOutroCredST},
        {"VL_AJ_CREDITOS_ST", t.ValorCreditoAJ},     {"VL_RETENCAO_ST", t.ValorRetencaoST},
        {"VL_OUT_DEB_ST", t.ValorOutroDebST},        {"VL_AJ_DEBITOS_ST", t.ValorDebitoAJ},
        {"VL_DEDUCOES_ST", t.ValorDeducoesST},       {"DEB_ESP_ST", t.ValorDebitoEspecifico}};
    for (const auto& [campo, valor] : valores)
        e.FieldByName(campo).SetAsFloat(valor);
    auto d = [&](const char* campo) { return e.FieldByName(campo).AsDecimal(); };
    const ks::Decimal saldo = (d("VL_RETENCAO_ST") + d("VL_OUT_DEB_ST") + d("VL_AJ_DEBITOS_ST")) -
                              (d("VL_SLD_CRED_ANT_ST") + d("VL_DEVOL_ST") + d("VL_RESSARC_ST") + d("VL_OUT_CRED_ST") +
                               d("VL_AJ_CREDITOS_ST"));
    const ks::Decimal zero = ks::Decimal::FromInt(0);
    if (saldo > zero)
        e.FieldByName("VL_SLD_DEV_ANT_ST").SetAsDecimal(saldo);
    else
        e.FieldByName("VL_SLD_CRED_ST_TRANSPORTAR").SetAsDecimal(zero - saldo + d("VL_DEDUCOES_ST"));
    const ks::Decimal recolher = d("VL_SLD_DEV_ANT_ST") - d("VL_DEDUCOES_ST");
    if (recolher > zero)
        e.FieldByName("VL_ICMS_RECOL_ST").SetAsDecimal(recolher);
    bool pode = false;
    for (const char* campo : {"VL_SLD_DEV_ANT_ST", "VL_SLD_CRED_ST_TRANSPORTAR", "VL_ICMS_RECOL_ST", "VL_AJ_DEBITOS_ST",
                              "DEB_ESP_ST", "VL_RETENCAO_ST", "VL_AJ_CREDITOS_ST", "VL_OUT_CRED_ST", "VL_OUT_DEB_ST"})
        pode = pode || d(campo) != zero;
    if (!pode)
        pode = cdsSubInscEstad->FindKey({ks::Variant(uf)});
    if (!pode) {
        e.Cancel();
        return false;
    }
    e.Post();
    e.FindKey({ks::Variant(uf)});
    if (contexto_.UF != "AM")
        PopularCdsE250(uf);
    return true;
}

// ---- E250 ----

ks::TDateTime TkDoxDPGerarSPEDFisV1bE::GetDataDiaVencimento(ks::TDateTime data, int dia) {
    const ks::TDateTime fim = data.EndOfMonth();
    return ks::TDateTime::EncodeDate(data.Year(), data.Month(), std::clamp(dia, 1, fim.Day()));
}

bool TkDoxDPGerarSPEDFisV1bE::CarregarDadosSubTribEstado(const std::string& uf, TnDadosSubTribEstado& dados) {
    dados.DiaVencimento = 1;
    auto copiar = [&](ks::TnClientDataSet& d, bool inscrito) {
        dados.TemInscrFederal = inscrito;
        dados.CodigoReceita = Texto(d.FieldByName("CODIGORECEITA"));
        dados.CodigoReceitaInt = ks::StrToIntDef(ks::LimparStrToInteger(dados.CodigoReceita, "0"), 0);
        dados.CodigoReceitaFCP = Texto(d.FieldByName("CODIGORECEITAFCP"));
        dados.DiaVencimento = static_cast<int>(d.FieldByName("DIAVENCIMENTO").Value().AsIntegerDef(0));
        dados.GuiaConsolidado = !inscrito && Texto(d.FieldByName("GUIACONSOLIDADO")) == "1";
    };
    if (cdsSubInscEstad->FindKey({ks::Variant(uf)})) {
        copiar(*cdsSubInscEstad, true);
        return true;
    }
    if (cdsSubSemInscEstad->FindKey({ks::Variant(uf)})) {
        copiar(*cdsSubSemInscEstad, false);
        return true;
    }
    return false;
}

std::string TkDoxDPGerarSPEDFisV1bE::GetCodRecImposto(int32_t codigo, int32_t variacao) {
    auto ds = ExecutarSQL(Repo::GetSqlImposto(), {ks::Variant(codigo), ks::Variant(variacao)});
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    ds->First();
    if (ds->Eof())
        return {};
    const ks::TField& dctf = ds->FieldByName("CODIGOIMPOSTODCTF");
    return ks::PreencherEsquerda(dctf.IsNull() ? ds->FieldByName("CODIGOIMPOSTO").AsString() : dctf.AsString(), 6, '0');
}

TkDoxDPGerarSPEDFisV1bE::TImpostosEstado TkDoxDPGerarSPEDFisV1bE::ImpostosEstado(const std::string& uf) {
    auto c = GetSession().Conexao().Abrir(
        "select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOIMPOSTOSUBTRIBUT, VARIACAOIMPOSTOSUBTRIBUT, CODIGOIMPOSTOFCPST, "
        "VARIACAOIMPOSTOFCPST, CODIGOIMPOSTODIFA, VARIACAOIMPOSTODIFA from OPCAOICMS where "
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and SIGLAESTADO = :pUF and DATAOPCAO <= "
        ":pData order by DATAOPCAO desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(uf),
         ks::Variant(GetDataInicial())});
    TImpostosEstado r;
    if (c->Proximo()) {
        auto n = [&](int i) { return static_cast<int32_t>(c->Valor(i).AsIntegerDef(0)); };
        r = {n(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7)};
    }
    return r;
}

void TkDoxDPGerarSPEDFisV1bE::AdicionarE250(const std::string& uf, const std::string& codOr, const ks::Variant& valor,
                                            ks::TDateTime vencimento, const std::string& codRec) {
    cdsE250_->AppendRecord({ks::Variant(uf), ks::Variant("E250"), ks::Variant(codOr), valor,
                            vencimento.IsEmpty() ? ks::Variant() : ks::Variant(vencimento), ks::Variant(codRec),
                            ks::Variant(), ks::Variant(), ks::Variant(), ks::Variant(),
                            ks::Variant(GetDataInicial().Format("mmyyyy"))});
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE250(const std::string& uf) {
    cdsE250_->FieldByName("MES_REF").SetTag(GetDataInicial() < ks::TDateTime::EncodeDate(2011, 1, 1) ? kTagNaoGravar
                                                                                                     : kTagGravar);
    // One routine, chosen by the establishment's state (not the apuração's); SC, PA and RN take their own only
    // for their own state and the GNRE for any other.
    const std::string& proprio = contexto_.UF;
    if (proprio == "RS")
        CarregarICMSRSE250(uf);
    else if (proprio == "SC" && uf == "SC")
        CarregarDIMEE250();
    else if (proprio == "PA" && uf == "PA")
        CarregarDIEFE250();
    else if (proprio == "PR")
        CarregarDFCE250(uf);
    else if (proprio == "RN" && uf == "RN")
        CarregarICMSRNE250(uf);
    else if (proprio == "SP")
        CarregarGIASPE250(uf);
    else if (proprio == "MA")
        CarregarICMSMA250(uf);
    else if (proprio == "AC" || proprio == "TO" || proprio == "PI")
        PopularE250OutrosEstados(uf);
    else if (proprio == "AL")
        PopularE250AL(uf);
    else if (proprio == "PB")
        PopularE250PB(uf);
    else if (proprio == "SE")
        PopularE250SE(uf);
    else if (proprio == "AP")
        PopularE250AP(uf);
    else if (proprio == "CE")
        PopularE250CE(uf);
    else if ((proprio == "SC" || proprio == "PA" || proprio == "RN") && uf != proprio)
        CarregarGNRESTADUALE250(uf);
    else if (!PopularE250Estado(uf))
        CarregarGNRESTADUALE250(uf);
    PopularE250FCPST(uf);
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250OutrosEstados(const std::string& uf) {
    const ks::Variant recolher = cdsE210_->FieldByName("VL_ICMS_RECOL_ST").Value();
    if (uf == contexto_.UF) {
        const auto imposto = ImpostosEstado(uf);
        AdicionarE250(uf, "002", recolher, GetDataVencimento(imposto.codigo, imposto.variacao),
                      std::to_string(imposto.codigo));
        return;
    }
    if (!cdsSubSemInscEstad->FindKey({ks::Variant(uf)}))
        return;
    auto& d = *cdsSubSemInscEstad;
    const int dia = static_cast<int>(d.FieldByName("DIAVENCIMENTO").Value().AsIntegerDef(0));
    const int64_t receita = ks::StrToIntDef(ks::LimparStrToInteger(Texto(d.FieldByName("CODIGORECEITA")), "0"), 0);
    AdicionarE250(uf, "999", recolher, GetDataDiaVencimento(GetDataFinal().IncMonth(1), dia), std::to_string(receita));
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250AL(const std::string& uf) {
    if (uf != contexto_.UF)
        return;
    const auto imposto = ImpostosEstado(uf);
    for (const char* campo : {"VL_ICMS_RECOL_ST", "DEB_ESP_ST"}) {
        const ks::Decimal valor = cdsE210_->FieldByName(campo).AsDecimal();
        if (valor > ks::Decimal::FromInt(0))
            AdicionarE250(uf, "002", ks::Variant(valor), GetDataVencimento(imposto.codigoST, imposto.variacaoST),
                          std::to_string(imposto.codigoST));
    }
}

} // namespace kdox
