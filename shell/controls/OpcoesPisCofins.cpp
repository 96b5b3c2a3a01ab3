#include "shell/controls/OpcoesPisCofins.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

bool Sim(const Variant& v) {
    return !v.IsNull() && Trim(v.AsString()) == "1";
}

} // namespace

void ControleOpcaoEFD::Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data) {
    *this = ControleOpcaoEFD();
    auto cur = conn.Abrir("select OPTANTE, PROPCUMULATIVA, RATEIOMANUAL, REGIMEAPURACAO, INCTRIBUTARIA, DETALHAITEM, "
                          "CONTROLADIFERIMENTO from OPCAOEFD where CODIGOEMPRESA = :pEmp and DATAOPCAO <= :pData "
                          "order by DATAOPCAO desc",
                          {Variant(empresa), Variant(data)});
    if (!cur->Proximo())
        return;
    optante_ = Sim(cur->Valor(0));
    propCumulativa_ = Sim(cur->Valor(1));
    rateioManual_ = Sim(cur->Valor(2));
    regimeApuracao_ = cur->Valor(3).AsIntegerDef(0);
    incTributaria_ = cur->Valor(4).AsIntegerDef(0);
    detalhaItem_ = Sim(cur->Valor(5));
    controlaDiferimento_ = Sim(cur->Valor(6));
}

Variant ControleOpcaoEFD::GetPropertyValue(std::string_view nome) const {
    if (SameText(nome, "EhOptanteEFD"))
        return Variant(optante_);
    if (SameText(nome, "PropCumulativa"))
        return Variant(propCumulativa_);
    if (SameText(nome, "RateioManual"))
        return Variant(rateioManual_);
    if (SameText(nome, "DETALHAITEM"))
        return Variant(detalhaItem_);
    if (SameText(nome, "REGIMEAPURACAOEXP"))
        return Variant(regimeApuracao_);
    if (SameText(nome, "INCTRIBUTARIAEXP"))
        return Variant(incTributaria_);
    throw Exception("Propriedade desconhecida da opção EFD: " + std::string(nome));
}

void ControleLucro::Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data) {
    dataOpcao_ = TDateTime();
    apura_ = propCumulativa_ = false;
    // The table and column come from this fixed pair, never from the caller.
    const std::string sql =
        regime_ == Regime::Real
            ? "select DATAOPCAO, APURALUCROREAL, PROPCUMULATIVA from OPCAOLUCROREAL where CODIGOEMPRESA = :pEmp and "
              "DATAOPCAO <= :pData order by DATAOPCAO desc"
            : "select DATAOPCAO, APURALUCROPRESUMIDO, '0' from OPCAOLUCROPRESUMIDO where CODIGOEMPRESA = :pEmp and "
              "DATAOPCAO <= :pData order by DATAOPCAO desc";
    auto cur = conn.Abrir(sql, {Variant(empresa), Variant(data)});
    if (!cur->Proximo())
        return;
    dataOpcao_ = cur->Valor(0).AsDateTime();
    apura_ = Sim(cur->Valor(1));
    propCumulativa_ = Sim(cur->Valor(2));
}

void ControlePatronal::Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data) {
    dataOpcao_ = TDateTime();
    auto cur = conn.Abrir("select DATAOPCAO from OPCAOCONTRPATRONAL where CODIGOEMPRESA = :pEmp and DATAOPCAO <= "
                          ":pData order by DATAOPCAO desc",
                          {Variant(empresa), Variant(data)});
    if (cur->Proximo())
        dataOpcao_ = cur->Valor(0).AsDateTime();
}

std::vector<int64_t> ControlePatronal::Lista(TnSQLConnection& conn, const char* lista) {
    auto cur = conn.Abrir("select CODIGOOPERACAOFIS from CONTRPATRONALCODIGO where LISTA = :pLista order by "
                          "CODIGOOPERACAOFIS",
                          {Variant(std::string(lista))});
    std::vector<int64_t> r;
    while (cur->Proximo())
        r.push_back(cur->Valor(0).AsInteger());
    return r;
}

void TabelaTipoCredito::Carregar(TnSQLConnection& conn) {
    tabela_.clear();
    auto cur = conn.Abrir("select TIPOCREDITO, NATBCCRED from TIPOCREDITOEFD");
    while (cur->Proximo())
        tabela_[Trim(cur->Valor(0).AsString())] = Trim(cur->Valor(1).AsString());
}

std::string TabelaTipoCredito::Codigo(const std::string& tipo) const {
    const std::string t = Trim(tipo);
    if (t.empty())
        return t;
    if (auto it = tabela_.find(t); it != tabela_.end())
        return it->second;
    return t.size() >= 2 ? t : std::string(2 - t.size(), '0') + t;
}

} // namespace ks
