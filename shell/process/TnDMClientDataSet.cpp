#include "shell/process/TnDMClientDataSet.h"

#include "shell/core/Errors.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TTransacaoEscopo.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"

namespace ks {

TnDMClientDataSet::TnDMClientDataSet(Session& session)
    : TnDMPowerParam(session), dados_(std::make_shared<TnClientDataSet>("cdsDados")) {}

void TnDMClientDataSet::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    for (const auto& s : Split(Selecoes(), ';')) {
        const std::string sel = Trim(s);
        if (SameText(sel, "CODIGOEMPRESA"))
            PowerParam().Add(
                {.alias = "pCodigoEmpresa", .caption = "Empresa", .dicionario = "CodigoEmpresa", .obrigatorio = true});
        else if (SameText(sel, "CODIGOESTAB"))
            PowerParam().Add(
                {.alias = "pCodigoEstab", .caption = "Filial", .dicionario = "CodigoEstab", .obrigatorio = true});
    }
    RegistrarComponente("cdsDados", dados_);
}

Variant TnDMClientDataSet::ValorSelecao(std::string_view coluna) const {
    const char* alias = SameText(coluna, "CODIGOEMPRESA") ? "pCodigoEmpresa"
                        : SameText(coluna, "CODIGOESTAB") ? "pCodigoEstab"
                                                          : nullptr;
    const TnpqParamItem* item = alias ? PowerParam().Encontrar(alias) : nullptr;
    if (!item || Trim(item->AsString()).empty())
        return {};
    return Variant(item->AsInteger());
}

std::vector<std::string> TnDMClientDataSet::Chave() const {
    std::vector<std::string> r;
    for (const auto& c : Split(ChavePrimaria(), ';'))
        r.push_back(Trim(c));
    return r;
}

TnClientDataSet& TnDMClientDataSet::AbrirDados() {
    std::string colunas;
    for (const auto& c : Campos())
        colunas += std::string(colunas.empty() ? "" : ", ") + c.nome;
    std::string sql = "select " + colunas + " from " + Tabela() + " where 1 = 1";
    std::vector<Variant> params;
    for (const auto& s : Split(Selecoes(), ';')) {
        const std::string sel = Trim(s);
        const Variant v = ValorSelecao(sel);
        if (sel.empty() || v.IsNull())
            continue;
        params.push_back(v);
        sql += " and " + sel + " = :pSel" + std::to_string(params.size());
    }
    std::string ordem = Ordem();
    if (ordem.empty())
        ordem = StringReplace(ChavePrimaria(), ";", ", ");
    sql += " order by " + ordem;
    auto lido = ExecutarSQL(GetSession().Conexao(), sql, params);
    // The module's dataset keeps its own field table (typed as declared), so it does not depend on the driver.
    if (!dados_->Active()) {
        dados_->FieldDefs().Clear();
        for (const auto& c : Campos())
            dados_->FieldDefs().Add(c.nome, c.tipo, c.tamanho);
        dados_->CreateDataSet();
    }
    dados_->EmptyDataSet();
    for (lido->First(); !lido->Eof(); lido->Next()) {
        dados_->Append();
        for (const auto& c : Campos())
            dados_->FieldByName(c.nome).SetValue(lido->FieldByName(c.nome).Value());
        dados_->Post();
    }
    dados_->SetIndexFieldNames(ChavePrimaria());
    dados_->First();
    return *dados_;
}

void TnDMClientDataSet::Executar() {
    TnDMPowerParam::Executar();
    const int n = AbrirDados().RecordCount();
    MsgTree(nullptr, std::to_string(n) + " registro(s)", 5);
}

void TnDMClientDataSet::ChecarEditor() const {
    if (PegarTipoObjeto() != 1)
        throw Exception("Operação não permitida em consulta.");
}

namespace {

std::string Condicao(const std::vector<std::string>& chave, const std::vector<Variant>& valores,
                     std::vector<Variant>& params) {
    if (valores.size() != chave.size())
        throw Exception("Chave incompleta.");
    std::string w = "1 = 1";
    for (size_t i = 0; i < chave.size(); ++i) {
        params.push_back(valores[i]);
        w += " and " + chave[i] + " = :pK" + std::to_string(params.size());
    }
    return w;
}

} // namespace

