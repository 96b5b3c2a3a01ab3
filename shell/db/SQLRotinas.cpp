#include "shell/db/SQLRotinas.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/SQLTexto.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

// What a dataset opened by ExecutarSQL remembers of its query, for RefreshSQL and CommandText.
class TConsultaSQL {
public:
    virtual ~TConsultaSQL() = default;
    TnSQLConnection* conexao = nullptr;
    std::string texto;
    bool semConversao = false;
    // Columns whose ISO date texts become dates (untyped SQLite columns that were typed as dates by their values).
    std::vector<bool> textoParaData;
};

class TnSQLDataSet final : public TnClientDataSet, public TConsultaSQL {};

bool Digitos(std::string_view t, size_t a, size_t n) {
    for (size_t k = a; k < a + n; ++k)
        if (k >= t.size() || !std::isdigit(static_cast<unsigned char>(t[k])))
            return false;
    return true;
}

// "yyyy-mm-dd" (1) or "yyyy-mm-dd hh:nn:ss[.f...]" / with "T" (2); 0 for anything else.
int FormaISO(std::string_view t) {
    if (t.size() < 10 || !Digitos(t, 0, 4) || t[4] != '-' || !Digitos(t, 5, 2) || t[7] != '-' || !Digitos(t, 8, 2))
        return 0;
    if (t.size() == 10)
        return 1;
    if (t.size() >= 19 && (t[10] == ' ' || t[10] == 'T') && Digitos(t, 11, 2) && t[13] == ':' && Digitos(t, 14, 2) &&
        t[16] == ':' && Digitos(t, 17, 2) && (t.size() == 19 || (t[19] == '.' && Digitos(t, 20, t.size() - 20))))
        return 2;
    return 0;
}

TDateTime DataISO(const std::string& t) {
    // FromISO reads milliseconds at most
    return TDateTime::FromISO(t.size() > 23 ? t.substr(0, 23) : t);
}

struct TCampo {
    TFieldType tipo = TFieldType::ftString;
    int tamanho = 0, precisao = 0, escala = 0;
    bool textoParaData = false;
};

// A result read ahead: every row's values one after the other, `colunas` values a row.
struct TLinhas {
    size_t colunas = 0;
    std::vector<Variant> valores;
    size_t Quantas() const { return colunas ? valores.size() / colunas : 0; }
    const Variant& At(size_t linha, size_t i) const { return valores[linha * colunas + i]; }
};

// The field of a result column, looking at the values read when the database does not say enough.
TCampo CampoDaColuna(const TColunaSQL& c, const TLinhas& linhas, size_t i) {
    TCampo f;
    switch (c.tipo) {
    case TTipoColuna::Inteiro:
        f.tipo = c.bytes == 2 ? TFieldType::ftSmallint : c.bytes == 4 ? TFieldType::ftInteger : TFieldType::ftLargeint;
        return f;
    case TTipoColuna::Real:
        f.tipo = TFieldType::ftFloat;
        return f;
    case TTipoColuna::Numerico:
        f.tipo = TFieldType::ftFMTBcd;
        f.precisao = c.precisao > 0 ? c.precisao : PrecisaoExpressao;
        f.escala = c.escala >= 0 ? c.escala : EscalaExpressao;
        return f;
    case TTipoColuna::Data:
        f.tipo = TFieldType::ftDate;
        return f;
    case TTipoColuna::DataHora:
        f.tipo = TFieldType::ftDateTime;
        return f;
    case TTipoColuna::Hora:
        f.tipo = TFieldType::ftTime;
        return f;
    case TTipoColuna::Texto:
        f.tamanho = c.tamanho;
        return f;
    case TTipoColuna::Booleano:
        f.tipo = TFieldType::ftBoolean;
        return f;
    case TTipoColuna::Blob:
        f.tipo = TFieldType::ftBlob;
        return f;
    case TTipoColuna::Desconhecido:
        break;
    }
    // An SQLite expression: the storage class of its values (see TnSQLConnection.h).
    bool inteiros = false, decimais = false, reais = false, textos = false, datas = true, comHora = false;
    for (size_t k = 0; k < linhas.Quantas(); ++k) {
        const Variant& v = linhas.At(k, i);
        switch (v.Type()) {
        case VarType::Null:
            break;
        case VarType::Int:
            inteiros = true;
            break;
        case VarType::Decimal:
            decimais = true;
            break;
        case VarType::Double:
            reais = true;
            break;
        case VarType::String: {
            textos = true;
            int forma = FormaISO(std::get<std::string>(v.Raw()));
            datas = datas && forma != 0;
            comHora = comHora || forma == 2;
            break;
        }
        default:
            textos = true;
            datas = false;
            break;
        }
    }
    if (textos) {
        if (datas && !inteiros && !reais && !decimais) {
            f.tipo = comHora ? TFieldType::ftDateTime : TFieldType::ftDate;
            f.textoParaData = true;
        }
        return f;
    }
    if (reais) {
        f.tipo = TFieldType::ftFloat;
    } else if (decimais) {
        f.tipo = TFieldType::ftFMTBcd;
        f.precisao = PrecisaoExpressao;
        f.escala = EscalaExpressao;
    } else if (inteiros) {
        f.tipo = TFieldType::ftLargeint;
    }
    return f;
}

