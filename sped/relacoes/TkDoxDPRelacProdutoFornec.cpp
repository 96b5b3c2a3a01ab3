#include "sped/relacoes/TkDoxDPRelacProdutoFornec.h"

#include <set>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/relacoes/GradesRelacFornec.h"

namespace kdox {

namespace {

const char* const kCamposReplicarServicos[] = {"CODIGOCFOP",         "CODIGOCFOPRET",       "CODIGOPRODUTO",
                                               "CODIGOIMPOSTOIRRF",  "VARIACAOIMPOSTOIRRF", "CODIGOIMPOSTOPIS",
                                               "VARIACAOIMPOSTOPIS", "CODIGOIMPOSTOCOFINS", "VARIACAOIMPOSTOCOFINS",
                                               "CODIGOIMPOSTOCSLL",  "VARIACAOIMPOSTOCSLL", "CODIGONATUREZARENDIMENTO"};

void PostarSeEditando(ks::TnClientDataSet& g) {
    if (g.State() == ks::TDataSetState::dsEdit || g.State() == ks::TDataSetState::dsInsert)
        g.Post();
}

} // namespace

TkDoxDPRelacProdutoFornec::TkDoxDPRelacProdutoFornec(ks::Session& session)
    : TnDMPowerParam(session), cdsRelacProdutoFornec_(CriarGradeRelacProdutoFornec()),
      cdsRelacServicos_(CriarGradeRelacServicos()), cdsRelacServicosNBS_(CriarGradeRelacServicosNBS()) {}

void TkDoxDPRelacProdutoFornec::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(list, modulos, {ks::kTal}, "10 Cadastros\\30 Produtos e Serviços",
                                       "Relacionamento Produto/Fornecedor e Serviço", kNomeClasse, 140,
                                       PegarVerificaSelecao()))
        a->MenuSeparador = true;
    if (auto* a = ks::GerarPrincAction(list, modulos, {ks::kDox}, "10 Cadastros\\10 Produtos e Serviços",
                                       "Relacionamento Produto/Fornecedor e Serviço", kNomeClasse, 50,
                                       PegarVerificaSelecao()))
        a->MenuSeparador = true;
}

void TkDoxDPRelacProdutoFornec::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    // The savers keep their own transactions; a run only reads.
    SetNaoCriarTrans(true);
    auto& p = PowerParam();
    p.Add({.alias = "pTipoOperacao",
           .caption = "Tipo Operação",
           .valores = "Consulta / Manutenção Produto Fornecedor=0;Configurar Produto Fornecedor=1;Consulta / "
                      "Manutenção Serviços Código Lei 116/2003=2;Configurar Serviços Código Lei 116/2003=3;Configura "
                      "NBS=4;Consulta / Manutenção NBS=5",
           .padrao = "0",
           .obrigatorio = true});
    p.Add({.alias = "pCodigoEmpresa", .caption = "Empresa", .dicionario = "CODIGOEMPRESA", .obrigatorio = true});
    p.Add({.alias = "pCodigoEstab", .caption = "Filial", .dicionario = "CODIGOESTAB", .obrigatorio = true});
    p.Add({.alias = "pPessoa", .caption = "Cliente/Fornecedor", .dicionario = "CODIGOPESSOA"});
    p.Add({.alias = "pProduto", .caption = "Produto/Serviço", .dicionario = "CODIGOPRODUTO"});
    p.Add({.alias = "pTeveAlteracao", .oculto = true});
    p.Add({.alias = "pServicoMunicipal", .caption = "Código Serviços", .dicionario = "CODIGOSERVICOLEI116STR"});
    p.Add({.alias = "pNBS", .caption = "NBS", .dicionario = "CODIGONBSPRODUTO"});
    p.Param("pTeveAlteracao").SetValue("1");
    RegistrarComponente("dataset", cdsRelacProdutoFornec_);
    RegistrarComponente("datasetServicos", cdsRelacServicos_);
    RegistrarComponente("datasetServicosNBS", cdsRelacServicosNBS_);
}

int TkDoxDPRelacProdutoFornec::Operacao() const {
    return static_cast<int>(PowerParam().Param("pTipoOperacao").AsInteger());
}

void TkDoxDPRelacProdutoFornec::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const int op = Operacao();
    // Items required only for some operations.
    auto exigir = [&](const char* alias, std::initializer_list<int> ops) {
        for (int o : ops)
            if (o == op && ks::Trim(Param(alias)).empty()) {
                const auto& item = PowerParam().Param(alias);
                throw ks::EnParam(alias, item.CaptionExibicao() + " deve ser informado(a).");
            }
    };
    exigir("pPessoa", {1, 3, 4});
    exigir("pProduto", {1});
    exigir("pServicoMunicipal", {3});
    exigir("pNBS", {4});
}

