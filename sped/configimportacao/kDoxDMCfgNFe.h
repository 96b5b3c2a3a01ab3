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

// One column of CFGNFE that an editor keeps: its name, whether it holds text (else an integer), its label and its
// default on a new row (empty: none).
struct TColunaCfgNfe {
    std::string nome;
    bool texto = false;
    std::string rotulo;
    std::string padrao;
};

// The editors of the NF-e (type 1) and CT-e (type 2) import configurations of an establishment (CFGNFE). "Gravar"
// creates the row when it is missing, with the defaults of its type, and writes the columns given in the panel (a
// blank item keeps the column as it is); "Consultar" lists the row page by page and group by group. Every column
// name that reaches SQL comes from the editor's own list. Runs inside the shell's transaction; not thread-safe.
class TkDoxDMCfgBase : public ks::TnDMPowerParam {
public:
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;

    // The columns this editor keeps (the key excluded), in layout order.
    std::vector<TColunaCfgNfe> Colunas() const;
    // The values of a new row of this type, by column.
    std::map<std::string, ks::Variant> Padroes() const;

protected:
    virtual int Tipo() const = 0;
    bool NFe() const { return Tipo() == 1; }

private:
    // Checks the product group of the row about to be written; raises EnField naming the column.
    void ValidarGrupo(ks::TnSQLConnection& conn, const std::map<std::string, ks::Variant>& linha) const;
    void Listar(const std::map<std::string, ks::Variant>& linha);
};

class TkDoxDMCfgNFe : public TkDoxDMCfgBase {
public:
    static constexpr const char* kNomeClasse = "TkDoxDMCfgNFe";
    using TkDoxDMCfgBase::TkDoxDMCfgBase;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    int Tipo() const override { return 1; }
};

class TkDoxDMCfgCTe : public TkDoxDMCfgBase {
public:
    static constexpr const char* kNomeClasse = "TkDoxDMCfgCTe";
    using TkDoxDMCfgBase::TkDoxDMCfgBase;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    int Tipo() const override { return 2; }
};

void RegistrarkDoxDMCfgNFe(ks::TClassRegistry& registro);

} // namespace kdox
