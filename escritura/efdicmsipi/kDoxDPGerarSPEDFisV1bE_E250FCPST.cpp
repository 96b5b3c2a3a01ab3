// The E250 rows every ST apuração gets after its state's routine: the FCP-ST and the obligations that follow from
// the establishment's ST registrations (retained ST for another state, the remaining balance, MG's coded debits, and
// one obligation per exit document where the establishment is not registered); and the small readers of the ST
// totals that the states' E250 routines share.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/VencimentoImposto.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

double Valor(const ks::TField& f) {
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// The states whose establishments take the full FCP-ST routine for every ST apuração.
constexpr const char* kEstadosE250FCPST[] = {"SC", "DF", "SP", "MG", "RS", "PA", "RN", "PE", "GO", "PB", "MS", "ES",
                                             "MA", "PR", "RJ", "BA", "SE", "CE", "MT", "AP", "RO", "AL", "TO"};

// Where an office lists, separated by ";", the further states that take the full routine.
constexpr const char* kArquivoEstadosE250 = "E250_Estados.txt";

} // namespace

// ---- Readers shared by the states' E250 routines ----

std::map<int32_t, double> TkDoxDPGerarSPEDFisV1bE::CarregarTotaisSubTributOperacao(std::span<const int32_t> operacoes,
                                                                                   const std::string& uf) {
    std::map<int32_t, double> totais;
    for (int32_t op : operacoes)
        totais[op] = 0;
    if (operacoes.empty())
        return totais;
    auto c = GetSession().Conexao().Abrir(
        "select CODIGOOPERACAOFIS, sum(VALORTOTAL) from TOTALSUBTRIBUT where CODIGOEMPRESA = :pCodigoEmpresa and "
        "CODIGOESTAB = :pCodigoEstab and DATAINICIAL between :pDataInicial and :pDataFinal and SIGLAESTADO = :pUF and "
        "CODIGOOPERACAOFIS in (" +
            Repo::MontarFiltroOperacao(operacoes) + ") group by CODIGOOPERACAOFIS",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial()),
         ks::Variant(GetDataFinal()), ks::Variant(uf)});
    while (c->Proximo())
        totais[static_cast<int32_t>(c->Valor(0).AsInteger())] = c->Valor(1).IsNull() ? 0.0 : c->Valor(1).AsFloat();
    return totais;
}

std::string TkDoxDPGerarSPEDFisV1bE::GetCodRecSE(int64_t operacao) {
    return operacao == 11402 ? "002" : operacao == 11403 ? "999" : std::string();
}

double TkDoxDPGerarSPEDFisV1bE::CarregarDevolucaoSTBA() {
    return GetValorSubTributOperacao(1007, "BA");
}

double TkDoxDPGerarSPEDFisV1bE::GetTotaisSubTributMG() {
    // Left in the module's cache: every state of the run asks for the same rows.
    auto ds = ExecutarSQLCache(Repo::GetSQLE250MGTotalSubTribut(), RetornaParansEmpresaEstabDataIniFim());
    ds->First();
    const double total = ds->Eof() ? 0.0 : Valor(ds->FieldByName("VALORTOTAL"));
    DestruirSQL(ds);
    return total;
}

// ---- FCP-ST and registration obligations ----

void TkDoxDPGerarSPEDFisV1bE::PopularE250FCPST(const std::string& uf) {
    if (contexto_.UF != "MG" && uf == contexto_.UF)
        PopularE250FCPSTRSMG(uf);
    else if (EstadoGeraE250FCPST())
        PopularE250FCPSTEstado(uf);
    else
        PopularE250FCPSTRSMG(uf);
}

bool TkDoxDPGerarSPEDFisV1bE::EstadoGeraE250FCPST() {
    const std::string& proprio = contexto_.UF;
    if (std::find(std::begin(kEstadosE250FCPST), std::end(kEstadosE250FCPST), proprio) != std::end(kEstadosE250FCPST))
        return true;
    if (proprio.empty())
        return false;
    std::ifstream arquivo(GetSession().DataDir() / kArquivoEstadosE250, std::ios::binary);
    if (!arquivo)
        return false;
    std::ostringstream conteudo;
    conteudo << arquivo.rdbuf();
    // A line break separates nothing: only ";" does.
    return (";" + ks::Trim(conteudo.str()) + ";").find(";" + proprio + ";") != std::string::npos;
}

void TkDoxDPGerarSPEDFisV1bE::InserirE250FCPST(const std::string& uf, const std::string& codOr, double valor,
                                               ks::TDateTime vencimento, const std::string& codRec) {
    if (valor == 0)
        return;
    AdicionarE250(uf, codOr, ks::Variant(valor), vencimento, codRec);
}

