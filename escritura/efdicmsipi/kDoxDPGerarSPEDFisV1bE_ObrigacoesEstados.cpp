// The obligations to pay (E116) of the states whose apuração records its debits with the tax, the due date and the
// origin: each state decides which debits are listed, their obligation code and how the revenue code is written.
#include <algorithm>
#include <map>
#include <tuple>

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

struct TPar {
    int32_t codigo = 0, variacao = 0;
    bool operator==(const TPar&) const = default;
};

// RJ's revenue codes of the taxes whose registration has no DCTF code.
const std::map<std::string, std::string>& ReceitasRJ() {
    static const std::map<std::string, std::string> receitas = {
        {"21-3", "10213"}, {"22-1", "20221"}, {"24-8", "300248"}, {"27-2", "170272"}, {"32-9", "50329"},
        {"33-7", "40337"}, {"34-5", "30345"}, {"36-1", "60361"},  {"37-0", "980370"},
    };
    return receitas;
}

} // namespace

std::string TkDoxDPGerarSPEDFisV1bE::FormatarCodigoReceitaSE(const std::string& valor) {
    return ks::PreencherEsquerda(valor, 7, '0').substr(0, 4);
}

std::string TkDoxDPGerarSPEDFisV1bE::GetCodOR(int32_t codigoImposto) {
    return codigoImposto == 5430 || codigoImposto == 5410 ? "090" : "000";
}

std::pair<int32_t, int32_t> TkDoxDPGerarSPEDFisV1bE::ImpostoNomeadoEstado(const std::string& uf,
                                                                          const std::string& nome) {
    auto c = GetSession().Conexao().Abrir(
        "select CODIGOIMPOSTO, VARIACAOIMPOSTO from OPCAOICMSIMPOSTOESTADO where CODIGOEMPRESA = :pCodigoEmpresa and "
        "CODIGOESTAB = :pCodigoEstab and SIGLAESTADO = :pUF and NOMEIMPOSTO = :pNome and DATAOPCAO <= :pData order "
        "by DATAOPCAO desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(uf), ks::Variant(nome),
         ks::Variant(GetDataInicial())});
    if (!c->Proximo())
        return {0, 0};
    return {static_cast<int32_t>(c->Valor(0).AsIntegerDef(0)), static_cast<int32_t>(c->Valor(1).AsIntegerDef(0))};
}

