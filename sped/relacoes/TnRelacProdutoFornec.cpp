#include "sped/relacoes/TnRelacProdutoFornec.h"

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/FilterInterval.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "sped/relacoes/RelacFornecComum.h"

namespace kdox {

std::vector<ks::Variant> TSQLRelac::Parametros(int64_t empresa, int64_t estab) const {
    std::vector<ks::Variant> p{ks::Variant(empresa), ks::Variant(estab)};
    p.insert(p.end(), selecoes.begin(), selecoes.end());
    return p;
}

namespace {

// The joins of both product queries on the destination and origin CFOPs of R.
constexpr const char* kJoinsCfop =
    " left join CFOP CD on CD.CODIGOEMPRESA = R.CODIGOEMPRESA and CD.CODIGOESTAB = R.CODIGOESTAB"
    " and CD.CODIGOCFOP = R.CODIGOCFOP"
    " left join CFOP CO on CO.CODIGOEMPRESA = R.CODIGOEMPRESA and CO.CODIGOESTAB = R.CODIGOESTAB"
    " and CO.CODIGOCFOP = R.CODIGOCFOPORIGEM";

} // namespace

IRelacProdutoFornecDAO& TnRelacProdutoFornecConsultarManterDados::Configurar(const TRelacProdutoFornecConfig& c) {
    FConfig = c;
    return *this;
}

TSQLRelac TnRelacProdutoFornecConsultarManterDados::GetSQL() const {
    ks::TParametrosSQL p;
    std::string sql =
        "select R.CODIGOEMPRESA, R.CODIGOESTAB, R.CODIGOPESSOA, PES.NOMEPESSOA, R.REFERITEMFORNEC, R.SEQ,"
        " R.CODIGOCFOPORIGEM, CO.DESCRCFOP as DESCRCFOPORIGEM, R.CODIGOPRODUTO, PRO.DESCRPRODUTO, R.CODIGOCFOP,"
        " CD.DESCRCFOP as DESCRCFOPDEST, R.CSTICMS, R.CSTIPI, PRO.CODIGONCM, PRO.REFERENPRODUTO as REFERITEMINTERNA,"
        " R.STATUS"
        " from RELACPRODUTOFORNEC R"
        " inner join PESSOA PES on PES.CODIGOPESSOA = R.CODIGOPESSOA"
        " inner join PRODUTO PRO on PRO.CODIGOEMPRESA = R.CODIGOEMPRESA and PRO.CODIGOPRODUTO = R.CODIGOPRODUTO";
    sql += kJoinsCfop;
    sql += " where R.CODIGOEMPRESA = :pCodigoEmpresa and R.CODIGOESTAB = :pCodigoEstab";
    sql += ks::FilterInterval("R.CODIGOPESSOA", FConfig.Pessoa, 1, true, p);
    sql += ks::FilterInterval("R.CODIGOPRODUTO", FConfig.Produto, 1, true, p);
    return {sql, p.Valores()};
}

IRelacProdutoFornecDAO& TnRelacProdutoFornecConfigurarDados::Configurar(const TRelacProdutoFornecConfig& c) {
    FConfig = c;
    return *this;
}

TSQLRelac TnRelacProdutoFornecConfigurarDados::GetSQL() const {
    ks::TParametrosSQL p;
    std::string pessoa = ks::FilterInterval("PES.CODIGOPESSOA", FConfig.Pessoa, 1, false, p);
    if (pessoa.empty())
        pessoa = " 1 = 1 ";
    std::string sql =
        "select E.CODIGOEMPRESA, E.CODIGOESTAB, PES.CODIGOPESSOA, PES.NOMEPESSOA, R.REFERITEMFORNEC, R.SEQ,"
        " R.CODIGOCFOPORIGEM, CO.DESCRCFOP as DESCRCFOPORIGEM, PRO.CODIGOPRODUTO, PRO.DESCRPRODUTO, R.CODIGOCFOP,"
        " CD.DESCRCFOP as DESCRCFOPDEST, R.CSTICMS, R.CSTIPI, PRO.CODIGONCM, PRO.REFERENPRODUTO as REFERITEMINTERNA,"
        " R.STATUS"
        " from PRODUTO PRO"
        " inner join CFGESTABFIS E on E.CODIGOEMPRESA = :pCodigoEmpresa and E.CODIGOESTAB = :pCodigoEstab"
        " inner join PESSOA PES on " +
        pessoa +
        " left join RELACPRODUTOFORNEC R on R.CODIGOPESSOA = PES.CODIGOPESSOA"
        " and R.CODIGOPRODUTO = PRO.CODIGOPRODUTO and R.CODIGOEMPRESA = :pCodigoEmpresa"
        " and R.CODIGOESTAB = :pCodigoEstab";
    sql += kJoinsCfop;
    sql += " where PRO.CODIGOEMPRESA = :pCodigoEmpresa";
    sql += ks::FilterInterval("PRO.CODIGOPRODUTO", FConfig.Produto, 1, true, p);
    return {sql, p.Valores()};
}

ICarregarDados& TnRelacProdutoFornecCarregarDados::Configurar(const TRelacProdutoFornecConfig& c) {
    FConfig = c;
    return *this;
}

ICarregarDados& TnRelacProdutoFornecCarregarDados::Carregar(ks::TnClientDataSet& grade) {
    if (FConfig.DeveCarregarBanco)
        CarregarBanco(grade);
    else
        AtualizarGrade(grade);
    return *this;
}

void TnRelacProdutoFornecCarregarDados::CarregarBanco(ks::TnClientDataSet& grade) {
    auto dao = PegarFactoryProduto(conn_)->DAO(FConfig.TipoCarregamento);
    dao->Configurar(FConfig);
    const TSQLRelac q = dao->GetSQL();
    auto curDados = ks::ExecutarSQL(conn_, q.sql, q.Parametros(FConfig.CodigoEmpresa, FConfig.CodigoEstab));
    grade.EmptyDataSet();
    grade.SetIndexFieldNames("");
    const bool configurar = FConfig.TipoCarregamento == TTipoCarregamento::tnConfigurar;
    auto texto = [&](const char* c) { return ks::Variant(curDados->FieldByName(c).Value()); };
    auto cst = [&](const char* c) {
        auto& f = curDados->FieldByName(c);
        return ks::Variant(f.IsNull() ? int64_t(0) : f.AsInteger());
    };
    for (curDados->First(); !curDados->Eof(); curDados->Next()) {
        auto& seq = curDados->FieldByName("SEQ");
        grade.Append();
        grade.FieldByName("TIPOALTERACAO")
            .SetAsInteger(configurar && (seq.IsNull() || seq.AsInteger() == 0) ? kAltCandidato : kAltInalterado);
        grade.FieldByName("CODIGOEMPRESA").SetAsInteger(FConfig.CodigoEmpresa);
        grade.FieldByName("CODIGOESTAB").SetAsInteger(FConfig.CodigoEstab);
        for (const char* c :
             {"CODIGOPESSOA", "NOMEPESSOA", "REFERITEMFORNEC", "REFERITEMINTERNA", "SEQ", "CODIGOPRODUTO",
              "CODIGOCFOPORIGEM", "CODIGOCFOP", "CODIGONCM", "DESCRPRODUTO", "DESCRCFOPORIGEM", "DESCRCFOPDEST"})
            grade.FieldByName(c).SetValue(texto(c));
        grade.FieldByName("CSTICMS").SetValue(cst("CSTICMS"));
        grade.FieldByName("CSTIPI").SetValue(cst("CSTIPI"));
        grade.FieldByName("PRODUTOALTERADO").SetAsInteger(0);
        grade.FieldByName("STATUS").SetValue(texto("STATUS"));
        grade.FieldByName("CODIGOPESSOABANCO").SetValue(texto("CODIGOPESSOA"));
        grade.FieldByName("REFERITEMFORNECBANCO").SetValue(texto("REFERITEMFORNEC"));
        grade.FieldByName("CODIGOPRODUTOBANCO").SetValue(texto("CODIGOPRODUTO"));
        grade.FieldByName("CODIGOCFOPORIGEMBANCO").SetValue(texto("CODIGOCFOPORIGEM"));
        grade.FieldByName("CODIGOCFOPBANCO").SetValue(texto("CODIGOCFOP"));
        grade.FieldByName("CSTICMSBANCO").SetValue(cst("CSTICMS"));
        grade.FieldByName("CSTIPIBANCO").SetValue(cst("CSTIPI"));
        grade.FieldByName("REFERITEMINTERNABANCO").SetValue(texto("REFERITEMINTERNA"));
        grade.FieldByName("CODIGONCMBANCO").SetValue(texto("CODIGONCM"));
        grade.Post();
    }
    grade.First();
}

void TnRelacProdutoFornecCarregarDados::AtualizarGrade(ks::TnClientDataSet& grade) {
    const std::string filtro = grade.Filter();
    const bool filtrado = grade.Filtered();
    grade.SetFiltered(false);
    ks::TAoSair restaurar([&] {
        grade.SetFilter(filtro);
        grade.SetFiltered(filtrado);
    });
    grade.First();
    while (!grade.Eof()) {
        const auto marca = grade.FieldByName("TIPOALTERACAO").AsInteger();
        if (marca == kAltExcluir) {
            grade.Delete();
            continue;
        }
        if (marca == kAltGravar) {
            grade.Edit();
            grade.FieldByName("TIPOALTERACAO").SetAsInteger(kAltInalterado);
            grade.FieldByName("STATUS").SetAsInteger(2);
            grade.Post();
        }
        grade.Next();
    }
}

IRelacProdutoFornec& TnRelacProdutoFornecAtualizarDados::Configurar(const TRelacProdutoFornecConfig& c) {
    FConfig = c;
    return *this;
}

void TnRelacProdutoFornecAtualizarDados::Executar(ks::TnClientDataSet& grade) {
    auto cdsDados = grade.CloneDataSet(true);
    std::vector<int> linhas;
    int i = 0;
    for (cdsDados->First(); !cdsDados->Eof(); cdsDados->Next(), ++i) {
        const auto marca = cdsDados->FieldByName("TIPOALTERACAO").AsInteger();
        if (marca == kAltInalterado || marca == kAltCandidato)
            continue;
        if (ks::Trim(cdsDados->FieldByName("REFERITEMFORNEC").AsString()).empty())
            throw ks::Exception("Campo obrigatório Referência não preenchido!");
        linhas.push_back(i);
    }
    if (linhas.empty())
        return;
    const ks::Variant empresa(int64_t(FConfig.CodigoEmpresa)), estab(int64_t(FConfig.CodigoEstab));
    GravarEmTransacao(conn_, [&] {
        TSequenciasRelac FLstSequecia(conn_, "RELACPRODUTOFORNEC");
        auto& d = *cdsDados;
        auto v = [&](const char* c) { return ValorBanco(d.FieldByName(c)); };
        for (int linha : linhas) {
            d.First();
            d.MoveBy(linha);
            const auto marca = d.FieldByName("TIPOALTERACAO").AsInteger();
            if (marca == kAltGravar) {
                std::vector<ks::Variant> chave;
                const std::string cond =
                    "1 = 1" + CondicaoChave({"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOPESSOA", "REFERITEMFORNEC", "SEQ"},
                                            {v("CODIGOEMPRESA"), v("CODIGOESTAB"), v("CODIGOPESSOA"),
                                             v("REFERITEMFORNEC"), v("SEQ")},
                                            chave);
                if (ks::PegarTemRegistro(conn_, "RELACPRODUTOFORNEC", "SEQ", cond, chave)) {
                    conn_.Executar("update RELACPRODUTOFORNEC set CODIGOPRODUTO = :p1, CODIGOCFOP = :p2,"
                                   " CODIGOCFOPORIGEM = :p3, CSTICMS = :p4, CSTIPI = :p5, STATUS = 2"
                                   " where CODIGOEMPRESA = :p6 and CODIGOESTAB = :p7 and CODIGOPESSOA = :p8"
                                   " and REFERITEMFORNEC = :p9 and SEQ = :p10",
                                   {v("CODIGOPRODUTO"), v("CODIGOCFOP"), v("CODIGOCFOPORIGEM"), v("CSTICMS"),
                                    v("CSTIPI"), empresa, estab, v("CODIGOPESSOA"), v("REFERITEMFORNEC"), v("SEQ")});
                } else {
                    const int64_t seq = FLstSequecia.Proxima(
                        {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOPESSOA", "REFERITEMFORNEC"},
                        {v("CODIGOEMPRESA"), v("CODIGOESTAB"), v("CODIGOPESSOA"), v("REFERITEMFORNEC")});
                    const auto status = d.FieldByName("STATUS").AsInteger();
                    conn_.Executar("insert into RELACPRODUTOFORNEC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA,"
                                   " REFERITEMFORNEC, SEQ, CODIGOPRODUTO, CODIGOCFOP, CODIGOCFOPORIGEM, CSTICMS,"
                                   " CSTIPI, STATUS) values (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11)",
                                   {empresa, estab, v("CODIGOPESSOA"), v("REFERITEMFORNEC"), ks::Variant(seq),
                                    v("CODIGOPRODUTO"), v("CODIGOCFOP"), v("CODIGOCFOPORIGEM"), v("CSTICMS"),
                                    v("CSTIPI"), ks::Variant(int64_t(status == 1 ? 2 : status))});
                }
            } else if (marca == kAltExcluir) {
                conn_.Executar("delete from RELACPRODUTOFORNEC where CODIGOEMPRESA = :p1 and CODIGOESTAB = :p2"
                               " and CODIGOPESSOA = :p3 and REFERITEMFORNEC = :p4 and SEQ = :p5",
                               {empresa, estab, v("CODIGOPESSOA"), v("REFERITEMFORNEC"), v("SEQ")});
            }
            if (d.FieldByName("PRODUTOALTERADO").AsInteger() == 2)
                conn_.Executar("update PRODUTO set REFERENPRODUTO = :p1, CODIGONCM = :p2"
                               " where CODIGOEMPRESA = :p3 and CODIGOPRODUTO = :p4",
                               {v("REFERITEMINTERNA"), v("CODIGONCM"), v("CODIGOEMPRESA"), v("CODIGOPRODUTO")});
        }
    });
}

std::shared_ptr<ICarregarDados> TnRelacProdutoFornecFactory::CarregarDados() {
    return TnRelacProdutoFornecCarregarDados::New(conn_);
}

std::shared_ptr<IRelacProdutoFornec> TnRelacProdutoFornecFactory::AtualizarDados() {
    return TnRelacProdutoFornecAtualizarDados::New(conn_);
}

std::shared_ptr<IRelacProdutoFornecDAO> TnRelacProdutoFornecFactory::DAO(TTipoCarregamento tipo) {
    if (tipo == TTipoCarregamento::tnConfigurar)
        return TnRelacProdutoFornecConfigurarDados::New();
    return TnRelacProdutoFornecConsultarManterDados::New();
}

std::shared_ptr<IRelacProdutoFornecFactory> PegarFactoryProduto(ks::TnSQLConnection& conn) {
    return TnRelacProdutoFornecFactory::New(conn);
}

} // namespace kdox
