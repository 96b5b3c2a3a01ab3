#include "sped/configimportacao/kDoxDPDuplicarCfgNfe.h"

#include <fmt/format.h>

#include <vector>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/registros/TListaEstab.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

struct Destino {
    int64_t empresa = 0, estab = 0;
    std::string nome, apelido;
    bool existe = false;
};

std::string Texto(const ks::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

} // namespace

void TkDoxDPDuplicarCfgNfe::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    // Every destination is written and committed on its own.
    SetNaoCriarTrans(true);
    if (PegarTipoConfiguracao() == 0)
        return;
    auto& p = PowerParam();
    p.Add({.alias = "pEmpresaOrigem",
           .caption = "Empresa Origem",
           .dicionario = "CODIGOEMPRESA",
           .obrigatorio = true,
           .hint = "Selecione a empresa de origem para as configurações"});
    p.Add({.alias = "pEstabOrigem",
           .caption = "Filial Origem",
           .dicionario = "CODIGOESTAB",
           .obrigatorio = true,
           .hint = "Selecione a matriz ou filial de origem para as configurações"});
    // Selections ("1;3;5-7") rather than single codes: checked as selections, not as integers.
    p.Add({.alias = "pEmpresaDestino",
           .caption = "Empresa Destino",
           .obrigatorio = true,
           .hint = "Informe as empresas para as quais serão copiadas as configurações",
           .campoConsulta = "CODIGOEMPRESA"});
    p.Add({.alias = "pEstabDestino",
           .caption = "Filial Destino",
           .obrigatorio = true,
           .hint = "Informe as filiais para as quais serão copiadas as configurações",
           .campoConsulta = "CODIGOESTAB"});
    p.Add({.alias = "pDuplicGrupo",
           .caption = "Duplicar Grupo Produtos",
           .dicionario = std::string(ks::DICSIMNAO),
           .padrao = "0",
           .obrigatorio = true,
           .hint = "Informe \"Sim\" para duplicar a conta \\ grupo produtos, caso contrário informe \"Não\"."});
    p.Add({.alias = "pAlterarConfig",
           .caption = "Alterar Configuração Existente",
           .dicionario = std::string(ks::DICSIMNAO),
           .padrao = "0",
           .obrigatorio = true,
           .hint = "Informe SIM para alterar as configurações da Empresa/Filial nos destinos"});
}

void TkDoxDPDuplicarCfgNfe::ValidarDado() {
    ks::TnDMPowerParam::ValidarDado();
    if (PegarTipoConfiguracao() == 0)
        throw ks::Exception("Escolha a duplicação da configuração de NF-e ou de CT-e.");
    FCodigoEmpresaOrig = ks::StrToIntDef(ks::Trim(Param("pEmpresaOrigem")), 0);
    FCodigoEstabOrig = ks::StrToIntDef(ks::Trim(Param("pEstabOrigem")), 0);
    FCodigoEmpresaDest = ks::Trim(Param("pEmpresaDestino"));
    FCodigoEstabDest = ks::Trim(Param("pEstabDestino"));
    FDuplicGrupo = ks::Trim(Param("pDuplicGrupo")) == "1";
    FAlterarConfig = ks::Trim(Param("pAlterarConfig")) == "1";
}

