// Block 1 sub-apurações of the states with rules of their own: the passes of SC, RS and AM, and the sources of a
// group's adjustments that belong to one state (other operations of SC, MG and RS, the totals of MT and RS, the
// débitos especiais of SC's C197 lines) and the credit balance brought forward.
#include <algorithm>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "shell/controls/ControleICMSEstado.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

// The states whose ICMS totals have a table of their own (TOTALICMS + state); the others keep theirs in TOTALICMS.
std::string TabelaTotalICMS(const std::string& uf) {
    const std::string u = LiteralUF(uf);
    return u == "MS" || u == "MT" || u == "RS" ? "TOTALICMS" + u : std::string("TOTALICMS");
}

// The operations as the contents of an SQL IN list; an empty list matches no row.
std::string FiltroOperacoes(const std::vector<int64_t>& operacoes) {
    std::string r;
    for (int64_t op : operacoes)
        r += (r.empty() ? "" : ", ") + std::to_string(op);
    return r.empty() ? "null" : r;
}

// The first column of the query's first row as a decimal; 0 when it has no row or the value is null.
ks::Decimal Soma(ks::TnSQLConnection& conn, const std::string& sql, const std::vector<ks::Variant>& params) {
    auto c = conn.Abrir(sql, params);
    if (!c->Proximo() || c->Valor(0).IsNull())
        return ks::Decimal::FromInt(0);
    return c->Valor(0).AsDecimal();
}

bool TemLinha(ks::TnSQLConnection& conn, const std::string& sql, const std::vector<ks::Variant>& params) {
    return conn.Abrir(sql, params)->Proximo();
}

constexpr const char* kAjusteVigente =
    "A.DATAINICIAL <= {D} and (A.DATAFINAL is null or A.DATAFINAL >= {D})"; // {D}: the date it must cover

std::string AjusteVigente(const std::string& data) {
    std::string s = kAjusteVigente;
    for (size_t p; (p = s.find("{D}")) != std::string::npos;)
        s.replace(p, 3, data);
    return s;
}

// Characters [pos, pos + n) of an ASCII code; empty past its end.
std::string Parte(const std::string& s, size_t pos, size_t n) {
    return pos < s.size() ? s.substr(pos, n) : std::string();
}

bool Preenchido(const ks::TField& f) {
    return !f.IsNull() && !ks::Trim(f.AsString()).empty();
}

constexpr int kOperacaoOutrasSC = 57025;
constexpr int kOperacaoSaldoCredorES = 47690;
constexpr int kOperacaoSaldoCredorSubApuracao = 130029;

} // namespace

// ---- Passes ----

void TkDoxDPGerarSPEDFisV1b1::IniciarPassagem1900(bool com1925) {
    for (const auto& ds : {cds1900_, cds1910_, cds1920_, cds1921_, cds1923_, cds1926_})
        AbrirCds(*ds);
    if (com1925)
        AbrirCds(*cds1925_);
    CarregarOpcaoImposto();
}

