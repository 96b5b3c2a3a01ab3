#include "shell/siblings/TkTalDPGerarLctoBemCretidoTotal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "shell/controls/ControleCIAP.h"
#include "shell/core/Errors.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace ks {

namespace {

constexpr const char* kNomeClasse = "TkTalDPGerarLctoBemCretidoTotal";

// Money columns of the result, as the ledger keeps them.
constexpr int kPrecisao = 15;
constexpr int kEscala = 2;

void DeclararResultado(TnClientDataSet& ds) {
    auto& d = ds.FieldDefs();
    d.Clear();
    d.Add("CHAVELCTOBEM", TFieldType::ftLargeint);
    d.Add("DATAENTRADA", TFieldType::ftDate);
    d.Add("DATAVENDA", TFieldType::ftDate);
    for (const char* nome : {"TOTALCREDITO", "VALORCREDITOICMS", "VALORICMSPROPRIO", "VALORICMSST", "VALORICMSFRETE",
                             "VALORICMSDIFALIQUOTA"})
        d.Add(nome, TFieldType::ftFMTBcd, 0, kPrecisao, kEscala);
    d.Add("NRPARCELACRED", TFieldType::ftInteger);
    d.Add("NRPARCELALIMITE", TFieldType::ftInteger);
    d.Add("IDENTIFICACAOMERCADORIA", TFieldType::ftSmallint);
    d.Add("TIPOVENDA", TFieldType::ftSmallint);
    d.Add("CODIGOPESSOA", TFieldType::ftInteger);
    for (const char* nome :
         {"VALORCREDITOCRED", "VALORCREDITOACRED", "VALORCREDITO", "VALORTOTALVENDAS", "VALORTOTALISENTAS"})
        d.Add(nome, TFieldType::ftFMTBcd, 0, kPrecisao, kEscala);
    d.Add("QTDEPARCELA", TFieldType::ftInteger);
    ds.CreateDataSet();
    ds.SetIndexFieldNames("CHAVELCTOBEM");
}

int IndiceMes(TDateTime d) {
    return d.Year() * 12 + d.Month();
}

Decimal Dec(const TField& f) {
    return f.IsNull() ? Decimal() : f.AsDecimal();
}

} // namespace

void TkTalDPGerarLctoBemCretidoTotal::DataModuleCreate() {
    auto& p = PowerParam();
    p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa", .obrigatorio = true});
    p.Add({.alias = "pCodigoEstab", .dicionario = "CodigoEstab", .obrigatorio = true});
    p.Add({.alias = "pDataInicialPer",
           .caption = "Data Inicial",
           .dicionario = std::string(DICDATA),
           .obrigatorio = true});
    p.Add({.alias = "pDataFinalPer", .caption = "Data Final", .dicionario = std::string(DICDATA), .obrigatorio = true});
    p.DeclararPeriodo("pDataInicialPer", "pDataFinalPer", false);
    p.Add({.alias = "pUsaFiltroDataEntrada", .dicionario = std::string(DICSIMNAO), .padrao = "1"});
    p.Add({.alias = "pUsaFiltroDataLimite", .dicionario = std::string(DICSIMNAO), .padrao = "1"});
    p.Add({.alias = "pPeriodoCalculo", .padrao = "3"});
    p.Add({.alias = "pAtualizaValorMoeda", .dicionario = std::string(DICSIMNAO), .padrao = "1"});
    p.Add({.alias = "pConsiderarFichaCreditoCIAP", .dicionario = std::string(DICSIMNAO), .padrao = "1"});

    resultado_ = std::make_shared<TnClientDataSet>("nClientDataSet");
    DeclararResultado(*resultado_);
    RegistrarComponente("nClientDataSet", resultado_);
}