bool TkDoxDPGerarSPEDFisV1bE::PopulaE116DebitoEstadualEstado() {
    const std::string& uf = contexto_.UF;
    const std::string sql = Repo::GetSQLE116DebitoEstadualEstado(contexto_);
    if (sql.empty())
        return false;
    if (uf == "BA" || uf == "MT") {
        auto totais = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_), RetornaParansEmpresaEstabDataIniFim());
        const bool vazio = totais->IsEmpty();
        DestruirSQL(totais);
        if (vazio)
            return true;
    }
    const auto opcao = ImpostosEstado(uf);
    const TPar icms{opcao.codigo, opcao.variacao}, st{opcao.codigoST, opcao.variacaoST},
        difal{opcao.codigoDIFA, opcao.variacaoDIFA};
    auto nomeado = [&](const char* nome) {
        const auto [c, v] = ImpostoNomeadoEstado(uf, nome);
        return TPar{c, v};
    };
    // The further taxes each state names; read once per run of the routine.
    std::map<std::string, TPar> outros;
    for (const char* nome : {"Desenv", "FundoPob", "Fem", "RecEfetivo", "FECOMP", "FUNDESTEC", "DEC7512016", "FDR",
                             "FECEP", "ICMSImp", "Importacao", "VariaAliq", "FECP"})
        outros[nome] = nomeado(nome);
    const bool porDocumentoRJ = uf == "RJ" && nomeado("DetRegE116PorNF").codigo == 1;

    auto ds = ExecutarSQL(sql, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    TnValoresE116 v;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const TPar p{static_cast<int32_t>(ds->FieldByName("CODIGOIMPOSTO").Value().AsIntegerDef(0)),
                     static_cast<int32_t>(ds->FieldByName("VARIACAOIMPOSTO").Value().AsIntegerDef(0))};
        const double debito = ds->FieldByName("VALORDEBITO").IsNull() ? 0.0 : ds->FieldByName("VALORDEBITO").AsFloat();
        const std::string codigo = std::to_string(p.codigo);
        v.ValorOR = debito;
        v.DataVencimento = ds->FieldByName("DATAVENCIMENTO").IsNull() ? ks::TDateTime()
                                                                      : ds->FieldByName("DATAVENCIMENTO").AsDateTime();
        v.MesRef = GetDataInicial().Format("mmyyyy");
        if (uf == "BA") {
            // The ST tax is the apuração's other obligation: its code and variation written together.
            if (codigo + std::to_string(p.variacao) == std::to_string(st.codigo) + std::to_string(st.variacao))
                continue;
            v.CodOR = p == outros["Desenv"] || p == outros["FundoPob"] ? "090"
                      : p.codigo == 759                                ? "000"
                      : p.codigo == 2175                               ? "005"
                                                                       : "003";
            v.CodREC = ks::PreencherEsquerda(codigo, 4, '0');
        } else if (uf == "MG") {
            if (p == st || p == TPar{313, 7} || p == TPar{220, 4} || p == outros["RecEfetivo"])
                continue;
            if (p == icms)
                v.CodOR = "000";
            else if (p == difal)
                v.CodOR = "003";
            else if (p == outros["Fem"])
                v.CodOR = "006";
            else
                v.CodOR = !ds->FieldByName("DATAVENCIMENTO").IsNull() &&
                                  ks::PegarTemRegistro(
                                      GetSession().Conexao(), "OUTRAOPERACAOICMSMGOBRIAREC", "CODIGOIMPOSTO",
                                      "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
                                      "CODIGOIMPOSTO = :pCodigo and VARIACAOIMPOSTO = :pVariacao and "
                                      "DATAVENCIMENTO = :pData",
                                      {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()),
                                       ks::Variant(p.codigo), ks::Variant(p.variacao), ks::Variant(v.DataVencimento)})
                              ? "003"
                              : "090";
            v.CodREC = codigo + std::to_string(p.variacao);
        } else if (uf == "MS") {
            if (p == st || p == outros["FECOMP"])
                continue;
            v.CodOR = p == icms ? "000" : p == difal ? "003" : "090";
            v.CodREC = codigo.substr(0, 3);
        } else if (uf == "MT") {
            const TPar fundestec = outros["FUNDESTEC"];
            if ((p.codigo == st.codigo || p.codigo == fundestec.codigo) &&
                (p.variacao == st.variacao || p.variacao == fundestec.variacao))
                continue;
            if (p == outros["FECEP"])
                v.ValorOR = debito - GetValorSubTributOperacao(36671, "MT");
            if (v.ValorOR == 0)
                continue;
            v.CodOR = p == outros["DEC7512016"] || p == outros["FDR"] || p == outros["FECEP"] ? "090" : "000";
            v.CodREC = codigo;
        } else if (uf == "RJ") {
            if (p == st)
                continue;
            v.CodOR = p == icms || p == difal                                                        ? "000"
                      : p == outros["ICMSImp"]                                                       ? "004"
                      : p == outros["Importacao"] || p == outros["VariaAliq"] || p == outros["FECP"] ? "006"
                                                                                                     : "090";
            const bool antes2019 = GetDataInicial() < ks::TDateTime::EncodeDate(2019, 1, 1);
            std::string receita;
            if (!ds->FieldByName("CODIGOIMPOSTODCTF").IsNull())
                receita = ds->FieldByName("CODIGOIMPOSTODCTF").AsString();
            else if (const auto r = ReceitasRJ().find(codigo + "-" + std::to_string(p.variacao));
                     r != ReceitasRJ().end())
                receita = r->second;
            else if (!antes2019)
                receita = codigo + std::to_string(p.variacao);
            v.CodREC = ks::PreencherEsquerda(receita, antes2019 ? 7 : 4, '0');
            v.TxtCompl = ds->FieldByName("OBSERVDEBITO").IsNull() ? "" : ds->FieldByName("OBSERVDEBITO").AsString();
            const std::string tag =
                ks::Trim(ds->FieldByName("TAG").IsNull() ? std::string() : ds->FieldByName("TAG").AsString());
            if (porDocumentoRJ && !tag.empty()) {
                // A TAG that is not an operation code is a fault of the stored apuração: it stops the run.
                auto params = RetornaParansEmpresaEstabDataIniFim();
                params.insert(params.begin() + 2, ks::Variant(ks::StrToInt(tag)));
                auto outras = GetSession().Conexao().Abrir(Repo::GetSQLE116RJOutrasOperacoes(), params);
                bool algum = false;
                while (outras->Proximo()) {
                    algum = true;
                    v.ValorOR = outras->Valor(1).IsNull() ? 0.0 : outras->Valor(1).AsFloat();
                    AdicionarE116(v);
                }
                if (algum)
                    continue;
                v.ValorOR = debito;
            }
        } else if (uf == "RN") {
            v.CodOR = GetCodOR(p.codigo);
            v.CodREC = codigo;
        } else { // SE
            v.CodOR = "000";
            v.CodREC = FormatarCodigoReceitaSE(codigo);
        }
        AdicionarE116(v);
    }
    return true;
}

