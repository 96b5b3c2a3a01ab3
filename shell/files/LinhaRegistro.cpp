#include "shell/files/LinhaRegistro.h"

#include <utility>

#include "shell/core/Errors.h"
#include "shell/files/TextFileWriter.h"
#include "shell/msg/TnFraProgresso.h"

namespace ks {

namespace {

// ---- Field text, appended straight into the line buffer ----

void AnexarInteiro(std::string& buf, unsigned __int128 v) {
    char dig[40];
    int n = 0;
    do {
        dig[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    while (n > 0)
        buf += dig[--n];
}

// |mantissa| / 10^scale with a decimal comma and the shortest decimals ("10,5", "0", "3").
void AnexarDecimal(std::string& buf, __int128 mantissa, int scale) {
    unsigned __int128 m =
        mantissa < 0 ? static_cast<unsigned __int128>(-(mantissa + 1)) + 1 : static_cast<unsigned __int128>(mantissa);
    unsigned __int128 p = 1;
    for (int i = 0; i < scale; ++i)
        p *= 10;
    unsigned __int128 inteiro = m / p, fracao = m % p;
    AnexarInteiro(buf, inteiro);
    if (fracao == 0)
        return;
    int casas = scale;
    while (fracao % 10 == 0) {
        fracao /= 10;
        --casas;
    }
    buf += ',';
    const size_t ini = buf.size();
    AnexarInteiro(buf, fracao);
    const size_t escritos = buf.size() - ini;
    if (escritos < static_cast<size_t>(casas))
        buf.insert(ini, static_cast<size_t>(casas) - escritos, '0');
}

// Appends a number's text without the characters a numeric field never shows.
void AnexarTextoNumerico(std::string& buf, std::string_view t) {
    for (char c : t)
        if (c != ' ' && c != '-' && c != '/' && c != '\\' && c != '_' && c != '=' && c != '|')
            buf += c;
}

void AnexarDoisDigitos(std::string& buf, int v) {
    buf += static_cast<char>('0' + (v / 10) % 10);
    buf += static_cast<char>('0' + v % 10);
}

bool ValorZero(const Variant& v) {
    switch (v.Type()) {
    case VarType::Null:
        return true;
    case VarType::Int:
        return std::get<int64_t>(v.Raw()) == 0;
    case VarType::Double:
        return std::get<double>(v.Raw()) == 0.0;
    case VarType::Currency:
        return std::get<Currency>(v.Raw()).Raw() == 0;
    case VarType::Decimal:
        return std::get<Decimal>(v.Raw()).Mantissa() == 0;
    default:
        return false;
    }
}

bool EhBranco(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Whether a byte never reaches a line from a text: the field separator and every control character (C0 and DEL). A
// CR or LF kept from a database text would split the register line in two and break the file's line counts.
bool ForaDoTexto(char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '|' || u < 0x20 || u == 0x7F;
}

// Appends `texto` without the bytes ForaDoTexto drops, a run at a time. UTF-8 continuation bytes are all >= 0x80,
// so multi-byte characters pass whole.
void AnexarTexto(std::string& buf, std::string_view texto) {
    size_t ini = 0;
    for (size_t i = 0; i < texto.size(); ++i)
        if (ForaDoTexto(texto[i])) {
            buf.append(texto.data() + ini, i - ini);
            ini = i + 1;
        }
    buf.append(texto.data() + ini, texto.size() - ini);
}

} // namespace

void AnexarCampo(std::string& buf, const TField& campo, bool limparRef) {
    const size_t ini = buf.size();
    const Variant v = campo.Value();
    const TFieldType tipo = campo.DataType();
    if (v.IsNull()) {
        // empty
    } else if (tipo == TFieldType::ftDate || tipo == TFieldType::ftDateTime) {
        int a = 0, m = 0, d = 0;
        v.AsDateTime().DecodeDate(a, m, d);
        AnexarDoisDigitos(buf, d);
        AnexarDoisDigitos(buf, m);
        AnexarDoisDigitos(buf, a / 100);
        AnexarDoisDigitos(buf, a % 100);
    } else if (tipo == TFieldType::ftString || tipo == TFieldType::ftMemo) {
        AnexarTexto(buf, v.Type() == VarType::String ? std::get<std::string>(v.Raw()) : v.AsString());
    } else if (campo.Tag() == kTagVazioSeZero && EhCampoNumerico(tipo) && ValorZero(v)) {
        // a value the layout wants empty when zero
    } else {
        switch (v.Type()) {
        case VarType::Int: {
            const int64_t i = std::get<int64_t>(v.Raw());
            AnexarInteiro(buf,
                          i < 0 ? static_cast<unsigned __int128>(-(i + 1)) + 1 : static_cast<unsigned __int128>(i));
            break;
        }
        case VarType::Decimal: {
            const auto& d = std::get<Decimal>(v.Raw());
            AnexarDecimal(buf, d.Mantissa(), d.Scale());
            break;
        }
        case VarType::Currency:
            AnexarDecimal(buf, std::get<Currency>(v.Raw()).Raw(), 4);
            break;
        case VarType::Double:
            AnexarTextoNumerico(buf, FloatToStr(std::get<double>(v.Raw())));
            break;
        default:
            AnexarTextoNumerico(buf, v.AsString());
            break;
        }
    }
    if (limparRef) {
        size_t w = ini;
        for (size_t r = ini; r < buf.size(); ++r)
            if (char c = buf[r]; c != ' ' && c != '.' && c != '-' && c != '/')
                buf[w++] = c;
        buf.resize(w);
    }
    // Trim blanks and control characters at both ends of the field's text.
    size_t fim = buf.size();
    while (fim > ini && EhBranco(buf[fim - 1]))
        --fim;
    buf.resize(fim);
    size_t p = ini;
    while (p < buf.size() && EhBranco(buf[p]))
        ++p;
    if (p > ini)
        buf.erase(ini, p - ini);
}

std::vector<std::string> DividirCampos(std::string_view lista) {
    std::vector<std::string> r;
    for (auto& s : Split(lista, ';'))
        if (std::string t = Trim(s); !t.empty())
            r.push_back(std::move(t));
    return r;
}

namespace {

bool ContemNome(const std::vector<std::string>& lista, std::string_view nome) {
    for (const auto& n : lista)
        if (SameText(n, nome))
            return true;
    return false;
}

// Whether `filho` can be walked along `pai` by the key fields `chaves` (see TRegistroLigado::passeio), and if so
// records the fields of both sides in `a`. The child's first index fields take the parent's fields by position, as a
// master link does; the walk compares the stored values themselves, so each pair must have one type, size,
// precision and scale (a link would convert the parent's value to the child's field). A filtered or ranged child,
// or fields a link would refuse, are left to the link.
bool PrepararPasseio(TRegistroLigado& a, TnClientDataSet& pai, TnClientDataSet& filho, const std::string& chaves) {
    if (filho.Filtered() || filho.HasRange())
        return false;
    const auto nomesPai = DividirCampos(chaves);
    const auto nomesFilho = DividirCampos(filho.IndexFieldNames());
    if (nomesPai.empty() || nomesFilho.size() < nomesPai.size())
        return false;
    std::vector<const TField*> camposPai, camposFilho;
    for (size_t i = 0; i < nomesPai.size(); ++i) {
        const TField* p = pai.FindField(nomesPai[i]);
        const TField* f = filho.FindField(nomesFilho[i]);
        if (!p || !f || p->DataType() != f->DataType() || p->Size() != f->Size() || p->Precision() != f->Precision() ||
            p->Scale() != f->Scale())
            return false;
        camposPai.push_back(p);
        camposFilho.push_back(f);
    }
    a.passeio = true;
    a.camposPai = std::move(camposPai);
    a.camposFilho = std::move(camposFilho);
    return true;
}

// The order of the current row of the fields' dataset against `chave`, field by field (the indexes' order).
int CompararChave(const std::vector<const TField*>& campos, const std::vector<Variant>& chave) {
    for (size_t i = 0; i < campos.size(); ++i)
        if (const int c = campos[i]->Value().Compare(chave[i]); c != 0)
            return c;
    return 0;
}

int CompararChaves(const std::vector<Variant>& a, const std::vector<Variant>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (const int c = a[i].Compare(b[i]); c != 0)
            return c;
    return 0;
}

// Places a walked child on its first row of the parent's current key. A key after the last one moves the cursor
// forward from where the last key's rows ended; any other (the first, a repeated or a smaller key, or after a
// callback of the family) seeks it.
void PosicionarPasseio(TRegistroLigado& a, int64_t geracao) {
    std::vector<Variant> chave;
    chave.reserve(a.camposPai.size());
    for (const TField* p : a.camposPai)
        chave.push_back(p->Value());
    const bool adiante = a.geracaoPasseio == geracao && CompararChaves(chave, a.chavePasseio) > 0;
    a.chavePasseio = std::move(chave);
    a.geracaoPasseio = geracao;
    TnClientDataSet& ds = *a.ds;
    if (!adiante) {
        ds.FindNearest(a.chavePasseio);
        return;
    }
    while (!ds.Eof() && CompararChave(a.camposFilho, a.chavePasseio) < 0)
        ds.Next();
}

} // namespace

int IndiceParte(const TnClientDataSet& ds, std::string_view nome) {
    const auto& partes = ds.Parts();
    for (size_t i = 0; i < partes.size(); ++i)
        if (SameText(partes[i].fileName, nome))
            return static_cast<int>(i);
    return -1;
}

void CarregarOuEsvaziar(TnClientDataSet& ds, int i) {
    if (i >= 0 && static_cast<size_t>(i) < ds.Parts().size())
        ds.CarregarParte(i);
    else if (ds.Active())
        ds.EmptyDataSet();
}

std::string ChaveTexto(TnClientDataSet& ds, const std::vector<std::string>& campos) {
    std::string k;
    for (const auto& c : campos) {
        k += ds.FieldByName(c).AsString();
        k += '\x1f';
    }
    return k;
}

std::string FormatarCampo(const TField& campo) {
    std::string r;
    AnexarCampo(r, campo, false);
    return r;
}

std::string LimparFormatReferenciaProduto(std::string_view referencia) {
    std::string r;
    r.reserve(referencia.size());
    for (char c : referencia)
        if (c != ' ' && c != '.' && c != '-' && c != '/')
            r += c;
    return r;
}

// ---- Line plans and families ----

TRegistroLigado::TRegistroLigado(TRegistroLigado&& o) noexcept {
    *this = std::move(o);
}

TRegistroLigado& TRegistroLigado::operator=(TRegistroLigado&& o) noexcept {
    if (this == &o)
        return *this;
    Restaurar();
    no = o.no;
    // The source must not release the link and the index it hands over when it is destroyed.
    ds = std::exchange(o.ds, nullptr);
    ligado = std::exchange(o.ligado, false);
    plano = std::move(o.plano);
    filhos = std::move(o.filhos);
    o.filhos.clear();
    indice = std::move(o.indice);
    ultimaChave = std::move(o.ultimaChave);
    camposChave = std::move(o.camposChave);
    passeio = std::exchange(o.passeio, false);
    camposPai = std::move(o.camposPai);
    camposFilho = std::move(o.camposFilho);
    chavePasseio = std::move(o.chavePasseio);
    geracaoPasseio = std::exchange(o.geracaoPasseio, -1);
    return *this;
}

void TRegistroLigado::Restaurar() noexcept {
    for (auto& f : filhos)
        f.Restaurar();
    if (!ds)
        return;
    try {
        if (ligado)
            ds->ClearMasterLink();
    } catch (...) {
    }
    ligado = false;
    indice.reset();
}

bool TRegistroLigado::ChaveJaGravada(TnClientDataSet& pai) {
    if (camposChave.empty())
        return false;
    std::string chave = ChaveTexto(pai, camposChave);
    if (chave == ultimaChave)
        return true;
    ultimaChave = std::move(chave);
    return false;
}

TEscritorRegistros::TEscritorRegistros(const TConjuntoRegistros& datasets) : datasets_(datasets) {}

TEscritorRegistros::~TEscritorRegistros() = default;

void TEscritorRegistros::AjustarPlano(TnClientDataSet&, std::string_view, TPlanoLinha&) const {}

void TEscritorRegistros::AntesDaLinha(const TPlanoLinha&) {}

void TEscritorRegistros::IniciarGravacao(TextFileWriter& saida, TnFraProgresso* progresso, std::string textoProgresso) {
    saida_ = &saida;
    progresso_ = progresso;
    textoProgresso_ = std::move(textoProgresso);
    linhas_ = 0;
    linha_.reserve(1024);
}

void TEscritorRegistros::TerminarGravacao() {
    saida_ = nullptr;
    progresso_ = nullptr;
}

TPlanoLinha TEscritorRegistros::MontarPlano(TnClientDataSet& ds, std::string_view nome,
                                            const std::vector<std::string>& excluir) const {
    TPlanoLinha p;
    const std::vector<std::string>* camposRef = nullptr;
    if (auto it = camposReferencia_.find(nome); it != camposReferencia_.end())
        camposRef = &it->second;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& f = ds.Fields(i);
        if (!TagGravada(f.Tag()))
            continue;
        if (ContemNome(excluir, f.Name()))
            continue;
        p.campos.push_back({&f, camposRef && ContemNome(*camposRef, f.Name())});
    }
    AjustarPlano(ds, nome, p);
    return p;
}

std::string TEscritorRegistros::MontarLinha(TnClientDataSet& ds, const std::vector<std::string>& excluir) {
    const TPlanoLinha p = MontarPlano(ds, ds.Name(), excluir);
    std::string r;
    for (const auto& c : p.campos) {
        r += '|';
        AnexarCampo(r, *c.campo, c.limparRef);
    }
    r += '|';
    return r;
}

void TEscritorRegistros::GravarLinha(const TPlanoLinha& plano) {
    AntesDaLinha(plano);
    linha_.clear();
    for (const auto& c : plano.campos) {
        linha_ += '|';
        AnexarCampo(linha_, *c.campo, c.limparRef);
    }
    linha_ += '|';
    saida_->WriteLine(linha_);
    ++linhas_;
    if (progresso_)
        progresso_->IncProgressoParcial(textoProgresso_, 1);
}

void TEscritorRegistros::GravarCds(std::string_view nome, const std::vector<std::string>& excluir) {
    TnClientDataSet* ds = Cds(nome);
    if (!ds || !ds->Active())
        return;
    const TPlanoLinha plano = MontarPlano(*ds, nome, excluir);
    for (ds->First(); !ds->Eof(); ds->Next())
        GravarLinha(plano);
}

namespace {
// A register that is missing, closed or written by its callback, and its descendants: each knows its node and has
// no dataset, so code that walks the family by position finds every child in place and writes nothing for them.
void LigarAusente(TRegistroLigado& a, const TNoRegistro& no) {
    a.no = &no;
    a.filhos.resize(no.filhos.size());
    for (size_t i = 0; i < no.filhos.size(); ++i)
        LigarAusente(a.filhos[i], no.filhos[i]);
}
} // namespace

void TEscritorRegistros::Ligar(TRegistroLigado& a, const TNoRegistro& no, TnClientDataSet* pai, bool passeio) {
    a.no = &no;
    TnClientDataSet* ds = Cds(no.nome);
    if (!ds || !ds->Active() || no.especial || (pai && !pai->Active())) {
        LigarAusente(a, no);
        return;
    }
    a.ds = ds;
    const std::string chavesFilho = no.chavesFilho.empty() ? no.chaves : no.chavesFilho;
    std::string indice = no.ordem;
    if (indice.empty() && pai && DividirCampos(ds->IndexFieldNames()).size() < DividirCampos(no.chaves).size())
        indice = chavesFilho;
    if (!indice.empty())
        a.indice = std::make_unique<TIndiceTemporario>(*ds, indice);
    if (pai) {
        if (!passeio || !PrepararPasseio(a, *pai, *ds, no.chaves)) {
            ds->SetMasterLink(pai, no.chaves);
            a.ligado = true;
        }
        if (no.umaVezPorChave)
            a.camposChave = DividirCampos(no.chaves);
    }
    a.plano = std::make_unique<TPlanoLinha>(MontarPlano(*ds, no.nome, no.excluir));
    a.filhos.resize(no.filhos.size());
    for (size_t i = 0; i < no.filhos.size(); ++i)
        Ligar(a.filhos[i], no.filhos[i], ds, passeio);
}

void TEscritorRegistros::LigarFamilia(TRegistroLigado& destino, const TNoRegistro& raiz) {
    Ligar(destino, raiz, nullptr, false);
}

void TEscritorRegistros::GravarFamilia(const TNoRegistro& raiz) {
    TRegistroLigado f;
    Ligar(f, raiz, nullptr, true);
    if (!f.ds)
        return;
    // Callbacks run so far: a walked child placed before the last one seeks its next key instead of moving on.
    int64_t geracao = 0;
    // Writes the rows of `a` visible under its parent's current row (its rows of the parent's key, when walked),
    // each followed by its children.
    std::function<void(TRegistroLigado&)> gravarFilhos;
    auto gravarLinhas = [&](TRegistroLigado& a) {
        TnClientDataSet& ds = *a.ds;
        if (a.passeio)
            PosicionarPasseio(a, geracao);
        else
            ds.First();
        for (; !ds.Eof() && (!a.passeio || CompararChave(a.camposFilho, a.chavePasseio) == 0); ds.Next()) {
            GravarLinha(*a.plano);
            if (a.no->aposLinha) {
                a.no->aposLinha(ds);
                ++geracao;
            }
            gravarFilhos(a);
            if (a.no->apenasUm)
                break;
        }
    };
    gravarFilhos = [&](TRegistroLigado& a) {
        for (auto& filho : a.filhos) {
            if (filho.no->especial) {
                filho.no->especial(*a.ds);
                ++geracao;
                continue;
            }
            if (!filho.ds)
                continue;
            if (!filho.ChaveJaGravada(*a.ds))
                gravarLinhas(filho);
        }
    };
    gravarLinhas(f);
}

void TEscritorRegistros::GravarFamiliaPaginada(const TNoRegistro& raiz) {
    TnClientDataSet* ds = Cds(raiz.nome);
    if (!ds)
        return;
    const auto partes = ds->Parts(); // a copy: the list must not change while it is walked
    // The paged children, wherever they are in the family.
    std::vector<const TNoRegistro*> paginados;
    std::function<void(const TNoRegistro&)> coletar = [&](const TNoRegistro& n) {
        for (const auto& f : n.filhos) {
            if (f.parte != TParteRegistro::Nenhuma)
                paginados.push_back(&f);
            coletar(f);
        }
    };
    coletar(raiz);
    for (size_t i = 0; i < partes.size(); ++i) {
        ds->CarregarParte(static_cast<int>(i));
        for (const TNoRegistro* f : paginados) {
            TnClientDataSet* filho = Cds(f->nome);
            if (!filho)
                continue;
            if (f->parte == TParteRegistro::PorIndice) {
                CarregarOuEsvaziar(*filho, static_cast<int>(i));
            } else {
                const std::string nomeFilho =
                    StringReplace(partes[i].fileName, raiz.nome, f->nome, /*ignoreCase=*/true);
                CarregarOuEsvaziar(*filho, IndiceParte(*filho, nomeFilho));
            }
        }
        GravarFamilia(raiz);
    }
}

} // namespace ks
