// Block 1 sub-apurações of establishments that use the structured (automatic) adjustment codes: the group's 1921
// adjustments and débitos especiais, its 1925 additional information and its 1926 obligations come from the state's
// other operations and débitos especiais, through the repository the state's sub-apuração rule chooses.
#include <fmt/format.h>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "escritura/efdicmsipi/nAutoCodAjustesRepositorioSemSubApuracao.h"
#include "escritura/efdicmsipi/nAutoCodAjustesRepositorioSubApuracao.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

// The suffix of the state's table of other operations: the states with a table of their own, else none.
std::string SufixoOutraOperacao(const std::string& uf) {
    const std::string u = LiteralUF(uf);
    for (const char* proprio : {"SC", "RS", "MG", "RJ", "MT"})
        if (u == proprio)
            return u;
    return {};
}

// The suffix of the state's table of débitos especiais (as its ICMS totals: MS, MT and RS have their own).
std::string SufixoDebitosEspeciais(const std::string& uf) {
    const std::string u = LiteralUF(uf);
    return u == "MS" || u == "MT" || u == "RS" ? u : std::string();
}

// The obligations to pay of one sub-apuração (positional parameters company, establishment, start, end and
// indicator): the sub-apuração's totals that carry a due date.
constexpr const char* kSqlTotalICMSSubApuracao1926 =
    "select CODIGOOPERACAOFIS, VALORTOTAL as VALORDEBITO, DATAVCTODEBITO, CODIGOIMPOSTO from TOTALICMSSUBAPURACAO "
    "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATATOTAL between :pDataInicio and "
    ":pDataFim and INDSUBAPURACAO = :pIndicador and DATAVCTODEBITO is not null order by CODIGOOPERACAOFIS, "
    "DATATOTAL";

std::string Parte(const std::string& s, size_t pos, size_t n) {
    return pos < s.size() ? s.substr(pos, n) : std::string();
}

} // namespace

std::shared_ptr<IRepositorioSubApuracao> TkDoxDPGerarSPEDFisV1b1::GetRepositorioSubApuracaoAutoCod() {
    if (!FRepositorioSubApuracaoAutoCod) {
        if (UtilizaSubApuracao())
            FRepositorioSubApuracaoAutoCod = std::make_shared<TnAutoCodAjustesRepositorioSubApuracao>();
        else
            FRepositorioSubApuracaoAutoCod = std::make_shared<TnAutoCodAjustesRepositorioSemSubApuracao>();
    }
    return FRepositorioSubApuracaoAutoCod;
}