bool TkDoxDPGerarSPEDFisV1bE::PopulaE116Estado() {
    return PopulaE116RSSCAP() || PopulaE116TotaisEstado() || PopulaE116DebitoEstadualEstado();
}

bool TkDoxDPGerarSPEDFisV1bE::PopulaE116TotaisEstado() {
    const std::string& uf = contexto_.UF;
    if (uf != "GO" && uf != "MA" && uf != "PE" && uf != "PA" && uf != "ES" && uf != "AL")
        return false;
    const auto opcao = ImpostosEstado(uf);
    const TPar icms{opcao.codigo, opcao.variacao};
    TnValoresE116 v;
    v.MesRef = GetDataInicial().Format("mmyyyy");
    auto escrever = [&](const std::string& codOr, double valor, TPar imposto, const std::string& codRec) {
        v.CodOR = codOr;
        v.ValorOR = valor;
        v.DataVencimento = GetDataVencimento(imposto.codigo, imposto.variacao);
        v.CodREC = codRec;
        AdicionarE116(v);
    };
    // The state's totals of `operacoes` in the period, in operation order.
    auto totais = [&](std::span<const int32_t> operacoes) {
        std::vector<std::pair<int32_t, double>> r;
        auto ds = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_) + " and CODIGOOPERACAOFIS in (" +
                                  Repo::MontarFiltroOperacao(operacoes) + ") order by CODIGOOPERACAOFIS, SEQ",
                              RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next())
            r.emplace_back(static_cast<int32_t>(ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0)),
                           ds->FieldByName("VALORTOTAL").IsNull() ? 0.0 : ds->FieldByName("VALORTOTAL").AsFloat());
        return r;
    };
    // The complementary values of `operacoes` in the period, one per operation and side.
    auto complementares = [&](std::span<const int32_t> operacoes) {
        std::vector<std::pair<int32_t, double>> r;
        auto ds = ExecutarSQL(Repo::GetSQLComplementares(operacoes), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next())
            r.emplace_back(static_cast<int32_t>(ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0)),
                           ds->FieldByName("VALORCOMPL").IsNull() ? 0.0 : ds->FieldByName("VALORCOMPL").AsFloat());
        return r;
    };
    auto nomeado = [&](const char* nome) {
        const auto [c, var] = ImpostoNomeadoEstado(uf, nome);
        return TPar{c, var};
    };

    if (uf == "AL") {
        // One obligation per SEQ group of the form's lines: 5607 the tax ("code/..."), 5608 its due date, 5609 its
        // value; a line a group lacks keeps the previous group's.
        auto ds = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_) +
                                  " and CODIGOOPERACAOFIS between 5606 and 5615 order by SEQ, CODIGOOPERACAOFIS",
                              RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        auto gravar = [&] {
            if (v.ValorOR > 0)
                AdicionarE116(v);
        };
        int64_t ultimoSeq = -1;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int64_t seq = ds->FieldByName("SEQ").Value().AsIntegerDef(0);
            if (seq != ultimoSeq) {
                ultimoSeq = seq;
                gravar();
                v.ValorOR = 0;
            }
            const int64_t op = ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0);
            const std::string texto =
                ds->FieldByName("VALORTEXTO").IsNull() ? std::string() : ds->FieldByName("VALORTEXTO").AsString();
            if (op == 5607) {
                const int64_t n = ks::StrToIntDef(ks::Trim(texto.substr(0, texto.find('/'))), 0);
                v.CodOR = n == icms.codigo ? "000" : "090";
                v.CodREC = std::to_string(n);
            } else if (op == 5608) {
                v.DataVencimento = ks::TDateTime::StrToDate(texto);
            } else if (op == 5609) {
                v.ValorOR = ds->FieldByName("VALORTOTAL").IsNull() ? 0.0 : ds->FieldByName("VALORTOTAL").AsFloat();
            }
        }
        gravar();
        auto c = GetSession().Conexao().Abrir(
            "select CODIGOIMPOSTO, DATAVENCIMENTO, VALOROUTRA from DACOUTRASAPURACOES where CODIGOEMPRESA = "
            ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal "
            "order by DATALCTOFIS, SEQ",
            RetornaParansEmpresaEstabDataIniFim());
        while (c->Proximo()) {
            const int64_t imposto = c->Valor(0).AsIntegerDef(0);
            v.CodOR = imposto == icms.codigo ? "000" : "090";
            v.CodREC = std::to_string(imposto);
            v.DataVencimento = c->Valor(1).IsNull() ? ks::TDateTime() : c->Valor(1).AsDateTime();
            v.ValorOR = c->Valor(2).IsNull() ? 0.0 : c->Valor(2).AsFloat();
            gravar();
        }
    } else if (uf == "GO") {
        std::vector<int32_t> operacoes = {40565, 39789, 39798, 39783, 39792, 41510, 41570, 40519};
        for (int32_t op = 40904; op <= 40913; ++op)
            operacoes.push_back(op);
        for (int32_t op = 41355; op <= 41365; ++op)
            operacoes.push_back(op);
        for (const auto& [op, valor] : totais(operacoes)) {
            if (valor <= 0)
                continue;
            const std::string codOr = op == 39783 || op == 40565 || op == 41510 || op == 41570 ? "000"
                                      : op == 39792                                            ? "005"
                                      : op == 40519                                            ? "090"
                                                                                               : "003";
            const TPar imposto = op == 39783   ? nomeado("AdicProtege")
                                 : op == 39792 ? nomeado("Antecipacao")
                                 : op == 41510 ? nomeado("MediaFomentar")
                                 : op == 41570 ? nomeado("ICMSFomentar")
                                               : icms;
            std::string codRec = std::to_string(imposto.codigo);
            if (codRec.size() == 2)
                codRec = "0" + codRec;
            if ((op == 40519 || op == 40565) && GetUtilizaEscriDocExtemporaneo())
                codRec = std::to_string(icms.codigo).substr(0, 3);
            escrever(codOr, valor, imposto, codRec);
        }
    } else if (uf == "MA") {
        const TPar difal{opcao.codigoDIFA, opcao.variacaoDIFA}, fumacop = nomeado("FUMACOP");
        for (const auto& [op, valor] : totais(std::vector<int32_t>{26300, 26315, 26320, 26325})) {
            const TPar imposto = op == 26300 ? icms : op == 26325 ? fumacop : difal;
            escrever(op == 26300   ? "000"
                     : op == 26315 ? "003"
                     : op == 26320 ? "004"
                                   : "006",
                     valor, imposto, std::to_string(imposto.codigo));
        }
        // The FECOP complements of the period end in one row of their sum, under tax 109 of group 2.13.
        double soma = 0;
        for (const auto& [op, valor] : complementares(std::vector<int32_t>{26360, 26365}))
            soma += valor;
        if (soma > 0) {
            const ks::Variant imposto =
                ks::PegarValorCampo(GetSession().Conexao(), "IMPOSTO", "CODIGOIMPOSTO;VARIACAOIMPOSTO",
                                    "CODIGOGRUPOIMPOSTO = '2.13' and CODIGOIMPOSTO = 109 order by VARIACAOIMPOSTO");
            const TPar p = imposto.IsNull() ? TPar{}
                                            : TPar{static_cast<int32_t>(imposto.AsArray()[0].AsIntegerDef(0)),
                                                   static_cast<int32_t>(imposto.AsArray()[1].AsIntegerDef(0))};
            escrever("003", soma, p, std::to_string(p.codigo));
        }
    } else if (uf == "ES") {
        const TPar difal{opcao.codigoDIFA, opcao.variacaoDIFA}, fundap = nomeado("FUNDAP");
        for (const auto& [op, valor] : totais(std::vector<int32_t>{47075, 47100, 47110})) {
            const TPar imposto = op == 47075 ? icms : op == 47100 ? difal : fundap;
            escrever(op == 47075   ? "000"
                     : op == 47100 ? "003"
                                   : "006",
                     valor, imposto,
                     std::to_string(imposto.codigo).substr(0, 3) + "-" + std::to_string(imposto.variacao));
        }
    } else if (uf == "PE") {
        for (const auto& [op, valor] : totais(std::vector<int32_t>{35485, 35490, 35495, 35565}))
            if (valor > 0)
                escrever(op == 35485   ? "003"
                         : op == 35490 ? "004"
                         : op == 35495 ? "090"
                                       : "000",
                         valor, icms, ks::PreencherEsquerda(std::to_string(icms.codigo), 4, '0'));
    } else { // PA: the debits of the period, then the débitos especiais and the ICMS paid in advance
        PopulaE116Outros();
        std::vector<int32_t> especiais;
        for (int32_t op = 105470; op <= 105500; op += 5)
            especiais.push_back(op);
        for (const auto& [op, valor] : complementares(especiais))
            escrever("090", valor, icms, std::to_string(icms.codigo));
        const TPar antecipado = nomeado("ICMSAntecipado");
        if (antecipado.codigo != 0) {
            double soma = 0;
            for (const auto& [op, valor] : complementares(std::vector<int32_t>{105255}))
                soma += valor;
            if (soma > 0)
                escrever("005", soma, antecipado, std::to_string(antecipado.codigo));
        }
    }
    return true;
}