ks::TDateTime TkDoxDPGerarSPEDFisV1bE::VencimentoSubTribEstado(int dia) {
    return ks::PegarDiaUtil(GetSession().Conexao(), FCodigoTabFeriado,
                            GetDataDiaVencimento(GetDataFinal().IncMonth(1), dia), false);
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250FCPSTRSMG(const std::string& uf) {
    if (uf != "RS" && uf != "MG")
        return;
    if (!cdsSubInscEstad->FindKey({ks::Variant(uf)}))
        return;
    const ks::TDateTime vencimento = VencimentoSubTribEstado(
        static_cast<int>(cdsSubInscEstad->FieldByName("DIAVENCIMENTO").Value().AsIntegerDef(0)));
    static constexpr int32_t ops[] = {36671, 1013};
    auto totais = CarregarTotaisSubTributOperacao(ops, uf);
    const double fcp = totais[36671];
    InserirE250FCPST(uf, "999", totais[1013] - fcp, vencimento, "100048");
    InserirE250FCPST(uf, "006", fcp, vencimento, uf == "RS" ? "1514" : "3053");
}

void TkDoxDPGerarSPEDFisV1bE::PopularE250FCPSTEstado(const std::string& uf) {
    static constexpr int32_t ops[] = {1080, 65095, 36671};
    auto totais = CarregarTotaisSubTributOperacao(ops, uf);
    const double base = totais[1080];
    TnDadosSubTribEstado dados;
    const bool achou = CarregarDadosSubTribEstado(uf, dados);
    ks::TDateTime vencimento = VencimentoSubTribEstado(dados.DiaVencimento);
    double resto = totais[65095];
    if (contexto_.UF == "MG" && uf == "MG") {
        // MG's debits that its apuração gave an obligation code; the last one's due date stays for the rows after.
        auto ds = ExecutarSQL(Repo::GetSQLE250MGDebitoObrigST(), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(ds); });
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const ks::TField& dia = ds->FieldByName("DATAVENCIMENTO");
            vencimento = dia.IsNull() ? ks::TDateTime() : dia.AsDateTime();
            const double valor = Valor(ds->FieldByName("VALORDEBITO"));
            InserirE250FCPST(
                uf,
                ks::PreencherEsquerda(std::to_string(ds->FieldByName("CODOBRIGACAO").Value().AsIntegerDef(0)), 3, '0'),
                valor, vencimento,
                std::to_string(ds->FieldByName("CODIGOIMPOSTO").Value().AsIntegerDef(0)) +
                    std::to_string(ds->FieldByName("VARIACAOIMPOSTO").Value().AsIntegerDef(0)));
            resto -= valor;
        }
    }
    if (resto > 0)
        InserirE250FCPST(uf, "999", resto, vencimento, dados.CodigoReceita);
    if (achou && (dados.TemInscrFederal || dados.GuiaConsolidado)) {
        const std::string receitaFCP = ks::Trim(dados.CodigoReceitaFCP);
        if (dados.TemInscrFederal && !receitaFCP.empty()) {
            const double fcp = totais[36671];
            InserirE250FCPST(uf, "999", base - fcp, vencimento, dados.CodigoReceita);
            InserirE250FCPST(uf, "006", fcp, vencimento, receitaFCP);
        } else {
            InserirE250FCPST(uf, "999", base, vencimento, dados.CodigoReceita);
        }
        return;
    }
    static constexpr int32_t retido[] = {11403};
    InserirE250STPorDocumento(uf, retido,
                              achou && !dados.CodigoReceita.empty() ? dados.CodigoReceita : std::string("100099"));
}

std::shared_ptr<ks::TnClientDataSet>
TkDoxDPGerarSPEDFisV1bE::CarregarSTSaidaPorDocumento(const std::string& uf, std::span<const int32_t> operacoes) {
    return ExecutarSQL(
        "select L.CHAVELCTOFISSAI, L.CODIGOOPERACAOFIS, LC.DATALCTOFIS, cast(sum(L.VALORSUBTRIBUT) as numeric(14,2)) "
        "VALORSUBTRIBUT from LCTOFISSAISUBTRIBUT L join LCTOFISSAI LC on L.CODIGOEMPRESA = LC.CODIGOEMPRESA and "
        "L.CHAVELCTOFISSAI = LC.CHAVELCTOFISSAI join PESSOA P on LC.CODIGOPESSOA = P.CODIGOPESSOA where "
        "L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
        ":pDataInicial and :pDataFinal and L.VALORSUBTRIBUT > 0 and L.CODIGOOPERACAOFIS in (" +
            Repo::MontarFiltroOperacao(operacoes) +
            ") and (L.SIGLAESTADO = :pUF or (L.SIGLAESTADO is null and P.SIGLAESTADO = :pUF)) group by "
            "L.CHAVELCTOFISSAI, L.CODIGOOPERACAOFIS, "
            "LC.DATALCTOFIS order by L.CHAVELCTOFISSAI, L.CODIGOOPERACAOFIS, LC.DATALCTOFIS",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial()),
         ks::Variant(GetDataFinal()), ks::Variant(uf)});
}

void TkDoxDPGerarSPEDFisV1bE::InserirE250STPorDocumento(const std::string& uf, std::span<const int32_t> operacoes,
                                                        const std::string& codRec) {
    auto docs = CarregarSTSaidaPorDocumento(uf, operacoes);
    ks::TAoSair liberar([&] { DestruirSQL(docs); });
    if (docs->IsEmpty())
        return;
    // The state's ST of operation 1075 is shared out equally over the documents.
    const double parte = GetValorSubTributOperacao(1075, uf) / static_cast<double>(docs->RecordCount());
    for (docs->First(); !docs->Eof(); docs->Next())
        AdicionarE250(uf, "999", ks::Variant(Valor(docs->FieldByName("VALORSUBTRIBUT")) - parte),
                      docs->FieldByName("DATALCTOFIS").AsDateTime(), codRec);
}

} // namespace kdox
