#include "sped/configimportacao/kDoxDPDuplicarRelacProdutoFornec.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/registros/TListaEstab.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

bool EstabExiste(ks::TnSQLConnection& conn, int64_t empresa, int64_t estab) {
    auto cur = conn.Abrir("select 1 from ESTAB where CODIGOEMPRESA = :p1 and CODIGOESTAB = :p2",
                          {ks::Variant(empresa), ks::Variant(estab)});
    return cur->Proximo();
}

std::string Texto(const ks::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}
// Integer columns are read as integers: an empty value becomes 0.
int64_t Inteiro(const ks::Variant& v) {
    return v.IsNull() ? 0 : v.AsInteger();
}

} // namespace

TnDuplicadorRelacProdutoFornecResponse
TnDuplicadorRelacProdutoFornec::Exec(const TnDuplicadorRelacProdutoFornecRequest& req) {
    TnDuplicadorRelacProdutoFornecResponse resp;
    resp.Init();
    if (!EstabExiste(conn_, req.CodigoEmpresa, req.CodigoEstabOrigem))
        throw ks::Exception("Filial de origem " + std::to_string(req.CodigoEstabOrigem) + " inválida");
    if (!EstabExiste(conn_, req.CodigoEmpresa, req.CodigoEstabDestino))
        throw ks::Exception("Filial de destino " + std::to_string(req.CodigoEstabDestino) + " inválida");

    // A relation the destination already has is listed once, however many rows match it there.
    auto cur = conn_.Abrir(
        "select r.CODIGOPESSOA, r.REFERITEMFORNEC, r.CODIGOPRODUTO, r.CODIGOCFOP, r.CSTICMS, r.CSTIPI, "
        "r.CODIGOCFOPORIGEM, r.SEQ, r.STATUS, "
        "case when exists (select 1 from RELACPRODUTOFORNEC a where a.CODIGOEMPRESA = r.CODIGOEMPRESA and "
        "a.CODIGOESTAB = :pDestino1 and a.CODIGOPESSOA = r.CODIGOPESSOA and a.REFERITEMFORNEC = r.REFERITEMFORNEC) "
        "then 1 else 0 end as jaexiste, "
        "case when exists (select 1 from CFOP c where c.CODIGOEMPRESA = r.CODIGOEMPRESA and c.CODIGOESTAB = "
        ":pDestino2 and c.CODIGOCFOP = r.CODIGOCFOP) then 1 else 0 end as destinotemcfop "
        "from RELACPRODUTOFORNEC r where r.CODIGOEMPRESA = :pEmpresa and r.CODIGOESTAB = :pOrigem "
        "order by r.CODIGOPESSOA, r.REFERITEMFORNEC, r.SEQ",
        {ks::Variant(req.CodigoEstabDestino), ks::Variant(req.CodigoEstabDestino), ks::Variant(req.CodigoEmpresa),
         ks::Variant(req.CodigoEstabOrigem)});
    std::vector<std::vector<ks::Variant>> inserir;
    while (cur->Proximo()) {
        const int64_t pessoa = Inteiro(cur->Valor(0));
        if (!ks::SelecaoContem(ks::Trim(req.CodigoFornecIncl), pessoa))
            continue;
        const ks::Variant produto = cur->Valor(2);
        if (!ks::Trim(req.CodigoProdutoIncl).empty() &&
            (produto.IsNull() || !ks::SelecaoContem(ks::Trim(req.CodigoProdutoIncl), produto.AsInteger())))
            continue;
        const std::string descr = "Fornecedor: " + std::to_string(pessoa) + ", Referência: " + Texto(cur->Valor(1));
        if (Inteiro(cur->Valor(9)) == 1) {
            resp.AddRegistroJaExistente(descr);
            continue;
        }
        const ks::Variant cfop = cur->Valor(3);
        const bool temCfop = !cfop.IsNull() && Inteiro(cfop) != 0;
        ks::Variant cfopDestino;
        if (temCfop && Inteiro(cur->Valor(10)) == 1)
            cfopDestino = cfop;
        else if (temCfop)
            resp.AddRegistroSemCfop(descr + " - Natureza: " + cfop.AsString());
        const ks::Variant origemCfop = cur->Valor(6);
        inserir.push_back({ks::Variant(req.CodigoEmpresa), ks::Variant(req.CodigoEstabDestino), ks::Variant(pessoa),
                           ks::Variant(Texto(cur->Valor(1))), ks::Variant(Inteiro(cur->Valor(7))),
                           ks::Variant(Inteiro(produto)), cfopDestino, origemCfop.IsNull() ? ks::Variant() : origemCfop,
                           ks::Variant(Inteiro(cur->Valor(4))), ks::Variant(Inteiro(cur->Valor(5))),
                           ks::Variant(Inteiro(cur->Valor(8)))});
        resp.IncQtde();
    }
    cur.reset();
    if (resp.Qtde <= 0)
        return resp;
    const bool propria = !conn_.InTransaction(1);
    if (propria)
        conn_.StartTransaction(1);
    try {
        for (const auto& l : inserir)
            conn_.Executar("insert into RELACPRODUTOFORNEC (  CODIGOEMPRESA , CODIGOESTAB , CODIGOPESSOA , "
                           "REFERITEMFORNEC , SEQ , CODIGOPRODUTO , CODIGOCFOP , CODIGOCFOPORIGEM , CSTICMS , CSTIPI , "
                           "STATUS ) values ( :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11)",
                           l);
        if (propria)
            conn_.Commit(1);
    } catch (...) {
        if (propria && conn_.InTransaction(1))
            conn_.RollBack(1);
        throw;
    }
    return resp;
}

