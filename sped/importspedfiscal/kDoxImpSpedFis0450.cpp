#include "sped/importspedfiscal/kDoxImpSpedFis0450.h"

#include <nlohmann/json.hpp>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TCadastrosImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBloco0Factory.h"

namespace kdox {

namespace {

void NaFrente(TConfigImpSpedFis& cfg, std::unique_ptr<ks::TRegistroImport> obj) {
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    ks::TRegistroImport& ref = *obj;
    cfg.ImpFabrica->LstLctosCriados().push_back(std::move(obj));
    cfg.ImpFabrica->MoverParaInicio(ref);
}

} // namespace

TImpSpedFis0450::TImpSpedFis0450(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco0Factory::CriarRegistro0450(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) {
        IncrementarProgresso();
        spedFis0450_[reg.FieldByName("COD_INF").GetAsString()] = reg.FieldByName("TXT").GetAsString();
    };
}

void TImpSpedFis0450::ProcessarDados0450() {
    // The declared codes go to the database in groups of 1000, each bound as one list.
    std::vector<std::string> grupo;
    auto consultar = [&] {
        if (grupo.empty())
            return;
        ++consultas_;
        auto cur = Conexao().Abrir("SELECT S.CODIGOINFCOMPL FROM SPEDFIS0450 S WHERE S.CODIGOEMPRESA = :CODIGOEMPRESA "
                                   "AND {CONVERT(S.CODIGOINFCOMPL, VARCHAR(20))} IN {lista(:pCodigos)}",
                                   {ConfigImpSpedFis().GetCodigoEmpresa(), nlohmann::json(grupo).dump()});
        std::set<std::string> achados;
        while (cur->Proximo())
            achados.insert(cur->Valor(0).AsString());
        for (const auto& c : grupo)
            if (!achados.count(c))
                dados0450_[c] = spedFis0450_[c];
        grupo.clear();
    };
    for (const auto& [codigo, texto] : spedFis0450_) {
        grupo.push_back(codigo);
        if (grupo.size() == 1000)
            consultar();
    }
    consultar();
    processou0450_ = true;
}

bool TImpSpedFis0450::Processar0450(const std::string& codigo) {
    if (codigo.empty())
        return false;
    if (!processou0450_)
        ProcessarDados0450();
    auto it = dados0450_.find(codigo);
    if (it != dados0450_.end()) {
        if (ks::Trim(it->second).empty())
            return false;
        int64_t numero = 0;
        // The company keeps its codes as numbers.
        if (!ks::TryStrToInt(codigo, numero))
            throw ks::Exception("Código de informação complementar " + codigo + " não numérico");
        auto r = std::make_unique<ks::TSPEDFIS0450>();
        r->CodigoEmpresa = ConfigImpSpedFis().GetCodigoEmpresa();
        r->CodigoInfCompl = numero;
        r->DescrInfCompl = it->second;
        NaFrente(ConfigImpSpedFis(), std::move(r));
        dados0450_.erase(it);
        return true;
    }
    if (!spedFis0450_.count(codigo)) {
        Erro(DescricaoLinha() + "Código de informação complementar " + codigo + " não declarado no registro 0450");
        throw ks::EAbort();
    }
    return true;
}

TImpSpedFis0460::TImpSpedFis0460(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco0Factory::CriarRegistro0460(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) {
        IncrementarProgresso();
        const std::string codigo = reg.FieldByName("COD_OBS").GetAsString();
        if (!existentes_.count(codigo))
            dados0460_[codigo] = reg.FieldByName("TXT").GetAsString();
    };
    auto cur =
        Conexao().Abrir("select S.CODIGOOBS, S.DESCROBS from SPEDFIS0460 S where S.CODIGOEMPRESA = :CODIGOEMPRESA",
                        {config.GetCodigoEmpresa()});
    while (cur->Proximo())
        existentes_.insert(cur->Valor(0).AsString());
}

void TImpSpedFis0460::Processar0460(const std::string& codigo) {
    if (existentes_.count(codigo))
        return;
    auto it = dados0460_.find(codigo);
    if (it == dados0460_.end())
        return;
    auto r = std::make_unique<ks::TSPEDFIS0460>();
    r->CodigoEmpresa = ConfigImpSpedFis().GetCodigoEmpresa();
    r->CodigoObs = codigo;
    r->DescrObs = it->second;
    NaFrente(ConfigImpSpedFis(), std::move(r));
    dados0460_.erase(it);
}

} // namespace kdox
