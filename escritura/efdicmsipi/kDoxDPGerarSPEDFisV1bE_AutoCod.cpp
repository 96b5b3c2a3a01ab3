// The ICMS apuração of establishments that use the structured (automatic) adjustment codes: E110 and E111.
#include <algorithm>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

double Valor(const ks::TField& f) {
    return f.IsNull() ? 0.0 : f.AsFloat();
}

} // namespace

std::vector<int64_t> TkDoxDPGerarSPEDFisV1bE::OperacoesAutoCod(const std::string& registro) {
    std::vector<int64_t> r(13, 0);
    auto c = GetSession().Conexao().Abrir("select POSICAO, CODIGOOPERACAOFIS from CFGCODAJUSTEICMSOPERACAO where "
                                          "SIGLAESTADO = :pUF and REGISTRO = :pRegistro order by POSICAO",
                                          {ks::Variant(contexto_.UF), ks::Variant(registro)});
    while (c->Proximo()) {
        const int64_t posicao = c->Valor(0).AsIntegerDef(0);
        if (posicao <= 0 || posicao > 64)
            continue;
        if (static_cast<size_t>(posicao) >= r.size())
            r.resize(static_cast<size_t>(posicao) + 1, 0);
        r[static_cast<size_t>(posicao)] = c->Valor(1).AsIntegerDef(0);
    }
    return r;
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE110AutCod() {
    TnValoresE110 v;
    IniciarValoresE110(v);
    const auto ops = OperacoesAutoCod("E110");
    const auto params = RetornaParansEmpresaEstabDataIniFim();
    auto totais = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_), params);
    ks::TAoSair liberar([&] { DestruirSQL(totais); });
    totais->SetIndexFieldNames("CODIGOOPERACAOFIS");

    // Positions of the configuration and the values they feed; position 10 holds the débitos especiais.
    const std::pair<int, double TnValoresE110::*> posicoes[] = {
        {1, &TnValoresE110::ValorTotDebitos},          {2, &TnValoresE110::ValorEstornosCredito},
        {3, &TnValoresE110::ValorTotCreditos},         {4, &TnValoresE110::ValorEstornosDebito},
        {5, &TnValoresE110::ValorSaldoCredorAnterior}, {7, &TnValoresE110::ValorTotalDeducao}};
    double especiais = 0;
    auto& fOperacao = totais->FieldByName("CODIGOOPERACAOFIS");
    auto& fValor = totais->FieldByName("VALORTOTAL");
    for (totais->First(); !totais->Eof(); totais->Next()) {
        const int64_t op = fOperacao.AsInteger();
        if (op == 0)
            continue;
        bool achou = false;
        for (const auto& [pos, campo] : posicoes)
            if (ops[static_cast<size_t>(pos)] == op) {
                SomarValor(v.*campo, Valor(fValor));
                achou = true;
                break;
            }
        if (!achou && ops[10] == op)
            especiais = Valor(fValor);
    }

    // The débitos especiais count only when the operations of débitos especiais have a positive total.
    const std::vector<int32_t> listaEspeciais = ListaOperacoesFis("REG_E110_AUTOCOD_LISTA_OPERACOES_DEB_ESPECIAIS");
    auto primeiro = [&](const std::string& sql, const char* coluna) {
        auto ds = ExecutarSQL(sql, params);
        ks::TAoSair devolver([&] { DestruirSQL(ds); });
        ds->First();
        return ds->Eof() ? 0.0 : Valor(ds->FieldByName(coluna));
    };
    const double debitosEspeciais = primeiro(Repo::GetSQLTotalDebitosEspeciais(contexto_, listaEspeciais), "VALOR");
    if (debitosEspeciais > 0) {
        especiais += debitosEspeciais;
        SomarValor(v.ValorDebitoEspecifico, especiais);
    }

    static constexpr const char* debitos[] = {"3%", "4%", "5%", "31%", "32%", "41%", "42%", "51%", "52%"};
    static constexpr const char* creditos[] = {"0%", "1%", "2%", "01%", "02%", "11%", "12%", "21%", "22%"};
    SomarValor(v.ValorAjusteDebitos,
               primeiro(Repo::GetSQLAjustesDocumentosAutCod(contexto_, debitos, "VL_AJ_DEBITOS"), "VL_AJ_DEBITOS"));
    SomarValor(v.ValorAjusteCreditos,
               primeiro(Repo::GetSQLAjustesDocumentosAutCod(contexto_, creditos, "VL_AJ_CREDITOS"), "VL_AJ_CREDITOS"));

    // The other operations' adjustment totals go to each totals row of the configured operation.
    const std::tuple<const char*, int, double TnValoresE110::*> ajustes[] = {
        {"02%", 11, &TnValoresE110::ValorTotAjusteCreditos}, {"00%", 12, &TnValoresE110::ValorTotAjusteDebitos}};
    for (const auto& [padrao, pos, campo] : ajustes) {
        const double total = primeiro(Repo::GetSQLVL_TOT_AJ_AutCod(contexto_, padrao), "VL_TOT_AJ");
        for (totais->First(); !totais->Eof(); totais->Next())
            if (ops[static_cast<size_t>(pos)] != 0 && fOperacao.AsInteger() == ops[static_cast<size_t>(pos)])
                SomarValor(v.*campo, total);
    }

    CalcularValoresE110(v);
    AdicionarE110(v);
    PopulaE111AutoCod(v);
    PopulaE115(Repo::GetSQLE115AutCod(contexto_, ListaOperacoesFis("REG_E115_AUTOCOD_LST_OPERACOES")));
    PopulaE116Outros();
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111AutoCod(TnValoresE110 v) {
    const auto ops = OperacoesAutoCod("E111");
    const std::vector<int64_t> operacoesE111(ops.begin() + 1, ops.begin() + 7);
    auto outras = ExecutarSQL(Repo::GetSQLE111AutoCod(contexto_), RetornaParansEmpresaEstabDataIniFim());
    auto infAdic = CarregarDadosE113Outros();
    ks::TAoSair liberar([&] {
        DestruirSQL(outras);
        infAdic->CancelRange();
        DestruirSQL(infAdic);
    });
    outras->SetIndexFieldNames("CODIGOOPERACAOFIS");
    infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
    int chave = 1;
    auto& f = *outras;
    for (f.First(); !f.Eof(); f.Next()) {
        const double valor = Valor(f.FieldByName("VALOROUTRAOPERACAOFIS"));
        const int64_t op = f.FieldByName("CODIGOOPERACAOFIS").AsInteger();
        if (!(valor > 0) || op == 0 || std::find(operacoesE111.begin(), operacoesE111.end(), op) == operacoesE111.end())
            continue;
        InserirE111OutraOperacao(chave, f, *infAdic, valor, v);
    }
}

} // namespace kdox
