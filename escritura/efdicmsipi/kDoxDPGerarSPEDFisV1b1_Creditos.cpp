// Block 1 credit controls: 1200 per fiscal operation whose ICMS credit the establishment controls, with the uses of
// that credit in 1210.
#include <algorithm>
#include <array>
#include <string>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/process/Session.h"
#include "shell/siblings/TkTalFuncoes.h"
#include "shell/siblings/TkTalRepositorioRessarcComplemRS.h"

namespace kdox {

namespace {

// The states whose credit controls come from the credit tables.
constexpr std::array<const char*, 6> kEstadosCredito = {"MG", "PR", "MS", "PE", "RS", "GO"};

// Adjustment kinds of the credit control (5) and of the use of a credit (10). Only the establishment's state's code
// valid on the day counts: an operation with codes of other kinds or states would otherwise count its amounts once
// per code.
constexpr int kTipoAjusteCredito = 5;
constexpr int kTipoAjusteUtilizacao = 10;

constexpr const char* kSQL1200 =
    "select C.CODIGOOPERACAOFIS, O.CODIGOAJUSTE, C.SALDOCREDANT, C.VALORCREDAPR, C.VALORCREDREC, C.VALORCREDUTIL, "
    "C.SALDOCREDATUAL from CREDITOFISCALICMS C join OPERACAOFISAJUSTE O on O.CODIGOOPERACAOFIS = "
    "C.CODIGOOPERACAOFIS where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and "
    "C.DATALCTOFIS between :pDataInicial and :pDataFinal and O.TIPOAJUSTE = :pTipoAjuste and O.SIGLAESTADO = :pUF "
    "and O.DATAINICIAL <= C.DATALCTOFIS and (O.DATAFINAL is null or O.DATAFINAL >= C.DATALCTOFIS) order by "
    "C.DATALCTOFIS, C.CODIGOOPERACAOFIS";

constexpr const char* kSQL1210 =
    "select C.CODIGOOPERACAOFIS, O.CODIGOAJUSTE, C.NUMERODOCUMENTO, C.VALORCREDUTILIZADO, C.CHAVEDOCE from "
    "CREDITOFISCALUTILICMS C join OPERACAOFISAJUSTE O on O.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFISAJUS where "
    "C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial "
    "and :pDataFinal and O.TIPOAJUSTE = :pTipoAjuste and O.SIGLAESTADO = :pUF and O.DATAINICIAL <= C.DATALCTOFIS "
    "and (O.DATAFINAL is null or O.DATAFINAL >= C.DATALCTOFIS) order by C.DATALCTOFIS, C.CODIGOOPERACAOFIS, C.SEQ";

// Mato Grosso keeps the credit control in its apuração totals, one value per SEQ, on the first day of the period.
// The adjustment's state column may list several states.
constexpr const char* kSQL1200MT =
    "select OP.CODIGOOPERACAOFIS, AJ.CODIGOAJUSTE, OP.SEQ, OP.VALORTOTAL from TOTALICMSMT OP join OPERACAOFISAJUSTE "
    "AJ on AJ.CODIGOOPERACAOFIS = OP.CODIGOOPERACAOFIS where OP.CODIGOEMPRESA = :pCodigoEmpresa and "
    "OP.CODIGOESTAB = :pCodigoEstab and OP.DATATOTAL = :pDataInicial and OP.CODIGOOPERACAOFIS in (:pOperacao1, "
    ":pOperacao2) and AJ.TIPOAJUSTE = :pTipoAjuste and AJ.DATAINICIAL <= OP.DATATOTAL and (AJ.DATAFINAL is null or "
    "AJ.DATAFINAL >= OP.DATATOTAL) and AJ.SIGLAESTADO like :pUF order by OP.CODIGOOPERACAOFIS, OP.SEQ";

constexpr const char* kSQL1210MT =
    "select OP.CODIGOOPERACAOFIS, AJ.CODIGOAJUSTE, OP.VALORCREDUTILPERIODO, OP.OBSERVOUTRAOPERACAOFIS from "
    "OUTRAOPERACAOICMSMT OP join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = OP.CODIGOOPERACAOFISCRED where "
    "OP.CODIGOEMPRESA = :pCodigoEmpresa and OP.CODIGOESTAB = :pCodigoEstab and OP.DATALCTOFIS between "
    ":pDataInicial and :pDataFinal and OP.CODIGOOPERACAOFIS in (:pOperacao1, :pOperacao2) and AJ.TIPOAJUSTE = "
    ":pTipoAjuste and AJ.DATAINICIAL <= OP.DATALCTOFIS and (AJ.DATAFINAL is null or AJ.DATAFINAL >= "
    "OP.DATALCTOFIS) and AJ.SIGLAESTADO like :pUF order by OP.DATALCTOFIS, OP.CODIGOOPERACAOFIS, OP.SEQ";

// The credit-control operations of Mato Grosso.
constexpr int kOperacaoCreditoMT1 = 29400;
constexpr int kOperacaoCreditoMT2 = 34437;

// The 1200 field each SEQ of a Mato Grosso total stands for.
const char* Campo1200MT(int64_t seq) {
    static constexpr const char* kCampos[] = {"CRED_APR", "SLD_CRED", "CRED_UTIL", "CRED_RECEB", "SLD_CRED_FIM"};
    return seq >= 0 && seq < 5 ? kCampos[seq] : nullptr;
}

} // namespace

void TkDoxDPGerarSPEDFisV1b1::Popular1200() {
    GetProgresso().IncProgressoParcial("1200...");
    const std::string uf = ks::UpperCase(GetUF());
    if (uf == "MT")
        PopularCds1200MT();
    else if (std::find(kEstadosCredito.begin(), kEstadosCredito.end(), uf) != kEstadosCredito.end())
        PopularCds1200();
    // 1250 and 1255 are due under the same answer as block C's ST refund registers.
    auto& conn = GetSession().Conexao();
    const bool deve = uf == "RJ" ? ks::TkTalFuncoes::DeveGerarRegistrosC18XSpedFisRJ(conn, GetCodigoEmpresa(),
                                                                                     GetCodigoEstab(), GetDataInicial())
                                 : ks::TkTalFuncoes::DeveGerarRegistrosC18XSpedFis(conn, GetCodigoEmpresa(),
                                                                                   GetCodigoEstab(), GetDataInicial());
    if (deve)
        PopularCds125X();
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds125X() {
    if (GetSomenteAberEncer())
        return;
    ks::TkTalRepositorioRessarcComplemRS repositorio(GetSession().Conexao(), {.codigoEmpresa = GetCodigoEmpresa(),
                                                                              .codigoEstab = GetCodigoEstab(),
                                                                              .data = GetDataInicial(),
                                                                              .rj = ks::UpperCase(GetUF()) == "RJ"});
    repositorio.AbrirValoresAcumulados();
    GetProgresso().IncProgressoParcial("1250 e 1255");
    repositorio.CarregarCds125X(*cds1250_, *cds1255_);
}

bool TkDoxDPGerarSPEDFisV1b1::Localizar1200(const ks::Variant& operacao, const std::string& codigo) {
    auto& d = *cds1200_;
    if (d.FindKey({operacao})) {
        d.Edit();
        return true;
    }
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1200");
    d.FieldByName("Chave").SetValue(operacao);
    d.FieldByName("COD_AJ_APUR").SetAsString(codigo);
    return false;
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1200MT() {
    AbrirCds(*cds1200_);
    AbrirCds(*cds1210_);
    const std::string uf = "MT";
    {
        auto q = ExecutarSQLCache(kSQL1200MT,
                                  {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf(), kOperacaoCreditoMT1,
                                   kOperacaoCreditoMT2, kTipoAjusteCredito, "%" + uf + "%"});
        ks::TAoSair devolver([&] { DestruirSQL(q); });
        auto& d = *cds1200_;
        d.SetIndexFieldNames("Chave;COD_AJ_APUR");
        for (q->First(); !q->Eof(); q->Next()) {
            Localizar1200(q->FieldByName("CODIGOOPERACAOFIS").Value(), uf + q->FieldByName("CODIGOAJUSTE").AsString());
            // A later row of the same SEQ replaces the value.
            if (const char* campo = Campo1200MT(q->FieldByName("SEQ").AsInteger()))
                d.FieldByName(campo).SetValue(q->FieldByName("VALORTOTAL").Value());
            d.Post();
        }
    }
    auto q =
        ExecutarSQLCache(kSQL1210MT, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(),
                                      kOperacaoCreditoMT1, kOperacaoCreditoMT2, kTipoAjusteUtilizacao, "%" + uf + "%"});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    cds1210_->SetIndexFieldNames("Chave;TIPO_UTIL");
    for (q->First(); !q->Eof(); q->Next())
        Adicionar1210(q->FieldByName("CODIGOOPERACAOFIS").Value(), uf + q->FieldByName("CODIGOAJUSTE").AsString(),
                      q->FieldByName("OBSERVOUTRAOPERACAOFIS").Value(), q->FieldByName("VALORCREDUTILPERIODO").Value(),
                      ks::Variant());
}

void TkDoxDPGerarSPEDFisV1b1::Adicionar1210(const ks::Variant& operacao, const std::string& tipo,
                                            const ks::Variant& documento, const ks::Variant& valor,
                                            const ks::Variant& chaveDoce) {
    // A use of a credit no 1200 of the run controls could not be written under any 1200, while 1990 would count
    // it: it is left out.
    if (!cds1200_->FindKey({operacao}))
        return;
    auto& d = *cds1210_;
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1210");
    d.FieldByName("TIPO_UTIL").SetAsString(tipo);
    d.FieldByName("NR_DOC").SetValue(documento);
    d.FieldByName("VL_CRED_UTIL").SetValue(valor);
    d.FieldByName("CHV_DOCe").SetValue(chaveDoce);
    d.FieldByName("Chave").SetValue(operacao);
    d.Post();
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1200() {
    AbrirCds(*cds1200_);
    AbrirCds(*cds1210_);
    const std::string uf = ks::UpperCase(GetUF());
    {
        auto q = ExecutarSQLCache(
            kSQL1200, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(), kTipoAjusteCredito, uf});
        ks::TAoSair devolver([&] { DestruirSQL(q); });
        auto& d = *cds1200_;
        d.SetIndexFieldNames("Chave;COD_AJ_APUR");
        for (q->First(); !q->Eof(); q->Next()) {
            Localizar1200(q->FieldByName("CODIGOOPERACAOFIS").Value(), uf + q->FieldByName("CODIGOAJUSTE").AsString());
            static constexpr std::pair<const char*, const char*> kSomas[] = {{"SLD_CRED", "SALDOCREDANT"},
                                                                             {"CRED_APR", "VALORCREDAPR"},
                                                                             {"CRED_RECEB", "VALORCREDREC"},
                                                                             {"CRED_UTIL", "VALORCREDUTIL"},
                                                                             {"SLD_CRED_FIM", "SALDOCREDATUAL"}};
            for (const auto& [campo, coluna] : kSomas)
                d.FieldByName(campo).SetAsDecimal(d.FieldByName(campo).AsDecimal() +
                                                  q->FieldByName(coluna).AsDecimal());
            d.Post();
        }
    }
    Popular1210();
}

void TkDoxDPGerarSPEDFisV1b1::Popular1210() {
    const std::string uf = ks::UpperCase(GetUF());
    auto q = ExecutarSQLCache(
        kSQL1210, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(), kTipoAjusteUtilizacao, uf});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    cds1210_->SetIndexFieldNames("Chave;TIPO_UTIL");
    for (q->First(); !q->Eof(); q->Next())
        Adicionar1210(q->FieldByName("CODIGOOPERACAOFIS").Value(), uf + q->FieldByName("CODIGOAJUSTE").AsString(),
                      q->FieldByName("NUMERODOCUMENTO").Value(), q->FieldByName("VALORCREDUTILIZADO").Value(),
                      q->FieldByName("CHAVEDOCE").Value());
}

} // namespace kdox
