#include "sped/relacoes/TnRelacServicoFornec.h"

#include <set>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/FilterInterval.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/siblings/TkOrnProdutoServicos.h"
#include "sped/relacoes/GradesRelacFornec.h"
#include "sped/relacoes/RelacFornecComum.h"

namespace kdox {

namespace {

const char* const kImpostos[] = {"CODIGOIMPOSTOIRRF",  "VARIACAOIMPOSTOIRRF", "CODIGOIMPOSTOPIS",
                                 "VARIACAOIMPOSTOPIS", "CODIGOIMPOSTOCOFINS", "VARIACAOIMPOSTOCOFINS",
                                 "CODIGOIMPOSTOCSLL",  "VARIACAOIMPOSTOCSLL"};

// The columns both families select from R and its joins, after the service's own columns.
std::string ColunasComuns() {
    return " R.CODIGOCFOP, R.CODIGOCFOPRET, R.TIPOMOV, R.SEQ, R.CODIGOPRODUTO, R.REFERENPRODUTO,"
           " R.CODIGOIMPOSTOIRRF, R.VARIACAOIMPOSTOIRRF, I1.DESCRIMPOSTO,"
           " R.CODIGOIMPOSTOPIS, R.VARIACAOIMPOSTOPIS, I2.DESCRIMPOSTO as DESCRIMPOSTO2,"
           " R.CODIGOIMPOSTOCOFINS, R.VARIACAOIMPOSTOCOFINS, I3.DESCRIMPOSTO as DESCRIMPOSTO3,"
           " R.CODIGOIMPOSTOCSLL, R.VARIACAOIMPOSTOCSLL, I4.DESCRIMPOSTO as DESCRIMPOSTO4,"
           " C.DESCRCFOP, CR.DESCRCFOP as DESCRCFOPRET, PRO.DESCRPRODUTO, R.CODIGONATUREZARENDIMENTO";
}

// Joins of the product, CFOPs and taxes of R; `emp` and `estab` are the columns giving company and establishment.
std::string JoinsComuns(const std::string& emp, const std::string& estab) {
    return " left join PRODUTO PRO on PRO.CODIGOEMPRESA = " + emp +
           " and PRO.CODIGOPRODUTO = R.CODIGOPRODUTO"
           " left join CFOP C on C.CODIGOEMPRESA = " +
           emp + " and C.CODIGOESTAB = " + estab +
           " and C.CODIGOCFOP = R.CODIGOCFOP"
           " left join CFOP CR on CR.CODIGOEMPRESA = " +
           emp + " and CR.CODIGOESTAB = " + estab +
           " and CR.CODIGOCFOP = R.CODIGOCFOPRET"
           " left join IMPOSTO I1 on I1.CODIGOIMPOSTO = R.CODIGOIMPOSTOIRRF and I1.VARIACAOIMPOSTO = "
           "R.VARIACAOIMPOSTOIRRF"
           " left join IMPOSTO I2 on I2.CODIGOIMPOSTO = R.CODIGOIMPOSTOPIS and I2.VARIACAOIMPOSTO = "
           "R.VARIACAOIMPOSTOPIS"
           " left join IMPOSTO I3 on I3.CODIGOIMPOSTO = R.CODIGOIMPOSTOCOFINS and I3.VARIACAOIMPOSTO = "
           "R.VARIACAOIMPOSTOCOFINS"
           " left join IMPOSTO I4 on I4.CODIGOIMPOSTO = R.CODIGOIMPOSTOCSLL and I4.VARIACAOIMPOSTO = "
           "R.VARIACAOIMPOSTOCSLL";
}

constexpr const char* kMenorId =
    " and S.ID = (select min(SM2.ID) from SERVICOMUNICIPAL SM2 where SM2.TIPO = S.TIPO and SM2.CODIGO = S.CODIGO) ";

} // namespace

IRelacProdutoFornecDAO& TnRelacServicoFornecConsultarManterDados::Configurar(const TRelacProdutoFornecConfig& c) {
    FConfig = c;
    return *this;
}

TSQLRelac TnRelacServicoFornecConsultarManterDados::GetSQL() const {
    ks::TParametrosSQL p;
    std::string sql = "select R.CODIGOEMPRESA, R.CODIGOESTAB, R.CODIGOPESSOA, P.NOMEPESSOA,";
    if (nbs_)
        sql += " R.NBS,";
    else
        sql += " R.IDSERVICOMUNICIPAL, R.TIPOSERVICOMUNICIPAL, S.DESCRICAO as DESCRSERVICOS,"
               " S.CODIGO as CODIGOSERVICOMUNICIPAL,";
    sql += ColunasComuns();
    if (nbs_)
        sql += " from RELACPESSOAPRODSERVICO R";
    else
        sql += " from RELACSERVICONATUREZA R"
               " inner join SERVICOMUNICIPAL S on S.ID = R.IDSERVICOMUNICIPAL and S.TIPO = R.TIPOSERVICOMUNICIPAL";
    sql += " left join PESSOA P on P.CODIGOPESSOA = R.CODIGOPESSOA";
    sql += JoinsComuns("R.CODIGOEMPRESA", "R.CODIGOESTAB");
    sql += " where R.CODIGOEMPRESA = :pCodigoEmpresa and R.CODIGOESTAB = :pCodigoEstab";
    sql += ks::FilterInterval("R.CODIGOPESSOA", FConfig.Pessoa, 1, true, p);
    if (nbs_) {
        sql += ks::FilterInterval("R.NBS", FConfig.NBS, 2, true, p);
    } else {
        sql += kMenorId;
        sql += " AND S.TIPO = " + p.Novo(ks::Variant(int64_t(FConfig.ServicoTipo)));
        sql += ks::FilterInterval("S.CODIGO", FConfig.ServicoCodigos, 2, true, p);
    }
    return {sql, p.Valores()};
}

IRelacProdutoFornecDAO& TnRelacServicoFornecConfigurarDados::Configurar(const TRelacProdutoFornecConfig& c) {
    FConfig = c;
    return *this;
}

TSQLRelac TnRelacServicoFornecConfigurarDados::GetSQL() const {
    ks::TParametrosSQL p;
    // One select per person (comPessoa) and one for "every person"; the selections are bound once per select.
    auto select = [&](bool comPessoa) {
        std::string s = "select E.CODIGOEMPRESA, E.CODIGOESTAB,";
        s += comPessoa ? " P.CODIGOPESSOA, P.NOMEPESSOA," : " null as CODIGOPESSOA, null as NOMEPESSOA,";
        if (nbs_)
            s += " S.CODIGONBS as NBS, S.DESCRICAO as DESCRSERVICOS,";
        else
            s += " S.ID as IDSERVICOMUNICIPAL, S.TIPO as TIPOSERVICOMUNICIPAL, S.DESCRICAO as DESCRSERVICOS,"
                 " S.CODIGO as CODIGOSERVICOMUNICIPAL,";
        s += ColunasComuns();
        s += nbs_ ? " from NBS S" : " from SERVICOMUNICIPAL S";
        s += " inner join CFGESTABFIS E on E.CODIGOEMPRESA = :pCodigoEmpresa and E.CODIGOESTAB = :pCodigoEstab";
        const std::string tabela = nbs_ ? "RELACPESSOAPRODSERVICO" : "RELACSERVICONATUREZA";
        const std::string servico =
            nbs_ ? "S.CODIGONBS = R.NBS" : "S.ID = R.IDSERVICOMUNICIPAL and S.TIPO = R.TIPOSERVICOMUNICIPAL";
        if (comPessoa) {
            std::string pessoa = ks::FilterInterval("P.CODIGOPESSOA", FConfig.Pessoa, 1, false, p);
            s += " left join PESSOA P on " + (pessoa.empty() ? std::string(" 1 = 1 ") : pessoa);
            s += " left join " + tabela + " R on " + servico + " and P.CODIGOPESSOA = R.CODIGOPESSOA";
        } else {
            s += " left join " + tabela + " R on " + servico + " and R.CODIGOPESSOA is null";
        }
        s += " and R.CODIGOEMPRESA = :pCodigoEmpresa and R.CODIGOESTAB = :pCodigoEstab";
        s += JoinsComuns("E.CODIGOEMPRESA", "E.CODIGOESTAB");
        if (nbs_) {
            const std::string nbs = ks::FilterInterval("S.CODIGONBS", FConfig.NBS, 2, false, p);
            if (!nbs.empty())
                s += " where " + nbs;
        } else {
            s += " where 1 = 1";
            s += kMenorId;
            s += " and S.TIPO = " + p.Novo(ks::Variant(int64_t(FConfig.ServicoTipo)));
            s += ks::FilterInterval("S.CODIGO", FConfig.ServicoCodigos, 2, true, p);
        }
        return s;
    };
    std::string sql = select(true);
    sql += " union ";
    sql += select(false);
    return {sql, p.Valores()};
}

ICarregarDados& TnRelacServicoFornecCarregarDados::Configurar(const TRelacProdutoFornecConfig& c) {
    FConfig = c;
    return *this;
}

ICarregarDados& TnRelacServicoFornecCarregarDados::Carregar(ks::TnClientDataSet& grade) {
    auto dao = TnRelacServicoFornecFactory(conn_, nbs_).DAO(FConfig.TipoCarregamento);
    dao->Configurar(FConfig);
    const TSQLRelac q = dao->GetSQL();
    auto curDados = ks::ExecutarSQL(conn_, q.sql, q.Parametros(FConfig.CodigoEmpresa, FConfig.CodigoEstab));
    grade.EmptyDataSet();
    grade.SetIndexFieldNames("");
    const bool configurar = FConfig.TipoCarregamento == TTipoCarregamento::tnConfigurar;
    std::vector<const char*> copiar = {
        "CODIGOCFOP",   "DESCRCFOP",  "CODIGOCFOPRET", "DESCRCFOPRET",   "TIPOMOV",      "SEQ",
        "CODIGOPESSOA", "NOMEPESSOA", "CODIGOPRODUTO", "REFERENPRODUTO", "DESCRPRODUTO", "CODIGONATUREZARENDIMENTO"};
    std::vector<const char*> banco = {"TIPOMOV",
                                      "CODIGOPESSOA",
                                      "CODIGOCFOP",
                                      "CODIGOCFOPRET",
                                      "REFERENPRODUTO",
                                      "CODIGOPRODUTO",
                                      "CODIGONATUREZARENDIMENTO"};
    for (const char* c : kImpostos) {
        copiar.push_back(c);
        banco.push_back(c);
    }
    if (nbs_) {
        copiar.push_back("NBS");
        banco.push_back("NBS");
    } else {
        for (const char* c : {"IDSERVICOMUNICIPAL", "TIPOSERVICOMUNICIPAL", "CODIGOSERVICOMUNICIPAL", "DESCRSERVICOS"})
            copiar.push_back(c);
        banco.push_back("CODIGOSERVICOMUNICIPAL");
    }
    for (curDados->First(); !curDados->Eof(); curDados->Next()) {
        auto& seq = curDados->FieldByName("SEQ");
        grade.Append();
        grade.FieldByName("TIPOALTERACAO")
            .SetAsInteger(configurar && (seq.IsNull() || seq.AsInteger() == 0) ? kAltCandidato : kAltInalterado);
        grade.FieldByName("CODIGOEMPRESA").SetAsInteger(FConfig.CodigoEmpresa);
        grade.FieldByName("CODIGOESTAB").SetAsInteger(FConfig.CodigoEstab);
        for (const char* c : copiar)
            grade.FieldByName(c).SetValue(curDados->FieldByName(c).Value());
        for (const char* c : banco)
            grade.FieldByName(std::string(c) + "BANCO").SetValue(curDados->FieldByName(c).Value());
        grade.Post();
    }
    grade.First();
    return *this;
}

IRelacProdutoFornec& TnRelacServicoFornecAtualizarDados::Configurar(const TRelacProdutoFornecConfig& c) {
    FConfig = c;
    return *this;
}

namespace {

// The checks of a row to be saved, in order; the first failure raises its text.
void ValidarLinha(ks::TnSQLConnection& conn, ks::TnClientDataSet& d, bool FDetalharNF,
                  const std::set<int64_t>& FCfopsRetencao) {
    auto vazio = [&](const char* c) { return d.FieldByName(c).IsNull(); };
    if (vazio("TIPOMOV"))
        throw ks::Exception("Campo obrigatório Movimento não preenchido!");
    if (vazio("CODIGOCFOP"))
        throw ks::Exception("Campo obrigatório Natureza não preenchido!");
    if (vazio("CODIGOCFOPRET"))
        throw ks::Exception("Campo obrigatório Natureza Retidos não preenchido!");
    if (!FCfopsRetencao.count(d.FieldByName("CODIGOCFOPRET").AsInteger()))
        throw ks::Exception("O CFOP informado na coluna 'Natureza Retidos' não apura Impostos Retidos. Favor alterar a "
                            "informação do mesmo.");
    if (vazio("CODIGOPRODUTO") && FDetalharNF)
        throw ks::Exception("Campo obrigatório Produto não preenchido!");
    if (vazio("CODIGONATUREZARENDIMENTO"))
        return;
    const int64_t natureza = d.FieldByName("CODIGONATUREZARENDIMENTO").AsInteger();
    const std::string aspas = "\"" + std::to_string(natureza) + "\"";
    const auto mov = d.FieldByName("TIPOMOV").AsInteger();
    if (mov == 0) {
        if (vazio("CODIGOIMPOSTOIRRF") && vazio("CODIGOIMPOSTOPIS") && vazio("CODIGOIMPOSTOCOFINS") &&
            vazio("CODIGOIMPOSTOCSLL"))
            throw ks::Exception("Para o lançamento de Natureza de Rendimentos é obrigatório o preenchimento de pelo "
                                "menos um dos campos IRRF, PIS, COFINS, CSLL.");
        if (ks::VerificarCodigoNaturezaRendimentoEntrada(conn, natureza) <= 0)
            throw ks::Exception("Natureza de Rendimentos selecionada " + aspas +
                                " não é permitida para Lançamentos de Entrada!");
    } else if (mov == 1) {
        if (d.FieldByName("CODIGOIMPOSTOIRRF").IsNull() || d.FieldByName("CODIGOIMPOSTOIRRF").AsInteger() != 8045)
            throw ks::Exception("Natureza de Rendimentos deve ser preenchida apenas para IRRF = 8045");
        if (ks::VerificarCodigoNaturezaRendimentoSaida(conn, natureza) <= 0)
            throw ks::Exception("Natureza de Rendimentos selecionada " + aspas +
                                " não é permitida para Lançamentos de Saída!");
    }
}

} // namespace

void TnRelacServicoFornecAtualizarDados::Executar(ks::TnClientDataSet& grade) {
    const bool FDetalharNF = ks::DeveDetalharNF(conn_, FConfig.CodigoEmpresa, FConfig.CodigoEstab);
    auto cdsDados = grade.CloneDataSet(true);
    auto& d = *cdsDados;
    std::vector<int> linhas;
    int i = 0;
    for (d.First(); !d.Eof(); d.Next(), ++i) {
        auto marca = d.FieldByName("TIPOALTERACAO").AsInteger();
        if (marca == kAltInalterado || marca == kAltCandidato) {
            d.Edit();
            AtualizarMarcasServico(d);
            d.Post();
            marca = d.FieldByName("TIPOALTERACAO").AsInteger();
        }
        if (marca != kAltInalterado && marca != kAltCandidato)
            linhas.push_back(i);
    }
    const auto FCfopsRetencao = ks::GetCfopsRetencao(conn_, FConfig.CodigoEmpresa, FConfig.CodigoEstab);
    auto posicionar = [&](int linha) {
        d.First();
        d.MoveBy(linha);
    };
    for (int linha : linhas) {
        posicionar(linha);
        ValidarLinha(conn_, d, FDetalharNF, FCfopsRetencao);
    }
    if (linhas.empty())
        return;
    const ks::Variant empresa(int64_t(FConfig.CodigoEmpresa)), estab(int64_t(FConfig.CodigoEstab));
    const std::string tabela = nbs_ ? "RELACPESSOAPRODSERVICO" : "RELACSERVICONATUREZA";
    const std::vector<std::string> chaveServico =
        nbs_ ? std::vector<std::string>{"NBS"} : std::vector<std::string>{"IDSERVICOMUNICIPAL", "TIPOSERVICOMUNICIPAL"};
    GravarEmTransacao(conn_, [&] {
        TSequenciasRelac FLstSequecia(conn_, tabela);
        auto v = [&](const char* c) { return ValorBanco(d.FieldByName(c)); };
        auto valoresServico = [&] {
            std::vector<ks::Variant> r;
            for (const auto& c : chaveServico)
                r.push_back(v(c.c_str()));
            return r;
        };
        // Key of the relation: company, establishment, the service, SEQ and TIPOMOV.
        auto chave = [&](const ks::Variant& e, const ks::Variant& s, std::vector<ks::Variant>& params) {
            std::vector<std::string> cols{"CODIGOEMPRESA", "CODIGOESTAB"};
            std::vector<ks::Variant> vals{e, s};
            for (const auto& c : chaveServico)
                cols.push_back(c);
            const auto vs = valoresServico();
            vals.insert(vals.end(), vs.begin(), vs.end());
            cols.push_back("SEQ");
            vals.push_back(v("SEQ"));
            cols.push_back("TIPOMOV");
            vals.push_back(v("TIPOMOV"));
            return "1 = 1" + CondicaoChave(cols, vals, params);
        };
        for (int linha : linhas) {
            posicionar(linha);
            const auto marca = d.FieldByName("TIPOALTERACAO").AsInteger();
            if (marca == kAltExcluir) {
                std::vector<ks::Variant> params;
                const std::string w = chave(empresa, estab, params);
                conn_.Executar("delete from " + tabela + " where " + w, params);
                continue;
            }
            if (marca != kAltGravar)
                continue;
            std::vector<ks::Variant> pExiste;
            const std::string wExiste = chave(v("CODIGOEMPRESA"), v("CODIGOESTAB"), pExiste);
            if (ks::PegarTemRegistro(conn_, tabela, "SEQ", wExiste, pExiste)) {
                std::vector<ks::Variant> params;
                std::string set;
                for (const char* c : {"CODIGOCFOP", "CODIGOCFOPRET", "CODIGOPRODUTO", "REFERENPRODUTO", "TIPOMOV"}) {
                    params.push_back(v(c));
                    set += std::string(set.empty() ? "" : ", ") + c + " = :pU" + std::to_string(params.size());
                }
                for (const char* c : kImpostos) {
                    params.push_back(v(c));
                    set += std::string(", ") + c + " = :pU" + std::to_string(params.size());
                }
                params.push_back(v("CODIGONATUREZARENDIMENTO"));
                set += ", CODIGONATUREZARENDIMENTO = :pU" + std::to_string(params.size());
                std::vector<ks::Variant> pk;
                std::string w = chave(empresa, estab, pk);
                // The key's parameters follow those of the SET list.
                for (size_t k = 0; k < pk.size(); ++k)
                    w = ks::StringReplace(w, ":pK" + std::to_string(pk.size() - k),
                                          ":pW" + std::to_string(pk.size() - k));
                params.insert(params.end(), pk.begin(), pk.end());
                conn_.Executar("update " + tabela + " set " + set + " where " + w, params);
            } else {
                std::vector<std::string> grupo{"CODIGOEMPRESA", "CODIGOESTAB"};
                std::vector<ks::Variant> gval{v("CODIGOEMPRESA"), v("CODIGOESTAB")};
                if (nbs_) {
                    grupo.insert(grupo.end(), {"TIPOMOV", "NBS"});
                    gval.insert(gval.end(), {v("TIPOMOV"), v("NBS")});
                } else {
                    grupo.insert(grupo.end(), {"IDSERVICOMUNICIPAL", "TIPOMOV", "TIPOSERVICOMUNICIPAL"});
                    gval.insert(gval.end(), {v("IDSERVICOMUNICIPAL"), v("TIPOMOV"), v("TIPOSERVICOMUNICIPAL")});
                }
                const ks::Variant seq(FLstSequecia.Proxima(grupo, gval));
                std::vector<std::pair<const char*, ks::Variant>> cols;
                if (nbs_) {
                    cols = {{"CODIGOEMPRESA", empresa},
                            {"CODIGOESTAB", estab},
                            {"SEQ", seq},
                            {"TIPOMOV", ks::Variant(d.FieldByName("TIPOMOV").AsInteger())},
                            {"CODIGOCFOP", v("CODIGOCFOP")},
                            {"NBS", v("NBS")},
                            {"CODIGOCFOPRET", v("CODIGOCFOPRET")},
                            {"CODIGOPESSOA", v("CODIGOPESSOA")},
                            {"CODIGOPRODUTO", v("CODIGOPRODUTO")},
                            {"REFERENPRODUTO", v("REFERENPRODUTO")},
                            {"CODIGOIMPOSTOCOFINS", v("CODIGOIMPOSTOCOFINS")},
                            {"VARIACAOIMPOSTOCOFINS", v("VARIACAOIMPOSTOCOFINS")},
                            {"CODIGOIMPOSTOIRRF", v("CODIGOIMPOSTOIRRF")},
                            {"VARIACAOIMPOSTOIRRF", v("VARIACAOIMPOSTOIRRF")},
                            {"CODIGOIMPOSTOCSLL", v("CODIGOIMPOSTOCSLL")},
                            {"VARIACAOIMPOSTOCSLL", v("VARIACAOIMPOSTOCSLL")},
                            {"CODIGOIMPOSTOPIS", v("CODIGOIMPOSTOPIS")},
                            {"VARIACAOIMPOSTOPIS", v("VARIACAOIMPOSTOPIS")},
                            {"CODIGONATUREZARENDIMENTO", v("CODIGONATUREZARENDIMENTO")}};
                } else {
                    cols = {{"CODIGOEMPRESA", empresa},
                            {"CODIGOESTAB", estab},
                            {"CODIGOCFOP", v("CODIGOCFOP")},
                            {"CODIGOCFOPRET", v("CODIGOCFOPRET")},
                            {"TIPOMOV", ks::Variant(d.FieldByName("TIPOMOV").AsInteger())},
                            {"IDSERVICOMUNICIPAL", v("IDSERVICOMUNICIPAL")},
                            {"TIPOSERVICOMUNICIPAL", v("TIPOSERVICOMUNICIPAL")},
                            {"SEQ", seq},
                            {"CODIGOPESSOA", v("CODIGOPESSOA")},
                            {"CODIGOPRODUTO", v("CODIGOPRODUTO")},
                            {"REFERENPRODUTO", v("REFERENPRODUTO")}};
                    for (const char* c : kImpostos)
                        cols.push_back({c, v(c)});
                    cols.push_back({"CODIGONATUREZARENDIMENTO", v("CODIGONATUREZARENDIMENTO")});
                }
                std::string nomes, marcas;
                std::vector<ks::Variant> params;
                for (const auto& [c, val] : cols) {
                    params.push_back(val);
                    nomes += std::string(nomes.empty() ? "" : ", ") + c;
                    marcas += std::string(marcas.empty() ? "" : ", ") + ":pI" + std::to_string(params.size());
                }
                conn_.Executar("insert into " + tabela + " (" + nomes + ") values (" + marcas + ")", params);
            }
            if (nbs_ && FConfig.DeveCarregarDadosNBS)
                conn_.Executar("update PRODUTO set CODIGONBS = :p1 where CODIGOEMPRESA = :p2 and CODIGOPRODUTO = :p3",
                               {v("NBS"), empresa, v("CODIGOPRODUTO")});
        }
    });
}

std::shared_ptr<ICarregarDados> TnRelacServicoFornecFactory::CarregarDados() {
    return std::make_shared<TnRelacServicoFornecCarregarDados>(conn_, nbs_);
}

std::shared_ptr<IRelacProdutoFornec> TnRelacServicoFornecFactory::AtualizarDados() {
    return std::make_shared<TnRelacServicoFornecAtualizarDados>(conn_, nbs_);
}

std::shared_ptr<IRelacProdutoFornecDAO> TnRelacServicoFornecFactory::DAO(TTipoCarregamento tipo) {
    if (tipo == TTipoCarregamento::tnConfigurar)
        return std::make_shared<TnRelacServicoFornecConfigurarDados>(nbs_);
    return std::make_shared<TnRelacServicoFornecConsultarManterDados>(nbs_);
}

std::shared_ptr<IRelacProdutoFornecFactory> PegarFactoryServico(ks::TnSQLConnection& conn) {
    return std::make_shared<TnRelacServicoFornecFactory>(conn, false);
}

std::shared_ptr<IRelacProdutoFornecFactory> PegarFactoryServicoNBS(ks::TnSQLConnection& conn) {
    return std::make_shared<TnRelacServicoFornecFactory>(conn, true);
}

} // namespace kdox