void TkDoxDPRelacProdutoFornec::LerParametros() {
    const int op = Operacao();
    FConfig.CodigoEmpresa = static_cast<int32_t>(PowerParam().Param("pCodigoEmpresa").AsInteger());
    FConfig.CodigoEstab = static_cast<int32_t>(PowerParam().Param("pCodigoEstab").AsInteger());
    FConfig.TipoCarregamento =
        (op == 1 || op == 3 || op == 4) ? TTipoCarregamento::tnConfigurar : TTipoCarregamento::tnConsultar;
    FConfig.Pessoa = ks::Trim(Param("pPessoa"));
    // An item the operation does not use is cleared (not applied).
    FConfig.Produto = (op == 0 || op == 1) ? ks::Trim(Param("pProduto")) : "";
    FConfig.ServicoCodigos = (op == 2 || op == 3) ? ks::Trim(Param("pServicoMunicipal")) : "";
    FConfig.NBS = (op == 4 || op == 5) ? ks::Trim(Param("pNBS")) : "";
}

void TkDoxDPRelacProdutoFornec::Executar() {
    TnDMPowerParam::Executar();
    FConfig.DeveCarregarBanco = true;
    ExecutarAtualizarCds();
    const int op = Operacao();
    auto& g = op <= 1 ? *cdsRelacProdutoFornec_ : (op <= 3 ? *cdsRelacServicos_ : *cdsRelacServicosNBS_);
    MsgTree(nullptr, g.Name() + ": " + std::to_string(g.RecordCount()) + " registro(s)", ks::kMsgSucesso);
}

void TkDoxDPRelacProdutoFornec::ExecutarAtualizarCds() {
    FPodeAlterar = false;
    ks::TAoSair liberar([&] { FPodeAlterar = true; });
    LerParametros();
    CarregarGrade();
}

void TkDoxDPRelacProdutoFornec::CarregarGrade() {
    auto& conn = GetSession().Conexao();
    const int op = Operacao();
    if (op <= 1) {
        PegarFactoryProduto(conn)->CarregarDados()->Configurar(FConfig).Carregar(*cdsRelacProdutoFornec_);
    } else if (op <= 3) {
        cdsRelacServicos_->EmptyDataSet();
        PegarFactoryServico(conn)->CarregarDados()->Configurar(FConfig).Carregar(*cdsRelacServicos_);
    } else {
        cdsRelacServicosNBS_->EmptyDataSet();
        PegarFactoryServicoNBS(conn)->CarregarDados()->Configurar(FConfig).Carregar(*cdsRelacServicosNBS_);
    }
}

void TkDoxDPRelacProdutoFornec::SalvarServicos() {
    auto& conn = GetSession().Conexao();
    if (Operacao() <= 3)
        PegarFactoryServico(conn)->AtualizarDados()->Configurar(FConfig).Executar(*cdsRelacServicos_);
    else
        PegarFactoryServicoNBS(conn)->AtualizarDados()->Configurar(FConfig).Executar(*cdsRelacServicosNBS_);
}

void TkDoxDPRelacProdutoFornec::actAtualizarDados() {
    PostarSeEditando(*cdsRelacProdutoFornec_);
    try {
        FConfig.DeveCarregarBanco = false;
        GetMsgTreeLista()->Limpar();
        LerParametros();
        const int op = Operacao();
        if (op >= 2) {
            if (op >= 4)
                ConfirmarProdutoNBS();
            SalvarServicos();
        } else {
            if (!ValidarRelacoesProduto())
                return;
            PegarFactoryProduto(GetSession().Conexao())
                ->AtualizarDados()
                ->Configurar(FConfig)
                .Executar(*cdsRelacProdutoFornec_);
        }
        ExecutarAtualizarCds();
        FConfig.DeveCarregarBanco = true;
    } catch (const ks::ECancelado&) {
        throw;
    } catch (const std::exception& e) {
        MsgTree(nullptr, e.what(), ks::kMsgErro);
    }
}

int64_t TkDoxDPRelacProdutoFornec::ProdutoDaReferencia(const std::string& referencia) {
    auto cur = GetSession().Conexao().Abrir(
        "select CODIGOPRODUTO from PRODUTO where CODIGOEMPRESA = :pE and REFERENPRODUTO = :pR order by CODIGOPRODUTO",
        {ks::Variant(int64_t(FConfig.CodigoEmpresa)), ks::Variant(referencia)});
    return cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0;
}