TLinhas LerLinhas(TCursorSQL& cur) {
    TLinhas linhas;
    linhas.colunas = cur.Colunas().size();
    const int n = static_cast<int>(linhas.colunas);
    while (cur.Proximo())
        for (int i = 0; i < n; ++i)
            linhas.valores.push_back(cur.Valor(i));
    return linhas;
}

// One value of a cursor into one field of a row being built: as the cursor's Valor would be converted by
// AppendRecord, after the changes asked for.
class TParaCampo final : public TReceptorValor {
public:
    TnRowBuilder* linha = nullptr;
    int campo = 0;
    bool paraData = false;        // ISO date texts become dates
    bool numeroComoTexto = false; // numbers become their decimal text ("5,5")

    void Nulo() override { linha->SetNull(campo); }
    void Inteiro(int64_t v) override { numeroComoTexto ? Valor(Variant(v)) : linha->SetInt(campo, v); }
    void Real(double v) override { numeroComoTexto ? Valor(Variant(v)) : linha->SetFloat(campo, v); }
    void Exato(const Decimal& v) override { numeroComoTexto ? Valor(Variant(v)) : linha->SetDecimal(campo, v); }
    void Data(TDateTime v) override { linha->SetDateTime(campo, v); }
    void Logico(bool v) override { linha->SetBool(campo, v); }
    void Texto(std::string_view v) override {
        if (paraData)
            linha->SetDateTime(campo, DataISO(std::string(v)));
        else
            linha->SetText(campo, v);
    }
    void Valor(Variant&& v) override {
        if (paraData && v.Type() == VarType::String)
            linha->SetDateTime(campo, DataISO(std::get<std::string>(v.Raw())));
        else if (numeroComoTexto && v.IsNumeric())
            linha->SetValue(campo, Variant(v.AsDecimal().ToString()));
        else
            linha->SetValue(campo, std::move(v));
    }
};

// ISO date texts of the columns that hold dates become dates.
void TextoParaData(std::vector<Variant>& linha, const std::vector<bool>& paraData) {
    for (size_t i = 0; i < linha.size() && i < paraData.size(); ++i)
        if (paraData[i] && linha[i].Type() == VarType::String)
            linha[i] = Variant(DataISO(std::get<std::string>(linha[i].Raw())));
}

// Replaces the dataset's rows with the cursor's, read by type straight into its columns.
void Preencher(TnClientDataSet& ds, TCursorSQL& cur, const std::vector<bool>& paraData) {
    TParaCampo para;
    ds.ReplaceRecordsTyped([&](TnRowBuilder& linha) {
        if (!cur.Proximo())
            return false;
        para.linha = &linha;
        for (int i = 0; i < linha.Count(); ++i) {
            para.campo = i;
            para.paraData = static_cast<size_t>(i) < paraData.size() && paraData[static_cast<size_t>(i)];
            cur.Ler(i, para);
        }
        return true;
    });
}

// The same from rows read ahead, which are given up as they are moved into the dataset.
void Preencher(TnClientDataSet& ds, TLinhas& linhas, const std::vector<bool>& paraData) {
    size_t k = 0;
    ds.ReplaceRecords([&](std::vector<Variant>& linha) {
        if (k >= linhas.Quantas())
            return false;
        for (size_t i = 0; i < linha.size(); ++i)
            linha[i] = std::move(linhas.valores[k * linhas.colunas + i]);
        ++k;
        TextoParaData(linha, paraData);
        return true;
    });
    linhas = TLinhas();
}

// An expression compared without blanks and case.
std::string Normal(std::string_view e) {
    std::string r;
    for (char c : e)
        if (!std::isspace(static_cast<unsigned char>(c)))
            r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool NomeSimples(std::string_view e) {
    return !e.empty() && std::all_of(e.begin(), e.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '"' || c == '$';
    });
}