void TkDoxDPGerarSPEDFisV1b1::Adicionar1900(const std::string& indicador, const std::string& descricao) {
    auto& d = *cds1900_;
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1900");
    d.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
    d.FieldByName("DESCR_COMPL_OUT_APUR").SetAsString(ks::Utf8Left(descricao, 500));
    d.Post();
    PopularCds1910(indicador);
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1900SC() {
    if (GetUF() != "SC")
        return;
    GetProgresso().IncProgressoParcial("1900 SC...");
    if (SomaRegistro(cds1900_.get()) > 0)
        return;
    IniciarPassagem1900(false);
    bool algum = false;
    for (int p : {3, 4}) {
        if (TemRegistroOutraOperacaoICMSSC(p) || (p == 4 && UsaConsolidacaoAutomaticaSC())) {
            const std::string indicador = std::to_string(p);
            Adicionar1900(indicador, "APURAÇÃO " + NumeroApuracao(indicador));
            algum = true;
        }
    }
    if (!algum && TemTotalOutrasSC())
        Adicionar1900("4", "Outras");
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1900RS() {
    if (GetUF() != "RS")
        return;
    GetProgresso().IncProgressoParcial("1900 RS...");
    if (SomaRegistro(cds1900_.get()) > 0)
        return;
    IniciarPassagem1900(false);
    if (!TemRegistroComplementares() && !TemRegistroOutraOperacaoICMSRS() && !TemRegistro1923SaidaRS())
        return;
    Adicionar1900("3", "APURAÇÃO 1");
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1900AM() {
    if (GetUF() != "AM")
        return;
    GetProgresso().IncProgressoParcial("1900 AM...");
    // The groups are rebuilt: the 1923 lines and 1922 lines of the generic pass would otherwise be written (and
    // counted) twice under the rebuilt 1921 lines of the same indicator and code.
    partes1923_->Apagar();
    FQtdArq1923 = 0;
    AbrirCds(*cds1922_);
    IniciarPassagem1900(true);
    for (int i = 3; i <= 8; ++i)
        if (TemSubApuracao(i))
            Adicionar1900(std::to_string(i), DescricaoIndicadorSubApuracao(i));
}

std::string TkDoxDPGerarSPEDFisV1b1::DescricaoIndicadorSubApuracao(int indicador) {
    auto& conn = GetSession().Conexao();
    ks::Variant v = ks::PegarValorCampo(conn, "INDSUBAPURACAOEMPRESA", "DESCRICAOCOMPLEMENTAR",
                                        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
                                        "INDICADOR = :pIndicador",
                                        {GetCodigoEmpresa(), GetCodigoEstab(), indicador});
    if (v.IsNull())
        v = ks::PegarValorCampo(conn, "INDSUBAPURACAO", "DESCRICAO", "INDICADOR = :pIndicador", {indicador});
    return v.IsNull() ? std::string("0") : v.AsString();
}

// ---- Existence tests of the state passes ----

bool TkDoxDPGerarSPEDFisV1b1::TemRegistroOutraOperacaoICMSSC(int pos5) {
    // Character 3 of the code after the state letters (5 of the full code) says the sub-apuração; for the second
    // one operations 1964 and 100087 count too.
    std::string condicao = "{substring(A.CODIGOAJUSTE, 3, 1)} = :pPosicao";
    if (pos5 == 4)
        condicao = "(" + condicao + " or O.CODIGOOPERACAOFIS in (1964, 100087))";
    return TemLinha(GetSession().Conexao(),
                    "select O.CODIGOOPERACAOFIS from OUTRAOPERACAOICMSSC O join OPERACAOFISAJUSTE A on "
                    "A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS where O.CODIGOEMPRESA = :pCodigoEmpresa and "
                    "O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between :pDataInicial and :pDataFinal and " +
                        AjusteVigente("O.DATALCTOFIS") + " and " + condicao,
                    {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(), std::to_string(pos5)});
}

bool TkDoxDPGerarSPEDFisV1b1::UsaConsolidacaoAutomaticaSC() {
    ks::ControleICMSSC sc(GetSession().Conexao());
    sc.SetCodigoEmpresa(GetCodigoEmpresa());
    sc.SetCodigoEstab(GetCodigoEstab());
    sc.SetDataOpcao(GetDataInicial());
    if (!sc.GetConsolidacaoAutomatica())
        return false;
    // The consolidation of the period: SC's totals of operations 57017 and 57037 with an adjustment of kind 15.
    return TemLinha(GetSession().Conexao(),
                    "select T.CODIGOOPERACAOFIS from " + TabelaTotalICMS("SC") +
                        " T join OPERACAOFIS F on F.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE A "
                        "on A.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS where T.CODIGOEMPRESA = :pCodigoEmpresa and "
                        "T.CODIGOESTAB = :pCodigoEstab and T.DATATOTAL between :pDataInicial and :pDataFinal and "
                        "A.TIPOAJUSTE = 15 and " +
                        AjusteVigente("T.DATATOTAL") + " and T.CODIGOOPERACAOFIS in (57017, 57037)",
                    {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()});
}

bool TkDoxDPGerarSPEDFisV1b1::TemTotalOutrasSC() {
    return GetTotalICMSUF(kOperacaoOutrasSC, "SC") > ks::Decimal::FromInt(0);
}

int TkDoxDPGerarSPEDFisV1b1::TipoSubTributRS() {
    ks::ControleICMSRS rs(GetSession().Conexao());
    rs.SetCodigoEmpresa(GetCodigoEmpresa());
    rs.SetCodigoEstab(GetCodigoEstab());
    rs.SetDataOpcao(GetDataFinal());
    return rs.GetTipoSubTribut();
}

bool TkDoxDPGerarSPEDFisV1b1::EhSubstituidoRS() {
    return GetUF() == "RS" && TipoSubTributRS() == 2;
}

bool TkDoxDPGerarSPEDFisV1b1::TemRegistroComplementares() {
    std::string operacoes;
    if (EhSubstituidoRS())
        operacoes = " and COMPLE.CODIGOOPERACAOFIS in (" +
                    FiltroOperacoes(ListaOperacoes("ICMSRS_Lst_Padrao1921_Estornos")) + ")";
    for (const char* lado : {"ENT", "SAI"})
        if (TemLinha(GetSession().Conexao(),
                     "select COMPLE.CODIGOEMPRESA from LCTOFIS" + std::string(lado) +
                         "COMPL COMPLE join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = COMPLE.CODIGOOPERACAOFIS "
                         "where COMPLE.CODIGOEMPRESA = :pCodigoEmpresa and COMPLE.CODIGOESTAB = :pCodigoEstab and "
                         "COMPLE.DATALCTOFIS between :pDataInicial and :pDataFinal and A.TIPOAJUSTE = 15" +
                         operacoes + " and " + AjusteVigente("COMPLE.DATALCTOFIS"),
                     {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()}))
            return true;
    return false;
}

bool TkDoxDPGerarSPEDFisV1b1::TemRegistroOutraOperacaoICMSRS() {
    const auto operacoes =
        ListaOperacoes(EhSubstituidoRS() ? "ICMSRS_Lst_Padrao1921_Estornos" : "ICMSRS_Lst_Padrao1921");
    return TemLinha(GetSession().Conexao(),
                    "select O.CODIGOOPERACAOFIS from OUTRAOPERACAOICMSRS O join OPERACAOFISAJUSTE A on "
                    "A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS where O.CODIGOEMPRESA = :pCodigoEmpresa and "
                    "O.CODIGOESTAB = :pCodigoEstab and O.CODIGOOPERACAOFIS in (" +
                        FiltroOperacoes(operacoes) + ") and O.DATALCTOFIS between :pDataInicial and :pDataFinal and " +
                        AjusteVigente("O.DATALCTOFIS"),
                    {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()});
}

// ---- Auxiliaries ----

std::vector<int64_t> TkDoxDPGerarSPEDFisV1b1::ListaOperacoes(const std::string& nome) {
    std::vector<int64_t> r;
    auto c = GetSession().Conexao().Abrir(
        "select CODIGOOPERACAOFIS from LISTAOPERACAOFIS where NOMELISTA = :pNome order by CODIGOOPERACAOFIS",
        {ks::Variant(nome)});
    while (c->Proximo())
        r.push_back(c->Valor(0).AsInteger());
    return r;
}

ks::Decimal TkDoxDPGerarSPEDFisV1b1::GetTotalICMSUF(int64_t operacao, const std::string& uf) {
    return Soma(GetSession().Conexao(),
                "select cast(sum(VALORTOTAL) as numeric(14,2)) from " + TabelaTotalICMS(uf) +
                    " where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATATOTAL between "
                    ":pDataInicial and :pDataFinal and CODIGOOPERACAOFIS = :pOperacao",
                {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(), operacao});
}

bool TkDoxDPGerarSPEDFisV1b1::ExisteCodigoAjuste(int64_t operacao, const std::string& uf, const std::string& codigo) {
    return TemLinha(GetSession().Conexao(),
                    "select CODIGOOPERACAOFIS from OPERACAOFISAJUSTE A where A.CODIGOOPERACAOFIS = :pOperacao and "
                    "A.SIGLAESTADO = :pUF and A.CODIGOAJUSTE = :pCodigo and " +
                        AjusteVigente(":pDataInicial"),
                    {operacao, uf, codigo, GetDataInicial()});
}

ks::Decimal TkDoxDPGerarSPEDFisV1b1::GetTotalSubApuracao(const std::string& indicador,
                                                         const std::vector<int64_t>& operacoes) {
    return Soma(GetSession().Conexao(),
                "select cast(sum(VALORTOTAL) as numeric(14,2)) from TOTALICMSSUBAPURACAO where CODIGOEMPRESA = "
                ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and INDSUBAPURACAO = :pIndicador and "
                "CODIGOOPERACAOFIS in (" +
                    FiltroOperacoes(operacoes) + ") and DATATOTAL between :pDataInicial and :pDataFinal",
                {GetCodigoEmpresa(), GetCodigoEstab(), ks::Variant(indicador).AsIntegerDef(0), GetDataInicial(),
                 GetDataFinal()});
}

ks::Decimal TkDoxDPGerarSPEDFisV1b1::GetSaldoCredorAnterior(const std::string& indicador) {
    ks::Decimal saldo = ks::Decimal::FromInt(0);
    if (GetUF() == "ES")
        saldo = GetTotalICMSUF(kOperacaoSaldoCredorES, "ES");
    if (GetUF() == "SC")
        saldo = GetTotalICMSUF(kOperacaoOutrasSC, "SC");
    if (UtilizaSubApuracao())
        saldo = GetTotalSubApuracao(indicador, {kOperacaoSaldoCredorSubApuracao});
    return saldo;
}

// ---- Sources of a group's adjustments ----

bool TkDoxDPGerarSPEDFisV1b1::EditarOuAcrescentar(ks::TnClientDataSet& d, const std::vector<ks::Variant>& chave) {
    if (d.FindKey(chave)) {
        d.Edit();
        return true;
    }
    d.Append();
    LimparCds(d);
    return false;
}

void TkDoxDPGerarSPEDFisV1b1::Somar1921(const std::string& indicador, const std::string& codigo,
                                        const ks::Variant& chave, const std::string& descricao,
                                        const ks::Decimal& valor) {
    auto& d = *cds1921_;
    EditarOuAcrescentar(d, {ks::Variant(indicador), ks::Variant(codigo)});
    d.FieldByName("REG").SetAsString("1921");
    d.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
    d.FieldByName("CHAVELCTOFIS").SetValue(chave);
    d.FieldByName("COD_AJ_APUR").SetAsString(codigo);
    d.FieldByName("DESCR_COMPL_AJ").SetAsString(ks::Utf8Left(descricao, 255));
    d.FieldByName("VL_AJ_APUR").SetAsDecimal(d.FieldByName("VL_AJ_APUR").AsDecimal() + valor);
    d.Post();
    SomarAjusteApuracao(Parte(codigo, 2, 2), valor);
}

void TkDoxDPGerarSPEDFisV1b1::Adicionar1921(const std::string& indicador, const std::string& codigo,
                                            const std::string& descricao, const ks::Decimal& valor) {
    auto& d = *cds1921_;
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1921");
    d.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
    d.FieldByName("COD_AJ_APUR").SetAsString(codigo);
    d.FieldByName("DESCR_COMPL_AJ").SetAsString(ks::Utf8Left(descricao, 255));
    d.FieldByName("VL_AJ_APUR").SetAsDecimal(valor);
    d.Post();
}

void TkDoxDPGerarSPEDFisV1b1::Adicionar1923(const std::string& indicador, const std::string& codigo,
                                            const TLinha1923& o) {
    // A consumer invoice names no participant.
    const std::string modelo = o.modelo.IsNull() ? std::string() : o.modelo.AsString();
    auto& l = *cds1923_;
    l.Append();
    LimparCds(l);
    l.FieldByName("REG").SetAsString("1923");
    l.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
    l.FieldByName("COD_PART").SetAsString(modelo == "65" || o.pessoa.IsNull() ? "" : o.pessoa.AsString());
    l.FieldByName("COD_MOD").SetAsString(ks::PreencherEsquerda(modelo, 2, '0'));
    l.FieldByName("SER").SetAsString(o.serie.IsNull() ? "" : ks::Utf8Left(o.serie.AsString(), 4));
    l.FieldByName("SUB").SetAsString(o.subserie.IsNull() ? "" : ks::Utf8Left(o.subserie.AsString(), 3));
    l.FieldByName("NUM_DOC").SetValue(o.numero);
    l.FieldByName("DT_DOC").SetValue(o.data);
    l.FieldByName("COD_ITEM").SetValue(o.item);
    l.FieldByName("VL_AJ_ITEM").SetValue(o.valor);
    l.FieldByName("CHV_DOCe").SetValue(o.chaveDoce);
    l.FieldByName("CHAVELCTOFIS").SetValue(o.chave);
    l.FieldByName("COD_AJ_APUR").SetAsString(codigo);
    if (NaoGerar0200(o))
        l.FieldByName("GERARREG").SetAsString("NAOGERA0200");
    l.Post();
}

bool TkDoxDPGerarSPEDFisV1b1::NaoGerar0200(const TLinha1923& o) {
    if (!o.entrada || ks::UpperCase(GetUF()) != "MG" || o.modelo.IsNull() || o.modelo.AsString() != "55" ||
        o.produto.IsNull() || o.pessoa.IsNull())
        return false;
    auto& conn = GetSession().Conexao();
    auto ipm = conn.Abrir("select CODIGOIPM from PRODUTOCODITEMIPM where CODIGOEMPRESA = :pCodigoEmpresa and "
                          "CODIGOPRODUTO = :pProduto and SIGLAESTADO = :pUF",
                          {GetCodigoEmpresa(), o.produto, GetUF()});
    if (!ipm->Proximo() || ipm->Valor(0).IsNull() || ks::Trim(ipm->Valor(0).AsString()).empty())
        return false;
    auto rural = conn.Abrir("select PRODUTRURAL from PESSOA where CODIGOPESSOA = :pPessoa",
                            {ks::Variant(o.pessoa.AsIntegerDef(0))});
    return rural->Proximo() && !rural->Valor(0).IsNull() && rural->Valor(0).AsString() == "1";
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1921OutraOperacao(const std::string& indicador) {
    std::string sql;
    if (GetUF() == "SC") {
        sql = "select O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.OBSERVOUTRAOPERACAOFIS, A.CODIGOAJUSTE, A.SIGLAESTADO, "
              "cast(sum(O.VALOROUTRAOPERACAOFIS) as numeric(14,2)) as VALOROUTRAOPERACAOFIS, F.DESCROPERACAOFIS, "
              "O.ORIGEMOPERACAOFIS from OUTRAOPERACAOICMSSC O join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = "
              "O.CODIGOOPERACAOFIS join OPERACAOFIS F on F.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS where "
              "O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between "
              ":pDataInicial and :pDataFinal and O.CODIGOOPERACAOFIS in (" +
              FiltroOperacoes(ListaOperacoes("ICMSSC_Lst_Padrao1921")) +
              ") group by O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.OBSERVOUTRAOPERACAOFIS, A.CODIGOAJUSTE, "
              "A.SIGLAESTADO, F.DESCROPERACAOFIS, O.ORIGEMOPERACAOFIS union all select T.CODIGOOPERACAOFIS, "
              "T.DATATOTAL, F.DESCROPERACAOFIS, A.CODIGOAJUSTE, A.SIGLAESTADO, cast(sum(T.VALORTOTAL) as "
              "numeric(14,2)), F.DESCROPERACAOFIS, 0 from " +
              TabelaTotalICMS("SC") +
              " T join OPERACAOFIS F on F.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE A on "
              "A.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB "
              "= :pCodigoEstab and T.DATATOTAL between :pDataInicial and :pDataFinal and T.CODIGOOPERACAOFIS in "
              "(57017, 57037, 770) group by T.CODIGOOPERACAOFIS, T.DATATOTAL, A.CODIGOAJUSTE, A.SIGLAESTADO, "
              "F.DESCROPERACAOFIS order by 1, 2, 4, 5, 3";
    } else if (GetUF() == "MG") {
        const std::string lista = NumeroApuracao(indicador) == "1" ? "ICMSMG_Lst_Registro1921_APURACAO_1"
                                                                   : "ICMSMG_Lst_Registro1921_APURACAO_2";
        sql = "select O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.CODIGOOPERACAOFISSPED, O.OBSERVOUTRAOPERACAOFIS, "
              "F.DESCROPERACAOFIS, A.CODIGOAJUSTE, A.SIGLAESTADO, cast(sum(O.VALOROUTRAOPERACAOFIS) as "
              "numeric(14,2)) as VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMSMG O join OPERACAOFISAJUSTE A on "
              "A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFISSPED join OPERACAOFIS F on F.CODIGOOPERACAOFIS = "
              "O.CODIGOOPERACAOFISSPED where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab "
              "and O.DATALCTOFIS between :pDataInicial and :pDataFinal and O.CODIGOOPERACAOFIS in (" +
              FiltroOperacoes(ListaOperacoes(lista)) +
              ") group by O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.CODIGOOPERACAOFISSPED, O.OBSERVOUTRAOPERACAOFIS, "
              "F.DESCROPERACAOFIS, A.CODIGOAJUSTE, A.SIGLAESTADO order by 1, 2, 3, 6, 7, 4";
    } else {
        return;
    }
    GetProgresso().IncProgressoParcial("1921");
    auto q = ExecutarSQL(sql, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    const bool sc = GetUF() == "SC";
    for (q->First(); !q->Eof(); q->Next()) {
        if (sc && q->FieldByName("CODIGOOPERACAOFIS").AsInteger() == 770 &&
            q->FieldByName("ORIGEMOPERACAOFIS").Value().AsIntegerDef(0) != 1)
            continue;
        const std::string codigo = q->FieldByName("SIGLAESTADO").AsString() + q->FieldByName("CODIGOAJUSTE").AsString();
        const auto& obs = q->FieldByName("OBSERVOUTRAOPERACAOFIS");
        const std::string descricao = Preenchido(obs) ? obs.AsString() : q->FieldByName("DESCROPERACAOFIS").AsString();
        const ks::Decimal valor = q->FieldByName("VALOROUTRAOPERACAOFIS").AsDecimal();
        Adicionar1921(indicador, codigo, descricao, valor);
        SomarAjusteApuracao(Parte(codigo, 2, 2), valor);
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1921OutraOperacaoRS(const std::string& indicador,
                                                            const std::vector<int64_t>& operacoes) {
    GetProgresso().IncProgressoParcial("1921");
    auto q = ExecutarSQL(
        "select O.CODIGOOPERACAOFIS, A.CODIGOAJUSTE, A.SIGLAESTADO, O.VALOROUTRAOPERACAOFIS, "
        "O.OBSERVOUTRAOPERACAOFIS, O.NUMERODA as NUMERODOCUMENTO, O.NUMEROPROCESSO, O.INDPROCESSO as ORIGEMPROCESSO, "
        "O.DESCRPROCESSO, O.TXTCOMPL as COMPLEMENTO, O.DATALCTOFIS, O.SEQ, I.SEQINFADIC, I.CODIGOPESSOA, "
        "I.CODIGOMODELO, I.SERIE, I.SUBSERIE, I.NUMERONF, I.DATADOCUMENTO, P.CODIGOPRODUTO, P.REFERENPRODUTO, "
        "I.VALORAJUSTE, I.CHAVENFE from OUTRAOPERACAOICMSRS O join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = "
        "O.CODIGOOPERACAOFIS left join INFADICAPURACAOICMSRS I on I.CODIGOEMPRESA = O.CODIGOEMPRESA and "
        "I.CODIGOESTAB = O.CODIGOESTAB and I.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and I.DATALCTOFIS = "
        "O.DATALCTOFIS and I.SEQ = O.SEQ left join PRODUTO P on P.CODIGOEMPRESA = I.CODIGOEMPRESA and "
        "P.CODIGOPRODUTO = I.CODIGOPRODUTO where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = "
        ":pCodigoEstab and O.CODIGOOPERACAOFIS in (" +
            FiltroOperacoes(operacoes) + ") and O.DATALCTOFIS between :pDataInicial and :pDataFinal and " +
            AjusteVigente("O.DATALCTOFIS") +
            " order by A.CODIGOAJUSTE, A.SIGLAESTADO, O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.SEQ, I.SEQINFADIC",
        {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    auto& c = *q;
    auto codigoDaLinha = [&] {
        return c.FieldByName("SIGLAESTADO").AsString() + c.FieldByName("CODIGOAJUSTE").AsString();
    };
    auto linhaDaOperacao = [&] {
        return c.FieldByName("CODIGOOPERACAOFIS").AsString() + "|" + c.FieldByName("DATALCTOFIS").AsString() + "|" +
               c.FieldByName("SEQ").AsString();
    };
    int64_t n = 0;
    std::string operacaoAnterior;
    c.First();
    while (!c.Eof()) {
        GetProgresso().IncProgressoParcial("1923");
        ++n;
        const std::string codigo = codigoDaLinha();
        const bool comInfAdic = !c.FieldByName("SEQINFADIC").IsNull();
        const ks::Decimal valor =
            comInfAdic ? c.FieldByName("VALORAJUSTE").AsDecimal() : c.FieldByName("VALOROUTRAOPERACAOFIS").AsDecimal();
        Somar1921(indicador, codigo, ks::Variant(n), c.FieldByName("OBSERVOUTRAOPERACAOFIS").AsString(), valor);

        // The document or process behind the operation line: once per line, however many additional informations
        // the line has (each one is a row of the query).
        const std::string operacao = linhaDaOperacao();
        static constexpr const char* kDocumento[] = {"NUMERODOCUMENTO", "NUMEROPROCESSO", "ORIGEMPROCESSO",
                                                     "DESCRPROCESSO", "COMPLEMENTO"};
        if (operacao != operacaoAnterior && std::any_of(std::begin(kDocumento), std::end(kDocumento),
                                                        [&](const char* f) { return Preenchido(c.FieldByName(f)); })) {
            auto& p = *cds1922_;
            p.Append();
            LimparCds(p);
            p.FieldByName("REG").SetAsString("1922");
            p.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
            p.FieldByName("NUM_DA").SetAsString(ks::Utf8Left(c.FieldByName("NUMERODOCUMENTO").AsString(), 255));
            p.FieldByName("NUM_PROC").SetAsString(ks::Utf8Left(c.FieldByName("NUMEROPROCESSO").AsString(), 15));
            p.FieldByName("IND_PROC").SetAsString(ks::Utf8Left(c.FieldByName("ORIGEMPROCESSO").AsString(), 1));
            p.FieldByName("PROC").SetAsString(ks::Utf8Left(c.FieldByName("DESCRPROCESSO").AsString(), 255));
            p.FieldByName("TXT_COMPL").SetAsString(ks::Utf8Left(c.FieldByName("COMPLEMENTO").AsString(), 255));
            p.FieldByName("CHAVELCTOFIS").SetAsInteger(n);
            p.FieldByName("COD_AJ_APUR").SetAsString(codigo);
            p.Post();
        }
        operacaoAnterior = operacao;

        if (comInfAdic)
            Adicionar1923(indicador, codigo,
                          {.pessoa = c.FieldByName("CODIGOPESSOA").Value(),
                           .modelo = c.FieldByName("CODIGOMODELO").Value(),
                           .serie = c.FieldByName("SERIE").Value(),
                           .subserie = c.FieldByName("SUBSERIE").Value(),
                           .numero = c.FieldByName("NUMERONF").Value(),
                           .data = c.FieldByName("DATADOCUMENTO").Value(),
                           .item = c.FieldByName("REFERENPRODUTO").Value(),
                           .valor = c.FieldByName("VALORAJUSTE").Value(),
                           .chaveDoce = c.FieldByName("CHAVENFE").Value(),
                           .chave = ks::Variant(n),
                           .produto = c.FieldByName("CODIGOPRODUTO").Value()});

        // The 1923 lines of one code are saved together: at the change of code, at the end, or past the limit.
        c.Next();
        if (c.Eof() || codigoDaLinha() != codigo || partes1923_->AtingiuLimite())
            if (SomaRegistro(cds1923_.get()) > 0)
                GravarCds1923(codigo);
    }
}

bool TkDoxDPGerarSPEDFisV1b1::TemRegistro1923SaidaRS() {
    return EhSubstituidoRS() &&
           TemLinha(GetSession().Conexao(),
                    "select CHAVELCTOFIS from TOTALICMSRSREG1923SAI where CODIGOEMPRESA = :pCodigoEmpresa and "
                    "CODIGOESTAB = :pCodigoEstab and DATATOTAL between :pDataInicial and :pDataFinal",
                    {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()});
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1921SubstituidoRS(const std::string& indicador) {
    // The first code of a side's totals and their sum; empty when the side has none.
    auto total = [&](const char* lado, const char* coluna) -> std::pair<std::string, ks::Decimal> {
        GetProgresso().IncProgressoParcial(std::string("Registro 1921 (Tipo de ST \"Substituído\") - ") +
                                           (std::string(lado) == "SAI" ? "Saída" : "Entrada") + " - Gerando dados...");
        auto q = ExecutarSQL("select F.DESCROPERACAOFIS, R.CODIGOAJUSTE, cast(sum(R." + std::string(coluna) +
                                 ") as numeric(14,2)) as VALOR from TOTALICMSRSREG1921" + lado +
                                 " R join OPERACAOFIS F on F.CODIGOOPERACAOFIS = R.CODIGOOPERACAOFIS where "
                                 "R.CODIGOEMPRESA = :pCodigoEmpresa and R.CODIGOESTAB = :pCodigoEstab and "
                                 "R.DATATOTAL between :pDataInicial and :pDataFinal group by F.DESCROPERACAOFIS, "
                                 "R.CODIGOAJUSTE order by 2, 1",
                             {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()});
        ks::TAoSair liberar([&] { DestruirSQL(q); });
        q->First();
        if (q->Eof())
            return {};
        // The code as stored: the totals carry the full code. These amounts raise none of the group's totals.
        const std::string codigo = q->FieldByName("CODIGOAJUSTE").AsString();
        Adicionar1921(indicador, codigo, q->FieldByName("DESCROPERACAOFIS").AsString(),
                      q->FieldByName("VALOR").AsDecimal());
        return {codigo, q->FieldByName("VALOR").AsDecimal()};
    };
    const auto saida = total("SAI", "TOTALIMPEFETIVO");
    if (saida.first.empty())
        return;
    const auto entrada = total("ENT", "TOTALIMPPRESUMIDO");
    // The documents of a side without a 1921 would have no line to be written under: they are not read.
    if (!entrada.first.empty())
        PopularCds1923SubstituidoRS(indicador, false, entrada.first);
    PopularCds1923SubstituidoRS(indicador, true, saida.first);
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1923SubstituidoRS(const std::string& indicador, bool saida,
                                                          const std::string& codigo) {
    const std::string titulo = "Registro - 1923 (Tipo de ST \"Substituído\")";
    GetProgresso().IncProgressoParcial(titulo);
    GetProgresso().IncProgressoParcial(titulo + " - Consultando dados...");
    const std::string l = saida ? "SAI" : "ENT";
    const std::string de =
        " from TOTALICMSRSREG1923" + l + " R join LCTOFIS" + l +
        "PRODUTO LP on LP.CODIGOEMPRESA = R.CODIGOEMPRESA and LP.CODIGOESTAB = R.CODIGOESTAB and "
        "LP.CHAVELCTOFIS" +
        l + " = R.CHAVELCTOFIS and LP.SEQ = R.SEQ join LCTOFIS" + l +
        " LC on LC.CODIGOEMPRESA = R.CODIGOEMPRESA and LC.CODIGOESTAB = R.CODIGOESTAB and LC.CHAVELCTOFIS" + l +
        " = R.CHAVELCTOFIS join PRODUTO P on P.CODIGOEMPRESA = LP.CODIGOEMPRESA and P.CODIGOPRODUTO = "
        "LP.CODIGOPRODUTO where R.CODIGOEMPRESA = :pCodigoEmpresa and R.CODIGOESTAB = :pCodigoEstab and R.DATATOTAL "
        "between :pDataInicial and :pDataFinal";
    const std::string colunas = "R.CHAVELCTOFIS, LC.CHAVENFE" + l + " as CHAVENFE, LC.DATALCTOFIS, '" + l +
                                "' as MOVIMENTO, LP.CODIGOPRODUTO, P.DESCRPRODUTO, LP.SEQ, LP.CODIGOCFOP, "
                                "LP.QUANTIDADE, R." +
                                (saida ? "VALORIMPOSTOEFETIVO" : "VALORIMPOSTOPRESUMIDO") +
                                " as VALOR, LC.CDMODELO, LC.CODIGOPESSOA, LC.SERIENF, LC.SUBSERIENF, LC.NUMERONF, "
                                "P.REFERENPRODUTO";
    const std::vector<ks::Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()};
    int64_t n = 0;
    {
        auto c = GetSession().Conexao().Abrir("select count(*) as QTDE" + de, params);
        if (c->Proximo())
            n = c->Valor(0).AsIntegerDef(0);
    }
    constexpr int64_t kPagina = 5000;
    // Pages of one order that is total (date, document, item), so no row is read twice or missed.
    for (int64_t o = 0; o < n;) {
        auto q = ExecutarSQL("select {limit(" + std::to_string(o) + ", " + std::to_string(kPagina) + ")} " + colunas +
                                 de + " order by LC.DATALCTOFIS, R.CHAVELCTOFIS, R.SEQ",
                             params);
        ks::TAoSair liberar([&] { DestruirSQL(q); });
        int64_t lidas = 0;
        for (q->First(); !q->Eof(); q->Next(), ++lidas) {
            GetProgresso().IncProgressoParcial("1923 - " + titulo + " - Gerando... (" + std::to_string(o) + " de " +
                                               std::to_string(n) + ") ");
            Adicionar1923(indicador, codigo,
                          {.pessoa = q->FieldByName("CODIGOPESSOA").Value(),
                           .modelo = q->FieldByName("CDMODELO").Value(),
                           .serie = q->FieldByName("SERIENF").Value(),
                           .subserie = q->FieldByName("SUBSERIENF").Value(),
                           .numero = q->FieldByName("NUMERONF").Value(),
                           .data = q->FieldByName("DATALCTOFIS").Value(),
                           .item = q->FieldByName("REFERENPRODUTO").Value(),
                           .valor = q->FieldByName("VALOR").Value(),
                           .chaveDoce = q->FieldByName("CHAVENFE").Value(),
                           .chave = ks::Variant(int64_t{saida ? 2 : 1}),
                           .produto = q->FieldByName("CODIGOPRODUTO").Value(),
                           .entrada = !saida});
            if (partes1923_->AtingiuLimite())
                GravarCds1923(codigo);
        }
        if (lidas == 0)
            break;
        o += lidas;
    }
    if (SomaRegistro(cds1923_.get()) > 0)
        GravarCds1923(codigo);
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1921TotalMT() {
    const ks::Decimal v = GetTotalICMSUF(33019, "MT");
    if (v > ks::Decimal::FromInt(0))
        FVL_DEB_ESP_OA = FVL_DEB_ESP_OA + v;
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1921TotalRS(const std::string& indicador) {
    const ks::Decimal zero = ks::Decimal::FromInt(0);
    const ks::Decimal v = GetTotalICMSUF(101008, "RS");
    if (ExisteCodigoAjuste(74608, "RS", "041921") && v > zero) {
        Adicionar1921(indicador, "RS041921", "Estorno do valor a complementar", v);
        SomarAjusteApuracao("04", v);
    }
    if (ExisteCodigoAjuste(74603, "RS", "011921")) {
        const ks::Decimal w = GetTotalICMSUF(101010, "RS");
        if (w > zero) {
            Adicionar1921(indicador, "RS011921", "Estorno do saldo credor a restituir", w);
            SomarAjusteApuracao("01", w);
        }
    }
}

void TkDoxDPGerarSPEDFisV1b1::SomarDebitosEspeciaisC197SC(const std::string& indicador) {
    if (GetUF() != "SC" || !FCdsC197 || !FCdsC197->Active())
        return;
    // A copy of block C's dataset, so its cursor stays where block C left it.
    auto c197 = FCdsC197->CloneDataSet(true);
    auto& codigo = c197->FieldByName("COD_AJ");
    auto& icms = c197->FieldByName("VL_ICMS");
    for (c197->First(); !c197->Eof(); c197->Next()) {
        const std::string cod = codigo.AsString();
        if (Parte(cod, 3, 1) == indicador && (cod == "SC73000999" || cod == "SC74000999"))
            FVL_DEB_ESP_OA = FVL_DEB_ESP_OA + icms.AsDecimal();
    }
}

} // namespace kdox