bool TkDoxDPRelacProdutoFornec::ValidarRelacoesProduto() {
    auto& g = *cdsRelacProdutoFornec_;
    g.SetIndexFieldNames("CODIGOEMPRESA;CODIGOESTAB;CODIGOPESSOA;REFERITEMFORNEC;SEQ");
    std::string grupo;
    std::set<std::string> origens;
    bool perguntou = false;
    for (g.First(); !g.Eof(); g.Next()) {
        // A candidate without a stored relation is not saved, so it cannot repeat a relation; without this every
        // configuration load with two products of one person would be refused.
        if (g.FieldByName("TIPOALTERACAO").AsInteger() == kAltCandidato)
            continue;
        const std::string chave =
            g.FieldByName("CODIGOEMPRESA").AsString() + "|" + g.FieldByName("CODIGOESTAB").AsString() + "|" +
            g.FieldByName("CODIGOPESSOA").AsString() + "|" + g.FieldByName("REFERITEMFORNEC").AsString();
        if (chave != grupo) {
            grupo = chave;
            origens.clear();
        }
        if (!origens.insert(g.FieldByName("CODIGOCFOPORIGEM").AsString()).second) {
            MsgTree(nullptr, "Não é permitido informar a mesma natureza de origem para dois itens semelhantes",
                    ks::kMsgErro);
            return false;
        }
        if (g.FieldByName("PRODUTOALTERADO").AsInteger() != 2)
            continue;
        if (!perguntou) {
            if (!Perguntar("Deseja atualizar dados dos produtos (Referência Interna/NCM)?"))
                return false;
            perguntou = true;
        }
        const std::string ref = g.FieldByName("REFERITEMINTERNA").AsString();
        const int64_t outro = ProdutoDaReferencia(ref);
        if (outro != 0 && outro != g.FieldByName("CODIGOPRODUTO").AsInteger()) {
            MsgTree(nullptr, "Código de referência " + ref + " já existe para o produto " + std::to_string(outro),
                    ks::kMsgErro);
            return false;
        }
    }
    return true;
}

void TkDoxDPRelacProdutoFornec::ConfirmarProdutoNBS() {
    auto& g = *cdsRelacServicosNBS_;
    bool perguntou = false, sim = false;
    for (g.First(); !g.Eof(); g.Next()) {
        if (g.FieldByName("CODIGOPRODUTO").AsString() == g.FieldByName("CODIGOPRODUTOBANCO").AsString())
            continue;
        if (!perguntou) {
            sim = Perguntar("Deseja inserir/alterar no Cadastro do Produto com esse NBS?");
            FConfig.DeveCarregarDadosNBS = sim;
            perguntou = true;
        }
        if (!sim) {
            g.Edit();
            g.FieldByName("CODIGOPRODUTO").SetValue(g.FieldByName("CODIGOPRODUTOBANCO").Value());
            g.Post();
        }
    }
}