// The column part of a possibly qualified, possibly quoted name ("E.\"Codigo\"" -> Codigo).
std::string Coluna(std::string_view e) {
    size_t p = e.rfind('.');
    std::string col(p == std::string_view::npos ? e : e.substr(p + 1));
    std::erase(col, '"');
    return col;
}

// The index of a query's result: the ORDER BY items that name a result column, up to the first that does not.
// An item names a column by ordinal, by being the same expression as a select item (whatever its alias), or by
// the column's name or alias.
std::string IndiceDaOrdem(const std::string& sql, const TnClientDataSet& ds) {
    const TFieldDefs& defs = ds.FieldDefsConst();
    std::vector<std::string> select = ItensSelect(sql);
    const bool comSelect =
        static_cast<int>(select.size()) == defs.Count() &&
        std::none_of(select.begin(), select.end(), [](const std::string& i) { return i.ends_with("*"); });
    std::string indice;
    for (const TItemOrdem& item : ItensOrderBy(sql)) {
        if (item.descendente)
            break;
        std::string_view e = item.expressao;
        int k = -1;
        if (!e.empty() &&
            std::all_of(e.begin(), e.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            const long pos = std::strtol(std::string(e).c_str(), nullptr, 10);
            if (pos >= 1 && pos <= defs.Count())
                k = static_cast<int>(pos - 1);
        } else {
            if (comSelect)
                for (int i = 0; i < defs.Count() && k < 0; ++i)
                    if (Normal(select[static_cast<size_t>(i)]) == Normal(e))
                        k = i;
            if (k < 0 && NomeSimples(e))
                k = defs.IndexOf(Coluna(e));
            if (k < 0 && comSelect && NomeSimples(e))
                for (int i = 0; i < defs.Count() && k < 0; ++i)
                    if (NomeSimples(select[static_cast<size_t>(i)]) &&
                        SameText(Coluna(select[static_cast<size_t>(i)]), Coluna(e)))
                        k = i;
        }
        if (k < 0)
            break;
        indice += (indice.empty() ? "" : ";") + defs[k].Name;
    }
    return indice;
}

template <class DS>
std::shared_ptr<DS> Abrir(TnSQLConnection& conn, const std::string& sql, const std::vector<Variant>& params,
                          bool semConversao) {
    auto cur = conn.Abrir(sql, params, semConversao);
    const auto& cols = cur->Colunas();
    // Rows are read ahead only when some column's type depends on the values; otherwise they stream into the
    // dataset, which keeps a large result in memory once.
    const bool tipoPelosValores =
        std::any_of(cols.begin(), cols.end(), [](const TColunaSQL& c) { return c.tipo == TTipoColuna::Desconhecido; });
    TLinhas linhas;
    if (tipoPelosValores)
        linhas = LerLinhas(*cur);
    auto ds = std::make_shared<DS>();
    ds->conexao = &conn;
    ds->texto = sql;
    ds->semConversao = semConversao;
    for (size_t i = 0; i < cols.size(); ++i) {
        TCampo f = CampoDaColuna(cols[i], linhas, i);
        std::string nome = cols[i].nome;
        for (int n = 1; ds->FieldDefsConst().IndexOf(nome) >= 0; ++n)
            nome = cols[i].nome + "_" + std::to_string(n);
        ds->FieldDefs().Add(nome, f.tipo, f.tamanho, f.precisao, f.escala);
        ds->textoParaData.push_back(f.textoParaData);
    }
    ds->CreateDataSet();
    if (tipoPelosValores) {
        cur.reset();
        Preencher(*ds, linhas, ds->textoParaData);
    } else {
        Preencher(*ds, *cur, ds->textoParaData);
        cur.reset();
    }
    // Indexing once after the load is cheaper than keeping the index while appending.
    std::string indice = IndiceDaOrdem(semConversao ? sql : conn.DoSQLConverteFuncions(sql), *ds);
    if (!indice.empty())
        ds->SetIndexFieldNames(indice);
    ds->First();
    return ds;
}

void Reabrir(TnClientDataSet& ds, const std::vector<Variant>& params) {
    auto* q = dynamic_cast<TConsultaSQL*>(&ds);
    if (!q)
        throw Exception("RefreshSQL: o dataset '" + ds.Name() + "' não foi aberto por uma consulta");
    auto cur = q->conexao->Abrir(q->texto, params, q->semConversao);
    if (static_cast<int>(cur->Colunas().size()) != ds.FieldCount())
        throw Exception("RefreshSQL: a consulta devolveu outras colunas");
    // The old rows stay when the query fails half-way.
    Preencher(ds, *cur, q->textoParaData);
    cur.reset();
    ds.First();
}

bool Identificador(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

void ExigirIdentificador(const std::string& s, const char* oque) {
    if (!Identificador(s))
        throw Exception(std::string("Nome de ") + oque + " inválido: '" + s + "'");
}

std::string Consulta(const std::string& tabela, const std::vector<std::string>& colunas, const std::string& condicao) {
    ExigirIdentificador(tabela, "tabela");
    std::string sql = "SELECT ";
    for (size_t i = 0; i < colunas.size(); ++i) {
        ExigirIdentificador(colunas[i], "coluna");
        sql += (i ? ", " : "") + colunas[i];
    }
    sql += " FROM " + tabela;
    if (!Trim(condicao).empty())
        sql += " WHERE " + condicao;
    return sql + "\nLIMIT 1"; // on a line of its own: the condition may end in a comment
}

std::string Citar(const std::string& s) {
    return "'" + StringReplace(s, "'", "''") + "'";
}

} // namespace

std::shared_ptr<TnClientDataSet> ExecutarSQL(TnSQLConnection& conn, const std::string& sql,
                                             const std::vector<Variant>& params, bool semConversao) {
    return Abrir<TnSQLDataSet>(conn, sql, params, semConversao);
}

void RefreshSQL(TnClientDataSet& ds, const std::vector<Variant>& params) {
    Reabrir(ds, params);
}

void LerCampo(const TCursorSQL& cur, int coluna, TnRowBuilder& linha, int campo, bool numeroComoTexto) {
    TParaCampo para;
    para.linha = &linha;
    para.campo = campo;
    para.numeroComoTexto = numeroComoTexto;
    cur.Ler(coluna, para);
}

std::string CommandText(const TnClientDataSet& ds) {
    const auto* q = dynamic_cast<const TConsultaSQL*>(&ds);
    return q ? q->texto : std::string();
}

int64_t ExecutarComando(TnSQLConnection& conn, const std::string& sql, const std::vector<Variant>& params) {
    return conn.Executar(sql, params);
}

Variant PegarValorCampo(TnSQLConnection& conn, const std::string& tabela, const std::string& colunas,
                        const std::string& condicao, const std::vector<Variant>& params) {
    std::vector<std::string> nomes;
    for (const auto& c : Split(colunas, ';'))
        nomes.push_back(Trim(c));
    if (nomes.empty())
        throw Exception("PegarValorCampo: nenhuma coluna pedida");
    auto cur = conn.Abrir(Consulta(tabela, nomes, condicao), params);
    if (!cur->Proximo())
        return Variant();
    if (nomes.size() == 1)
        return cur->Valor(0);
    VariantArray valores;
    for (int i = 0; i < static_cast<int>(nomes.size()); ++i)
        valores.push_back(cur->Valor(i));
    return Variant(std::move(valores));
}

bool PegarTemRegistro(TnSQLConnection& conn, const std::string& tabela, const std::string& campoChave,
                      const std::string& condicao, const std::vector<Variant>& params) {
    auto cur = conn.Abrir(Consulta(tabela, {Trim(campoChave)}, condicao), params);
    return cur->Proximo();
}

std::string ValorParaSQL(const Variant& v) {
    switch (v.Type()) {
    case VarType::Null:
        return "NULL";
    case VarType::Bool:
        return v.AsBoolean() ? "1" : "0";
    case VarType::Int:
        return std::to_string(v.AsInteger());
    case VarType::Double:
        return NumeroSQL(v.AsFloat());
    case VarType::Currency:
        return NumeroSQL(v.AsCurrency());
    case VarType::Decimal:
        return v.AsDecimal().ToPlainString();
    case VarType::DateTime:
        return "'" + v.AsDateTime().ToISO() + "'";
    case VarType::String:
        return Citar(std::get<std::string>(v.Raw()));
    default:
        throw Exception("ValorParaSQL: lista ou objeto não tem forma de literal SQL");
    }
}

std::string ValorParaFiltro(const Variant& v) {
    switch (v.Type()) {
    case VarType::Bool:
        return v.AsBoolean() ? "True" : "False";
    case VarType::DateTime: {
        TDateTime d = v.AsDateTime();
        return "'" + d.Format(d.DateOf() == d ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss") + "'";
    }
    default:
        return ValorParaSQL(v);
    }
}

} // namespace ks
