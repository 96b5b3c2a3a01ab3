#pragma once
#include <map>
#include <string>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
class TnSQLConnection;
} // namespace ks

namespace kdox {

// One column of a configuration kept per company and establishment: its name, whether it holds text (else an
// integer), its label, its value list ("Isentas=1;Outras=2", may be empty) and its default on a new row.
struct TColunaCfgEstab {
    std::string nome;
    bool texto = false;
    std::string rotulo;
    std::string valores;
    std::string padrao;
};

// An editor of a configuration table with one row per company and establishment, every column required. "Gravar"
// creates the row when it is missing (with the defaults) and writes the columns given in the panel (a blank item
// keeps the column); "Consultar" lists the row. Column and table names come from the editor's own lists. Runs inside
// the shell's transaction; not thread-safe.
class TkDoxDMCfgEstab : public ks::TnDMPowerParam {
public:
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;

protected:
    virtual const char* Tabela() const = 0;
    virtual std::vector<TColunaCfgEstab> Colunas() const = 0;
    // Adjusts the row about to be written (forced values); the base does nothing.
    virtual void Ajustar(ks::TnSQLConnection&, std::map<std::string, ks::Variant>&) const {}
};

// How the CAT 52 fiscal-printer files become fiscal entries (CFGCAT52). A company without a Simples option date
// always gets "Importar Valor Tributado" = Isentas (1).
class TkDoxDMCfgCAT52 : public TkDoxDMCfgEstab {
public:
    static constexpr const char* kNomeClasse = "TkDoxDMCfgCAT52";
    using TkDoxDMCfgEstab::TkDoxDMCfgEstab;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    const char* Tabela() const override { return "CFGCAT52"; }
    std::vector<TColunaCfgEstab> Colunas() const override;
    void Ajustar(ks::TnSQLConnection& conn, std::map<std::string, ks::Variant>& linha) const override;
};

// Whether the company has a date of option for the federal Simples regime.
bool TemOpcaoSimplesFederal(ks::TnSQLConnection& conn, int64_t empresa);

void RegistrarkDoxDMCfgCAT52(ks::TClassRegistry& registro);

} // namespace kdox