void TnDMClientDataSet::Inserir(const std::map<std::string, Variant, CaseInsensitiveLess>& valores0) {
    ChecarEditor();
    auto valores = valores0;
    for (const auto& s : Split(Selecoes(), ';'))
        if (const std::string sel = Trim(s); !sel.empty() && !valores.count(sel))
            valores[sel] = ValorSelecao(sel);
    std::vector<std::string> nomes;
    std::vector<Variant> params;
    for (const auto& c : Campos()) {
        auto it = valores.find(c.nome);
        const bool vazio = it == valores.end() || it->second.IsNull() ||
                           (it->second.Type() == VarType::String && Trim(it->second.AsString()).empty());
        if (vazio && c.obrigatorio)
            throw Exception(std::string("Campo obrigatório ") + (*c.rotulo ? c.rotulo : c.nome) + " não preenchido!");
        if (it == valores.end())
            continue;
        nomes.push_back(c.nome);
        params.push_back(it->second);
    }
    auto& conn = GetSession().Conexao();
    std::vector<Variant> chave, pk;
    for (const auto& k : Chave()) {
        auto it = valores.find(k);
        chave.push_back(it == valores.end() ? Variant() : it->second);
    }
    const std::string w = Condicao(Chave(), chave, pk);
    if (PegarTemRegistro(conn, Tabela(), Chave().front(), w, pk))
        throw Exception("Registro já existe!");
    std::string cols, marcas;
    for (size_t i = 0; i < nomes.size(); ++i) {
        cols += (i ? ", " : "") + nomes[i];
        marcas += (i ? ", :pV" : ":pV") + std::to_string(i + 1);
    }
    TTransacaoEscopo<false> t(conn, 1);
    conn.Executar("insert into " + Tabela() + " (" + cols + ") values (" + marcas + ")", params);
    t.Confirmar();
    AbrirDados();
}

void TnDMClientDataSet::Alterar(const std::vector<Variant>& chave,
                                const std::map<std::string, Variant, CaseInsensitiveLess>& valores) {
    ChecarEditor();
    const auto nomesChave = Chave();
    std::vector<Variant> params;
    std::string set;
    for (const auto& c : Campos()) {
        auto it = valores.find(c.nome);
        if (it == valores.end())
            continue;
        for (size_t i = 0; i < nomesChave.size(); ++i)
            if (SameText(nomesChave[i], c.nome) && it->second.AsString() != chave[i].AsString())
                throw Exception("A chave do registro não pode ser alterada.");
        const bool vazio =
            it->second.IsNull() || (it->second.Type() == VarType::String && Trim(it->second.AsString()).empty());
        if (vazio && c.obrigatorio)
            throw Exception(std::string("Campo obrigatório ") + (*c.rotulo ? c.rotulo : c.nome) + " não preenchido!");
        params.push_back(it->second);
        set += std::string(set.empty() ? "" : ", ") + c.nome + " = :pV" + std::to_string(params.size());
    }
    auto& conn = GetSession().Conexao();
    std::vector<Variant> pk;
    const std::string w = Condicao(nomesChave, chave, pk);
    if (!PegarTemRegistro(conn, Tabela(), nomesChave.front(), w, pk))
        throw Exception("Registro não encontrado!");
    if (set.empty())
        return;
    std::string wu = w;
    for (size_t k = pk.size(); k >= 1; --k)
        wu = StringReplace(wu, ":pK" + std::to_string(k), ":pW" + std::to_string(k));
    params.insert(params.end(), pk.begin(), pk.end());
    TTransacaoEscopo<false> t(conn, 1);
    conn.Executar("update " + Tabela() + " set " + set + " where " + wu, params);
    t.Confirmar();
    AbrirDados();
}

void TnDMClientDataSet::Excluir(const std::vector<Variant>& chave) {
    ChecarEditor();
    auto& conn = GetSession().Conexao();
    std::vector<Variant> pk;
    const std::string w = Condicao(Chave(), chave, pk);
    if (!PegarTemRegistro(conn, Tabela(), Chave().front(), w, pk))
        throw Exception("Registro não encontrado!");
    TTransacaoEscopo<false> t(conn, 1);
    conn.Executar("delete from " + Tabela() + " where " + w, pk);
    t.Confirmar();
    AbrirDados();
}

int TnDMClientDataSet::AtualizarDM(Session& session, std::string_view className, int64_t empresa) {
    int n = 0;
    for (const auto& nome : session.DMs().Nomes()) {
        auto dm = std::dynamic_pointer_cast<TnDMClientDataSet>(session.DMs().FindDM(nome));
        if (!dm || !SameText(dm->ClassName(), className))
            continue;
        const Variant emp = dm->ValorSelecao("CODIGOEMPRESA");
        if (empresa != 0 && !emp.IsNull() && emp.AsInteger() != empresa)
            continue;
        dm->AbrirDados();
        ++n;
    }
    return n;
}

} // namespace ks
