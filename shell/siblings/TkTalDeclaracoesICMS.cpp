#include "shell/siblings/TkTalDeclaracoesICMS.h"

#include "shell/registry/TClassRegistry.h"

namespace ks {

void TkTalDeclaracaoICMS::DataModuleCreate() {
    auto& p = PowerParam();
    p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa"});
    p.Add({.alias = "pCodigoEstab", .dicionario = "CodigoEstab"});
    p.Add({.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = std::string(DICDATA)});
    dados_ = std::make_shared<TnClientDataSet>(NomeDataset());
    DeclararColunas(*dados_);
    dados_->CreateDataSet();
    RegistrarComponente(NomeDataset(), dados_);
}

void TkTalDeclaracaoICMS::Executar() {
    TnDMPowerParam::Executar();
    dados_->EmptyDataSet();
}

void TkTalDPGerarICMSRS::DeclararColunas(TnClientDataSet& ds) const {
    ds.FieldDefs().Add("CODIGOANEXO", TFieldType::ftInteger);
    ds.FieldDefs().Add("ValorDebitoCredito", TFieldType::ftFMTBcd, 0, 15, 2);
}

void TkTalDPGerarDIME::DeclararColunas(TnClientDataSet& ds) const {
    ds.FieldDefs().Add("Origem", TFieldType::ftInteger);
    ds.FieldDefs().Add("CodigoReceita", TFieldType::ftInteger);
    ds.FieldDefs().Add("ClasseVencimento", TFieldType::ftString, 10);
    ds.FieldDefs().Add("DataVencimento", TFieldType::ftDate);
    ds.FieldDefs().Add("Valor", TFieldType::ftFMTBcd, 0, 15, 2);
}

void TkTalDPGerarDIEF::DeclararColunas(TnClientDataSet& ds) const {
    ds.FieldDefs().Add("NaturOperacao", TFieldType::ftInteger);
    ds.FieldDefs().Add("ValorICMS", TFieldType::ftFMTBcd, 0, 15, 2);
}

void RegistrarDeclaracoesICMSSeAusentes(TClassRegistry& registry) {
    if (!registry.Encontrar("TkTalDPGerarICMSRS"))
        nRegisterClass<TkTalDPGerarICMSRS>(registry, "TkTalDPGerarICMSRS");
    if (!registry.Encontrar("TkTalDPGerarDIME"))
        nRegisterClass<TkTalDPGerarDIME>(registry, "TkTalDPGerarDIME");
    if (!registry.Encontrar("TkTalDPGerarDIEF"))
        nRegisterClass<TkTalDPGerarDIEF>(registry, "TkTalDPGerarDIEF");
}

} // namespace ks
