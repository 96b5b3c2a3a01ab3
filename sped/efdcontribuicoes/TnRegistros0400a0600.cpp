#include "sped/efdcontribuicoes/TnRegistros0400a0600.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

namespace {

// The single row of a lookup by company and code; nullptr when there is none.
std::unique_ptr<ks::TCursorSQL> Procurar(ks::TnSQLConnection& conn, const std::string& sql,
                                         const std::vector<ks::Variant>& params) {
    auto cur = conn.Abrir(sql, params);
    if (!cur->Proximo())
        return nullptr;
    return cur;
}

} // namespace

void TnRegistro0400::CriarRecord() {
    CriarRecordPadrao({{"COD_NAT", 10}, {"DESCR_NAT", 255}});
}

void TnRegistro0400::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    auto cur = Procurar(Controle().GetSession().Conexao(),
                        "select CODIGOCFOP, DESCRCFOP from CFOP where CODIGOEMPRESA = :pEmp and CODIGOESTAB = :pEstab "
                        "and CODIGOCFOP = :pCfop",
                        {ks::Variant(Cfg().CodigoEmpresa), ks::Variant(Cfg().CodigoEstab),
                         ks::Variant(ks::StrToIntDef(ks::Trim(FValor), -1))});
    if (!cur) {
        skip = true;
        return;
    }
    r.Set("REG", "0400");
    r.Set("COD_NAT", Texto(cur->Valor(0)));
    r.Set("DESCR_NAT", Texto(cur->Valor(1)));
    MarcarEContar("0400");
}

void TnRegistro0450::CriarRecord() {
    CriarRecordPadrao({{"COD_INF", 6}, {"TXT", 255}});
}

void TnRegistro0450::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    if (GerarBloco0450_SemCod) {
        const auto sep = FValor.find('|');
        const std::string codigo = FValor.substr(0, sep);
        r.Set("REG", "0450");
        r.Set("COD_INF", codigo);
        r.Set("TXT", sep == std::string::npos ? std::string() : FValor.substr(sep + 1));
        IncRegistros9("0450");
        processados_.insert(codigo);
        return;
    }
    auto cur = Procurar(Controle().GetSession().Conexao(),
                        "select CODIGOINFCOMPL, DESCRINFCOMPL from SPEDFIS0450 where CODIGOEMPRESA = :pEmp and "
                        "CODIGOINFCOMPL = :pCod",
                        {ks::Variant(Cfg().CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(FValor), -1))});
    if (!cur) {
        skip = true;
        return;
    }
    r.Set("REG", "0450");
    r.Set("COD_INF", Texto(cur->Valor(0)));
    r.Set("TXT", Texto(cur->Valor(1)));
    MarcarEContar("0450");
}

void TnRegistro0600::CriarRecord() {
    CriarRecordPadrao({{"DT_ALT", 8}, {"COD_CCUS", 60}, {"CCUS", 60}});
}

void TnRegistro0600::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    auto cur = Procurar(Controle().GetSession().Conexao(),
                        "select CODIGOCENTROCUSTO, DESCRCENTROCUSTO from CENTROCUSTO where CODIGOEMPRESA = :pEmp and "
                        "CODIGOCENTROCUSTO = :pCod",
                        {ks::Variant(Cfg().CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(FValor), 0))});
    if (!cur) {
        skip = true;
        return;
    }
    r.Set("REG", "0600");
    r.Set("DT_ALT", DataSPED(Cfg().DataFinal));
    r.Set("COD_CCUS", std::to_string(cur->Valor(0).AsInteger()));
    r.Set("CCUS", Texto(cur->Valor(1)));
    MarcarEContar("0600");
}

} // namespace kdox
