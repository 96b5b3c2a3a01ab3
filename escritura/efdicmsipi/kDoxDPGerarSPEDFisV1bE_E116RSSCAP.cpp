// The obligations to pay (E116) of RS (its apuração's ICMS, FCP and DIFAL lines and the annexes IX, IV and VIII),
// SC (the obligations its apuração keeps as groups of lines, its other débitos especiais and the ICMS due on
// imports) and AP (its totals in the order of the state's form).
#include <algorithm>
#include <functional>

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

double Valor(const ks::TField& f) {
    return f.IsNull() ? 0.0 : f.AsFloat();
}

std::string Texto(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

ks::TDateTime Data(const ks::TField& f) {
    return f.IsNull() ? ks::TDateTime() : f.AsDateTime();
}

// Runs `linha` on each row of `ds` that meets the filter `filtro`; the filter is off and cleared afterwards.
void PercorrerFiltrado(ks::TnClientDataSet& ds, const std::string& filtro, const std::function<void()>& linha) {
    ds.SetFilter(filtro);
    ds.SetFiltered(true);
    ks::TAoSair desligar([&] {
        ds.SetFiltered(false);
        ds.SetFilter("");
    });
    for (ds.First(); !ds.Eof(); ds.Next())
        linha();
}

// RS writes its revenue codes with at least four digits.
std::string CodigoRS(int32_t codigo) {
    return ks::PreencherEsquerda(std::to_string(codigo), 4, '0');
}

} // namespace

bool TkDoxDPGerarSPEDFisV1bE::PopulaE116RSSCAP() {
    const std::string& uf = contexto_.UF;
    if (uf == "AP") {
        PopulaE116AP();
        return true;
    }
    if (uf != "RS" && uf != "SC")
        return false;
    auto totais = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_) + " order by CODIGOOPERACAOFIS, SEQ",
                              RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(totais); });
    if (uf == "SC") {
        PopulaE116SC(*totais, OutrosDebitosEspeciaisSC());
        return true;
    }
    PopulaE116RS(*totais);
    PopulaE116RSDIFAL(*totais);
    PopulaE116RSAnexoIXOutrasOperacoes();
    PopulaE116RSAnexoIV();
    PopulaE116RSAnexoVIII();
    return true;
}

// ---- RS ----

