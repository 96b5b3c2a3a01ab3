#include "escritura/efdicmsipi/kDoxSPEDFisV1bE300Estados.h"

#include <span>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TnClientDataSet;
using ks::Variant;

// An own-state operation of the earlier apuração: the E310 field it books and whether it adds or subtracts.
struct TOperacaoUFEstab {
    int64_t operacao;
    const char* campo;
    int sinal;
};

constexpr TOperacaoUFEstab kUFEstabSC[] = {
    {65005, "VL_TOT_DEB_FCP", 1},        {65010, "VL_TOT_CRED_FCP", 1},       {65020, "VL_TOT_DEBITOS_DIFAL", 1},
    {65025, "VL_OUT_DEB_DIFAL", 1},      {65030, "VL_TOT_CREDITOS_DIFAL", 1}, {65035, "VL_OUT_CRED_DIFAL", 1},
    {65040, "VL_SLD_CRED_ANT_DIFAL", 1}, {65050, "VL_DEDUCOES_DIFAL", 1},     {65055, "VL_OUT_CRED_DIFAL", 1},
    {65060, "VL_OUT_DEB_DIFAL", 1},
};

constexpr TOperacaoUFEstab kUFEstabRS[] = {
    {65005, "VL_DEDUCOES_DIFAL", -1},    {65010, "VL_TOT_CRED_FCP", 1},       {65020, "VL_TOT_DEBITOS_DIFAL", 1},
    {65025, "VL_OUT_DEB_DIFAL", 1},      {65030, "VL_TOT_CREDITOS_DIFAL", 1}, {65035, "VL_OUT_CRED_DIFAL", 1},
    {65040, "VL_SLD_CRED_ANT_DIFAL", 1}, {65045, "VL_SLD_DEV_ANT_DIFAL", 1},  {65050, "VL_DEDUCOES_DIFAL", 1},
    {65055, "VL_DEDUCOES_DIFAL", 1},     {65060, "VL_OUT_DEB_DIFAL", 1},
};

void AcumularPorTabela(std::span<const TOperacaoUFEstab> tabela, TnClientDataSet& e310, TMapE310& total,
                       void (*somar)(TnClientDataSet&, const char*, const Decimal&), int64_t operacao) {
    for (const auto& t : tabela)
        if (t.operacao == operacao) {
            const Decimal v = total.VALORTOTAL.AsDecimal();
            somar(e310, t.campo, t.sinal < 0 ? -v : v);
            return;
        }
}

// Runs `editar` on the E310 row of `uf`, in edit state, and posts it; nothing when the state has no row. The
// dataset's index is given back as it was, however the edit ends.
template <class F> void EditarE310(TnClientDataSet* e310, const std::string& uf, F editar) {
    if (!e310)
        return;
    const std::string indice = e310->IndexFieldNames();
    ks::TAoSair restaurar([&] {
        if (e310->State() != ks::TDataSetState::dsBrowse)
            e310->Cancel();
        e310->SetIndexFieldNames(indice);
    });
    e310->SetIndexFieldNames("UF");
    if (!e310->FindKey({Variant(uf)}))
        return;
    e310->Edit();
    editar(*e310);
    e310->Post();
}

// Runs `editar(e310, operacao, valor)` on the E310 row of `uf` for the other operation on which `origem` (the
// source of an E311 row) stands. Another state's other operation belongs to that state's apuração; an E312 or
// E313 source carries no value (the other operation's value was taken after its E311): nothing for either.
template <class F>
void EditarE310PorOutraOperacao(TnClientDataSet* e310, TnClientDataSet& origem, const std::string& uf, F editar) {
    auto& o = origem.RowMap<TMapE311OutraOpe>();
    if (!o.VALOROUTRAOPERACAOFIS.Bound() || o.SIGLAESTADO.AsString() != uf)
        return;
    const auto operacao = static_cast<int64_t>(ks::RoundValor(o.CODIGOOPERACAOFIS.AsFloat(), 0));
    const Decimal valor = o.VALOROUTRAOPERACAOFIS.IsNull() ? Decimal::FromInt(0) : o.VALOROUTRAOPERACAOFIS.AsDecimal();
    EditarE310(e310, uf, [&](TnClientDataSet& ds) { editar(ds, operacao, valor); });
}