void TkTalDPGerarLctoBemCretidoTotal::Executar() {
    TnDMPowerParam::Executar();
    const auto& p = PowerParam();
    const int empresa = static_cast<int>(p.Param("pCodigoEmpresa").AsInteger());
    const int estab = static_cast<int>(p.Param("pCodigoEstab").AsInteger());
    const TDateTime dataIni = p.Param("pDataInicialPer").AsDateStrict();
    const TDateTime dataFim = p.Param("pDataFinalPer").AsDateStrict();
    if (p.Param("pPeriodoCalculo").AsInteger() != 3)
        throw EnParam("pPeriodoCalculo", "Período de cálculo não suportado: " + p.Param("pPeriodoCalculo").AsString());
    const bool filtroEntrada = p.Param("pUsaFiltroDataEntrada").AsInteger() == 1;
    const bool filtroLimite = p.Param("pUsaFiltroDataLimite").AsInteger() == 1;
    const bool usaFicha = p.Param("pConsiderarFichaCreditoCIAP").AsInteger() == 1;

    auto& conn = GetSession().Conexao();

    std::string sql = "SELECT L.CHAVELCTOBEM, L.DATALCTOFIS, L.DATAVENDA, L.VALORCREDITOICMS, L.VALORICMSPROPRIO,"
                      " L.VALORICMSST, L.VALORICMSFRETE, L.VALORICMSDIFALIQUOTA, L.IDENTIFICACAOMERCADORIA,"
                      " L.TIPOVENDA, L.CODIGOPESSOA, L.REGRACALCULO"
                      " FROM LCTOBEM L"
                      " WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.CODIGOESTAB = :pCodigoEstab"
                      " AND L.VALORCREDITOICMS <> 0";
    std::vector<Variant> params{empresa, estab};
    if (filtroEntrada) {
        sql += " AND L.DATALCTOFIS <= :pDataFinal";
        params.emplace_back(dataFim);
    }
    if (filtroLimite) {
        sql += " AND L.DATALIMITECALCULO >= :pDataInicial";
        params.emplace_back(dataIni);
    }
    sql += " ORDER BY L.CHAVELCTOBEM";
    auto bens = ExecutarSQL(conn, sql, params);

    std::shared_ptr<TnClientDataSet> fichas;
    if (usaFicha)
        fichas = ExecutarSQL(conn,
                             "SELECT C.CHAVELCTOBEM, C.DATAAPURACAO, C.SEQ, C.VALORCREDITO, C.VALORTOTALVENDAS,"
                             " C.VALORTOTALISENTAS FROM LCTOBEMCREDITO C"
                             " WHERE C.CODIGOEMPRESA = :pCodigoEmpresa AND C.CODIGOESTAB = :pCodigoEstab"
                             " AND C.DATAAPURACAO <= :pDataFinal ORDER BY C.CHAVELCTOBEM, C.DATAAPURACAO",
                             {empresa, estab, dataFim});

    auto& r = *resultado_;
    r.EmptyDataSet();
    for (bens->First(); !bens->Eof(); bens->Next()) {
        const int64_t chave = bens->FieldByName("CHAVELCTOBEM").AsInteger();
        const TDateTime entrada = bens->FieldByName("DATALCTOFIS").AsDateTime();
        const Decimal total = Dec(bens->FieldByName("VALORCREDITOICMS"));
        const int limite =
            ControleCIAP::QuantidadeParcelas(static_cast<int>(bens->FieldByName("REGRACALCULO").AsInteger()));

        Decimal creditado, vendas, isentas;
        int seqPeriodo = 0, fichasAteFim = 0;
        bool temFichaPeriodo = false;
        if (fichas) {
            fichas->SetRange({chave}, {chave});
            for (fichas->First(); !fichas->Eof(); fichas->Next()) {
                ++fichasAteFim;
                const Decimal valor = Dec(fichas->FieldByName("VALORCREDITO"));
                if (fichas->FieldByName("DATAAPURACAO").AsDateTime() < dataIni) {
                    creditado = creditado + valor;
                    continue;
                }
                temFichaPeriodo = true;
                vendas = vendas + Dec(fichas->FieldByName("VALORTOTALVENDAS"));
                isentas = isentas + Dec(fichas->FieldByName("VALORTOTALISENTAS"));
                seqPeriodo = static_cast<int>(fichas->FieldByName("SEQ").AsInteger());
            }
        }

        const int parcela =
            temFichaPeriodo
                ? seqPeriodo
                : (entrada.IsEmpty() ? 1 : std::clamp(IndiceMes(dataIni) - IndiceMes(entrada) + 1, 1, limite));
        const Decimal valorParcela = Decimal::FromDouble(RoundValor(total.ToDouble() / limite, 2), kEscala);

        r.Append();
        r.FieldByName("CHAVELCTOBEM").SetAsInteger(chave);
        r.FieldByName("DATAENTRADA").SetValue(bens->FieldByName("DATALCTOFIS").Value());
        r.FieldByName("DATAVENDA").SetValue(bens->FieldByName("DATAVENDA").Value());
        r.FieldByName("TOTALCREDITO").SetAsDecimal(total);
        for (const char* nome :
             {"VALORCREDITOICMS", "VALORICMSPROPRIO", "VALORICMSST", "VALORICMSFRETE", "VALORICMSDIFALIQUOTA"})
            r.FieldByName(nome).SetAsDecimal(Dec(bens->FieldByName(nome)));
        r.FieldByName("NRPARCELALIMITE").SetAsInteger(limite);
        r.FieldByName("NRPARCELACRED").SetAsInteger(parcela);
        r.FieldByName("VALORCREDITO").SetAsDecimal(valorParcela);
        r.FieldByName("VALORCREDITOCRED").SetAsDecimal(creditado);
        r.FieldByName("VALORCREDITOACRED").SetAsDecimal(total - creditado);
        r.FieldByName("VALORTOTALVENDAS").SetAsDecimal(vendas);
        r.FieldByName("VALORTOTALISENTAS").SetAsDecimal(isentas);
        r.FieldByName("QTDEPARCELA").SetAsInteger(fichasAteFim > 0 ? fichasAteFim : parcela);
        for (const char* nome : {"IDENTIFICACAOMERCADORIA", "TIPOVENDA", "CODIGOPESSOA"})
            r.FieldByName(nome).SetValue(bens->FieldByName(nome).Value());
        r.Post();
    }
    r.First();
}

void RegistrarTkTalDPGerarLctoBemCretidoTotal(TClassRegistry& registry) {
    nRegisterClass<TkTalDPGerarLctoBemCretidoTotal>(registry, kNomeClasse);
}

} // namespace ks