void TkDoxDPRelacProdutoFornec::EditarCampo(ks::TnClientDataSet& g, const std::string& campo,
                                            const ks::Variant& valor) {
    auto& conn = GetSession().Conexao();
    const bool produto = &g == cdsRelacProdutoFornec_.get();
    std::map<std::string, std::string> antes;
    for (int i = 0; i < g.FieldCount(); ++i)
        antes[g.Fields(i).FieldName()] = g.Fields(i).AsString();
    const bool inserindo = g.State() == ks::TDataSetState::dsInsert;
    if (!inserindo && g.State() != ks::TDataSetState::dsEdit)
        g.Edit();
    try {
        g.FieldByName(campo).SetValue(valor);
        auto mudou = [&](const char* c) { return g.FieldByName(c).AsString() != antes[c]; };
        if (produto) {
            AtualizarMarcasProduto(g);
            if (FPodeAlterar && ks::SameText(campo, "CODIGOPRODUTO")) {
                bool algum = false;
                for (const char* c : {"CODIGOPESSOA", "REFERITEMFORNEC", "CODIGOPRODUTO", "CODIGOCFOPORIGEM",
                                      "CODIGOCFOP", "CSTICMS", "CSTIPI", "REFERITEMINTERNA"})
                    algum = algum || mudou(c);
                if (algum) {
                    g.FieldByName("STATUS").SetAsInteger(1);
                    auto cur = conn.Abrir("select CODIGONCM, DESCRPRODUTO, REFERENPRODUTO from PRODUTO where "
                                          "CODIGOEMPRESA = :pE and CODIGOPRODUTO = :pP",
                                          {ks::Variant(int64_t(FConfig.CodigoEmpresa)),
                                           ks::Variant(g.FieldByName("CODIGOPRODUTO").AsInteger())});
                    const bool achou = cur->Proximo();
                    g.FieldByName("CODIGONCM").SetValue(achou ? cur->Valor(0) : ks::Variant());
                    g.FieldByName("DESCRPRODUTO").SetValue(achou ? cur->Valor(1) : ks::Variant());
                    g.FieldByName("REFERITEMINTERNA").SetValue(achou ? cur->Valor(2) : ks::Variant());
                }
            }
            if (FPodeAlterar && ks::SameText(campo, "REFERITEMINTERNA")) {
                const std::string ref = g.FieldByName("REFERITEMINTERNA").AsString();
                const int64_t outro = ProdutoDaReferencia(ref);
                if (outro != 0 && outro != g.FieldByName("CODIGOPRODUTO").AsInteger())
                    throw ks::Exception("Código de referência " + ref + " já existe para o produto " +
                                        std::to_string(outro));
            }
            if (FPodeAlterar && (ks::SameText(campo, "REFERITEMINTERNA") || ks::SameText(campo, "CODIGONCM")) &&
                (mudou("REFERITEMINTERNA") || mudou("CODIGONCM"))) {
                g.FieldByName("TIPOALTERACAO").SetAsInteger(kAltGravar);
                g.FieldByName("PRODUTOALTERADO").SetAsInteger(2);
            }
        } else {
            if (FPodeAlterar && (ks::SameText(campo, "CODIGOCFOP") || ks::SameText(campo, "CODIGOCFOPRET"))) {
                const bool ret = ks::SameText(campo, "CODIGOCFOPRET");
                auto& descr = g.FieldByName(ret ? "DESCRCFOPRET" : "DESCRCFOP");
                if (g.FieldByName(campo).IsNull())
                    descr.Clear();
                else {
                    auto cur = conn.Abrir("select DESCRCFOP from CFOP where CODIGOEMPRESA = :pE and CODIGOESTAB = "
                                          ":pS and CODIGOCFOP = :pC",
                                          {ks::Variant(int64_t(FConfig.CodigoEmpresa)),
                                           ks::Variant(int64_t(FConfig.CodigoEstab)),
                                           ks::Variant(g.FieldByName(campo).AsInteger())});
                    descr.SetValue(cur->Proximo() ? cur->Valor(0) : ks::Variant());
                }
            }
            if (FPodeAlterar && ks::SameText(campo, "CODIGOPRODUTO")) {
                auto& descr = g.FieldByName("DESCRPRODUTO");
                if (g.FieldByName(campo).IsNull())
                    descr.Clear();
                else {
                    auto cur = conn.Abrir(
                        "select DESCRPRODUTO from PRODUTO where CODIGOEMPRESA = :pE and CODIGOPRODUTO = :pP",
                        {ks::Variant(int64_t(FConfig.CodigoEmpresa)), ks::Variant(g.FieldByName(campo).AsInteger())});
                    descr.SetValue(cur->Proximo() ? cur->Valor(0) : ks::Variant());
                }
            }
            AtualizarMarcasServico(g);
        }
    } catch (...) {
        g.Cancel();
        throw;
    }
    g.Post();
}

void TkDoxDPRelacProdutoFornec::Recarregar() {
    Executar();
}

void TkDoxDPRelacProdutoFornec::nActExcluirRegistroProduto() {
    ks::TAoSair recarregar([&] { Recarregar(); });
    auto& g = *cdsRelacProdutoFornec_;
    if (g.IsEmpty())
        return;
    if (!Perguntar("Deseja excluir o Produto: " + std::to_string(g.FieldByName("CODIGOPRODUTO").AsInteger()) + " - " +
                   g.FieldByName("DESCRPRODUTO").AsString() + " ?"))
        return;
    LerParametros();
    if (g.FieldByName("TIPOALTERACAO").AsInteger() == kAltCandidato)
        return;
    g.Edit();
    g.FieldByName("TIPOALTERACAO").SetAsInteger(kAltExcluir);
    g.FieldByName("PRODUTOALTERADO").SetAsInteger(3);
    g.Post();
    PegarFactoryProduto(GetSession().Conexao())->AtualizarDados()->Configurar(FConfig).Executar(g);
}

void TkDoxDPRelacProdutoFornec::nActExcluirTodosProduto() {
    ks::TAoSair recarregar([&] { Recarregar(); });
    if (!Perguntar("Deseja excluir o Todos os Registros ?"))
        return;
    LerParametros();
    auto& g = *cdsRelacProdutoFornec_;
    for (g.First(); !g.Eof(); g.Next()) {
        if (g.FieldByName("TIPOALTERACAO").AsInteger() == kAltCandidato)
            continue;
        g.Edit();
        g.FieldByName("TIPOALTERACAO").SetAsInteger(kAltExcluir);
        g.FieldByName("PRODUTOALTERADO").SetAsInteger(3);
        g.Post();
    }
    PegarFactoryProduto(GetSession().Conexao())->AtualizarDados()->Configurar(FConfig).Executar(g);
}

