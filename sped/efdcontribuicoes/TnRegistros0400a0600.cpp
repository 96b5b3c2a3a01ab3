#include "sped/efdcontribuicoes/TnRegistros0400a0600.h"

#include "shell/controls/ConfigEFDUnificado.h"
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

std::string TnRegistro0500::NaturezaConta(int64_t tipo) {
    switch (tipo) {
    case 1:
        return "01";
    case 2:
        return "02";
    case 3:
        return "04";
    case 26:
        return "03";
    case 27:
        return "05";
    case 28:
        return "09";
    default:
        return {};
    }
}

int TnRegistro0500::QtdNiveis(std::string_view classif) {
    int n = 0;
    for (const auto& parte : ks::Split(classif, '.'))
        if (!ks::Trim(parte).empty())
            ++n;
    return n;
}

std::string TnRegistro0500::RetirarUltimoNivelClassificacao(std::string_view classif) {
    const auto p = classif.rfind('.');
    return p == std::string_view::npos ? std::string() : std::string(classif.substr(0, p));
}

void TnRegistro0500::Carregar() {
    auto& conn = Controle().GetSession().Conexao();
    const int64_t empresa = Cfg().CodigoEmpresa;
    ks::ConfigEFDUnificado cfg;
    cfg.Carregar(conn, empresa, Cfg().DataFinal);
    contas_.clear();
    sinteticas_.clear();
    auto cur = conn.Abrir(
        "select P.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, P.DESCRCONTA, P.DATAHORACADAST, D.TIPOCONTA, "
        "PR.CLASSIFCONTA, P.APELIDOCONTA from PLANOESPEC P "
        "left join DEFPLANOESPEC D on D.CODIGOEMPRESA = P.CODIGOEMPRESA and D.CONTACTB = P.CONTACTB and "
        "D.TIPOCONTA in (26, 27, 28) "
        "left join PLANOESPECPLANOREFER RP on RP.CODIGOEMPRESA = P.CODIGOEMPRESA and RP.CONTACTB = P.CONTACTB and "
        "RP.CODIGOPLANOREFER = :pPlano "
        "left join PLANOREFERCONTAS PR on PR.CODIGOPLANOREFER = RP.CODIGOPLANOREFER and "
        "PR.CODIGOCONTA = RP.CODIGOCONTA "
        "where P.CODIGOEMPRESA = :pEmp order by P.CONTACTB",
        {ks::Variant(cfg.GetCodigoPlanoRefer()), ks::Variant(empresa)});
    while (cur->Proximo()) {
        Conta c;
        c.contaCtb = cur->Valor(0).AsInteger();
        c.tipoConta = static_cast<int>(cur->Valor(1).AsIntegerDef(0));
        c.classif = ks::Trim(Texto(cur->Valor(2)));
        c.descr = Texto(cur->Valor(3));
        c.cadastro = cur->Valor(4).AsDateTimeDef(ks::TDateTime());
        c.natureza = cur->Valor(5).AsIntegerDef(0);
        c.classifRef = Texto(cur->Valor(6));
        c.apelido = Texto(cur->Valor(7));
        // An account with more than one nature keeps the first one read.
        contas_.emplace(c.contaCtb, c);
    }
    for (const auto& [codigo, c] : contas_)
        if (c.tipoConta == 1)
            sinteticas_.emplace(c.classif, &c);
    for (auto& t : tipoGrupo_)
        t = 0;
    auto grupos = conn.Abrir("select TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, TIPOGRUPO4, TIPOGRUPO5, TIPOGRUPO6, "
                             "TIPOGRUPO7, TIPOGRUPO8, TIPOGRUPO9 from CFGPLANOESPEC where CODIGOEMPRESA = :pEmp",
                             {ks::Variant(empresa)});
    if (grupos->Proximo())
        for (int i = 0; i < 9; ++i)
            tipoGrupo_[i] = grupos->Valor(i).AsIntegerDef(0);
    empresa_ = empresa;
}

std::string TnRegistro0500::CodNatCC(const Conta& c) const {
    std::string codigo = NaturezaConta(c.natureza);
    if (!codigo.empty())
        return codigo;
    // The nearest synthetic ancestor with a nature speaks for the account.
    for (std::string classif = c.classif; !classif.empty(); classif = RetirarUltimoNivelClassificacao(classif)) {
        auto it = sinteticas_.find(classif);
        if (it != sinteticas_.end()) {
            codigo = NaturezaConta(it->second->natureza);
            if (!codigo.empty())
                return codigo;
        }
    }
    const char primeiro = c.classif.empty() ? '1' : c.classif[0];
    const int n = (primeiro >= '1' && primeiro <= '9') ? primeiro - '0' : 1;
    return NaturezaConta(tipoGrupo_[n - 1]);
}

void TnRegistro0500::CriarRecord() {
    CriarRecordPadrao({{"DT_ALT", 8},
                       {"COD_NAT_CC", 2},
                       {"IND_CTA", 1},
                       {"NIVEL", 5, 0},
                       {"COD_CTA", 60},
                       {"NOME_CTA", 60},
                       {"COD_CTA_REF", 60},
                       {"CNPJ_EST", 14}});
}

void TnRegistro0500::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    if (empresa_ != Cfg().CodigoEmpresa)
        Carregar();
    auto it = contas_.find(ks::StrToIntDef(ks::Trim(FValor), 0));
    if (it == contas_.end()) {
        skip = true;
        return;
    }
    const Conta& c = it->second;
    ks::TDateTime alt = c.cadastro;
    if (alt.DateOf() > Cfg().DataFinal.DateOf())
        alt = Cfg().DataFinal;
    const bool sintetica = c.tipoConta == 1;
    r.Limpar();
    r.Set("REG", "0500");
    r.Set("DT_ALT", DataSPED(alt));
    r.Set("COD_NAT_CC", CodNatCC(c));
    r.Set("IND_CTA", sintetica ? "S" : "A");
    r.SetNumero(r.Indice("NIVEL"),
                QtdNiveis(sintetica ? c.classif
                                    : RetirarUltimoNivelClassificacao(c.classif) + "." + std::to_string(c.contaCtb)));
    r.Set("COD_CTA", std::to_string(c.contaCtb));
    r.Set("NOME_CTA", Cfg().GerarClassifApelido ? c.apelido : c.descr);
    r.Set("COD_CTA_REF", c.classifRef);
    MarcarEContar("0500");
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