std::vector<ks::Variant> TkDoxDPGerarSPEDFisV1b1::ParametrosAutoCod(const std::string& indicador, bool tabela1925) {
    std::vector<ks::Variant> p = {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal()};
    if (tabela1925)
        p.emplace_back(std::string("5.2"));
    if (UtilizaSubApuracao())
        p.emplace_back(ks::Variant(indicador).AsIntegerDef(0));
    return p;
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1921OutraOperacaoAutoCod(const std::string& indicador) {
    GetProgresso().IncProgressoParcial("1921");
    const std::string sql =
        fmt::format(fmt::runtime(GetRepositorioSubApuracaoAutoCod()->GetSelectOutraOperacaoICMS1921()),
                    SufixoOutraOperacao(GetUF()));
    auto q = ExecutarSQL(sql, ParametrosAutoCod(indicador, false));
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string codigo = q->FieldByName("CODIGOAJUSTE").AsString();
        const ks::Decimal valor = q->FieldByName("VALOROUTRAOPERACAOFIS").AsDecimal();
        Adicionar1921(indicador, codigo, q->FieldByName("OBSERVOUTRAOPERACAOFIS").AsString(), valor);
        SomarAjusteApuracao(Parte(codigo, 2, 2), valor);
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1921DebitosEspeciaisAutoCod(const std::string& indicador) {
    GetProgresso().IncProgressoParcial("1921");
    // The débitos especiais of the state's own apuração: full codes of the state with "05" after it.
    const std::string sql =
        fmt::format(fmt::runtime(GetRepositorioSubApuracaoAutoCod()->GetSelectTotalICMSDebEspeciais1921()),
                    SufixoDebitosEspeciais(GetUF()), ks::ValorParaSQL(ks::Variant(LiteralUF(GetUF()) + "05%")));
    auto q = ExecutarSQL(sql, ParametrosAutoCod(indicador, false));
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string codigo = q->FieldByName("AJUSTESPED").AsString();
        const ks::Decimal valor = q->FieldByName("VALORDEBITO").AsDecimal();
        Adicionar1921(indicador, codigo, q->FieldByName("OBSERVDEBITO").AsString(), valor);
        SomarAjusteApuracao(Parte(codigo, 2, 2), valor);
        PopularCds1926DebitoEspecial(indicador, *q);
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1925AutoCod(const std::string& indicador) {
    GetProgresso().IncProgressoParcial("1925");
    const auto operacoes = ListaOperacoes("REG_1925_AUTOCOD_LISTA_OUTRA_OPERACAO");
    if (operacoes.empty())
        return; // no operation carries additional information
    std::string filtro;
    for (int64_t op : operacoes)
        filtro += (filtro.empty() ? "" : ", ") + std::to_string(op);
    const std::string sql =
        fmt::format(fmt::runtime(GetRepositorioSubApuracaoAutoCod()->GetSelectOutraOperacaoICMS1925()),
                    SufixoOutraOperacao(GetUF()), filtro);
    auto q = ExecutarSQL(sql, ParametrosAutoCod(indicador, true));
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    auto& d = *cds1925_;
    for (q->First(); !q->Eof(); q->Next()) {
        // One line per indicator, code and description (as the line keeps it), with the sum of the values.
        const std::string codigo = q->FieldByName("CODIGOAJUSTE").AsString();
        const std::string descricao = ks::Utf8Left(q->FieldByName("OBSERVOUTRAOPERACAOFIS").AsString(), 200);
        EditarOuAcrescentar(d, {ks::Variant(indicador), ks::Variant(codigo), ks::Variant(descricao)});
        d.FieldByName("REG").SetAsString("1925");
        d.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
        d.FieldByName("COD_INF_ADIC").SetAsString(codigo);
        d.FieldByName("VL_INF_ADIC")
            .SetAsFloat(d.FieldByName("VL_INF_ADIC").AsFloat() + q->FieldByName("VALOROUTRAOPERACAOFIS").AsFloat());
        d.FieldByName("DESCR_COMPL_AJ").SetAsString(descricao);
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1926AutoCod(const std::string& indicador) {
    if (!UtilizaSubApuracao())
        return;
    GetProgresso().IncProgressoParcial("1926");
    auto q = ExecutarSQL(kSqlTotalICMSSubApuracao1926, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(),
                                                        GetDataFinal(), ks::Variant(indicador).AsIntegerDef(0)});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next())
        PopularCds1926DebitoEspecial(indicador, *q);
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1926DebitoEspecial(const std::string& indicador, ks::TnClientDataSet& linha) {
    auto& d = *cds1926_;
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1926");
    d.FieldByName("IND_APUR_ICMS").SetAsString(indicador);
    d.FieldByName("COD_OR").SetAsString("000");
    d.FieldByName("VL_OR").SetAsDecimal(linha.FieldByName("VALORDEBITO").AsDecimal());
    d.FieldByName("DT_VCTO").SetValue(linha.FieldByName("DATAVCTODEBITO").Value());
    const auto& imposto = linha.FieldByName("CODIGOIMPOSTO");
    d.FieldByName("COD_REC").SetAsString(imposto.IsNull() ? std::string() : imposto.AsString());
    d.FieldByName("MES_REF").SetAsString(GetDataInicial().Format("mmyyyy"));
    d.Post();
}

} // namespace kdox
