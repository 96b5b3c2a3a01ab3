// Block 1 sub-apurações of ICMS: one group 1900 / 1910 / 1920 (with its adjustments 1921 to 1923 and obligations)
// per indicator 3 to 8 that blocks C and D accumulated from their adjustment codes.
#include <algorithm>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "shell/controls/ApuracaoDIFALFCP.h"
#include "shell/controls/ControleEstab.h"
#include "shell/controls/ControleICMSEstado.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"
#include "shell/siblings/TkTalIcmsSTRSRepository.h"
#include "shell/siblings/TkTalRepositorioImpOptante.h"

namespace kdox {

namespace {

// The accumulation rows of a borrowed dataset as (kind, indicator, ICMS). Block C keeps the two code characters as
// text, block D as integers: both are read as integers, and a row whose character is no digit belongs to no
// sub-apuração. The borrowed dataset's cursor, index and ranges are left as they were.
template <class F> void PorLinhaAcumulada(const ks::TnClientDataSet* ds, F&& f) {
    if (!ds || !ds->Active())
        return;
    auto copia = ds->CloneDataSet(true);
    auto& pos3 = copia->FieldByName("COD_AJUSTE_POS3");
    auto& pos4 = copia->FieldByName("COD_AJUSTE_POS4");
    auto& valor = copia->FieldByName("VL_ICMS");
    for (copia->First(); !copia->Eof(); copia->Next())
        f(pos3.Value().AsIntegerDef(-1), pos4.Value().AsIntegerDef(-1), valor.AsDecimal());
}

// The complementary lines of documents whose adjustment is of kind :pTipoAjuste in the establishment's state and
// valid on the line's date; entries ('1') and exits ('2'). A line without a product keeps its amount.
constexpr const char* kSQLComplementaresLado =
    "select COMPLE.CODIGOOPERACAOFIS, COMPLE.COMPLOBS, COMPLE.VALORCOMPL, COMPLE.SEQ, AJ.SIGLAESTADO, "
    "AJ.CODIGOAJUSTE, L.CODIGOPESSOA, L.CDMODELO, L.SERIENF, L.SUBSERIENF, L.NUMERONF, L.DATALCTOFIS, "
    "COMPLE.CODIGOPRODUTO, P.REFERENPRODUTO, L.CHAVENFE{LADO} as CHAVENFE, L.CHAVELCTOFIS{LADO} as CHAVELCTOFIS, "
    "'{MOV}' as MOV from LCTOFIS{LADO}COMPL COMPLE join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = "
    "COMPLE.CODIGOOPERACAOFIS join LCTOFIS{LADO} L on L.CODIGOEMPRESA = COMPLE.CODIGOEMPRESA and L.CODIGOESTAB = "
    "COMPLE.CODIGOESTAB and L.CHAVELCTOFIS{LADO} = COMPLE.CHAVELCTOFIS{LADO} left join PRODUTO P on "
    "P.CODIGOEMPRESA = COMPLE.CODIGOEMPRESA and P.CODIGOPRODUTO = COMPLE.CODIGOPRODUTO where COMPLE.CODIGOEMPRESA "
    "= :pCodigoEmpresa and COMPLE.CODIGOESTAB = :pCodigoEstab and COMPLE.DATALCTOFIS between :pDataInicial and "
    ":pDataFinal and AJ.TIPOAJUSTE = :pTipoAjuste and AJ.SIGLAESTADO = :pUF and AJ.DATAINICIAL <= COMPLE.DATALCTOFIS "
    "and (AJ.DATAFINAL is null or AJ.DATAFINAL >= COMPLE.DATALCTOFIS)";

std::string SqlComplementares() {
    auto lado = [](const char* l, const char* mov) {
        std::string s = kSQLComplementaresLado;
        for (size_t p; (p = s.find("{LADO}")) != std::string::npos;)
            s.replace(p, 6, l);
        s.replace(s.find("{MOV}"), 5, mov);
        return s;
    };
    return lado("ENT", "1") + " union all " + lado("SAI", "2") + " order by 6, 5, 16, 4";
}

constexpr int kTipoAjusteComplementar = 15;

} // namespace

void TkDoxDPGerarSPEDFisV1b1::SomarAjusteApuracao(const std::string& pos34, const ks::Decimal& valor) {
    const int64_t tipo = ks::Variant(pos34).AsIntegerDef(0);
    ks::Decimal* totais[] = {&FVL_TOT_AJ_DEBITOS_OA, &FVL_ESTORNOS_CRED_OA, &FVL_TOT_AJ_CREDITOS_OA,
                             &FVL_ESTORNOS_DEB_OA,   &FVL_TOT_DED,          &FVL_DEB_ESP_OA};
    if (tipo >= 0 && tipo <= 5)
        *totais[tipo] = *totais[tipo] + valor;
}

void TkDoxDPGerarSPEDFisV1b1::GravarCds1923(const std::string& codigo) {
    partes1923_->DefinirPastas(GetSession());
    partes1923_->Descarregar(codigo);
    FQtdArq1923 = partes1923_->Qtd(cds1923_->Name());
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1921Complementares(const std::string& indicador,
                                                           const std::vector<int64_t>& operacoes) {
    GetProgresso().IncProgressoParcial("1921 Complementares...");
    auto compl_ = ExecutarSQLCache(SqlComplementares(), {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(),
                                                         GetDataFinal(), kTipoAjusteComplementar, GetUF()});
    ks::TAoSair devolver([&] { DestruirSQL(compl_); });
    auto& c = *compl_;
    auto codigoDaLinha = [&] {
        return c.FieldByName("SIGLAESTADO").AsString() + c.FieldByName("CODIGOAJUSTE").AsString();
    };
    // Lines of operations outside the list are no lines to process: they neither give lines nor end a code's run.
    auto saltarForaDaLista = [&] {
        while (!operacoes.empty() && !c.Eof() &&
               std::find(operacoes.begin(), operacoes.end(), c.FieldByName("CODIGOOPERACAOFIS").AsInteger()) ==
                   operacoes.end())
            c.Next();
    };
    c.First();
    saltarForaDaLista();
    while (!c.Eof()) {
        GetProgresso().IncProgressoParcial("1923");
        const std::string codigo = codigoDaLinha();
        const ks::Decimal valor = c.FieldByName("VALORCOMPL").AsDecimal();
        const ks::Variant chave = c.FieldByName("CHAVELCTOFIS").Value();
        Somar1921(indicador, codigo, chave, c.FieldByName("COMPLOBS").AsString(), valor);

        // The document behind the adjustment.
        Adicionar1923(indicador, codigo,
                      {.pessoa = c.FieldByName("CODIGOPESSOA").Value(),
                       .modelo = c.FieldByName("CDMODELO").Value(),
                       .serie = c.FieldByName("SERIENF").Value(),
                       .subserie = c.FieldByName("SUBSERIENF").Value(),
                       .numero = c.FieldByName("NUMERONF").Value(),
                       .data = c.FieldByName("DATALCTOFIS").Value(),
                       .item = c.FieldByName("REFERENPRODUTO").Value(),
                       .valor = ks::Variant(valor),
                       .chaveDoce = c.FieldByName("CHAVENFE").Value(),
                       .chave = chave,
                       .produto = c.FieldByName("CODIGOPRODUTO").Value(),
                       .entrada = c.FieldByName("MOV").AsString() == "1"});

        // The lines of one code are saved together: at the change of code, at the end, or past the limit.
        c.Next();
        saltarForaDaLista();
        if (c.Eof() || codigoDaLinha() != codigo || partes1923_->AtingiuLimite())
            GravarCds1923(codigo);
    }
}

void TkDoxDPGerarSPEDFisV1b1::CarregarOpcaoImposto() {
    auto& conn = GetSession().Conexao();
    FOpcaoImposto = ks::TkTalRepositorioImpOptante::CarregarOpcaoICMS(conn, GetCodigoEmpresa(), GetCodigoEstab(),
                                                                      GetDataInicial(), GetUF());
    ks::ControleEstab estab(conn);
    estab.SetCodigoEmpresa(GetCodigoEmpresa());
    estab.SetCodigoEstab(GetCodigoEstab());
    const int feriados = static_cast<int>(ks::Variant(estab.GetValorOpcaoTexto("CODIGOTABFERIADO")).AsIntegerDef(0));
    // MG pays the ICMS of its sub-apurações under the tax of its effective collection.
    ks::TOpcaoImpostoICMS imposto = FOpcaoImposto;
    if (ks::UpperCase(GetUF()) == "MG") {
        auto mg = ControleMG();
        imposto = {mg.GetCodigoImpostoRecEfetivo(), mg.GetVariacaoImpostoRecEfetivo()};
    }
    FDataVencimentoImposto = ks::CalcularDataVencimento(conn, feriados, imposto.codigoImposto, imposto.variacaoImposto,
                                                        GetDataFinal(), false, 1);
}

ks::ControleICMSMG TkDoxDPGerarSPEDFisV1b1::ControleMG() {
    ks::ControleICMSMG mg(GetSession().Conexao());
    mg.SetCodigoEmpresa(GetCodigoEmpresa());
    mg.SetCodigoEstab(GetCodigoEstab());
    mg.SetDataOpcao(GetDataInicial());
    return mg;
}

std::string TkDoxDPGerarSPEDFisV1b1::GetCodigoReceita1926() {
    if (ks::UpperCase(GetUF()) == "MG") {
        auto mg = ControleMG();
        const int codigo = mg.GetCodigoImpostoRecEfetivo();
        return codigo ? std::to_string(codigo) + std::to_string(mg.GetVariacaoImpostoRecEfetivo()) : std::string();
    }
    return FOpcaoImposto.codigoImposto ? std::to_string(FOpcaoImposto.codigoImposto) : std::string();
}

int TkDoxDPGerarSPEDFisV1b1::IndicadorRegimeEspecialMG(int64_t operacao) {
    switch (operacao) {
    case 23456:
    case 28206:
    case 28248:
        return 3;
    case 23457:
    case 28208:
    case 28249:
        return 4;
    default:
        return 0;
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1926(const std::string& indicador, const ks::Decimal& valor) {
    auto& d = *cds1926_;
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1926");
    d.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
    d.FieldByName("COD_OR").SetAsString("000");
    d.FieldByName("VL_OR").SetAsDecimal(valor);
    if (FDataVencimentoImposto.DateOf() != ks::TDateTime())
        d.FieldByName("DT_VCTO").SetAsDateTime(FDataVencimentoImposto);
    d.FieldByName("COD_REC").SetAsString(GetCodigoReceita1926());
    d.FieldByName("MES_REF").SetAsString(GetDataInicial().Format("mmyyyy"));
    d.Post();
}

std::string TkDoxDPGerarSPEDFisV1b1::NumeroApuracao(const std::string& indicador) {
    if (indicador.size() == 1 && indicador[0] >= '3' && indicador[0] <= '8')
        return std::string(1, static_cast<char>(indicador[0] - 2));
    return "0";
}

TkDoxDPGerarSPEDFisV1b1::TSaldo1920 TkDoxDPGerarSPEDFisV1b1::CalcularSaldo1920(const ks::Decimal& saldo,
                                                                               const ks::Decimal& deducoes) {
    const ks::Decimal zero = ks::Decimal::FromInt(0);
    TSaldo1920 r{zero, zero, zero};
    if (saldo > zero) {
        r.apurado = saldo;
        const ks::Decimal resto = saldo - deducoes;
        if (resto > zero)
            r.recolher = resto;
        else
            r.credorTransportar = -resto;
    } else {
        r.credorTransportar = -saldo + deducoes;
    }
    return r;
}

bool TkDoxDPGerarSPEDFisV1b1::TemSubApuracao(int indicador) const {
    bool tem = false;
    for (const auto* ds : {FCdsSubApuracaoC.get(), FCdsSubApuracaoD.get()})
        PorLinhaAcumulada(ds, [&](int64_t, int64_t pos4, const ks::Decimal&) { tem = tem || pos4 == indicador; });
    return tem;
}

std::pair<ks::Decimal, ks::Decimal> TkDoxDPGerarSPEDFisV1b1::SomarTransferenciasSubApuracao(int indicador) const {
    ks::Decimal debitos = ks::Decimal::FromInt(0), creditos = ks::Decimal::FromInt(0);
    for (const auto* ds : {FCdsSubApuracaoC.get(), FCdsSubApuracaoD.get()})
        PorLinhaAcumulada(ds, [&](int64_t pos3, int64_t pos4, const ks::Decimal& v) {
            if (pos4 != indicador)
                return;
            if (pos3 == 2)
                debitos = debitos + v;
            else if (pos3 == 5)
                creditos = creditos + v;
        });
    return {debitos, creditos};
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1900() {
    GetProgresso().IncProgressoParcial("1900...");
    IniciarPassagem1900(false);
    // MG's automated regime especial makes the group of its retention's operation without any accumulation.
    int64_t operacaoRegimeMG = -1;
    auto indicadorRegimeMG = [&] {
        if (operacaoRegimeMG < 0) {
            operacaoRegimeMG = 0;
            if (ks::UpperCase(GetUF()) == "MG" && ControleMG().GetRegimeEspecialAutomatizado())
                operacaoRegimeMG =
                    ks::PegarValorCampo(GetSession().Conexao(), "CFGAUTORETMG", "CODIGOOPERACAOFIS",
                                        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab order by "
                                        "CODIGOOPERACAOFIS",
                                        {GetCodigoEmpresa(), GetCodigoEstab()})
                        .AsIntegerDef(0);
        }
        return IndicadorRegimeEspecialMG(operacaoRegimeMG);
    };
    for (int i = 3; i <= 8; ++i) {
        if (!TemSubApuracao(i) && indicadorRegimeMG() != i)
            continue;
        const std::string indicador = std::to_string(i);
        Adicionar1900(indicador, "APURAÇÃO " + NumeroApuracao(indicador));
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1910(const std::string& indicador) {
    GetProgresso().IncProgressoParcial("1910");
    auto& d = *cds1910_;
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1910");
    d.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
    d.FieldByName("DT_INI").SetAsDateTime(GetDataInicial());
    d.FieldByName("DT_FIN").SetAsDateTime(GetDataFinal());
    d.Post();
    PopularCds1920(indicador);
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1920(const std::string& indicador) {
    const ks::Decimal zero = ks::Decimal::FromInt(0);
    FVL_TOT_AJ_DEBITOS_OA = FVL_ESTORNOS_CRED_OA = FVL_TOT_AJ_CREDITOS_OA = FVL_ESTORNOS_DEB_OA = FVL_TOT_DED =
        FVL_DEB_ESP_OA = zero;

    // The adjustments of the group, source by source; each raises one of the six totals.
    PopularCds1921OutraOperacao(indicador);
    const bool autoCod = UtilizaEstruturaCodigoAjuste();
    if (autoCod) {
        PopularCds1921OutraOperacaoAutoCod(indicador);
        PopularCds1921DebitosEspeciaisAutoCod(indicador);
    }
    if (EhSubstituidoRS()) {
        const auto estornos = ListaOperacoes("ICMSRS_Lst_Padrao1921_Estornos");
        PopularCds1921OutraOperacaoRS(indicador, estornos);
        // An empty list would mean every operation: the "substituído" kind takes only the reversals.
        if (!estornos.empty())
            PopularCds1921Complementares(indicador, estornos);
        PopularCds1921SubstituidoRS(indicador);
    } else {
        PopularCds1921OutraOperacaoRS(indicador, ListaOperacoes("ICMSRS_Lst_Padrao1921"));
        PopularCds1921Complementares(indicador);
    }
    PopularCds1921TotalMT();
    PopularCds1921TotalRS(indicador);
    SomarDebitosEspeciaisC197SC(indicador);

    const auto [debitos, creditos] = SomarTransferenciasSubApuracao(std::stoi(indicador));
    // The fields before the balance, in line order; RS's ST sub-apuração adds to them.
    const char* const kCampos[] = {"VL_TOT_TRANSF_DEBITOS_OA",
                                   "VL_TOT_AJ_DEBITOS_OA",
                                   "VL_ESTORNOS_CRED_OA",
                                   "VL_TOT_TRANSF_CREDITOS_OA",
                                   "VL_TOT_AJ_CREDITOS_OA",
                                   "VL_ESTORNOS_DEB_OA",
                                   "VL_SLD_CREDOR_ANT_OA",
                                   "VL_TOT_DED",
                                   "DEB_ESP_OA"};
    ks::Decimal v[] = {debitos,
                       FVL_TOT_AJ_DEBITOS_OA,
                       FVL_ESTORNOS_CRED_OA,
                       creditos,
                       FVL_TOT_AJ_CREDITOS_OA,
                       FVL_ESTORNOS_DEB_OA,
                       GetSaldoCredorAnterior(indicador),
                       FVL_TOT_DED,
                       FVL_DEB_ESP_OA};
    if (TipoSubTributRS() != 0)
        SomarSubApuracaoSTRS(v);
    const ks::Decimal s = v[0] + v[1] + v[2] - v[3] - v[4] - v[5] - v[6];
    const TSaldo1920 saldo = CalcularSaldo1920(s, v[7]);

    auto& d = *cds1920_;
    d.Append();
    LimparCds(d);
    auto set = [&](const char* campo, const ks::Decimal& valor) { d.FieldByName(campo).SetAsDecimal(valor); };
    d.FieldByName("REG").SetAsString("1920");
    d.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
    for (size_t i = 0; i < std::size(kCampos); ++i)
        set(kCampos[i], v[i]);
    set("VL_SLD_APURADO_OA", saldo.apurado);
    set("VL_ICMS_RECOLHER_OA", saldo.recolher);
    set("VL_SLD_CREDOR_TRANSP_OA", saldo.credorTransportar);
    d.Post();

    const ks::Decimal debitosEspeciais = v[8];
    if (autoCod) {
        PopularCds1925AutoCod(indicador);
        PopularCds1926AutoCod(indicador);
    } else if (saldo.recolher != zero || debitosEspeciais > zero) {
        // The obligation of the group: what is left to pay plus the débitos especiais.
        PopularCds1926(indicador, saldo.recolher + debitosEspeciais);
    }
}

void TkDoxDPGerarSPEDFisV1b1::SomarSubApuracaoSTRS(ks::Decimal (&v)[9]) {
    ks::TkTalIcmsSTRSRepository repositorio(GetSession().Conexao(), GetCodigoEmpresa(), GetCodigoEstab(),
                                            GetDataInicial(), GetDataFinal(), -1);
    auto dados = repositorio.GetDadosSubApuracao();
    dados->SetIndexFieldNames("CODIGOOPERACAOFIS");
    // The ST sub-apuração's operation of each field before the balance (101007 to 101010 feed none of them).
    const std::pair<int64_t, int> kOperacoes[] = {{101000, 0}, {101001, 1}, {101002, 2}, {101003, 3},
                                                  {101004, 4}, {101005, 5}, {101006, 6}, {101011, 8}};
    for (const auto& [operacao, campo] : kOperacoes)
        if (dados->FindKey({ks::Variant(operacao)}))
            v[campo] = v[campo] + dados->FieldByName("VALORTOTAL").AsDecimal();
}

} // namespace kdox
