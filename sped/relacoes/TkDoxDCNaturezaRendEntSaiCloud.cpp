#include "sped/relacoes/TkDoxDCNaturezaRendEntSaiCloud.h"

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

TkDoxDCNaturezaRendEntSaiCloud::TkDoxDCNaturezaRendEntSaiCloud(ks::Session& session)
    : TnDMPowerParam(session), dados_(std::make_shared<ks::TnClientDataSet>("cdsDados")) {}

void TkDoxDCNaturezaRendEntSaiCloud::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(list, modulos, {ks::kTal, ks::kDox}, "03 Impostos\\01 Federais\\09 EFD-Reinf",
                         "Natureza de Rendimentos", "TkDoxDCNaturezaRendEntSaiCloud", 0);
}

void TkDoxDCNaturezaRendEntSaiCloud::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    auto& d = dados_->FieldDefs();
    d.Add("CODIGONATUREZARENDIMENTO", ks::TFieldType::ftInteger);
    d.Add("DESCRCFOP", ks::TFieldType::ftString, 1000);
    d.Add("TIPOMOV", ks::TFieldType::ftInteger).Visible = false;
    d.Add("GRUPONATUREZA", ks::TFieldType::ftInteger);
    dados_->CreateDataSet();
    RegistrarComponente("cdsDados", dados_);
}

void TkDoxDCNaturezaRendEntSaiCloud::FetchRegistros(const std::vector<std::pair<std::string, std::string>>& filtro) {
    dados_->EmptyDataSet();
    int tipoMov = 0;
    for (const auto& [campo, valor] : filtro) {
        if (ks::UpperCase(ks::Trim(campo)) == "TIPOMOV") {
            int64_t v = 0;
            tipoMov = ks::TryStrToInt(ks::Trim(valor), v) ? static_cast<int>(v) : 11;
        }
        ++FExecutionCount;
    }
    PopularGrid(FExecutionCount == 1 && tipoMov == 1 ? 1 : 0);
}

void TkDoxDCNaturezaRendEntSaiCloud::PopularGrid(int tipoMov) {
    std::string sql = "SELECT t_t.CODIGONATUREZARENDIMENTO,        t_t.DESCRICAO as DESCRCFOP,          "
                      "t_t.CODIGOGRUPONATUREZARENDIMENTO as GRUPONATUREZA FROM NATUREZARENDIMENTO t_t ";
    if (tipoMov == 1)
        sql += "WHERE CODIGOGRUPONATUREZARENDIMENTO = 20 AND  CODIGONATUREZARENDIMENTO <> 20010 ";
    else
        sql += "WHERE CODIGOGRUPONATUREZARENDIMENTO in(15,17,18,20) OR  CODIGONATUREZARENDIMENTO = 13002 ";
    dados_->SetIndexFieldNames("");
    auto cur = GetSession().Conexao().Abrir(sql);
    while (cur->Proximo()) {
        dados_->Append();
        dados_->FieldByName("CODIGONATUREZARENDIMENTO").SetValue(cur->Valor(0));
        dados_->FieldByName("DESCRCFOP").SetValue(cur->Valor(1));
        dados_->FieldByName("GRUPONATUREZA").SetValue(cur->Valor(2));
        dados_->FieldByName("TIPOMOV").SetAsInteger(tipoMov == 1 ? 1 : 0);
        dados_->Post();
    }
    dados_->SetIndexFieldNames("CODIGONATUREZARENDIMENTO;TIPOMOV;DESCRCFOP");
    dados_->First();
}

} // namespace kdox