// The state's E316 amounts: registered states only; `excluirUFEstab` leaves the own state out as well.
std::string SQLE316Registradas(const std::string& tabela, const std::string& operacoes, bool excluirUFEstab) {
    return "select T.SIGLAESTADO, T.CODIGOOPERACAOFIS, T.VALORTOTAL from " + tabela +
           " T where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATAINICIAL between "
           ":pDataInicial and :pDataFinal" +
           (excluirUFEstab ? " and T.SIGLAESTADO <> :pUF" : "") + " and T.CODIGOOPERACAOFIS in (" + operacoes +
           ") and T.SIGLAESTADO in (select S.SIGLAESTADO from SUBTRIBUTINSCRESTAD S where S.CODIGOEMPRESA = "
           "T.CODIGOEMPRESA and S.CODIGOESTAB = T.CODIGOESTAB) order by T.SIGLAESTADO, T.CODIGOOPERACAOFIS";
}

} // namespace

// ---- SC and MG (and the frame of RS) ----

void TkDoxSPEDFisV1bE300SC::AcumularE310UFEstab(TnClientDataSet& e310, TMapE310& total) {
    AcumularPorTabela(kUFEstabSC, e310, total, &Somar, Operacao(total.CODIGOOPERACAOFIS));
}

void TkDoxSPEDFisV1bE300SC::AcumularE310VersaoInferior11(TnClientDataSet& e310, TMapE310& total) {
    if (total.SIGLAESTADO.AsString() == UF())
        AcumularE310UFEstab(e310, total);
    else
        TkDoxSPEDFisV1bE300Base::AcumularE310VersaoInferior11(e310, total);
}

void TkDoxSPEDFisV1bE300SC::AcumularE310VersaoSuperiorIgual11(TnClientDataSet& e310, TMapE310& total) {
    if (total.SIGLAESTADO.AsString() == UF())
        AcumularE310UFEstab(e310, total);
    else
        TkDoxSPEDFisV1bE300Base::AcumularE310VersaoSuperiorIgual11(e310, total);
}

bool TkDoxSPEDFisV1bE300SC::AvaliarSaldosE310(const std::string& uf) const {
    return uf != UF();
}

void TkDoxSPEDFisV1bE300SC::AcumularE310NovaApuracao(TnClientDataSet& e310, TMapE310& total) {
    if (total.SIGLAESTADO.AsString() != UF()) {
        TkDoxSPEDFisV1bE300Base::AcumularE310NovaApuracao(e310, total);
        return;
    }
    const Decimal v = total.VALORTOTAL.AsDecimal();
    switch (Operacao(total.CODIGOOPERACAOFIS)) {
    case 100035:
        // The amount to pay is the state's own other credit; the balance due is then settled.
        Somar(e310, "VL_OUT_CRED_DIFAL", v);
        e310.FieldByName("VL_SLD_DEV_ANT_DIFAL").SetAsDecimal(Decimal::FromInt(0));
        break;
    case 100040:
        Somar(e310, "VL_OUT_DEB_DIFAL", v);
        break;
    default:
        TkDoxSPEDFisV1bE300Base::AcumularE310NovaApuracao(e310, total);
    }
}

std::string TkDoxSPEDFisV1bE300SC::GetSQLE316SubTribut() {
    return SQLE316Registradas("TOTALSUBTRIBUT", "65070, 65045", true);
}

std::string TkDoxSPEDFisV1bE300SC::GetSQLE316DifalFcp() {
    return SQLE316Registradas("TOTALDIFALFCP", "100035, 100045, 100085, 100095", false);
}