// ---- E250 of the states read from the ST values by operation ----

bool TkDoxDPGerarSPEDFisV1bE::PopularE250Estado(const std::string& uf) {
    const std::string& proprio = contexto_.UF;
    if (proprio == "RO" || proprio == "MG" || proprio == "MT" || proprio == "MS" || proprio == "GO") {
        PopularE250DebitosEstado(uf);
        return true;
    }
    if (proprio == "RR") {
        PopularE250RR(uf);
        return true;
    }
    if (proprio == "RJ" || proprio == "DF") {
        PopularE250RJDF(uf);
        return true;
    }
    if (proprio != "PE" && proprio != "BA" && proprio != "ES")
        return false;
    const bool noProprio = uf == proprio;
    const auto opcao = ImpostosEstado(proprio);
    const ks::TDateTime vencimento = GetDataVencimento(opcao.codigoST, opcao.variacaoST);
    const std::string st = std::to_string(opcao.codigoST);
    auto linha = [&](const char* codOr, double valor, const std::string& codRec) {
        AdicionarE250(uf, codOr, ks::Variant(valor), vencimento, codRec);
    };
    auto valorST = [&](const char* tabela, const char* coluna) {
        const ks::Variant v = ks::PegarValorCampo(
            GetSession().Conexao(), tabela, coluna,
            "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial "
            "and :pDataFinal and CODIGOOPERACAOFIS = 11456 and SIGLAESTADO = :pUF",
            {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial()),
             ks::Variant(GetDataFinal()), ks::Variant(uf)});
        return v.IsNull() ? 0.0 : v.AsFloat();
    };

    if (proprio == "PE") {
        static constexpr int32_t ops[] = {11402, 11403, 11430};
        for (auto [op, valor] : CarregarValorOperacaoST(uf, ops, true, true)) {
            const char* codOr = op == 11402 ? "002" : op == 11403 ? "999" : "001";
            // PE's own ST is paid net of its operation 11456; another state's 11430 is not its obligation.
            if (op == 11402 && noProprio)
                valor -= valorST("OUTRAOPERACAOSUBTRIBUT", "VALOROUTRAOPERACAOFIS") +
                         valorST("LCTOFISENTSUBTRIBUT", "VALORSUBTRIBUT") +
                         valorST("LCTOFISSAISUBTRIBUT", "VALORSUBTRIBUT");
            if (op == 11430 && !noProprio)
                valor = 0;
            if (valor != 0 && (std::string(codOr) != "999" || noProprio))
                linha(codOr, valor, ks::PreencherEsquerda(st, 4, '0'));
        }
    } else if (proprio == "BA") {
        static constexpr int32_t ops[] = {11402, 11403, 11476, 11475};
        const auto totais = CarregarValorOperacaoST(uf, ops, true, true);
        // BA's row refuses an obligation of exactly 0 and keeps a negative one.
        auto linhaBA = [&](const char* codOr, double valor, const std::string& codRec) {
            if (valor != 0)
                linha(codOr, valor, codRec);
        };
        double parte = 0;
        if (noProprio) {
            linhaBA("002", GetValorSubTributOperacao(65095, uf), st);
            if (!totais.empty())
                parte = GetValorSubTributOperacao(1075, uf) / static_cast<double>(totais.size());
        }
        for (auto [op, valor] : totais) {
            const char* codOr = op == 11402 ? "002" : op == 11403 ? "999" : "001";
            if (op == 11402)
                valor -= CarregarDevolucaoSTBA();
            valor -= parte;
            if (std::string(codOr) != "999" || noProprio)
                linhaBA(codOr, valor, op == 11476 ? "1145" : st);
        }
    } else { // ES
        static constexpr int32_t ops[] = {11402, 11403};
        double v11402 = 0, v11403 = 0;
        for (const auto& [op, valor] : CarregarValorOperacaoST(uf, ops, true, true))
            (op == 11402 ? v11402 : v11403) = valor;
        double complemento = 0;
        if (noProprio) {
            auto ds = ExecutarSQL(Repo::GetSQLComplementares(std::vector<int32_t>{48270, 48275, 48280, 48285, 48290}),
                                  RetornaParansEmpresaEstabDataIniFim());
            ks::TAoSair liberar([&] { DestruirSQL(ds); });
            for (ds->First(); !ds->Eof(); ds->Next())
                complemento += ds->FieldByName("VALORCOMPL").IsNull() ? 0.0 : ds->FieldByName("VALORCOMPL").AsFloat();
        }
        const std::string receita = st.substr(0, 3) + "-" + std::to_string(opcao.variacaoST);
        if (complemento > 0)
            linha("001", complemento, receita);
        if (v11402 > 0)
            linha("002", v11402, receita);
        if (v11403 > 0 && noProprio)
            linha("999", v11403, receita);
    }
    // ES writes the rows of a state by obligation code.
    if (proprio == "ES" && cdsE250_->IndexFieldNames().find(";COD_OR") == std::string::npos)
        cdsE250_->SetIndexFieldNames(cdsE250_->IndexFieldNames() + ";COD_OR");
    return true;
}

