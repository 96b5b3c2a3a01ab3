#pragma once
#include <memory>

#include "shell/dataset/TnClientDataSet.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {

class TClassRegistry;

// The fiscal module's credit-total process of the CIAP goods, as far as the EFD ICMS/IPI block G reads it: for the
// goods of one establishment it computes, for a calculation period, the credit of each good and the instalment it
// reaches, and publishes the result as its component "nClientDataSet" (one row per good, indexed on CHAVELCTOBEM).
//
// Panel: "pCodigoEmpresa", "pCodigoEstab" (integers); "pDataInicialPer", "pDataFinalPer" (the period, dates);
// "pUsaFiltroDataEntrada" 1: only goods that entered on or before the period end; "pUsaFiltroDataLimite" 1: only
// goods whose last month of appropriation (DATALIMITECALCULO) is not before the period start; "pPeriodoCalculo" 3:
// the calculation runs over the period given (the only kind this process computes; any other value raises EnParam);
// "pAtualizaValorMoeda": accepted for the callers' sake; the ledger keeps its values in the current currency, so
// there is nothing to update; "pConsiderarFichaCreditoCIAP" 1: the monthly credit rows of LCTOBEMCREDITO (the
// goods' credit cards) give the instalment of the period when the good has one.
//
// Columns of "nClientDataSet" (goods with a credit, VALORCREDITOICMS <> 0):
//   CHAVELCTOBEM; DATAENTRADA (LCTOBEM.DATALCTOFIS); DATAVENDA; TOTALCREDITO (the good's whole credit,
//   VALORCREDITOICMS); VALORCREDITOICMS; VALORICMSPROPRIO, VALORICMSST, VALORICMSFRETE, VALORICMSDIFALIQUOTA;
//   NRPARCELALIMITE (instalments of the good's rule, ControleCIAP::QuantidadeParcelas);
//   NRPARCELACRED (the instalment the period reaches: the SEQ of the last credit row within the period, else the
//   months from the entry month to the period start month plus 1, kept between 1 and NRPARCELALIMITE);
//   VALORCREDITO (the good's regular instalment, TOTALCREDITO / NRPARCELALIMITE rounded to 2 places, whatever the
//   credit rows say: its readers take the last instalment as what the regular ones leave of TOTALCREDITO, so a
//   ledger's last row, which already holds that rest, would count the rounding twice);
//   VALORCREDITOCRED (credit already taken before the period: the credit rows dated before it);
//   VALORCREDITOACRED (TOTALCREDITO - VALORCREDITOCRED, the credit still to take from the period on);
//   VALORTOTALVENDAS, VALORTOTALISENTAS (sums of the credit rows within the period; 0 without one);
//   QTDEPARCELA (instalments taken up to the period end: the number of credit rows up to it, else NRPARCELACRED);
//   IDENTIFICACAOMERCADORIA, TIPOVENDA, CODIGOPESSOA (copied from the good).
//
// Created by name (CriarDM); owned by the Session's module manager until DestruirDM. The dataset stays valid while
// the caller holds it. Not thread-safe.
class TkTalDPGerarLctoBemCretidoTotal : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;

    // The result of the last Executar (empty and open before the first one).
    const std::shared_ptr<TnClientDataSet>& Resultado() const { return resultado_; }

private:
    std::shared_ptr<TnClientDataSet> resultado_;
};

// Registers the class under its name "TkTalDPGerarLctoBemCretidoTotal".
void RegistrarTkTalDPGerarLctoBemCretidoTotal(TClassRegistry& registry);

} // namespace ks