// ---- RS ----

void TkDoxSPEDFisV1bE300RS::AcumularE310UFEstab(TnClientDataSet& e310, TMapE310& total) {
    AcumularPorTabela(kUFEstabRS, e310, total, &Somar, Operacao(total.CODIGOOPERACAOFIS));
}

void TkDoxSPEDFisV1bE300RS::AcumularE310NovaApuracao(TnClientDataSet& e310, TMapE310& total) {
    if (total.SIGLAESTADO.AsString() == UF() && Operacao(total.CODIGOOPERACAOFIS) == 100035)
        Somar(e310, "VL_DEDUCOES_DIFAL", total.VALORTOTAL.AsDecimal());
    else
        TkDoxSPEDFisV1bE300Base::AcumularE310NovaApuracao(e310, total);
}

std::string TkDoxSPEDFisV1bE300RS::GetSQLE311Total() {
    if (NovaApuracao())
        return TkDoxSPEDFisV1bE300Base::GetSQLE311Total();
    // The adjustment of 65055 is paid net of the state's FCP (65070).
    return "select T.SIGLAESTADO, J.CODIGOAJUSTE, O.DESCROPERACAOFIS, cast(sum(case when T.CODIGOOPERACAOFIS = "
           "65055 then T.VALORTOTAL - {IFNULL(TFCP.VALORTOTAL, 0)} else T.VALORTOTAL end) as numeric(14,2)) as "
           "VALORTOTAL from TOTALSUBTRIBUT T join OPERACAOFIS O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join "
           "OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 11 and "
           "J.DATAINICIAL <= T.DATAINICIAL and J.DATAFINAL >= T.DATAFINAL and J.SIGLAESTADO like :pUFLike left join "
           "TOTALSUBTRIBUT TFCP on TFCP.CODIGOEMPRESA = T.CODIGOEMPRESA and TFCP.CODIGOESTAB = T.CODIGOESTAB and "
           "TFCP.DATAINICIAL = T.DATAINICIAL and TFCP.SIGLAESTADO = T.SIGLAESTADO and TFCP.CODIGOOPERACAOFIS = 65070 "
           "where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATAINICIAL between "
           ":pDataInicial and :pDataFinal and T.SIGLAESTADO = :pUF group by O.DESCROPERACAOFIS, T.SIGLAESTADO, "
           "J.CODIGOAJUSTE order by T.SIGLAESTADO, J.CODIGOAJUSTE, O.DESCROPERACAOFIS";
}

// ---- PR ----

std::string TkDoxSPEDFisV1bE300PR::GetFiltroTotalSubTribut() {
    return "T.CODIGOEMPRESA = :CODIGOEMPRESA and T.CODIGOESTAB = :CODIGOESTAB and T.DATAINICIAL between "
           ":DATAINICIAL and :DATAFINAL and (T.CODIGOOPERACAOFIS between 65000 and 65075 or T.CODIGOOPERACAOFIS in "
           "(1011, 1019))";
}

void TkDoxSPEDFisV1bE300PR::DepoisGerarE311(TnClientDataSet& origem) {
    // The E310 of layouts before 011 has no FCP field: Somar leaves it alone.
    EditarE310PorOutraOperacao(Cursor("E310"), origem, "PR",
                               [](TnClientDataSet& e310, int64_t operacao, const Decimal& valor) {
                                   switch (operacao) {
                                   case 11740:
                                   case 11745:
                                       Somar(e310, "VL_OUT_DEB_FCP", valor);
                                       break;
                                   case 11750:
                                   case 11755:
                                       Somar(e310, "VL_OUT_CRED_FCP", valor);
                                       break;
                                   case 11760:
                                       Somar(e310, "VL_DEDUCOES_FCP", valor);
                                       break;
                                   case 11765:
                                       Somar(e310, "DEB_ESP_FCP", valor);
                                       break;
                                   default:
                                       break;
                                   }
                               });
}