bool TkDoxDPGerarSPEDFisV1bE::VerificarOutrasOperacoes(int32_t operacao) {
    return operacao == 1532 || operacao == 1572 || operacao == 73085;
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE116RS(ks::TnClientDataSet& totais) {
    const auto rs = ImpostosEstado("RS");
    const auto [fcp, variacaoFCP] = ImpostoNomeadoEstado("RS", "FCP");
    TnValoresE116 v;
    const std::string filtro = "CODIGOOPERACAOFIS = 1572 OR CODIGOOPERACAOFIS = 1532 OR CODIGOOPERACAOFIS = 73090 OR "
                               "CODIGOOPERACAOFIS = 73095 OR CODIGOOPERACAOFIS = 73100 OR CODIGOOPERACAOFIS = 73085 OR "
                               "CODIGOOPERACAOFIS = 74515";
    PercorrerFiltrado(totais, filtro, [&] {
        const int32_t operacao = static_cast<int32_t>(totais.FieldByName("CODIGOOPERACAOFIS").AsInteger());
        const bool icms = VerificarOutrasOperacoes(operacao);
        if (operacao == 73085) {
            v.CodOR = "005";
            // Due on the date of the period's first other operation of 73085; none leaves the date empty.
            const ks::Variant data = ks::PegarValorCampo(
                GetSession().Conexao(), "OUTRAOPERACAOICMS", "DATALCTOFIS",
                "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between "
                ":pDataInicial and :pDataFinal and CODIGOOPERACAOFIS = 73085 order by DATALCTOFIS, SEQ",
                RetornaParansEmpresaEstabDataIniFim());
            v.DataVencimento = data.IsNull() ? ks::TDateTime() : data.AsDateTime();
        } else {
            v.CodOR = icms ? "000" : "006";
            v.DataVencimento = icms ? GetDataVencimento(rs.codigo, rs.variacao) : GetDataVencimento(fcp, variacaoFCP);
        }
        v.ValorOR = Valor(totais.FieldByName("VALORTOTAL"));
        v.CodREC = CodigoRS(icms ? rs.codigo : fcp);
        v.MesRef = GetDataInicial().Format("mmyyyy");
        AdicionarE116(v);
    });
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE116RSDIFAL(ks::TnClientDataSet& totais) {
    const auto [fcp, variacaoFCP] = ImpostoNomeadoEstado("RS", "FCP");
    TnValoresE116 v;
    PercorrerFiltrado(totais, "CODIGOOPERACAOFIS = 18935", [&] {
        v.CodOR = "006";
        v.ValorOR = Valor(totais.FieldByName("VALORTOTAL"));
        v.DataVencimento = GetDataVencimento(fcp, variacaoFCP);
        v.CodREC = CodigoRS(fcp);
        v.MesRef = GetDataInicial().Format("mmyyyy");
        AdicionarE116(v);
    });
}

void TkDoxDPGerarSPEDFisV1bE::AdicionarE116AnexoRS(const ks::Variant& valor, ks::TDateTime vencimento,
                                                   const std::string& codRec, const std::string& txtCompl,
                                                   const std::string& mesRef) {
    // The annex rows leave the MES_REF Tag as the other rows of the run set it.
    auto& e = *cdsE116_;
    e.Append();
    e.FieldByName("REG").SetAsString("E116");
    e.FieldByName("COD_OR").SetAsString("005");
    e.FieldByName("VL_OR").SetValue(valor);
    if (!vencimento.IsEmpty())
        e.FieldByName("DT_VCTO").SetAsDateTime(vencimento);
    e.FieldByName("COD_REC").SetAsString(codRec);
    e.FieldByName("TXT_COMPL").SetAsString(txtCompl);
    e.FieldByName("MES_REF").SetAsString(mesRef);
    e.FieldByName("DT_INI").SetAsDateTime(GetDataInicial());
    e.Post();
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE116RSAnexoIXOutrasOperacoes() {
    PreencheE116AnexoIXClient(
        ExecutarSQL(Repo::GetSQLE116RSAnexoIXOutrasOperacoes(), RetornaParansEmpresaEstabDataIniFim()));
    PreencheE116AnexoIXClient(
        ExecutarSQL(Repo::GetSQLE116RSAnexoIXOutrasOpeAgrupado(), RetornaParansEmpresaEstabDataIniFim()));
}

void TkDoxDPGerarSPEDFisV1bE::PreencheE116AnexoIXClient(std::shared_ptr<ks::TnClientDataSet> ds) {
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    const std::string receita = CodigoRS(ImpostosEstado("RS").codigo);
    for (ds->First(); !ds->Eof(); ds->Next())
        AdicionarE116AnexoRS(ds->FieldByName("VL_OR").Value(), Data(ds->FieldByName("DATALCTOFIS")), receita, "",
                             GetDataInicial().Format("mmyyyy"));
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE116RSAnexoIV() {
    auto ds = ExecutarSQL(Repo::GetSQLE116RSAnexoIV(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    const std::string receita = CodigoRS(ImpostosEstado("RS").codigo);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const ks::Decimal valor = ds->FieldByName("VALORPAGO").AsDecimal() - ds->FieldByName("VALORDEVIDO").AsDecimal();
        const ks::TDateTime inicio = Data(ds->FieldByName("DATAINICIAL"));
        AdicionarE116AnexoRS(ks::Variant(valor), Data(ds->FieldByName("DATAVENCIMENTO")), receita,
                             inicio.Format("yyyymm"), inicio.Format("mmyyyy"));
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE116RSAnexoVIII() {
    auto ds = ExecutarSQL(Repo::GetSQLE116RSAnexoVIII(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    const std::string receita = CodigoRS(ImpostosEstado("RS").codigo);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int64_t tipo = ds->FieldByName("TIPOAPURACAO").Value().AsIntegerDef(0);
        const ks::Variant valor = tipo == 1                ? ds->FieldByName("ICMSPROPRIO").Value()
                                  : tipo == 2 || tipo == 3 ? ds->FieldByName("PGTOICMSPROPRIO").Value()
                                                           : ks::Variant();
        AdicionarE116AnexoRS(valor, Data(ds->FieldByName("DATAVENCIMENTO")), receita, "",
                             Data(ds->FieldByName("DATALCTOFIS")).Format("mmyyyy"));
    }
}

// ---- SC ----

double TkDoxDPGerarSPEDFisV1bE::OutrosDebitosEspeciaisSC() {
    // Regime 3 pays its other operations of 15014 as débitos especiais, those the SC E111 rows take.
    if (OpcaoICMSSC("REGIMEAPURACAO") != 3)
        return 0;
    const auto operacoes = OperacoesSC(Repo::GetE111SCLstOpeFixos(GetDataInicial()), Repo::GetE111SCListas());
    if (std::find(operacoes.begin(), operacoes.end(), 15014) == operacoes.end())
        return 0;
    static constexpr int32_t op15014[] = {15014};
    auto ds = ExecutarSQL(Repo::GetSQLOutraOpeICMSSC(op15014), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    double total = 0;
    for (ds->First(); !ds->Eof(); ds->Next())
        total += Valor(ds->FieldByName("VALOROUTRAOPERACAOFIS"));
    return total;
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE116SC(ks::TnClientDataSet& totais, double outrosDebitosEspeciais) {
    const std::string indice = totais.IndexFieldNames();
    totais.SetFilter(" CODIGOOPERACAOFIS >= 690 and CODIGOOPERACAOFIS <= 695 and SEQ >= 1000");
    totais.SetFiltered(true);
    totais.SetIndexFieldNames("SEQ;CODIGOOPERACAOFIS");
    ks::TAoSair desligar([&] { totais.SetFiltered(false); });
    const std::string mesRef = GetDataInicial().Format("mmyyyy");
    TnValoresE116 v;
    std::string sufixo, gravar;
    // Each SEQ is one obligation: 690 its kind, 691 its revenue code, 692 the code's suffix, 693 its due date,
    // 694 its value; the last row's second character says whether it is reported.
    totais.First();
    while (!totais.Eof()) {
        const int64_t seq = totais.FieldByName("SEQ").AsInteger();
        while (!totais.Eof() && totais.FieldByName("SEQ").AsInteger() == seq) {
            if (v.MesRef.empty())
                v.MesRef = mesRef;
            const std::string texto = Texto(totais.FieldByName("VALORTEXTO"));
            switch (totais.FieldByName("CODIGOOPERACAOFIS").AsInteger()) {
            case 690: {
                const std::string t = ks::Trim(texto);
                v.CodOR = t.rfind('1', 0) == 0 ? "000" : t.rfind('3', 0) == 0 ? "003" : t;
                if (texto.size() > 2 && ks::StrToInt(ks::Trim(texto.substr(2, 4))) == 660)
                    v.CodOR = "004";
                break;
            }
            case 691:
                v.CodREC = texto;
                break;
            case 692:
                sufixo = texto;
                break;
            case 693:
                v.DataVencimento = ks::TDateTime::StrToDateDef(texto, ks::TDateTime());
                break;
            case 694:
                v.ValorOR = Valor(totais.FieldByName("VALORTOTAL"));
                break;
            default:
                break;
            }
            gravar = texto.size() < 2 ? std::string("1") : ks::Trim(texto.substr(1, 1));
            totais.Next();
        }
        if (v.CodREC == "1759" && v.CodOR == "003")
            v.CodOR = "004";
        else if (v.CodREC == "2496")
            v.CodOR = "000";
        if (v.CodOR == "000" || v.CodOR == "003" || v.CodOR == "004") {
            if (GetDataInicial() >= ks::TDateTime::EncodeDate(2013, 1, 1))
                v.CodREC += sufixo;
            if (gravar == "1")
                AdicionarE116(v);
        }
        v.CodOR.clear();
        v.CodREC.clear();
        v.MesRef.clear();
        sufixo.clear();
        v.ValorOR = 0;
        v.DataVencimento = ks::TDateTime();
    }
    totais.SetFiltered(false);
    totais.SetIndexFieldNames(indice);

    if (outrosDebitosEspeciais > 0) {
        v.CodOR = "000";
        v.ValorOR = outrosDebitosEspeciais;
        v.DataVencimento = GetDataInicial().EndOfMonth().IncDay(10);
        v.CodREC = "146510014";
        v.MesRef = mesRef;
        AdicionarE116(v);
    }
    auto importacao = ExecutarSQL(Repo::GetSqlLctoCompleICMSDevidoImportacao(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(importacao); });
    for (importacao->First(); !importacao->Eof(); importacao->Next()) {
        const double valor = Valor(importacao->FieldByName("VALORCOMPL"));
        if (!(valor > 0))
            continue;
        v.CodOR = "003";
        v.ValorOR = valor;
        v.DataVencimento = Data(importacao->FieldByName("DATALCTOFIS"));
        v.CodREC = "175919992";
        v.MesRef = mesRef;
        AdicionarE116(v);
    }
}

// ---- AP ----

void TkDoxDPGerarSPEDFisV1bE::PopulaE116AP() {
    const auto ap = ImpostosEstado("AP");
    auto ds = ExecutarSQL(Repo::GetSQLE116APTotalICMS(contexto_),
                          {ks::Variant(ks::TDateTime::EncodeDate(2010, 1, 1)), ks::Variant("DIAPv2010.3.0"),
                           ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()),
                           ks::Variant(GetDataInicial().DateOf()), ks::Variant(12650), ks::Variant(12755)});
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    TnValoresE116 v;
    v.MesRef = GetDataInicial().Format("mmyyyy");
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int64_t operacao = ds->FieldByName("CODIGOOPERACAOFIS").AsInteger();
        if (operacao == 12720 || operacao == 12735)
            continue;
        const std::string descricao = ks::UpperCase(Texto(ds->FieldByName("DESCROPERACAOFIS")));
        auto contem = [&](const char* parte) { return descricao.find(parte) != std::string::npos; };
        // A line of neither kind keeps the previous line's revenue code and due date.
        if (contem("(NORMAL/ESTIMATIVA") || contem("(IMPORTA")) {
            v.CodREC = std::to_string(ap.codigo) + std::to_string(ap.variacao);
            v.DataVencimento = GetDataVencimento(ap.codigo, ap.variacao);
        }
        if (contem("IMOBILIZADO")) {
            v.CodREC = std::to_string(ap.codigoDIFA) + std::to_string(ap.variacaoDIFA);
            v.DataVencimento = GetDataVencimento(ap.codigoDIFA, ap.variacaoDIFA);
        }
        if (operacao == 12730) {
            v.CodREC = std::to_string(ap.codigoDIFA);
            v.DataVencimento = GetDataVencimento(ap.codigoDIFA, ap.variacaoDIFA);
        }
        v.CodOR = "000";
        v.ValorOR = Valor(ds->FieldByName("VALORTOTAL"));
        AdicionarE116(v);
    }
}

} // namespace kdox