void TkDoxDPDuplicarCfgNfe::Executar() {
    ks::TnDMPowerParam::Executar();
    TempoInicio();
    auto& conn = GetSession().Conexao();
    auto& msg = ControleMensagem();
    const int tipo = PegarTipoConfiguracao();
    const std::string nome = PegarNomeConfiguracao();

    // The selections are applied here, on the codes read, so that no typed text reaches the statement.
    std::vector<Destino> destinos;
    {
        auto cur = conn.Abrir("select E.CODIGOEMPRESA, E.CODIGOESTAB, E.NOMEESTAB, E.APELIDOESTAB, C.DETALHARPRODUTO "
                              "from ESTAB E left join CFGNFE C on C.CODIGOEMPRESA = E.CODIGOEMPRESA and "
                              "C.CODIGOESTAB = E.CODIGOESTAB and C.TIPOCONFIGURACAO = :pTipo "
                              "where not (E.CODIGOEMPRESA = :pEmpresa and E.CODIGOESTAB = :pEstab) "
                              "order by E.CODIGOEMPRESA, E.CODIGOESTAB",
                              {ks::Variant(tipo), ks::Variant(FCodigoEmpresaOrig), ks::Variant(FCodigoEstabOrig)});
        while (cur->Proximo()) {
            Destino d{cur->Valor(0).AsInteger(), cur->Valor(1).AsInteger(), Texto(cur->Valor(2)), Texto(cur->Valor(3)),
                      !cur->Valor(4).IsNull()};
            if (ks::SelecaoContem(FCodigoEmpresaDest, d.empresa) && ks::SelecaoContem(FCodigoEstabDest, d.estab))
                destinos.push_back(std::move(d));
        }
    }
    if (destinos.empty()) {
        msg.AddErro("Empresa/Filial destino informada não existe. Processo cancelado.");
        return;
    }

    std::vector<std::string> colunas;
    std::vector<ks::Variant> origem;
    {
        auto cur = conn.Abrir("select * from CFGNFE where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB   = "
                              ":pCodigoEstab AND TIPOCONFIGURACAO = :pTipoConfiguracao ",
                              {ks::Variant(FCodigoEmpresaOrig), ks::Variant(FCodigoEstabOrig), ks::Variant(tipo)});
        if (cur->Proximo()) {
            for (size_t i = 0; i < cur->Colunas().size(); ++i) {
                colunas.push_back(ks::UpperCase(cur->Colunas()[i].nome));
                origem.push_back(cur->Valor(static_cast<int>(i)));
            }
        }
    }
    if (origem.empty()) {
        msg.AddErro("Não há configurações de " + nome + " para Empresa e Filial informado.");
        return;
    }
    auto indice = [&](std::string_view coluna) {
        for (size_t i = 0; i < colunas.size(); ++i)
            if (colunas[i] == coluna)
                return static_cast<int>(i);
        return -1;
    };
    const int iEmpresa = indice("CODIGOEMPRESA"), iEstab = indice("CODIGOESTAB");
    const int iDetalhar = indice("DETALHARPRODUTO"), iGrupo = indice("CODIGOGRUPOPRODUTO");
    const int64_t grupoOrigem = origem[iGrupo].IsNull() ? 0 : origem[iGrupo].AsInteger();

    // The column names are the table's own, read from its row; every value is bound.
    std::string insert = "insert into CFGNFE (", valores, update = "update CFGNFE set ";
    for (size_t i = 0; i < colunas.size(); ++i) {
        insert += (i ? ", " : "") + colunas[i];
        valores += (i ? ", :" : ":") + colunas[i];
    }
    insert += ") values (" + valores + ")";
    bool primeira = true;
    for (size_t i = 0; i < colunas.size(); ++i) {
        if (static_cast<int>(i) == iEmpresa || static_cast<int>(i) == iEstab)
            continue;
        update += (primeira ? "" : ", ") + colunas[i] + " = :" + colunas[i];
        primeira = false;
    }
    update += " where CODIGOEMPRESA = :pEmpresaDestino and CODIGOESTAB = :pEstabDestino and TIPOCONFIGURACAO = "
              ":pTipoDestino";

    for (const auto& d : destinos) {
        bool temMsg = false;
        if (FDuplicGrupo && grupoOrigem != 0) {
            auto cur = conn.Abrir("select 1 from GRUPOPRODUTO where CODIGOEMPRESA = :p1 and CODIGOGRUPOPRODUTO = :p2",
                                  {ks::Variant(d.empresa), ks::Variant(grupoOrigem)});
            temMsg = !cur->Proximo();
        }
        if (d.existe && !FAlterarConfig)
            continue;
        std::vector<ks::Variant> linha = origem;
        linha[iEmpresa] = ks::Variant(d.empresa);
        linha[iEstab] = ks::Variant(d.estab);
        if (temMsg || !FDuplicGrupo) {
            linha[iDetalhar] = ks::Variant(std::string("0"));
            linha[iGrupo] = ks::Variant();
        }
        std::vector<ks::Variant> params;
        if (d.existe) {
            for (size_t i = 0; i < linha.size(); ++i)
                if (static_cast<int>(i) != iEmpresa && static_cast<int>(i) != iEstab)
                    params.push_back(linha[i]);
            params.push_back(linha[iEmpresa]);
            params.push_back(linha[iEstab]);
            params.push_back(origem[indice("TIPOCONFIGURACAO")]);
        } else {
            params = std::move(linha);
        }
        int64_t total = 0;
        try {
            conn.StartTransaction(1);
            total = conn.Executar(d.existe ? update : insert, params);
            conn.Commit(1);
        } catch (const std::exception& e) {
            if (conn.InTransaction(1))
                conn.RollBack(1);
            msg.AddErro("Não foi duplicada a configuração " + nome + " para Empresa : " + std::to_string(d.empresa) +
                        " Estab: " + std::to_string(d.estab) + e.what());
            continue;
        }
        if (total <= 0)
            continue;
        const std::string chave = fmt::format("{}|{}", d.empresa, d.estab);
        msg.AddConfirmacao(fmt::format("{:04d} {} - Estab. {} - {} .", d.empresa, d.nome, d.estab, d.apelido), {},
                           chave);
        if (temMsg)
            msg.AddAviso("Conta \\ Grupo Informado na Origem não existe no Destino.", chave);
        else if (d.existe)
            msg.AddInformacao("A Configuração de " + nome + " anterior, foi substituida!", chave);
        else
            msg.AddInformacao("Configuração de " + nome + " duplicada com sucesso!", chave);
    }
    msg.AddConfirmacao("Operação concluída! Tempo decorrido: " + TempoFinal());
}

void TkDoxDPDuplicarCfgNfe::GerarPrincAction(ks::TnActionList&, const ks::TnPerModulos&) {
    // The base has no configuration type of its own: it is not offered in the menu.
}

void TkDoxDPDuplicarCfgNfeCTE::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "10 Configurações\\05 -Importações",
                         "Duplicar Configuração NF-e (CT-e)", kNomeClasse, 35);
    ks::GerarPrincAction(lista, modulos, {ks::kDox}, "01 Cadastros\\05 -Importações",
                         "Duplicar Configuração NF-e (CT-e)", kNomeClasse, 100);
}

void TkDoxDPDuplicarCfgNfeSPED::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "10 Configurações\\08 -Importações/Outros",
                         "Duplicar Configuração NF-e (Antiga)", kNomeClasse, 25);
    ks::GerarPrincAction(lista, modulos, {ks::kDox}, "01 Cadastros\\05 -Importações/Outros",
                         "Duplicar Configuração NF-e (Antiga)", kNomeClasse, 90);
}

void RegistrarkDoxDPDuplicarCfgNfe(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDPDuplicarCfgNfe>(registro, TkDoxDPDuplicarCfgNfe::kNomeClasse);
    ks::nRegisterClass<TkDoxDPDuplicarCfgNfeCTE>(registro, TkDoxDPDuplicarCfgNfeCTE::kNomeClasse);
    ks::nRegisterClass<TkDoxDPDuplicarCfgNfeSPED>(registro, TkDoxDPDuplicarCfgNfeSPED::kNomeClasse);
}

} // namespace kdox
