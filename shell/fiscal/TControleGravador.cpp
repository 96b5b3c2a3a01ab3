#include "shell/fiscal/TControleGravador.h"

#include <algorithm>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TSavepoint.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/TCadastrosImport.h"
#include "shell/fiscal/TReducaoZImport.h"
#include "shell/msg/TnControleMensagem.h"

namespace ks {

namespace {

const char* Sufixo(TLado l) {
    return l == TLado::Ent ? "ENT" : "SAI";
}

// The child tables of an entry, by their name after "LCTOFIS<side>": every one is keyed by the entry's company,
// establishment and key, so a replaced entry leaves nothing behind.
const char* const TabelasFilhas[] = {"PRODUTO",  "CFOP",     "PISCOFINS",      "COMPL",    "SUBTRIBUT",
                                     "DIFAL",    "SPEDC191", "SPEDC105",       "SPEDC500", "SPEDC113",
                                     "SPEDC114", "SPEDC116", "PRODUTOSPEDC176"};
// Child tables that only one side has.
const char* const TabelasFilhasEnt[] = {"SPEDC120", "PRODUTOSPEDC171", "PRODUTOSPEDC180", "PRODUTOSPEDC181",
                                        "PRODUTOGNRE"};
const char* const TabelasFilhasSai[] = {
    "SPEDC160", "SPEDC165", "SPEDC115",        "PRODUTOSPEDC174", "PRODUTOSPEDC179", "DETPESSOACUPOM",  "ECF",
    "ECFICMS",  "ECFISSQN", "PRODUTOSPEDC185", "PRODUTOSPEDC186", "RETIDO",          "RETIDOPAGAMENTO", "CFECANC"};
// The rows of the transport and communication documents of block D.
const char* const TabelasFilhasDocumentoD[] = {"SPEDD500"};
const char* const TabelasFilhasDocumentoDSai[] = {"SPEDD130", "CONFRETE", "DETMUNICIPIOORIGEM", "PRODUTOSPEDD510",
                                                  "SPEDD530"};
// The document's own fields as imported (header, items, references, payments, events): a replaced entry's go with
// it, so that the import replacing it, which takes its key, attaches its own.
const char* const TabelasFilhasOriginais[] = {"ORIGINAL", "ITEMORIGINAL", "ORIGINALREF", "PGTOORIGINAL",
                                              "EVENTOORIGINAL"};

// Gives each row of `lista` a Seq unused among its siblings: the importer's number is kept unless null or repeated.
template <class T> void NumerarSeq(std::vector<std::unique_ptr<T>>& lista) {
    std::set<int64_t> usados;
    int64_t maior = 0;
    for (auto& r : lista) {
        if (r->Seq.IsNull() || usados.count(r->Seq.Value()))
            continue;
        usados.insert(r->Seq.Value());
        maior = std::max(maior, r->Seq.Value());
    }
    usados.clear();
    for (auto& r : lista) {
        if (!r->Seq.IsNull() && usados.insert(r->Seq.Value()).second)
            continue;
        r->Seq = ++maior;
    }
}

} // namespace

TControleGravador::TControleGravador(TnSQLConnection& conn, int64_t codigoEmpresa, bool permitirErros, bool segundoFlag,
                                     TAoGravarObjeto aoGravar)
    : conn_(conn), empresa_(codigoEmpresa), permitirErros_(permitirErros), segundoFlag_(segundoFlag),
      aoGravar_(std::move(aoGravar)), codigos_(conn) {}

void TControleGravador::SetMensagens(TnControleMensagem* msg, std::string chaveArquivo) {
    msg_ = msg;
    chaveArquivo_ = std::move(chaveArquivo);
}

TListaImport TControleGravador::GravarListaLancamento(TListaImport& lista) {
    TListaImport pendentes = std::move(lista);
    lista.clear();
    TListaImport gravados;
    for (auto& obj : pendentes) {
        if (aoGravar_ && !aoGravar_(*obj))
            continue;
        TContagem cont;
        TSavepoint sp(conn_);
        try {
            Gravar(*obj, cont);
            sp.Release();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // An entry joins gravadas_ only once all its rows are in, so a failed one left no trace there.
            sp.RollBack();
            if (!permitirErros_)
                throw;
            ++erros_;
            if (msg_)
                msg_->AddErro("Erro ao gravar " + Descrever(*obj) + ": " + e.what(), chaveArquivo_);
            continue;
        }
        for (const auto& [tabela, m] : cont) {
            movimento_[tabela].incluidos += m.incluidos;
            movimento_[tabela].substituidos += m.substituidos;
            movimento_[tabela].alterados += m.alterados;
        }
        gravados.push_back(std::move(obj));
    }
    return gravados;
}

std::string TControleGravador::Descrever(const TRegistroImport& obj) const {
    if (auto* e = dynamic_cast<const TLctoFis*>(&obj))
        return e->EspecieNF + " " + (e->NumeroNF.IsNull() ? std::string() : std::to_string(e->NumeroNF.Value())) +
               " série " + e->SerieNF;
    if (auto* p = dynamic_cast<const TProduto*>(&obj))
        return "produto " + p->ReferenProduto;
    if (auto* u = dynamic_cast<const TUpdateProduto*>(&obj))
        return "alteração de " + u->Tabela;
    return obj.Descricao().classe;
}

void TControleGravador::Gravar(TRegistroImport& obj, TContagem& cont) {
    if (auto* e = dynamic_cast<TLctoFis*>(&obj))
        return GravarLcto(*e, cont);
    if (auto* p = dynamic_cast<TProduto*>(&obj))
        return GravarProduto(*p, cont);
    if (auto* u = dynamic_cast<TUpdateProduto*>(&obj))
        return Atualizar(*u, cont);
    if (auto* z = dynamic_cast<TLctoFisSaiReducaoZ*>(&obj))
        return GravarReducaoZ(*z, cont);
    if (obj.Descricao().inserirSeAusente)
        return Inserir(obj, TLado::Ent, {}, {}, cont, true);
    if (obj.Descricao().inserirLinha)
        return Inserir(obj, TLado::Ent, {}, {}, cont);
    throw Exception("Gravação de " + obj.Descricao().classe + " não suportada");
}

namespace {

// Table and column names of a change are spliced into its statement: only plain identifiers pass.
const std::string& Identificador(const std::string& nome) {
    if (nome.empty())
        throw Exception("Identificador vazio na alteração de cadastro");
    for (char c : nome)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            throw Exception("Identificador inválido na alteração de cadastro: " + nome);
    return nome;
}

} // namespace

void TControleGravador::Atualizar(const TUpdateProduto& u, TContagem& cont) {
    if (u.Valores.empty() || u.Chave.empty())
        return;
    std::string sql = "UPDATE " + Identificador(u.Tabela) + " SET ";
    std::vector<Variant> params;
    for (const auto& [coluna, valor] : u.Valores) {
        sql += (params.empty() ? "" : ", ") + Identificador(coluna) + " = :pV" + std::to_string(params.size());
        params.push_back(valor);
    }
    bool primeira = true;
    for (const auto& [coluna, valor] : u.Chave) {
        sql += (primeira ? " WHERE " : " AND ") + Identificador(coluna) + " = :pV" + std::to_string(params.size());
        params.push_back(valor);
        primeira = false;
    }
    cont[u.Tabela].alterados += conn_.Executar(sql, params);
}

void TControleGravador::GravarProduto(TProduto& p, TContagem& cont) {
    if (p.CodigoEmpresa.IsNull())
        p.CodigoEmpresa = empresa_;
    if (p.CodigoProduto.IsNull())
        p.CodigoProduto = codigos_.Reservar("PRODUTO", "CODIGOPRODUTO", p.CodigoEmpresa.Value());
    Inserir(p, TLado::Ent, {}, {}, cont);
}

std::vector<int64_t> TControleGravador::Anteriores(const TLctoFis& e) {
    const TLado lado = e.Lado();
    const auto& d = e.Descricao();
    std::string sql = std::string("SELECT CHAVELCTOFIS") + Sufixo(lado) + " FROM LCTOFIS" + Sufixo(lado) +
                      " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB";
    std::vector<Variant> params;
    params.reserve(8);
    params.emplace_back(e.CodigoEmpresa.Value());
    params.emplace_back(e.CodigoEstab.Value());
    std::vector<std::string> campos = e.WhereAlternativo();
    const bool padrao = campos.empty();
    if (padrao) {
        campos = {"EspecieNF", "SerieNF", "SubSerieNF", "NumeroNF"};
        if (lado == TLado::Ent)
            campos.insert(campos.begin(), "CodigoPessoa");
    }
    for (const auto& nome : campos) {
        const int i = d.Indice(nome);
        if (i < 0)
            throw Exception(d.classe + ": atributo " + nome + " inexistente");
        const auto& c = d.campos[static_cast<size_t>(i)];
        const Variant v = c.ler(e);
        // Column names come from the record's own description, never from the file.
        if (v.IsNull()) {
            sql += " AND " + c.ColunaDoLado(lado) + " IS NULL";
        } else {
            sql += " AND " + c.ColunaDoLado(lado) + " = :pW" + std::to_string(params.size());
            params.push_back(v);
        }
    }
    if (padrao) {
        sql += " AND DATALCTOFIS >= :pINICIOMES";
        params.push_back(e.DataLctoFis.Value().StartOfMonth());
    }
    sql += std::string(" ORDER BY CHAVELCTOFIS") + Sufixo(lado);
    std::vector<int64_t> chaves;
    auto cur = conn_.Abrir(sql, params);
    while (cur->Proximo()) {
        const int64_t k = cur->Valor(0).AsInteger();
        if (!gravadas_.count({static_cast<int>(lado), k}))
            chaves.push_back(k);
    }
    return chaves;
}

void TControleGravador::Excluir(TLado lado, int64_t estab, int64_t chave, TContagem& cont) {
    const std::string base = std::string("LCTOFIS") + Sufixo(lado);
    const std::string onde =
        std::string(" WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND CHAVELCTOFIS") + Sufixo(lado) +
        " = :pCHAVE";
    const std::vector<Variant> params{empresa_, estab, chave};
    auto excluir = [&](const char* filha) {
        cont[base + filha].substituidos += conn_.Executar("DELETE FROM " + base + filha + onde, params);
    };
    for (const char* filha : TabelasFilhas)
        excluir(filha);
    for (const char* filha : TabelasFilhasDocumentoD)
        excluir(filha);
    for (const char* filha : TabelasFilhasOriginais)
        excluir(filha);
    if (lado == TLado::Sai)
        for (const char* filha : TabelasFilhasDocumentoDSai)
            excluir(filha);
    if (lado == TLado::Ent)
        for (const char* filha : TabelasFilhasEnt)
            excluir(filha);
    else
        for (const char* filha : TabelasFilhasSai)
            excluir(filha);
    // The entry's bills, with their instalments first (an incoming bill's instalments are keyed by person too).
    const std::string dup = std::string("DUPLICATA") + Sufixo(lado);
    const std::string pessoa = lado == TLado::Ent ? " AND D.CODIGOPESSOA = P.CODIGOPESSOA" : "";
    cont[dup + "PARCELA"].substituidos += conn_.Executar(
        "DELETE FROM " + dup + "PARCELA WHERE EXISTS (SELECT 1 FROM " + dup + " D WHERE D.CODIGOEMPRESA = " + dup +
            "PARCELA.CODIGOEMPRESA AND D.CODIGOESTAB = " + dup + "PARCELA.CODIGOESTAB" +
            StringReplace(pessoa, "P.", dup + "PARCELA.") + " AND D.CHAVE" + dup + " = " + dup + "PARCELA.CHAVE" + dup +
            " AND D.CODIGOEMPRESA = :pEMPRESA AND D.CODIGOESTAB = :pESTAB AND D.CHAVELCTOFIS" + Sufixo(lado) +
            " = :pCHAVE)",
        params);
    cont[dup].substituidos += conn_.Executar("DELETE FROM " + dup + onde, params);
    // The goods of the fixed assets that an incoming document brought.
    if (lado == TLado::Ent)
        cont["LCTOBEM"].substituidos += conn_.Executar("DELETE FROM LCTOBEM" + onde, params);
    cont[base].substituidos += conn_.Executar("DELETE FROM " + base + onde, params);
}

void TControleGravador::ExcluirLancamento(TLado lado, int64_t estab, int64_t chave) {
    Excluir(lado, estab, chave, movimento_);
}

void TControleGravador::GravarLcto(TLctoFis& e, TContagem& cont) {
    const TLado lado = e.Lado();
    if (e.CodigoEmpresa.IsNull())
        e.CodigoEmpresa = empresa_;
    if (e.CodigoEstab.IsNull())
        throw Exception("Lançamento sem estabelecimento");
    if (e.DataLctoFis.IsNull() || e.DataLctoFis.Value().IsEmpty())
        throw Exception("Lançamento sem data");
    const std::string tabela = std::string("LCTOFIS") + Sufixo(lado);

    std::vector<int64_t> anteriores;
    if (e.DeletarAnterior)
        anteriores = Anteriores(e);
    if (!anteriores.empty()) {
        for (int64_t k : anteriores)
            Excluir(lado, e.CodigoEstab.Value(), k, cont);
        e.ChaveLctoFis = anteriores.front();
    } else {
        e.ChaveLctoFis = codigos_.Reservar(tabela, "CHAVELCTOFIS" + std::string(Sufixo(lado)), e.CodigoEmpresa.Value());
    }
    if (e.OrigemDado.IsNull())
        e.OrigemDado = 3;
    if (e.DataHoraLctoFis.IsNull())
        e.DataHoraLctoFis = TDateTime::Now();
    Inserir(e, lado, {}, {}, cont);

    const std::vector<std::string> colunasPai{"CODIGOEMPRESA", "CODIGOESTAB",
                                              "CHAVELCTOFIS" + std::string(Sufixo(lado)), "DATALCTOFIS"};
    const std::vector<Variant> valoresPai{e.CodigoEmpresa.Value(), e.CodigoEstab.Value(), e.ChaveLctoFis.Value(),
                                          e.DataLctoFis.Value()};
    NumerarSeq(e.LctoFisProdutoList);
    std::vector<std::string> colunasItem = colunasPai;
    colunasItem.push_back("SEQ");
    for (const auto& p : e.LctoFisProdutoList) {
        Inserir(*p, lado, colunasPai, valoresPai, cont);
        std::vector<Variant> valoresItem = valoresPai;
        valoresItem.emplace_back(p->Seq.Value());
        for (const auto& d : p->Detalhes)
            Inserir(*d, lado, colunasItem, valoresItem, cont);
    }
    for (const auto& c : e.LctoFisCFOPList) {
        if (c->TipoImposto.IsNull())
            c->TipoImposto = 1;
        Inserir(*c, lado, colunasPai, valoresPai, cont);
    }
    NumerarSeq(e.LctoFisPISCOFINS);
    for (const auto& p : e.LctoFisPISCOFINS)
        Inserir(*p, lado, colunasPai, valoresPai, cont);
    auto inserirNumerados = [&](auto& lista) {
        NumerarSeq(lista);
        for (const auto& r : lista)
            Inserir(*r, lado, colunasPai, valoresPai, cont);
    };
    inserirNumerados(e.LctoFisComplementarList);
    inserirNumerados(e.LctoFisSubTributList);
    inserirNumerados(e.LctoFisSPEDC191List);
    for (const auto& r : e.LctoFisDetalhes) {
        auto* dup = dynamic_cast<TDuplicata*>(r.get());
        if (dup) {
            const std::string tabela = std::string("DUPLICATA") + Sufixo(lado);
            if (dup->ChaveDuplicata.IsNull())
                dup->ChaveDuplicata = codigos_.Reservar(tabela, "CHAVE" + tabela, e.CodigoEmpresa.Value());
            if (dup->CodigoPessoa.IsNull())
                dup->CodigoPessoa = e.CodigoPessoa;
        }
        Inserir(*r, lado, colunasPai, valoresPai, cont);
        if (dup)
            GravarParcelas(*dup, e, cont);
    }
    gravadas_.insert({static_cast<int>(lado), e.ChaveLctoFis.Value()});
    for (const auto& r : e.Referencias) {
        r->ChaveLctoFis = e.ChaveLctoFis;
        r->DataLctoFis = e.DataLctoFis;
    }
}

void TControleGravador::GravarParcelas(TDuplicata& d, const TLctoFis& e, TContagem& cont) {
    const TLado lado = e.Lado();
    std::vector<std::string> colunas{"CODIGOEMPRESA", "CODIGOESTAB"};
    std::vector<Variant> valores{e.CodigoEmpresa.Value(), e.CodigoEstab.Value()};
    if (lado == TLado::Ent) {
        colunas.emplace_back("CODIGOPESSOA");
        valores.emplace_back(d.CodigoPessoa.IsNull() ? Variant() : Variant(d.CodigoPessoa.Value()));
    }
    colunas.push_back(std::string("CHAVEDUPLICATA") + Sufixo(lado));
    valores.emplace_back(d.ChaveDuplicata.Value());
    NumerarSeq(d.Parcelas);
    for (const auto& p : d.Parcelas)
        Inserir(*p, lado, colunas, valores, cont);
}

void TControleGravador::GravarReducaoZ(TLctoFisSaiReducaoZ& z, TContagem& cont) {
    if (z.CodigoEmpresa.IsNull())
        z.CodigoEmpresa = empresa_;
    if (z.CodigoReducaoZ.IsNull())
        throw Exception("Redução Z sem código");
    if (z.DeletarAnterior && !z.CamposSubstituicao.empty()) {
        const auto& d = z.Descricao();
        std::string sql = "SELECT CODIGOREDUCAOZ FROM LCTOFISSAIREDUCAOZ WHERE CODIGOEMPRESA = :pEMPRESA";
        std::vector<Variant> params{z.CodigoEmpresa.Value()};
        for (const auto& nome : z.CamposSubstituicao) {
            const int i = d.Indice(nome);
            if (i < 0)
                throw Exception(d.classe + ": atributo " + nome + " inexistente");
            const auto& c = d.campos[static_cast<size_t>(i)];
            const std::string coluna = c.ColunaDoLado(TLado::Sai);
            if (coluna == "CODIGOEMPRESA")
                continue;
            const Variant v = c.ler(z);
            // Column names come from the record's own description, never from the file.
            if (v.IsNull()) {
                sql += " AND " + coluna + " IS NULL";
            } else {
                sql += " AND " + coluna + " = :pW" + std::to_string(params.size());
                params.push_back(v);
            }
        }
        std::vector<int64_t> anteriores;
        auto cur = conn_.Abrir(sql, params);
        while (cur->Proximo())
            anteriores.push_back(cur->Valor(0).AsInteger());
        cur.reset();
        for (int64_t k : anteriores) {
            if (reducoesGravadas_.count(k))
                continue;
            const std::vector<Variant> chave{z.CodigoEmpresa.Value(), k};
            for (const char* t : {"LCTOFISSAIREDUCAOZICMS", "LCTOFISSAIREDUCAOZISSQN", "LCTOFISSAIREDUCAOZ"})
                cont[t].substituidos += conn_.Executar(
                    std::string("DELETE FROM ") + t + " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOREDUCAOZ = :pCODIGO",
                    chave);
        }
    }
    Inserir(z, TLado::Sai, {}, {}, cont);
    const std::vector<std::string> colunasPai{"CODIGOEMPRESA", "CODIGOREDUCAOZ"};
    const std::vector<Variant> valoresPai{z.CodigoEmpresa.Value(), z.CodigoReducaoZ.Value()};
    for (const auto& r : z.ISSQNList)
        Inserir(*r, TLado::Sai, colunasPai, valoresPai, cont);
    reducoesGravadas_.insert(z.CodigoReducaoZ.Value());
}

void TControleGravador::Inserir(const TRegistroImport& obj, TLado lado, const std::vector<std::string>& colunasPai,
                                const std::vector<Variant>& valoresPai, TContagem& cont, bool seAusente) {
    const auto& d = obj.Descricao();
    const std::string tabela = d.TabelaDoLado(lado);
    // One text per table and side, so the connection's statement cache prepares it once.
    auto [it, novo] = sqlInsert_.try_emplace(tabela + "#" + std::to_string(colunasPai.size()) + (seAusente ? "?" : ""));
    if (novo) {
        std::string colunas, valores;
        int n = 0;
        auto adicionar = [&](const std::string& coluna) {
            colunas += (n ? ", " : "") + coluna;
            valores += (n ? ", :p" : ":p") + std::to_string(n);
            ++n;
        };
        for (const auto& c : colunasPai)
            adicionar(c);
        for (const auto& c : d.campos)
            if (c.NoLado(lado))
                adicionar(c.ColunaDoLado(lado));
        it->second = "INSERT INTO " + tabela + " (" + colunas + ") VALUES (" + valores + ")" +
                     (seAusente ? " ON CONFLICT DO NOTHING" : "");
    }
    std::vector<Variant> params = valoresPai;
    for (const auto& c : d.campos)
        if (c.NoLado(lado))
            params.push_back(c.ler(obj));
    cont[tabela].incluidos += conn_.Executar(it->second, params);
}

void TControleGravador::DisplayMovimento(const std::string& caminho, bool exibir) {
    if (!msg_ || !exibir)
        return;
    const std::string chave = caminho + "|movimento";
    msg_->AddInformacao("Movimento do arquivo", caminho, chave);
    for (const auto& [tabela, m] : movimento_)
        if (m.incluidos || m.substituidos || m.alterados)
            msg_->AddInformacao(tabela + ": " + std::to_string(m.incluidos) + " incluído(s), " +
                                    std::to_string(m.substituidos) + " substituído(s)" +
                                    (m.alterados ? ", " + std::to_string(m.alterados) + " alterado(s)" : ""),
                                chave);
}

} // namespace ks
