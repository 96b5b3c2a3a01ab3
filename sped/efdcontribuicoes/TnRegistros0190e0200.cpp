#include "sped/efdcontribuicoes/TnRegistros0190e0200.h"

#include <cstdio>
#include <map>
#include <tuple>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/LinhaRegistro.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

// ---- 0190 ----

void TnRegistro0190::CriarRecord() {
    CriarRecordPadrao({{"UNID", 6}, {"DESCR", 255}});
}

void TnRegistro0190::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    auto cur = Controle().GetSession().Conexao().Abrir(
        "select CODIGOUN, NOMEUN from UNIDMEDIDANOME where CODIGOEMPRESA = :pEmp and upper(CODIGOUN) = :pUn",
        {ks::Variant(Cfg().CodigoEmpresa), ks::Variant(ks::UpperCase(FValor))});
    if (!cur->Proximo()) {
        skip = true;
        return;
    }
    r.Set("REG", "0190");
    r.Set("UNID", Texto(cur->Valor(0)));
    r.Set("DESCR", Texto(cur->Valor(1)));
    MarcarEContar("0190");
}

// ---- 0200 ----

std::string TnRegistro0200::VarianteChave(const std::string& chave) {
    const auto cfg = chave.find("CFGFL");
    if (cfg == std::string::npos)
        return {};
    const std::string antes = chave.substr(0, chave.find('#'));
    if (cfg >= antes.size())
        return {};
    const std::string estab = antes.substr(cfg + 5);
    if (estab.empty() || estab[0] != '0')
        return {};
    std::string r = chave;
    const auto zero = r.find('0');
    if (estab.size() == 3)
        r.erase(zero, 1);
    else
        r.replace(zero, 1, "00");
    return r;
}

std::string TnRegistro0200::FormatarCodLST(const ks::Variant& codigo) {
    if (codigo.IsNull())
        return {};
    const ks::Currency c = codigo.AsCurrency();
    if (c.Raw() == 0)
        return {};
    // The column keeps the code with two places (14.01): its digits are written with a point before the last two.
    const int64_t n = c.Raw() / (ks::Currency::Scale / 100);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(n / 100), static_cast<long long>(n % 100));
    return buf;
}

void TnRegistro0200::CriarRecord() {
    CriarRecordPadrao({{"COD_ITEM", 60},
                       {"DESCR_ITEM", 255},
                       {"COD_BARRA", 255},
                       {"COD_ANT_ITEM", 60},
                       {"UNID_INV", 6},
                       {"TIPO_ITEM", 2},
                       {"COD_NCM", 8},
                       {"EX_IPI", 3},
                       {"COD_GEN", 2},
                       {"COD_LST", 5},
                       {"ALIQ_ICMS", 6, 2}});
}

void TnRegistro0200::CriarRecordFilhos() {
    auto r0205 = ks::TRecord::Padrao("0205");
    r0205->CreateFieldToString("DESCR_ANT_ITEM", 255)
        .CreateFieldToString("DT_INI", 8)
        .CreateFieldToString("DT_FIM", 8)
        .CreateFieldToString("COD_ANT_ITEM", 60)
        .CreateFieldToString("Fim", 0);
    r0205->OnNeedData = [this](ks::TRecord& r, bool& skip) {
        if (h_ >= historico_.size()) {
            skip = true;
            return;
        }
        const auto& h = historico_[h_];
        ks::TDateTime ini = Cfg().DataInicial;
        if (h.dataIni.Value() != 0 && h.dataIni.DateOf() < ini.DateOf())
            ini = h.dataIni;
        r.Limpar();
        r.Set("REG", "0205");
        r.Set("DESCR_ANT_ITEM", h.numCampo == 3 ? h.vlrAnterior : std::string());
        r.Set("DT_INI", DataSPED(ini));
        r.Set("DT_FIM", DataSPED(h.dataAlter));
        r.Set("COD_ANT_ITEM", h.numCampo == 2 ? h.vlrAnterior : referencia_);
        IncRegistros9("0205");
    };
    r0205->OnNextRecord = [this](ks::TRecord&, bool& mais) {
        ++h_;
        mais = h_ < historico_.size();
    };
    auto r0206 = ks::TRecord::Padrao("0206");
    r0206->CreateFieldToString("COD_COMB", 255).CreateFieldToString("Fim", 0);
    r0206->OnNeedData = [this](ks::TRecord& r, bool& skip) {
        int64_t comb = 0;
        if (!ks::TryStrToInt(ks::Trim(codComb_), comb) || comb == 0) {
            skip = true;
            return;
        }
        r.Set("REG", "0206");
        r.Set("COD_COMB", std::to_string(comb));
        IncRegistros9("0206");
    };
    // Beverages: the incidence table, group and brand of the item, when it has a table.
    auto r0208 = ks::TRecord::Padrao("0208");
    r0208->CreateFieldToString("COD_TAB", 2)
        .CreateFieldToString("COD_GRU", 2)
        .CreateFieldToString("MARCA_COM", 60)
        .CreateFieldToString("Fim", 0);
    r0208->OnNeedData = [this](ks::TRecord& r, bool& skip) {
        if (tabIncid_.empty()) {
            skip = true;
            return;
        }
        r.Set("REG", "0208");
        r.Set("COD_TAB", tabIncid_);
        r.Set("COD_GRU", grupoIncid_);
        r.Set("MARCA_COM", marcaIncid_);
        IncRegistros9("0208");
    };
    FRecord->AddChild(std::move(r0205));
    FRecord->AddChild(std::move(r0206));
    FRecord->AddChild(std::move(r0208));
}

