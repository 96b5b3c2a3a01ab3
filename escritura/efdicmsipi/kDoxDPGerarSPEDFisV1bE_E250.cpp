// E250 of the establishments whose ST obligations come from their state's declarations (RS, SC, PA), from the ST
// of their exits and their totals (PR, RN, SP, MA) and from the GNRE.
#include <algorithm>
#include <map>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"

namespace kdox {

namespace {

double Valor(const ks::TField& f) {
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// The 10th day of the month after `data`.
ks::TDateTime DiaDezDoMesSeguinte(ks::TDateTime data) {
    const ks::TDateTime proximo = data.StartOfMonth().IncMonth(1);
    return ks::TDateTime::EncodeDate(proximo.Year(), proximo.Month(), 10);
}

// The sums of one query's first column, 0 when it has no row or a null sum.
double Somar(ks::TnSQLConnection& conn, const std::string& sql, const std::vector<ks::Variant>& params) {
    double total = 0;
    auto c = conn.Abrir(sql, params);
    while (c->Proximo())
        if (!c->Valor(0).IsNull())
            total += c->Valor(0).AsFloat();
    return total;
}

} // namespace

double TkDoxDPGerarSPEDFisV1bE::GetValorSubTributOperacao(int32_t operacao, const std::string& uf) {
    return Somar(GetSession().Conexao(),
                 "select VALORTOTAL from TOTALSUBTRIBUT where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
                 ":pCodigoEstab and DATAINICIAL between :pDataInicial and :pDataFinal and SIGLAESTADO = :pUF and "
                 "CODIGOOPERACAOFIS = :pOperacao",
                 {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial()),
                  ks::Variant(GetDataFinal()), ks::Variant(uf), ks::Variant(operacao)});
}

double TkDoxDPGerarSPEDFisV1bE::ValorOperacaoST(const std::string& uf, std::span<const int32_t> operacoes, bool saida) {
    double total = 0;
    for (const auto& [op, v] : CarregarValorOperacaoST(uf, operacoes, !saida, saida))
        total += v;
    return total;
}

std::shared_ptr<ks::TnClientDataSet> TkDoxDPGerarSPEDFisV1bE::RodarDeclaracao(const std::string& classe,
                                                                              const std::string& sufixo,
                                                                              const std::string& nome) {
    auto dm = std::dynamic_pointer_cast<ks::TnDMPowerParam>(
        GetSession().DMs().FindDM(ks::TnDMManager::NomeInstancia(classe, sufixo)));
    if (!dm) {
        dm = std::dynamic_pointer_cast<ks::TnDMPowerParam>(CriarDM(classe, nullptr, sufixo));
        if (!dm)
            return nullptr;
        dm->PowerParam().Param("pDataInicial").SetValue(GetDataInicial().ToString());
        dm->PowerParam().Param("pCodigoEmpresa").SetValue(std::to_string(GetCodigoEmpresa()));
        dm->PowerParam().Param("pCodigoEstab").SetValue(std::to_string(GetCodigoEstab()));
        dm->Executar();
    }
    auto ds = dm->FindComponentAs<ks::TnClientDataSet>(nome);
    return ds && ds->Active() ? ds : nullptr;
}

// ---- RS ----

void TkDoxDPGerarSPEDFisV1bE::InserirE250RS(const std::string& uf, const std::string& codOr, double valor,
                                            int64_t receita, ks::TDateTime vencimento) {
    if (valor == 0)
        return;
    AdicionarE250(uf, codOr, ks::Variant(valor), vencimento.Value() > 0 ? vencimento : ks::TDateTime(),
                  ks::PreencherEsquerda(std::to_string(receita), 4, '0'));
}

void TkDoxDPGerarSPEDFisV1bE::CarregarICMSRSE250(const std::string& uf) {
    if (uf != "RS")
        return;
    const auto rs = ImpostosEstado("RS");
    const ks::TDateTime vencimentoST = GetDataVencimento(rs.codigoST, rs.variacaoST);
    const ks::TDateTime vencimentoFCP = GetDataVencimento(rs.codigoFCPST, rs.variacaoFCPST);
    // Annex XV of the RS apuração: annex 6 (ST) or, without it, annex 8 (FCP-ST).
    if (auto anexos = RodarDeclaracao("TkTalDPGerarICMSRS", "ICMSRSE250", "cdsAnexoXV")) {
        anexos->SetIndexFieldNames("CODIGOANEXO");
        if (anexos->FindKey({ks::Variant(6)})) {
            const double v = Valor(anexos->FieldByName("ValorDebitoCredito"));
            if (v > 0)
                InserirE250RS(uf, "002", v, 229, vencimentoST);
        } else if (anexos->FindKey({ks::Variant(8)})) {
            const double v = Valor(anexos->FieldByName("ValorDebitoCredito"));
            if (v > 0)
                InserirE250RS(uf, "006", v, rs.codigoFCPST, vencimentoFCP);
        }
    }
    PopularCdsE250TotalRS(rs);
    // Débitos especiais de ST of the other ST operations.
    auto c = GetSession().Conexao().Abrir(
        "select CODIGOOPERACAOFIS, sum(VALOROUTRAOPERACAOFIS) from OUTRAOPERACAOSUBTRIBUT where CODIGOEMPRESA = "
        ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal and "
        "CODIGOOPERACAOFIS in (11561, 11562, 11563, 11564, 11409, 16285) group by CODIGOOPERACAOFIS order by "
        "CODIGOOPERACAOFIS",
        RetornaParansEmpresaEstabDataIniFim());
    while (c->Proximo()) {
        const double v = c->Valor(1).IsNull() ? 0.0 : c->Valor(1).AsFloat();
        if (v != 0)
            AdicionarE250("RS", "006", ks::Variant(v), vencimentoFCP, std::to_string(rs.codigoFCPST));
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE250TotalRS(const TImpostosEstado& rs) {
    static constexpr int32_t antecipacao[] = {11482, 11483, 746210};
    const double a = ValorOperacaoST("RS", antecipacao, false) + ValorOperacaoST("RS", antecipacao, true);
    const double c = BuscarValorTotalRSOperacao(101008);
    const double r = BuscarValorTotalRSOperacao(74616);
    const double t = GetValorSubTributOperacao(1013, "RS");
    const double t75 = GetValorSubTributOperacao(1075, "RS");
    if ((c != 0 && c == r) || t == 0)
        return;
    const double d = t - c - a;
    const ks::TDateTime d1 = GetDataVencimento(1224, 0);
    const ks::TDateTime dST = GetDataVencimento(rs.codigoST, rs.variacaoST);
    if (d == 0) {
        InserirE250RS("RS", "002", t - a, 1224, d1);
        if (a > 0)
            InserirE250RS("RS", "002", a, 270, dST);
    } else if (d < 0) {
        if (t > c) {
            InserirE250RS("RS", "002", c, 1224, d1);
            InserirE250RS("RS", "002", t - c, 270, dST);
        } else {
            InserirE250RS("RS", "002", t, 1224, d1);
        }
    } else {
        InserirE250RS("RS", "002", c, 1224, d1);
        InserirE250RS("RS", "002", GetValorSubTributOperacao(65095, "RS"), rs.codigoST, dST);
        InserirE250RS("RS", "002", d - t75, rs.codigoST, dST);
        if (a > 0)
            InserirE250RS("RS", "002", a, 270, dST);
    }
}

// ---- SC ----

void TkDoxDPGerarSPEDFisV1bE::CarregarDIMEE250() {
    ks::TAoSair destruir([this] { DestruirDM("TkTalDPGerarDIME", "E250"); });
    const auto sc = ImpostosEstado("SC");
    auto linha = [&](double valor, int64_t receita, const std::string& classe, ks::TDateTime vencimento) {
        if (valor == 0)
            return;
        const std::string codOr = receita == 1473 && (classe == "10049" || classe == "10430") ? "002" : "001";
        const int64_t codRec = ks::StrToIntDef((receita == 0 ? std::string() : std::to_string(receita)) + classe, 0);
        AdicionarE250("SC", codOr, ks::Variant(valor), vencimento, std::to_string(codRec));
    };
    const double outras = Somar(
        GetSession().Conexao(),
        "select sum(VALOROUTRAOPERACAOFIS) from OUTRAOPERACAOSUBTRIBUT where CODIGOEMPRESA = :pCodigoEmpresa and "
        "CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal and SIGLAESTADO = 'SC' and "
        "CODIGOOPERACAOFIS = 122320",
        RetornaParansEmpresaEstabDataIniFim());
    linha(GetValorSubTributOperacao(65095, "SC") - outras, 0, "1449", GetDataVencimento(sc.codigoST, sc.variacaoST));
    auto quadro = RodarDeclaracao("TkTalDPGerarDIME", "E250", "cdsQuadro12Sped");
    if (!quadro)
        return;
    for (quadro->First(); !quadro->Eof(); quadro->Next()) {
        if (quadro->FieldByName("Origem").Value().AsIntegerDef(0) != 2)
            continue;
        const int64_t receita = quadro->FieldByName("CodigoReceita").Value().AsIntegerDef(0);
        const std::string classe = ks::Trim(quadro->FieldByName("ClasseVencimento").AsString());
        double frete = 0;
        if (receita == 1473 && classe == "10049") {
            // The ST on freight has an obligation of its own, taken out of the DIME's value.
            frete = Somar(GetSession().Conexao(),
                          "select sum(VALORSUBTRIBUT) from LCTOFISSAISUBTRIBUT where CODIGOEMPRESA = :pCodigoEmpresa "
                          "and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal and "
                          "CODIGOOPERACAOFIS = 11484",
                          RetornaParansEmpresaEstabDataIniFim());
            if (frete != 0)
                AdicionarE250("SC", "005", ks::Variant(frete), DiaDezDoMesSeguinte(GetDataInicial()), "147310049");
        }
        linha(Valor(quadro->FieldByName("Valor")) - frete, receita, classe,
              quadro->FieldByName("DataVencimento").AsDateTime());
    }
}

// ---- PA ----

void TkDoxDPGerarSPEDFisV1bE::CarregarDIEFE250() {
    ks::TAoSair destruir([this] { DestruirDM("TkTalDPGerarDIEF", "E250"); });
    const auto pa = ImpostosEstado("PA");
    if (auto anexo = RodarDeclaracao("TkTalDPGerarDIEF", "E250", "cdsAnexoII"))
        for (anexo->First(); !anexo->Eof(); anexo->Next())
            AdicionarE250("PA", anexo->FieldByName("NaturOperacao").Value().AsIntegerDef(0) == 2 ? "002" : "001",
                          anexo->FieldByName("ValorICMS").Value(), DiaDezDoMesSeguinte(GetDataInicial()),
                          std::to_string(pa.codigoST));
    const double v = Somar(GetSession().Conexao(),
                           "select VALORTOTAL from TOTALSUBTRIBUT where CODIGOEMPRESA = :pCodigoEmpresa and "
                           "CODIGOESTAB = :pCodigoEstab and CODIGOOPERACAOFIS = 65095 and DATAINICIAL = "
                           ":pDataInicial and DATAFINAL = :pDataFinal",
                           RetornaParansEmpresaEstabDataIniFim());
    if (v > 0)
        AdicionarE250("PA", "002", ks::Variant(v), GetDataVencimento(pa.codigoST, pa.variacaoST),
                      std::to_string(pa.codigoST));
}

// ---- MA ----

void TkDoxDPGerarSPEDFisV1bE::CarregarICMSMA250(const std::string& uf) {
    const auto ma = ImpostosEstado("MA");
    const ks::TDateTime vencimento = ks::TDateTime::EncodeDate(GetDataInicial().Year(), GetDataInicial().Month(), 10);
    const std::string receita = std::to_string(ma.codigoST);
    if (uf == "MA") {
        for (const auto& [campo, codOr] : {std::pair{"DEB_ESP_ST", "001"}, std::pair{"VL_ICMS_RECOL_ST", "002"}}) {
            const ks::Decimal v = cdsE210_->FieldByName(campo).AsDecimal();
            if (v > ks::Decimal::FromInt(0))
                AdicionarE250(uf, codOr, ks::Variant(v), vencimento, receita);
        }
    }
    static constexpr int32_t op11403[] = {11403};
    const double retido = ValorOperacaoST(uf, op11403, true);
    if (retido != 0 && uf == "MA")
        AdicionarE250(uf, "999", ks::Variant(retido), vencimento, receita);
}

// ---- PR ----

double TkDoxDPGerarSPEDFisV1bE::GetTotaisSubTributPR(ks::TnClientDataSet& totais, const std::string& uf) {
    double r = 0;
    for (totais.First(); !totais.Eof(); totais.Next()) {
        if (totais.FieldByName("SIGLAESTADO").AsString() != uf)
            continue;
        const int64_t operacao = totais.FieldByName("CODIGOOPERACAOFIS").AsInteger();
        const double v = Valor(totais.FieldByName("VALORTOTAL"));
        if (operacao == 1007 || operacao == 1011)
            r += v;
        else if (operacao == 1019)
            r -= v;
    }
    return r;
}

void TkDoxDPGerarSPEDFisV1bE::CarregarDFCE250(const std::string& uf) {
    std::vector<ks::Variant> params = RetornaParansEmpresaEstabDataIniFim();
    params.emplace_back(uf);
    auto saidas = ExecutarSQLCache(TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250PR(), params);
    std::shared_ptr<ks::TnClientDataSet> totais;
    ks::TAoSair liberar([&] {
        DestruirSQL(saidas);
        if (totais)
            DestruirSQL(totais);
    });
    totais = ExecutarSQL(TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250PRTotalSubTribut(),
                         RetornaParansEmpresaEstabDataIniFim());
    const ks::TDateTime vencimento = DiaDezDoMesSeguinte(GetDataInicial());
    const std::string receita = std::to_string(ImpostosEstado("PR").codigo);
    auto linha = [&](const char* codOr, double valor) {
        if (valor != 0)
            AdicionarE250(uf, codOr, ks::Variant(valor), vencimento, receita);
    };
    const bool proprio = uf == "PR";
    double parcela = 0;
    if (proprio) {
        linha("999", GetValorSubTributOperacao(65095, uf));
        if (saidas->RecordCount() > 0)
            parcela = GetValorSubTributOperacao(1075, uf) / saidas->RecordCount();
    }
    for (saidas->First(); !saidas->Eof(); saidas->Next()) {
        const int64_t operacao = saidas->FieldByName("CODIGOOPERACAOFIS").AsInteger();
        if (operacao != 11402 && !(operacao == 11403 && proprio))
            continue;
        const double valor = Valor(saidas->FieldByName("VALOR")) -
                             GetTotaisSubTributPR(*totais, saidas->FieldByName("SIGLAESTADO").AsString()) - parcela;
        linha(operacao == 11402 ? "002" : "999", valor);
    }
}

// ---- RN ----

void TkDoxDPGerarSPEDFisV1bE::CarregarICMSRNE250(const std::string& uf) {
    std::vector<ks::Variant> params = RetornaParansEmpresaEstabDataIniFim();
    params.emplace_back(uf);
    auto ds = ExecutarSQLCache(TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250RN(), params);
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    const std::string receitaST = std::to_string(ImpostosEstado("RN").codigoST);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const ks::TDateTime data = ds->FieldByName("DATALCTOFIS").AsDateTime();
        const ks::TField& vencimento = ds->FieldByName("DT_VCTO");
        const int64_t receita = ds->FieldByName("COD_REC").Value().AsIntegerDef(0);
        cdsE250_->AppendRecord(
            {ks::Variant(uf), ks::Variant("E250"), ds->FieldByName("COD_OR").Value(), ds->FieldByName("VL_OR").Value(),
             ks::Variant(!vencimento.IsNull() && vencimento.AsDateTime().Value() > 0 ? vencimento.AsDateTime()
                                                                                     : DiaDezDoMesSeguinte(data)),
             ks::Variant(receita > 0 ? std::to_string(receita) : receitaST), ks::Variant(), ks::Variant(),
             ks::Variant(), ks::Variant(), ks::Variant(data.Format("mmyyyy"))});
    }
}

// ---- SP ----

std::string TkDoxDPGerarSPEDFisV1bE::GetCodORGIASP(int64_t operacao) {
    return operacao == 11471 ? "005" : operacao == 11403 ? "999" : "002";
}

void TkDoxDPGerarSPEDFisV1bE::CarregarGIASPE250(const std::string& uf) {
    const auto sp = ImpostosEstado("SP");
    auto linha = [&](double valor, int64_t operacao) {
        if (valor == 0)
            return;
        // The ST of 11471 is paid under its own tax.
        const int32_t codigo = operacao == 11471 ? 63 : sp.codigoST;
        const int32_t variacao = operacao == 11471 ? 2 : sp.variacaoST;
        AdicionarE250(uf, GetCodORGIASP(operacao), ks::Variant(valor), GetDataVencimento(codigo, variacao),
                      ks::PreencherEsquerda(std::to_string(codigo), 3, '0') + "-" + std::to_string(variacao));
    };
    static constexpr int32_t op11471[] = {11471};
    for (const auto& [operacao, valor] : CarregarValorOperacaoST(uf, op11471, true, true))
        linha(valor, operacao);
    if (uf == "SP") {
        linha(GetValorSubTributOperacao(65095, uf), 65095);
        std::vector<ks::Variant> params = RetornaParansEmpresaEstabDataIniFim();
        params.emplace_back(17615);
        auto ds = ExecutarSQLCache(TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250SP(contexto_), params);
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next())
            linha(Valor(ds->FieldByName("VALORTOTAL")), ds->FieldByName("CODIGOOPERACAOFIS").AsInteger());
    }
    CarregarGNRESTADUALE250(uf);
}

// ---- States read from the ST values by operation ----

std::vector<std::pair<int64_t, double>>
TkDoxDPGerarSPEDFisV1bE::CarregarValorOperacaoST(const std::string& uf, std::span<const int32_t> operacoes,
                                                 bool entradas, bool saidas) {
    std::vector<std::pair<int64_t, double>> r;
    for (const bool saida : {false, true}) {
        if (saida ? !saidas : !entradas)
            continue;
        auto c =
            GetSession().Conexao().Abrir(TkDoxRepositorioSPEDFiscalBlocoE::GetSQLValorOperacaoST(saida, operacoes),
                                         {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()),
                                          ks::Variant(GetDataInicial()), ks::Variant(GetDataFinal()), ks::Variant(uf)});
        while (c->Proximo())
            r.emplace_back(c->Valor(0).AsInteger(), c->Valor(1).IsNull() ? 0.0 : c->Valor(1).AsFloat());
    }
    // RR's débitos especiais de ST are typed as other ST operations too: they join the documents' total of their
    // operation, one row per operation.
    static constexpr int32_t outrasOperacoes[] = {11700, 11701, 11702};
    if (std::none_of(operacoes.begin(), operacoes.end(), [](int32_t op) {
            return std::find(std::begin(outrasOperacoes), std::end(outrasOperacoes), op) != std::end(outrasOperacoes);
        }))
        return r;
    auto c =
        GetSession().Conexao().Abrir(TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250OutOpST(operacoes),
                                     {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()),
                                      ks::Variant(GetDataInicial()), ks::Variant(GetDataFinal()), ks::Variant(uf)});
    std::map<int64_t, double> somas;
    for (const auto& [op, v] : r)
        somas[op] += v;
    while (c->Proximo())
        somas[c->Valor(0).AsInteger()] += c->Valor(1).IsNull() ? 0.0 : c->Valor(1).AsFloat();
    return {somas.begin(), somas.end()};
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250PB(const std::string& uf) {
    static constexpr int32_t ops[] = {11402, 11403, 11450, 11451, 11455};
    double a = 0, b = 0, c = 0;
    for (const auto& [op, v] : CarregarValorOperacaoST(uf, ops, true, true))
        (op == 11402 || op == 11455 ? a : op == 11403 ? c : b) += v;
    const auto pb = ImpostosEstado("PB");
    const std::string receita = std::to_string(pb.codigoST);
    if (a != 0)
        AdicionarE250(uf, "000", ks::Variant(a), GetDataInicial(), receita);
    if (b != 0)
        AdicionarE250(uf, "005", ks::Variant(b), GetDataInicial(), receita);
    if (c != 0 && uf == "PB")
        AdicionarE250(uf, "999", ks::Variant(c), GetDataInicial(), receita);
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250SE(const std::string& uf) {
    static constexpr int32_t ops[] = {11402, 11403};
    const auto se = ImpostosEstado("SE");
    // The revenue code of SE: the first four of seven zero-padded digits.
    const std::string receita = ks::PreencherEsquerda(std::to_string(se.codigoST), 7, '0').substr(0, 4);
    for (const auto& [op, v] : CarregarValorOperacaoST(uf, ops, true, true)) {
        const std::string codOr = GetCodRecSE(op);
        if (codOr != "999" || uf == contexto_.UF)
            AdicionarE250(uf, codOr, ks::Variant(v), GetDataVencimento(se.codigoST, se.variacaoST), receita);
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250AP(const std::string& uf) {
    static constexpr int32_t ops[] = {11421, 11402, 11403};
    const auto ap = ImpostosEstado("AP");
    for (const auto& [op, v] : CarregarValorOperacaoST(uf, ops, true, true)) {
        const std::string codOr = op == 11402 ? "002" : op == 11403 ? "999" : "001";
        if (codOr != "999" || uf == contexto_.UF)
            AdicionarE250(uf, codOr, ks::Variant(v), GetDataVencimento(ap.codigoST, ap.variacaoST),
                          std::to_string(ap.codigoST));
    }
    // AP's obligations come out by code within each state.
    if (cdsE250_->IndexFieldNames() == "UF")
        cdsE250_->SetIndexFieldNames("UF;COD_OR");
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250CE(const std::string& uf) {
    const auto ce = ImpostosEstado("CE");
    const ks::TDateTime vencimento = ks::TDateTime::EncodeDate(GetDataInicial().Year(), GetDataInicial().Month(), 10);
    const std::string receita = FEhChaveE250CE ? "1104" : std::to_string(ce.codigoST);
    if (uf == "CE")
        for (const auto& [campo, codOr] : {std::pair{"DEB_ESP_ST", "001"}, std::pair{"VL_ICMS_RECOL_ST", "002"}}) {
            const ks::Decimal v = cdsE210_->FieldByName(campo).AsDecimal();
            if (v > ks::Decimal::FromInt(0))
                AdicionarE250(uf, codOr, ks::Variant(v), vencimento, receita);
        }
    static constexpr int32_t ops[] = {11402, 11403, 11430};
    for (const auto& [op, v] : CarregarValorOperacaoST(uf, ops, false, true)) {
        const std::string codOr = op == 11402 ? "002" : op == 11403 ? "999" : "001";
        if (v != 0 && (codOr != "999" || uf == "CE"))
            AdicionarE250(uf, codOr, ks::Variant(v), vencimento, receita);
    }
}

// ---- GNRE ----

void TkDoxDPGerarSPEDFisV1bE::CarregarGNRESTADUALE250(const std::string& uf) {
    if (!cdsAuxGNRE) {
        cdsAuxGNRE = AbrirST(TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250GNREstadual());
        cdsAuxGNRE->SetIndexFieldNames("SIGLAESTADOFAVORECIDO");
    }
    auto& g = *cdsAuxGNRE;
    g.SetRange({ks::Variant(uf)}, {ks::Variant(uf)});
    ks::TAoSair cancelar([&] { g.CancelRange(); });
    for (g.First(); !g.Eof(); g.Next())
        cdsE250_->AppendRecord({ks::Variant(uf), ks::Variant("E250"), g.FieldByName("COD_OR").Value(),
                                g.FieldByName("VL_OR").Value(), g.FieldByName("DT_VCTO").Value(),
                                ks::Variant(g.FieldByName("COD_REC").AsString()), ks::Variant(), ks::Variant(),
                                ks::Variant(), ks::Variant(),
                                ks::Variant(g.FieldByName("DATALCTOFIS").AsDateTime().Format("mmyyyy"))});
}

} // namespace kdox