// ---- GO ----

void TkDoxSPEDFisV1bE300GO::DepoisIncluirE310(TnClientDataSet& e310) {
    const std::string sql =
        NovaApuracao()
            ? "select {IFNULL(sum(O.VALOROUTRAOPERACAODIFALFCP), 0)} as VALOR from OUTRAOPERACAODIFALFCP O where "
              "O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between "
              ":pDataInicial and :pDataFinal and O.CODIGOOPERACAOFIS in (78010, 78015)"
            : "select {IFNULL(sum(O.VALOROUTRAOPERACAOFIS), 0)} as VALOR from OUTRAOPERACAOSUBTRIBUT O where "
              "O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between "
              ":pDataInicial and :pDataFinal and O.CODIGOOPERACAOFIS in (78010, 78015)";
    auto cur = Conn().Abrir(sql, GetParametros());
    const Variant v = cur->Proximo() ? cur->Valor(0) : Variant();
    const Decimal m = v.IsNull() ? Decimal::FromInt(0) : v.AsDecimal();
    Somar(e310, "VL_OUT_DEB_DIFAL", -m);
    Somar(e310, "VL_SLD_DEV_ANT_DIFAL", -m);
    Somar(e310, "VL_RECOL_DIFAL", -m);
    Somar(e310, "DEB_ESP_DIFAL", m);
}

// ---- RJ ----

std::string TkDoxSPEDFisV1bE300RJ::GetCodigoReceita(int64_t operacao) {
    const TMapImposto* m = MapImposto();
    if (!m || m->CODIGOIMPOSTOFCP.Field().DataSet().IsEmpty())
        return "";
    const bool fcp = EhCodigoFCP(operacao);
    const ks::TFieldRef& arquivo = fcp ? m->CODIGOIMPOSTOFCPARQUIVO : m->CODIGOIMPOSTODIFALARQUIVO;
    const ks::TFieldRef& codigo = fcp ? m->CODIGOIMPOSTOFCP : m->CODIGOIMPOSTODIFAL;
    return ks::PreencherEsquerda(!arquivo.IsNull() ? arquivo.AsString() : codigo.AsString(), 7, '0');
}

// ---- RN ----

void TkDoxSPEDFisV1bE300RN::DepoisGerarRegistroOutraOperacao(TnClientDataSet& origem) {
    EditarE310PorOutraOperacao(Cursor("E310"), origem, "RN",
                               [](TnClientDataSet& e310, int64_t operacao, const Decimal& valor) {
                                   if (operacao == 60600)
                                       Somar(e310, "VL_OUT_CRED_DIFAL", valor);
                               });
}

// ---- Factory ----

std::unique_ptr<TkDoxSPEDFisV1bE300Base> TkDoxSPEDFisV1bE300Factory::CriarGerador(ks::TnSQLConnection& conn,
                                                                                  const std::string& uf) {
    if (uf == "SC")
        return std::make_unique<TkDoxSPEDFisV1bE300SC>(conn, uf);
    if (uf == "RS")
        return std::make_unique<TkDoxSPEDFisV1bE300RS>(conn, uf);
    if (uf == "MG")
        return std::make_unique<TkDoxSPEDFisV1bE300MG>(conn, uf);
    if (uf == "PR")
        return std::make_unique<TkDoxSPEDFisV1bE300PR>(conn, uf);
    if (uf == "GO")
        return std::make_unique<TkDoxSPEDFisV1bE300GO>(conn, uf);
    if (uf == "RJ")
        return std::make_unique<TkDoxSPEDFisV1bE300RJ>(conn, uf);
    if (uf == "RN")
        return std::make_unique<TkDoxSPEDFisV1bE300RN>(conn, uf);
    return std::make_unique<TkDoxSPEDFisV1bE300Base>(conn, uf);
}

} // namespace kdox