void TnRegistro0200::LerHistorico(int64_t codigoProduto, const std::string& referencia) {
    historico_.clear();
    h_ = 0;
    referencia_ = referencia;
    auto cur = Controle().GetSession().Conexao().Abrir(
        "select DATAINI, DATAALTER, VLRANTERIOR, NUMCAMPO from SPEDFIS0205 where CODIGOEMPRESA = :pEmp and "
        "CODIGOPRODUTO = :pProd and DATAALTER between :pIni and :pFim and (DATAINI is null or DATAINI >= :pIni) "
        "order by NUMCAMPO, DATAALTER",
        {ks::Variant(Cfg().CodigoEmpresa), ks::Variant(codigoProduto), ks::Variant(Cfg().DataInicial),
         ks::Variant(Cfg().DataFinal)});
    // Only the latest change of each field in the period is reported.
    std::map<int, Historico> ultimo;
    while (cur->Proximo()) {
        Historico h;
        h.dataIni = cur->Valor(0).AsDateTimeDef(ks::TDateTime());
        h.dataAlter = cur->Valor(1).AsDateTime();
        h.vlrAnterior = Texto(cur->Valor(2));
        h.numCampo = static_cast<int>(cur->Valor(3).AsIntegerDef(0));
        ultimo[h.numCampo] = h;
    }
    for (const auto& [campo, h] : ultimo)
        historico_.push_back(h);
}

void TnRegistro0200::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    auto& conn = Controle().GetSession().Conexao();
    const auto& cfg = Cfg();
    if (!controleEstab_)
        controleEstab_ = std::make_unique<ks::ControleEstab>(conn);
    controleEstab_->SetCodigoEmpresa(static_cast<int>(cfg.CodigoEmpresa));
    controleEstab_->SetCodigoEstab(static_cast<int>(cfg.CodigoEstab));
    const bool limparRef = controleEstab_->GetValorOpcaoTexto("DISTINGUIRITENSMTZFL") == "1";
    // Ordered by an expression: ordered by the key column, SQLite walks the key's index over the whole company
    // instead of looking the reference up in its own index, once per item.
    auto cur = conn.Abrir(
        "select P.CODIGOPRODUTO, P.DESCRPRODUTO, P.CODBARRA, P.UNIDADEMEDIDA, P.INDICADORTIPO, P.CODIGONCM, "
        "P.EXIPI, P.CODGEN, P.CODLST, P.CODCOMB, A.ALIQICMS, P.IDTABINCID, P.IDTABINCIDGRUPO, M.DESCRTABINCIDMARCA "
        "from PRODUTO P "
        "left join ESTAB E on E.CODIGOEMPRESA = P.CODIGOEMPRESA and E.CODIGOESTAB = :pEstab "
        "left join PRODUTOALIQICMS A on A.CODIGOEMPRESA = P.CODIGOEMPRESA and A.CODIGOPRODUTO = P.CODIGOPRODUTO "
        "and A.SIGLAESTADO = E.SIGLAESTADO "
        "left join TABELAINCIDENCIAMARCA M on M.IDTABINCIDMARCA = P.IDTABINCIDMARCA "
        "where P.CODIGOEMPRESA = :pEmp and P.REFERENPRODUTO = :pRef order by P.CODIGOPRODUTO + 0",
        {ks::Variant(cfg.CodigoEstab), ks::Variant(cfg.CodigoEmpresa), ks::Variant(FValor)});
    if (!cur->Proximo()) {
        skip = true;
        return;
    }
    if (limparRef) {
        const std::string variante = VarianteChave(FValor);
        if (!variante.empty() && Processado(variante)) {
            skip = true;
            return;
        }
    }
    const int64_t tipo = cur->Valor(4).AsIntegerDef(0);
    r.Limpar();
    r.Set("REG", "0200");
    r.Set("COD_ITEM", limparRef ? ks::LimparFormatReferenciaProduto(FValor) : FValor);
    r.Set("DESCR_ITEM", Texto(cur->Valor(1)));
    r.Set("COD_BARRA", Texto(cur->Valor(2)));
    const std::string unidade = ks::UpperCase(Texto(cur->Valor(3)));
    r.Set("UNID_INV", unidade);
    r.Set("TIPO_ITEM", cur->Valor(4).IsNull() ? std::string() : std::to_string(tipo));
    if (tipo != 9) {
        const std::string ncm = SoDigitos(Texto(cur->Valor(5)));
        r.Set("COD_NCM", ncm);
        int64_t n = 0;
        if (ncm.empty() || (ks::TryStrToInt(ncm, n) && n == 0))
            if (Controle().MsgTreeLista())
                Controle().MsgTreeLista()->Add(
                    Controle().ItemTreeNode(),
                    "Produto: " + FValor + " não possui NCM informada. Favor verificar cadastro de produtos.", 1);
    }
    r.Set("EX_IPI", Texto(cur->Valor(6)));
    const std::string gen = ks::Trim(Texto(cur->Valor(7)));
    r.Set("COD_GEN", gen.empty() ? gen : std::string(gen.size() < 2 ? 2 - gen.size() : 0, '0') + gen);
    r.Set("COD_LST", FormatarCodLST(cur->Valor(8)));
    codComb_ = Texto(cur->Valor(9));
    tabIncid_ = Texto(cur->Valor(11));
    grupoIncid_ = Texto(cur->Valor(12));
    marcaIncid_ = Texto(cur->Valor(13));
    if (!cur->Valor(10).IsNull())
        r.SetValor(r.Indice("ALIQ_ICMS"), cur->Valor(10).AsCurrency());
    MarcarEContar("0200");
    LerHistorico(cur->Valor(0).AsInteger(), FValor);
    if (!unidade.empty())
        Controle().GetRegistro("0190").AddRegistro(ks::Variant(unidade));
}

} // namespace kdox