void TkDoxDPGerarSPEDFisV1bE::CarregarE250FCPST(const std::string& uf, int32_t codigoST, int32_t variacaoST,
                                                int32_t codigoFCP, int32_t variacaoFCP, bool codigoComPrefixo) {
    auto receita = [&](int32_t codigo) {
        const std::string texto = std::to_string(codigo);
        return codigoComPrefixo ? ks::PreencherEsquerda(texto.substr(0, 3), 3, '0') : texto;
    };
    static constexpr int32_t ops[] = {36671, 1013, 1075};
    auto totais = CarregarTotaisSubTributOperacao(ops, uf);
    const double fcp = totais[36671], st = totais[1013];
    if (st > 0)
        AdicionarE250(uf, "002", ks::Variant(st - fcp - totais[1075]), GetDataVencimento(codigoST, variacaoST),
                      receita(codigoST));
    if (fcp > 0)
        AdicionarE250(uf, "006", ks::Variant(fcp), GetDataVencimento(codigoFCP, variacaoFCP), receita(codigoFCP));
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250DebitosEstado(const std::string& uf) {
    const std::string& proprio = contexto_.UF;
    const bool noProprio = uf == proprio;
    const auto opcao = ImpostosEstado(proprio);
    const std::string st = std::to_string(opcao.codigoST);
    auto somaST = [&](std::initializer_list<int32_t> ops) {
        double total = 0;
        for (const auto& [op, valor] : CarregarValorOperacaoST(uf, std::vector<int32_t>(ops), true, true))
            total += valor;
        return total;
    };
    auto complementos = [&](int32_t operacao) {
        double total = 0;
        auto ds = ExecutarSQL(Repo::GetSQLComplementares(std::vector<int32_t>{operacao}),
                              RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next())
            total += ds->FieldByName("VALORCOMPL").IsNull() ? 0.0 : ds->FieldByName("VALORCOMPL").AsFloat();
        return total;
    };
    // The state apuração's ST debits of the period (the taxes of `impostos`), in due-date order.
    auto debitos = [&](const char* origem, std::initializer_list<TPar> impostos) {
        std::vector<std::tuple<TPar, double, ks::TDateTime>> r;
        auto c = GetSession().Conexao().Abrir(
            "select CODIGOIMPOSTO, VARIACAOIMPOSTO, VALORDEBITO, DATAVENCIMENTO from DEBITOESTADUAL where "
            "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOCTR between :pDataInicial "
            "and :pDataFinal and CHAVEORIGEM = :pOrigem order by DATAVENCIMENTO, DATALCTOCTR, SEQ",
            {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial()),
             ks::Variant(GetDataFinal()), ks::Variant(std::string(origem))});
        while (c->Proximo()) {
            const TPar p{static_cast<int32_t>(c->Valor(0).AsIntegerDef(0)),
                         static_cast<int32_t>(c->Valor(1).AsIntegerDef(0))};
            if (std::find(impostos.begin(), impostos.end(), p) != impostos.end())
                r.emplace_back(p, c->Valor(2).IsNull() ? 0.0 : c->Valor(2).AsFloat(),
                               c->Valor(3).IsNull() ? ks::TDateTime() : c->Valor(3).AsDateTime());
        }
        return r;
    };
    // RO and MG: due on the period's first day; a revenue code of 0 is the ST code.
    auto linhaInicio = [&](const char* codOr, double valor, int64_t receita, ks::TDateTime referencia) {
        cdsE250_->AppendRecord({ks::Variant(uf), ks::Variant("E250"), ks::Variant(codOr), ks::Variant(valor),
                                ks::Variant(GetDataInicial()), ks::Variant(receita == 0 ? st : std::to_string(receita)),
                                ks::Variant(), ks::Variant(), ks::Variant(), ks::Variant(),
                                ks::Variant(referencia.Format("mmyyyy"))});
    };
    const ks::TDateTime vencimentoST = GetDataVencimento(opcao.codigoST, opcao.variacaoST);

    if (proprio == "RO") {
        double a = somaST({11469});
        const double c = somaST({11403});
        ks::TDateTime referencia = GetDataInicial();
        if (noProprio) {
            for (const auto& [p, valor, vencimento] :
                 debitos("FI-ICMSROSITAFE", {TPar{opcao.codigoST, opcao.variacaoST}})) {
                referencia = vencimento;
                if (valor != 0)
                    linhaInicio("002", valor, p.codigo, referencia);
            }
            a += complementos(28406);
        }
        if (a != 0)
            linhaInicio("005", a, 3152, referencia);
        if (c != 0 && noProprio)
            linhaInicio("999", c, 0, referencia);
    } else if (proprio == "MG") {
        double a = somaST({11469}), b = 0;
        if (noProprio) {
            const double totalMG = GetTotaisSubTributMG();
            for (const auto& [p, valor, vencimento] :
                 debitos("FI-ICMSMGDAPI", {TPar{opcao.codigoST, opcao.variacaoST}, TPar{313, 7}, TPar{220, 4}})) {
                if (p == TPar{313, 7} && valor > 0)
                    linhaInicio("001", valor, 3137, GetDataInicial());
                else if (p == TPar{220, 4} && valor > 0)
                    linhaInicio("001", valor, 2204, GetDataInicial());
                else if (valor != 0)
                    linhaInicio("002", valor - totalMG,
                                ks::StrToInt(st + std::to_string(opcao.variacaoST)), GetDataInicial());
            }
            a += complementos(28406);
            auto outras = GetSession().Conexao().Abrir(
                "select sum(VALOROUTRAOPERACAOFIS) from OUTRAOPERACAOSUBTRIBUT where CODIGOEMPRESA = :pCodigoEmpresa "
                "and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal and "
                "CODIGOOPERACAOFIS = 28427",
                RetornaParansEmpresaEstabDataIniFim());
            while (outras->Proximo())
                b += outras->Valor(0).IsNull() ? 0.0 : outras->Valor(0).AsFloat();
        }
        if (b != 0)
            linhaInicio("001", b, 2154, GetDataInicial());
        if (a != 0)
            linhaInicio("001", a, 3152, GetDataInicial());
    } else if (proprio == "MT") {
        double a = 0, b = 0, c = 0;
        static constexpr int32_t ops[] = {11402, 11403, 11404, 11406, 11474};
        for (const auto& [op, valor] : CarregarValorOperacaoST(uf, ops, true, true))
            (op == 11403 ? c : op == 11474 ? a : b) += op == 11404 || op == 11406 ? -valor : valor;
        if (noProprio)
            b -= GetValorSubTributOperacao(1013, uf);
        auto linhaMT = [&](const char* codOr, double valor) {
            if (valor != 0)
                AdicionarE250(uf, codOr, ks::Variant(valor), vencimentoST, st);
        };
        if (a > 0)
            linhaMT("001", a);
        if (b > 0)
            linhaMT("002", b);
        if (c > 0 && noProprio)
            linhaMT("999", c);
        if (noProprio) {
            linhaMT("999", GetValorSubTributOperacao(65095, uf));
            const auto [fcp, variacaoFCP] = ImpostoNomeadoEstado(proprio, "FECEP");
            CarregarE250FCPST(uf, opcao.codigoST, opcao.variacaoST, fcp, variacaoFCP, false);
        }
    } else if (proprio == "MS") {
        const double c = somaST({11403});
        double d = 0, e = 0, f = 0;
        if (noProprio) {
            auto ds =
                ExecutarSQL(Repo::GetSQLTotalICMS(contexto_) + " and CODIGOOPERACAOFIS in (50842, 50843, 50845, 50840)",
                            RetornaParansEmpresaEstabDataIniFim());
            ks::TAoSair liberar([&] { DestruirSQL(ds); });
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const int64_t op = ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0);
                const double valor =
                    ds->FieldByName("VALORTOTAL").IsNull() ? 0.0 : ds->FieldByName("VALORTOTAL").AsFloat();
                (op == 50840 ? d : op == 50842 ? e : f) += valor;
            }
            const auto [fecomp, variacaoFecomp] = ImpostoNomeadoEstado(proprio, "FECOMP");
            CarregarE250FCPST(uf, opcao.codigoST, opcao.variacaoST, fecomp, variacaoFecomp, true);
        }
        const std::string receita = st.substr(0, 3);
        for (const auto& [codOr, valor] : {std::pair{"001", f}, std::pair{"003", e}, std::pair{"002", d}})
            if (valor != 0)
                AdicionarE250(uf, codOr, ks::Variant(valor), vencimentoST, receita);
        if (c != 0 && noProprio)
            AdicionarE250(uf, "999", ks::Variant(c), vencimentoST, "1414");
    } else if (noProprio) { // GO
        double a = 0, b = 0;
        auto ds = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_) +
                                  " and CODIGOOPERACAOFIS in (40600, 40575, 40580, 40595, 40585, 40590)",
                              RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int64_t op = ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0);
            const double valor = ds->FieldByName("VALORTOTAL").IsNull() ? 0.0 : ds->FieldByName("VALORTOTAL").AsFloat();
            if (op == 40580)
                a += valor;
            else if (op == 40585)
                a -= valor;
            else if (op == 40595 || op == 40600)
                b += valor;
        }
        if (a > 0)
            AdicionarE250(uf, "001", ks::Variant(a), vencimentoST, st);
        if (b > 0)
            AdicionarE250(uf, "002", ks::Variant(b), vencimentoST, st);
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250RJDF(const std::string& uf) {
    const std::string& proprio = contexto_.UF;
    const auto opcao = ImpostosEstado(proprio);
    const double debitoEspecial =
        cdsE210_->FieldByName("DEB_ESP_ST").IsNull() ? 0.0 : cdsE210_->FieldByName("DEB_ESP_ST").AsFloat();
    if (proprio == "RJ") {
        if (uf != proprio)
            return;
        const double recolher = cdsE210_->FieldByName("VL_ICMS_RECOL_ST").IsNull()
                                    ? 0.0
                                    : cdsE210_->FieldByName("VL_ICMS_RECOL_ST").AsFloat();
        static constexpr int32_t ops[] = {11403};
        const auto retido = CarregarValorOperacaoST(uf, ops, false, true);
        const ks::TDateTime vencimento =
            ks::TDateTime::EncodeDate(GetDataInicial().Year(), GetDataInicial().Month(), 10);
        std::string receita;
        auto linha = [&](const char* codOr, double valor) {
            if (receita.empty())
                receita = GetCodRecImposto(opcao.codigoST, opcao.variacaoST);
            AdicionarE250(uf, codOr, ks::Variant(valor), vencimento, receita);
        };
        if (debitoEspecial > 0)
            linha("001", debitoEspecial);
        if (recolher > 0)
            linha("002", recolher);
        if (!retido.empty() && retido.front().second != 0)
            linha("999", retido.front().second);
        return;
    }
    // DF: the ST totals of 1013 of its own apuração, the other ST operations of 11910 and the complements of
    // 102410, each with the code of the E210's débitos especiais.
    const ks::TDateTime vencimento = GetDataVencimento(opcao.codigoST, opcao.variacaoST);
    auto linha = [&](double valor, int32_t operacao) {
        AdicionarE250(uf, debitoEspecial > 0 ? "001" : "002", ks::Variant(valor), vencimento,
                      operacao == 11910 ? "1558" : std::to_string(opcao.codigoST));
    };
    if (uf == proprio) {
        auto c = GetSession().Conexao().Abrir(
            "select VALORTOTAL from TOTALSUBTRIBUT where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
            ":pCodigoEstab and DATAINICIAL between :pDataInicial and :pDataFinal and CODIGOOPERACAOFIS = 1013 and "
            "SIGLAESTADO = :pUF order by DATAINICIAL",
            {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial()),
             ks::Variant(GetDataFinal()), ks::Variant(uf)});
        while (c->Proximo())
            linha(c->Valor(0).IsNull() ? 0.0 : c->Valor(0).AsFloat(), 1013);
    }
    auto outras = ExecutarSQL(Repo::GetSQLE220OutOpST(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(outras); });
    for (outras->First(); !outras->Eof(); outras->Next())
        if (ks::Trim(outras->FieldByName("SIGLAESTADO").AsString()) == uf &&
            outras->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0) == 11910)
            linha(outras->FieldByName("VALOROUTRAOPERACAOFIS").IsNull()
                      ? 0.0
                      : outras->FieldByName("VALOROUTRAOPERACAOFIS").AsFloat(),
                  11910);
    double complementos = 0;
    static constexpr int32_t op102410[] = {102410};
    PopularE210(complementos, op102410);
    if (complementos > 0)
        linha(complementos, 102410);
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250RR(const std::string& uf) {
    const auto rr = ImpostosEstado("RR");
    auto linha = [&](const char* codOr, double valor, int32_t receita) {
        AdicionarE250(uf, codOr, ks::Variant(valor), GetDataVencimento(receita, rr.variacao), std::to_string(receita));
    };
    // Entries, exits and the other ST operations of the state, one total per operation.
    static constexpr int32_t ops[] = {11700, 11701, 11702};
    for (const auto& [op, valor] : CarregarValorOperacaoST(uf, ops, true, true))
        linha("001", valor, op == 11700 ? 4025 : op == 11701 ? 5025 : 3025);
    const double st = GetValorSubTributOperacao(1013, uf);
    if (st > 0)
        linha("002", st, rr.codigo);
    if (cdsE250_->IndexFieldNames().find(";COD_OR") == std::string::npos)
        cdsE250_->SetIndexFieldNames(cdsE250_->IndexFieldNames() + ";COD_OR");
}

} // namespace kdox