void TkDoxDPRelacProdutoFornec::nActExcluirRegistroServico(bool nbs) {
    ks::TAoSair recarregar([&] { Recarregar(); });
    auto& g = nbs ? *cdsRelacServicosNBS_ : *cdsRelacServicos_;
    if (g.IsEmpty())
        return;
    if (!Perguntar("Deseja excluir o Produto: " + std::to_string(g.FieldByName("CODIGOPRODUTO").AsInteger()) + " - " +
                   g.FieldByName("DESCRPRODUTO").AsString() + " ?"))
        return;
    LerParametros();
    if (g.FieldByName("TIPOALTERACAO").AsInteger() == kAltCandidato)
        return;
    g.Edit();
    g.FieldByName("TIPOALTERACAO").SetAsInteger(kAltExcluir);
    g.Post();
    SalvarServicos();
}

void TkDoxDPRelacProdutoFornec::nActExcluirTodosServico(bool nbs) {
    ks::TAoSair recarregar([&] { Recarregar(); });
    if (!Perguntar("Deseja excluir o Todos os Registros ?"))
        return;
    LerParametros();
    auto& g = nbs ? *cdsRelacServicosNBS_ : *cdsRelacServicos_;
    for (g.First(); !g.Eof(); g.Next()) {
        if (g.FieldByName("TIPOALTERACAO").AsInteger() == kAltCandidato)
            continue;
        g.Edit();
        g.FieldByName("TIPOALTERACAO").SetAsInteger(kAltExcluir);
        g.Post();
    }
    SalvarServicos();
}

std::shared_ptr<ks::TnDataModule> TkDoxDPRelacProdutoFornec::nActDuplicarRelac() {
    return CriarDM("TkDoxDPDuplicarRelacProdutoFornec");
}

void TkDoxDPRelacProdutoFornec::ReplicarProduto(const std::string& campo) {
    auto& g = *cdsRelacProdutoFornec_;
    PostarSeEditando(g);
    if (g.IsEmpty())
        return;
    std::vector<std::string> campos{campo};
    if (ks::SameText(campo, "CODIGOPESSOA"))
        campos.push_back("NOMEPESSOA");
    else if (ks::SameText(campo, "CODIGOPRODUTO"))
        campos.insert(campos.end(), {"DESCRPRODUTO", "REFERITEMINTERNA", "CODIGONCM"});
    std::vector<ks::Variant> valores;
    for (const auto& c : campos)
        valores.push_back(g.FieldByName(c).AsString());
    const int pos = g.RecNo();
    const std::string banco = campo + "BANCO";
    for (g.First(); !g.Eof(); g.Next()) {
        if (g.FieldByName(banco).AsString() == valores[0].AsString())
            continue;
        g.Edit();
        for (size_t i = 0; i < campos.size(); ++i)
            g.FieldByName(campos[i]).SetValue(valores[i]);
        if (g.FieldByName("TIPOALTERACAO").AsInteger() != kAltCandidato) {
            AtualizarMarcasProduto(g);
            g.FieldByName("TIPOALTERACAO").SetAsInteger(kAltGravar);
        }
        g.Post();
    }
    g.First();
    g.MoveBy(pos - 1);
}

void TkDoxDPRelacProdutoFornec::ReplicarCampos(bool nbs) {
    auto& g = nbs ? *cdsRelacServicosNBS_ : *cdsRelacServicos_;
    PostarSeEditando(g);
    if (g.IsEmpty())
        return;
    std::vector<std::pair<std::string, ks::Variant>> valores;
    for (const char* c : kCamposReplicarServicos)
        if (g.FindField(c))
            valores.emplace_back(c, g.FieldByName(c).Value());
    const int pos = g.RecNo();
    for (g.First(); !g.Eof(); g.Next()) {
        g.Edit();
        try {
            for (const auto& [c, v] : valores)
                g.FieldByName(c).SetValue(v);
            AtualizarMarcasServico(g);
            g.Post();
        } catch (...) {
            g.Cancel();
            break;
        }
    }
    g.First();
    g.MoveBy(pos - 1);
}

void RegistrarkDoxDPRelacProdutoFornec(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPRelacProdutoFornec>(registry, TkDoxDPRelacProdutoFornec::kNomeClasse);
}

} // namespace kdox
