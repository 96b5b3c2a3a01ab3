#pragma once
#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// Keeps the PIS/COFINS import tables ("Configuração Receita e Base de Cálculo de Pis Cofins"): creates a table with
// one default rule per PIS/COFINS CST, duplicates one under the next free code, deletes one with its rules, or lists
// one with its rules. Runs inside the shell's transaction: a failure writes nothing.
class TkDoxDMTabelaImportacao : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDMTabelaImportacao";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);
};

// The same, offered under the EFD Contribuições menu.
class TkDoxDMTabelaImportacaoEFD : public TkDoxDMTabelaImportacao {
public:
    static constexpr const char* kNomeClasse = "TkDoxDMTabelaImportacaoEFD";
    using TkDoxDMTabelaImportacao::TkDoxDMTabelaImportacao;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);
};

// Changes the two formulas of one rule of a table, checked against the PIS/COFINS variables, and optionally copies
// them ("Replicar Regra") to every rule of the table. The rules themselves come and go only with their table.
class TkDoxDMTabelaImportacaoRegra : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDMTabelaImportacaoRegra";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);
};

// Lists the variables a formula may name ("Regra para Receita e Base de Cálculo de Pis e Cofins"): the PIS/COFINS
// ones; the Funrural variant its own list.
class TkDoxDCDicRegraBaseCalculoPISCOFINS : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDCDicRegraBaseCalculoPISCOFINS";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    virtual const char* Lista() const { return "PISCOFINS"; }
};

class TkDoxDCRegraFunrural : public TkDoxDCDicRegraBaseCalculoPISCOFINS {
public:
    static constexpr const char* kNomeClasse = "TkDoxDCRegraFunrural";
    using TkDoxDCDicRegraBaseCalculoPISCOFINS::TkDoxDCDicRegraBaseCalculoPISCOFINS;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    const char* Lista() const override { return "FUNRURAL"; }
};

// The same for the ICMS SC formulas' variables.
class TkDoxDCDicRegraBaseCalculoICMSSC : public TkDoxDCDicRegraBaseCalculoPISCOFINS {
public:
    static constexpr const char* kNomeClasse = "TkDoxDCDicRegraBaseCalculoICMSSC";
    using TkDoxDCDicRegraBaseCalculoPISCOFINS::TkDoxDCDicRegraBaseCalculoPISCOFINS;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    const char* Lista() const override { return "ICMSSC"; }
};

// Consult of the tables: one node per table, "code - description", in code order; "pDESCRTABIMPORT" keeps the
// tables whose description holds that text (without case).
class TkDoxDCTabelaImportacao : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDCTabelaImportacao";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);
};

class TkDoxDCTabelaImportacaoEFD : public TkDoxDCTabelaImportacao {
public:
    static constexpr const char* kNomeClasse = "TkDoxDCTabelaImportacaoEFD";
    using TkDoxDCTabelaImportacao::TkDoxDCTabelaImportacao;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);
};

// Consult of the rules of one table ("pSEQTABIMPORT"; blank: every table), in table and rule order.
class TkDoxDCTabelaImportacaoRegra : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDCTabelaImportacaoRegra";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);
};

void RegistrarkDoxDMTabelaImportacao(ks::TClassRegistry& registro);

} // namespace kdox