void TkDoxDPDuplicarRelacProdutoFornec::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    // The duplicator keeps the transaction of its writes itself.
    SetNaoCriarTrans(true);
    auto& p = PowerParam();
    p.Add({.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .obrigatorio = true});
    p.Add(
        {.alias = "pCodigoEstabOrigem", .caption = "Filial Origem", .dicionario = "CODIGOESTAB", .obrigatorio = true});
    p.Add({.alias = "pCodigoEstabDestino",
           .caption = "Filial Destino",
           .dicionario = "CODIGOESTAB",
           .obrigatorio = true});
    // Selections, not single codes.
    p.Add({.alias = "pCodigoFornecedor", .caption = "Fornecedor", .campoConsulta = "CODIGOPESSOA"});
    p.Add({.alias = "pCodigoProduto", .caption = "Produto", .campoConsulta = "CODIGOPRODUTO"});
}

void TkDoxDPDuplicarRelacProdutoFornec::Executar() {
    ks::TnDMPowerParam::Executar();
    TnDuplicadorRelacProdutoFornecRequest req;
    req.CodigoEmpresa = ks::StrToIntDef(ks::Trim(Param("pCodigoEmpresa")), 0);
    req.CodigoEstabOrigem = ks::StrToIntDef(ks::Trim(Param("pCodigoEstabOrigem")), 0);
    req.CodigoEstabDestino = ks::StrToIntDef(ks::Trim(Param("pCodigoEstabDestino")), 0);
    req.CodigoFornecIncl = Param("pCodigoFornecedor");
    req.CodigoProdutoIncl = Param("pCodigoProduto");
    const auto resp = TnDuplicadorRelacProdutoFornec(GetSession().Conexao()).Exec(req);

    if (!resp.RegistrosSemCfop.empty()) {
        auto* no = MsgTree(nullptr,
                           "Alguns relacionamentos possuem natureza inexistente na filial de destino e, portanto, "
                           "foram duplicados sem essa informação.",
                           ks::kMsgAviso);
        for (const auto& s : resp.RegistrosSemCfop)
            MsgTree(no, s, ks::kMsgGrupo);
    }
    if (!resp.RegistrosJaExistentes.empty()) {
        auto* no = MsgTree(nullptr,
                           std::to_string(resp.RegistrosJaExistentes.size()) +
                               " relacionamento(s) já existe(m) na filial de destino",
                           ks::kMsgAviso);
        for (const auto& s : resp.RegistrosJaExistentes)
            MsgTree(no, s, ks::kMsgGrupo);
    }
    if (resp.Qtde <= 0)
        MsgTree(nullptr, "Não foram encontrados relacionamentos para duplicação", ks::kMsgAviso);
    else
        MsgTree(nullptr, std::to_string(resp.Qtde) + " relacionamento(s) duplicado(s) com sucesso", ks::kMsgSucesso);
}

void TkDoxDPDuplicarRelacProdutoFornec::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kTal, ks::kDox}, "01 Utilitários",
                         "Duplicar Relacionamento Produto/Fornecedor", kNomeClasse, 1000, "CodigoEmpresa");
}

void RegistrarkDoxDPDuplicarRelacProdutoFornec(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDPDuplicarRelacProdutoFornec>(registro, TkDoxDPDuplicarRelacProdutoFornec::kNomeClasse);
}

} // namespace kdox
