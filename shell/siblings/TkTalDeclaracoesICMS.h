#pragma once
#include <memory>

#include "shell/dataset/TnClientDataSet.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {

class TClassRegistry;

// Stand-ins for the fiscal module's state ICMS declarations, as far as the EFD ICMS/IPI block E reads them when it
// builds the E250 obligations of RS, SC and PA. Each is created by its class name, receives "pCodigoEmpresa",
// "pCodigoEstab" (integers as text) and "pDataInicial" (a date) on its panel, runs, and publishes one dataset by
// component name. These stand-ins compute nothing: their dataset is open, with the columns block E reads, and empty
// (the real declarations fill it). The real module, when installed, registers its own classes under the same names
// and wins. Created by name; owned by the Session's module manager until DestruirDM. Not thread-safe.
class TkTalDeclaracaoICMS : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;

    // The published dataset (open; empty in these stand-ins).
    const std::shared_ptr<TnClientDataSet>& Dados() const { return dados_; }

protected:
    // The component name and the columns of the published dataset.
    virtual const char* NomeDataset() const = 0;
    virtual void DeclararColunas(TnClientDataSet& ds) const = 0;

private:
    std::shared_ptr<TnClientDataSet> dados_;
};

// The RS ICMS apuração: "cdsAnexoXV" with CODIGOANEXO (integer) and ValorDebitoCredito (amount).
class TkTalDPGerarICMSRS : public TkTalDeclaracaoICMS {
public:
    using TkTalDeclaracaoICMS::TkTalDeclaracaoICMS;

protected:
    const char* NomeDataset() const override { return "cdsAnexoXV"; }
    void DeclararColunas(TnClientDataSet& ds) const override;
};

// The SC DIME: "cdsQuadro12Sped" with Origem (integer), CodigoReceita (integer), ClasseVencimento (text),
// DataVencimento (date) and Valor (amount).
class TkTalDPGerarDIME : public TkTalDeclaracaoICMS {
public:
    using TkTalDeclaracaoICMS::TkTalDeclaracaoICMS;

protected:
    const char* NomeDataset() const override { return "cdsQuadro12Sped"; }
    void DeclararColunas(TnClientDataSet& ds) const override;
};

// The PA DIEF: "cdsAnexoII" with NaturOperacao (integer) and ValorICMS (amount).
class TkTalDPGerarDIEF : public TkTalDeclaracaoICMS {
public:
    using TkTalDeclaracaoICMS::TkTalDeclaracaoICMS;

protected:
    const char* NomeDataset() const override { return "cdsAnexoII"; }
    void DeclararColunas(TnClientDataSet& ds) const override;
};

// Registers the three stand-ins under "TkTalDPGerarICMSRS", "TkTalDPGerarDIME" and "TkTalDPGerarDIEF", each only when
// the registry does not hold that name yet.
void RegistrarDeclaracoesICMSSeAusentes(TClassRegistry& registry);

} // namespace ks
