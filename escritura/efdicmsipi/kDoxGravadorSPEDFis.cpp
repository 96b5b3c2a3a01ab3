#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"

#include <memory>
#include <unordered_set>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/PrepararArquivo.h"
#include "shell/files/TNomeArquivo.h"
#include "shell/files/TextFileWriter.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/Session.h"

namespace kdox {

using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;
using ks::VarType;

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

bool EhCampoNumerico(TFieldType t) {
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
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
        return std::get<ks::Currency>(v.Raw()).Raw() == 0;
    case VarType::Decimal:
        return std::get<ks::Decimal>(v.Raw()).Mantissa() == 0;
    default:
        return false;
    }
}

bool EhBranco(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Appends `texto` without its '|' characters (the field separator), a run at a time.
void AnexarSemBarra(std::string& buf, std::string_view texto) {
    for (size_t p = texto.find('|'); p != std::string_view::npos; p = texto.find('|')) {
        buf.append(texto.data(), p);
        texto.remove_prefix(p + 1);
    }
    buf.append(texto);
}

// Appends the field's text (see FormatarCampo); with `limparRef` the item-code normalisation is applied to it.
void AnexarCampo(std::string& buf, const ks::TField& campo, bool limparRef) {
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
        AnexarSemBarra(buf, v.Type() == VarType::String ? std::get<std::string>(v.Raw()) : v.AsString());
    } else if (campo.Tag() == 99 && EhCampoNumerico(tipo) && ValorZero(v)) {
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
            const auto& d = std::get<ks::Decimal>(v.Raw());
            AnexarDecimal(buf, d.Mantissa(), d.Scale());
            break;
        }
        case VarType::Currency:
            AnexarDecimal(buf, std::get<ks::Currency>(v.Raw()).Raw(), 4);
            break;
        case VarType::Double:
            AnexarTextoNumerico(buf, ks::FloatToStr(std::get<double>(v.Raw())));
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
    for (auto& s : ks::Split(lista, ';'))
        if (std::string t = ks::Trim(s); !t.empty())
            r.push_back(std::move(t));
    return r;
}

bool ContemNome(const std::vector<std::string>& lista, std::string_view nome) {
    for (const auto& n : lista)
        if (ks::SameText(n, nome))
            return true;
    return false;
}

// "1.234.567": thousands separated by dots.
std::string FormatarMilhar(int64_t v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    std::string r;
    int n = 0;
    for (size_t i = s.size(); i-- > 0;) {
        r.insert(r.begin(), s[i]);
        if (++n % 3 == 0 && i > 0)
            r.insert(r.begin(), '.');
    }
    return v < 0 ? "-" + r : r;
}

// The index of the part of `ds` whose file name is `nome` (ignoring case); -1 when not listed.
int IndiceParte(const TnClientDataSet& ds, std::string_view nome) {
    const auto& partes = ds.Parts();
    for (size_t i = 0; i < partes.size(); ++i)
        if (ks::SameText(partes[i].fileName, nome))
            return static_cast<int>(i);
    return -1;
}

// Loads part `i` of `ds`, or leaves it empty when there is no such part.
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

} // namespace

std::string FormatarCampo(const ks::TField& campo) {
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

// ---- Line plans: the written fields of one dataset, resolved once per family ----

struct TkDoxGravadorSPEDFis::Plano {
    struct Campo {
        const ks::TField* campo;
        bool limparRef;
    };
    std::vector<Campo> campos;
    const ks::TField* cro = nullptr; // C490: the CRO logged before each line
};

// One register of a family: the dataset, how it is tied to its parent and what is written under each of its rows.
struct TkDoxGravadorSPEDFis::No {
    enum class Parte { Nenhuma, PorIndice, PorNome };
    std::string nome{};
    std::string chaves{};      // the parent's key fields ("A;B"); empty at the root
    std::string chavesFilho{}; // the child's own names of those fields, when they differ
    std::string ordem{};       // index used during the family; empty: the keys, when the dataset's index is shorter
    std::vector<std::string> excluir{};
    std::vector<No> filhos{};
    bool apenasUm = false;        // only the first row tied to the parent row
    bool umaVezPorChave = false;  // rows tied to a key already written under an earlier parent row are skipped
    Parte parte = Parte::Nenhuma; // paged child of a paged root
    // Called after each row of this register is written, before its children (the parent dataset).
    std::function<void(TnClientDataSet&)> aposLinha{};
    // Writes this child itself under the current parent row.
    std::function<void(TnClientDataSet&)> especial{};
};

namespace {

// A family bound for writing: datasets, links, changed indexes and line plans. Its destructor releases the links
// and gives back the indexes it changed, also when an error stops the writer.
struct Ativo {
    const TkDoxGravadorSPEDFis::No* no = nullptr;
    TnClientDataSet* ds = nullptr;
    std::unique_ptr<TkDoxGravadorSPEDFis::Plano> plano;
    std::vector<Ativo> filhos;
    bool ligado = false;
    bool mudouIndice = false;
    std::string indiceAnterior;
    std::string ultimaChave;
    std::vector<std::string> camposChave;

    void Restaurar() noexcept {
        for (auto& f : filhos)
            f.Restaurar();
        if (!ds)
            return;
        try {
            if (ligado)
                ds->ClearMasterLink();
            ligado = false;
            if (mudouIndice)
                ds->SetIndexFieldNames(indiceAnterior);
            mudouIndice = false;
        } catch (...) {
        }
    }
};

struct Familia {
    Ativo raiz;
    ~Familia() { raiz.Restaurar(); }
};

size_t ContarCamposIndice(const std::string& indice) {
    return DividirCampos(indice).size();
}

} // namespace

// ---- The writer ----

TkDoxGravadorSPEDFis::TkDoxGravadorSPEDFis(ks::Session& session, const TDatasetsEFD& datasets,
                                           TParametrosGravadorSPEDFis params)
    : session_(session), datasets_(datasets), params_(std::move(params)) {}

TkDoxGravadorSPEDFis::~TkDoxGravadorSPEDFis() = default;

ks::TnClientDataSet* TkDoxGravadorSPEDFis::Cds(std::string_view nome) const {
    return datasets_.Obter(nome);
}

std::vector<std::string> TkDoxGravadorSPEDFis::ListaCamposAntes2010(std::string_view campos) const {
    if (params_.dataFinal.DateOf().Value() < TDateTime::EncodeDate(2010, 1, 1).Value())
        return DividirCampos(campos);
    return {};
}

std::filesystem::path TkDoxGravadorSPEDFis::GerarArquivoTexto() {
    auto& progresso = session_.Progresso();
    progresso.LimparExibirCountParcial();
    auto& conn = session_.Conexao();
    const std::string padrao = ks::TNomeArquivo::PegarPadraoNome(conn, "NOMEARQUIVOSPEDFIS");
    if (padrao.empty())
        throw ks::EnParam("pArquivo", "Problema na configuração do nome do arquivo de geração da SPED!\r\n"
                                      "Acesse o menu 'Configurações/Nomes para Arquivos Gerados' e cadastre o campo "
                                      "'Nome Arquivo Gerado SPED'.");
    ks::TNomeArquivo nomeador(conn);
    nomeador.SetCfgNome(padrao);
    nomeador.SetCodigoEmpresa(params_.codigoEmpresa);
    nomeador.SetCodigoEstab(params_.codigoEstab);
    nomeador.SetCompet(params_.dataInicial);
    std::string pasta = ks::Trim(params_.pArquivo);
    if (!pasta.empty() && pasta.back() != '/')
        pasta += '/';
    const std::filesystem::path caminho = pasta + nomeador.MontarNomeArquivo() + ".SPED";
    caminho_ = (params_.pAuto && params_.prepararArquivoDestino) ? params_.prepararArquivoDestino(caminho, ".SPED")
                                                                 : ks::PepararArquivo(caminho, ".SPED");
    ks::TextFileWriter saida(caminho_);
    GravarRegistros(saida);
    saida.Commit();
    nomeArquivo_ = "Arquivo gerado: " + caminho_.string();
    return caminho_;
}

void TkDoxGravadorSPEDFis::GravarRegistros(ks::TextFileWriter& saida) {
    saida_ = &saida;
    progresso_ = &session_.Progresso();
    textoProgresso_ = "Gravando linhas, total: " + FormatarMilhar(params_.FQtdTotGeral);
    linhas_ = 0;
    linha_.reserve(1024);
    GravarBloco0();
    GravarBlocoB();
    GravarBlocoC();
    GravarBlocoD();
    GravarBlocoE();
    GravarBlocoG();
    GravarBlocoH();
    GravarBlocoK();
    GravarBloco1();
    GravarBloco9();
    saida_ = nullptr;
}

TkDoxGravadorSPEDFis::Plano TkDoxGravadorSPEDFis::MontarPlano(TnClientDataSet& ds, std::string_view nome,
                                                              const std::vector<std::string>& excluir) const {
    Plano p;
    std::vector<std::string> camposRef;
    if (params_.FLimparRefProduto) {
        auto it = params_.FListaFormatCampos.find(nome);
        if (it != params_.FListaFormatCampos.end()) {
            if (it->second.empty())
                camposRef = {"COD_ITEM_ORI", "COD_ITEM_DEST"};
            else
                camposRef = ks::Split(it->second, ';');
        }
    }
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const ks::TField& f = ds.Fields(i);
        if (f.Tag() != 0 && f.Tag() != 99)
            continue;
        if (ContemNome(excluir, f.Name()))
            continue;
        p.campos.push_back({&f, ContemNome(camposRef, f.Name())});
    }
    if (ks::SameText(nome, "CdsC490"))
        p.cro = ds.FindField("CRO");
    return p;
}

std::string TkDoxGravadorSPEDFis::MontarLinha(TnClientDataSet& ds, const std::vector<std::string>& excluir) {
    const Plano p = MontarPlano(ds, ds.Name(), excluir);
    std::string r;
    for (const auto& c : p.campos) {
        r += '|';
        AnexarCampo(r, *c.campo, c.limparRef);
    }
    r += '|';
    return r;
}

void TkDoxGravadorSPEDFis::GravarLinha(const Plano& plano) {
    if (plano.cro)
        session_.Logs().GravarLog("reducaoz", "  --   CDSC490: CRO = " + plano.cro->AsString());
    linha_.clear();
    for (const auto& c : plano.campos) {
        linha_ += '|';
        AnexarCampo(linha_, *c.campo, c.limparRef);
    }
    linha_ += '|';
    saida_->WriteLine(linha_);
    ++linhas_;
    progresso_->IncProgressoParcial(textoProgresso_, 1);
}

void TkDoxGravadorSPEDFis::GravarCds(std::string_view nome, const std::vector<std::string>& excluir) {
    TnClientDataSet* ds = Cds(nome);
    if (!ds || !ds->Active())
        return;
    const Plano plano = MontarPlano(*ds, nome, excluir);
    for (ds->First(); !ds->Eof(); ds->Next())
        GravarLinha(plano);
}

// ---- Families ----

namespace {

void Preparar(const TDatasetsEFD& datasets, Ativo& a, const TkDoxGravadorSPEDFis::No& no, TnClientDataSet* pai,
              const std::function<TkDoxGravadorSPEDFis::Plano(TnClientDataSet&, std::string_view,
                                                              const std::vector<std::string>&)>& montarPlano) {
    a.no = &no;
    TnClientDataSet* ds = datasets.Obter(no.nome);
    if (!ds || !ds->Active() || no.especial)
        return;
    if (pai && !pai->Active())
        return;
    a.ds = ds;
    const std::string chavesFilho = no.chavesFilho.empty() ? no.chaves : no.chavesFilho;
    std::string indice = no.ordem;
    if (indice.empty() && pai && ContarCamposIndice(ds->IndexFieldNames()) < DividirCampos(no.chaves).size())
        indice = chavesFilho;
    if (!indice.empty() && !ks::SameText(indice, ds->IndexFieldNames())) {
        a.indiceAnterior = ds->IndexFieldNames();
        ds->SetIndexFieldNames(indice);
        a.mudouIndice = true;
    }
    if (pai) {
        ds->SetMasterLink(pai, no.chaves);
        a.ligado = true;
        if (no.umaVezPorChave)
            a.camposChave = DividirCampos(no.chaves);
    }
    a.plano = std::make_unique<TkDoxGravadorSPEDFis::Plano>(montarPlano(*ds, no.nome, no.excluir));
    a.filhos.resize(no.filhos.size());
    for (size_t i = 0; i < no.filhos.size(); ++i)
        Preparar(datasets, a.filhos[i], no.filhos[i], ds, montarPlano);
}

} // namespace

void TkDoxGravadorSPEDFis::GravarFamilia(const No& raiz) {
    Familia f;
    auto montar = [this](TnClientDataSet& ds, std::string_view nome, const std::vector<std::string>& ex) {
        return MontarPlano(ds, nome, ex);
    };
    Preparar(datasets_, f.raiz, raiz, nullptr, montar);
    if (!f.raiz.ds)
        return;
    // Writes the rows of `a` visible under its parent's current row, each followed by its children.
    std::function<void(Ativo&)> gravarFilhos;
    auto gravarLinhas = [&](Ativo& a) {
        TnClientDataSet& ds = *a.ds;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            GravarLinha(*a.plano);
            if (a.no->aposLinha)
                a.no->aposLinha(ds);
            gravarFilhos(a);
            if (a.no->apenasUm)
                break;
        }
    };
    gravarFilhos = [&](Ativo& a) {
        for (auto& filho : a.filhos) {
            if (filho.no->especial) {
                filho.no->especial(*a.ds);
                continue;
            }
            if (!filho.ds)
                continue;
            if (!filho.camposChave.empty()) {
                std::string chave = ChaveTexto(*a.ds, filho.camposChave);
                if (chave == filho.ultimaChave)
                    continue;
                filho.ultimaChave = std::move(chave);
            }
            gravarLinhas(filho);
        }
    };
    gravarLinhas(f.raiz);
}

void TkDoxGravadorSPEDFis::GravarFamiliaPaginada(const No& raiz) {
    TnClientDataSet* ds = Cds(raiz.nome);
    if (!ds)
        return;
    const auto partes = ds->Parts(); // a copy: the list must not change while it is walked
    // The paged children, wherever they are in the family.
    std::vector<const No*> paginados;
    std::function<void(const No&)> coletar = [&](const No& n) {
        for (const auto& f : n.filhos) {
            if (f.parte != No::Parte::Nenhuma)
                paginados.push_back(&f);
            coletar(f);
        }
    };
    coletar(raiz);
    for (size_t i = 0; i < partes.size(); ++i) {
        ds->CarregarParte(static_cast<int>(i));
        for (const No* f : paginados) {
            TnClientDataSet* filho = Cds(f->nome);
            if (!filho)
                continue;
            if (f->parte == No::Parte::PorIndice) {
                CarregarOuEsvaziar(*filho, static_cast<int>(i));
            } else {
                const std::string nomeFilho =
                    ks::StringReplace(partes[i].fileName, raiz.nome, f->nome, /*ignoreCase=*/true);
                CarregarOuEsvaziar(*filho, IndiceParte(*filho, nomeFilho));
            }
        }
        GravarFamilia(raiz);
    }
}

// ---- Block 0 ----

void TkDoxGravadorSPEDFis::GravarBloco0() {
    const double inicio = params_.dataInicial.DateOf().Value();
    for (const char* n : {"Cds0000", "Cds0001", "Cds0002", "Cds0005", "Cds0015", "Cds0100"})
        GravarCds(n);
    GravarFamiliaPaginada(
        No{.nome = "Cds0150", .filhos = {No{.nome = "Cds0175", .chaves = "COD_PART", .parte = No::Parte::PorIndice}}});
    GravarCds("Cds0190");
    No f0200{.nome = "Cds0200"};
    f0200.filhos.push_back(
        No{.nome = "Cds0205", .chaves = "COD_ITEM", .excluir = ListaCamposAntes2010("COD_ANT_ITEM")});
    f0200.filhos.push_back(No{.nome = "Cds0206", .chaves = "COD_ITEM"});
    if (params_.pGerarReg0210)
        f0200.filhos.push_back(No{.nome = "Cds0210", .chaves = "COD_ITEM"});
    f0200.filhos.push_back(No{.nome = "Cds0220", .chaves = "COD_ITEM"});
    f0200.filhos.push_back(No{.nome = "Cds0221", .chaves = "COD_ITEM"});
    GravarFamilia(f0200);
    if (inicio == TDateTime::EncodeDate(2024, 1, 1).Value())
        GravarFamiliaPaginada(
            No{.nome = "Cds0200Anterior",
               .filhos = {No{.nome = "Cds0221Anterior", .chaves = "COD_ITEM", .parte = No::Parte::PorIndice}}});
    const bool aposCiap = inicio > TDateTime::EncodeDate(2010, 12, 31).Value();
    if (aposCiap)
        GravarFamilia(No{.nome = "Cds0300", .filhos = {No{.nome = "Cds0305", .chaves = "COD_IND_BEM"}}});
    for (const char* n : {"Cds0400", "Cds0450", "Cds0460"})
        GravarCds(n);
    if (aposCiap) {
        GravarCds("Cds0500");
        GravarCds("Cds0600");
    }
    GravarCds("Cds0990");
}

// ---- Block B ----

void TkDoxGravadorSPEDFis::GravarBlocoB() {
    if (!(params_.dataInicial.DateOf().Value() > TDateTime::EncodeDate(2018, 12, 31).Value()))
        return;
    GravarCds("CdsB001");
    if (params_.FGerarBlocoBCompleto) {
        const std::string k = "CHAVELCTOFIS;IND_OPER";
        GravarFamilia(No{.nome = "CdsB020", .filhos = {No{.nome = "CdsB025", .chaves = k}}});
        GravarFamilia(No{.nome = "CdsB030", .filhos = {No{.nome = "CdsB035", .chaves = k}}});
        for (const char* n : {"CdsB420", "CdsB440", "CdsB460", "CdsB470", "CdsB500", "CdsB510"})
            GravarCds(n);
    }
    GravarCds("CdsB990");
}

// ---- Block C ----

void TkDoxGravadorSPEDFis::GravarBlocoC() {
    GravarCds("CdsC001");
    GravarFamiliaC100();
    {
        const std::string k = "DT_DOC;NUM_DOC_FIN";
        GravarFamilia(No{.nome = "CdsC300",
                         .filhos = {No{.nome = "CdsC310", .chaves = k},
                                    No{.nome = "CdsC320",
                                       .chaves = k,
                                       .filhos = {No{.nome = "CdsC321", .chaves = k + ";CST_ICMS;CFOP;ALIQ_ICMS"}}}}});
    }
    GravarFamilia(No{.nome = "CdsC350",
                     .filhos = {No{.nome = "CdsC370", .chaves = "CHAVELCTOFIS;IND_OPER"},
                                No{.nome = "CdsC390", .chaves = "CHAVELCTOFIS;IND_OPER"}}});
    GravarFamiliaC400();
    GravarCds("CdsC495");
    GravarFamiliaC500();
    for (const char* n : {"CdsC600", "CdsC601", "CdsC610", "CdsC690", "CdsC700", "CdsC790"})
        GravarCds(n);
    GravarFamilia(No{.nome = "CdsC800",
                     .filhos = {No{.nome = "CdsC850", .chaves = "CHAVELCTOFIS", .ordem = "CHAVELCTOFIS"},
                                No{.nome = "CdsC855", .chaves = "CHAVELCTOFIS", .ordem = "CHAVELCTOFIS"},
                                No{.nome = "CdsC857", .chaves = "CHAVELCTOFIS", .ordem = "CHAVELCTOFIS"}}});
    {
        const std::string k = "NR_SAT;DT_DOC";
        GravarFamilia(No{.nome = "CdsC860",
                         .filhos = {No{.nome = "CdsC870", .chaves = "SEQC860"}, No{.nome = "CdsC890", .chaves = k},
                                    No{.nome = "CdsC895", .chaves = k}, No{.nome = "CdsC897", .chaves = k}}});
    }
    GravarCds("CdsC990");
}

void TkDoxGravadorSPEDFis::GravarFamiliaC100() {
    const std::string k2 = "CHAVELCTOFIS;IND_OPER";
    const std::string k3 = k2 + ";NUM_ITEM";
    const auto antes2010 = ListaCamposAntes2010("NUM_ACDRAW;COD_OBS");
    using P = No::Parte;

    No c110{.nome = "CdsC110", .chaves = k2, .parte = P::PorNome};
    for (const char* n : {"CdsC111", "CdsC112", "CdsC113", "CdsC114", "CdsC116", "CdsC115"})
        c110.filhos.push_back(
            No{.nome = n, .chaves = k2 + ";COD_INF", .parte = ks::SameText(n, "CdsC113") ? P::PorNome : P::Nenhuma});

    No c170{.nome = "CdsC170", .chaves = k2, .ordem = k3, .parte = P::PorNome};
    c170.filhos.push_back(No{.nome = "CdsC171", .chaves = k3, .ordem = k3});
    for (const char* n : {"CdsC172", "CdsC173", "CdsC174", "CdsC175", "CdsC176"})
        c170.filhos.push_back(No{.nome = n, .chaves = k3});
    {
        // C177 of IPI seals belongs to the document (its item-information code is not written): tied by the
        // document, and written once, under the document's first item, so that its lines match its count.
        TnClientDataSet* c177 = Cds("CdsC177");
        const ks::TField* codInf = c177 ? c177->FindField("COD_INF_ITEM") : nullptr;
        const bool porDocumento = codInf && codInf->Tag() == 1;
        c170.filhos.push_back(No{.nome = "CdsC177", .chaves = porDocumento ? k2 : k3, .umaVezPorChave = porDocumento});
    }
    c170.filhos.push_back(No{.nome = "CdsC178", .chaves = k3});
    c170.filhos.push_back(No{.nome = "CdsC179", .chaves = k3, .apenasUm = true});
    c170.filhos.push_back(No{.nome = "CdsC180", .chaves = k3});
    c170.filhos.push_back(No{.nome = "CdsC181", .chaves = k3});

    No raiz{.nome = "CdsC100", .ordem = "IND_OPER;DataLctoFis;CHAVELCTOFIS"};
    raiz.filhos.push_back(No{.nome = "CdsC101", .chaves = k2, .parte = P::PorNome});
    raiz.filhos.push_back(No{.nome = "CdsC105", .chaves = k2});
    raiz.filhos.push_back(std::move(c110));
    raiz.filhos.push_back(No{.nome = "CdsC120", .chaves = k2, .excluir = antes2010});
    raiz.filhos.push_back(No{.nome = "CdsC130", .chaves = k2});
    raiz.filhos.push_back(
        No{.nome = "CdsC140", .chaves = k2, .filhos = {No{.nome = "CdsC141", .chaves = k2 + ";NUM_TIT"}}});
    raiz.filhos.push_back(No{.nome = "CdsC160", .chaves = k2});
    raiz.filhos.push_back(No{.nome = "CdsC165", .chaves = k2});
    raiz.filhos.push_back(std::move(c170));
    raiz.filhos.push_back(No{.nome = "CdsC185", .chaves = k2});
    raiz.filhos.push_back(No{.nome = "CdsC186", .chaves = k2});
    raiz.filhos.push_back(
        No{.nome = "CdsC190",
           .chaves = k2,
           .ordem = k2,
           .excluir = antes2010,
           .filhos = {No{
               .nome = "CdsC191", .chaves = k2 + ";CST_ICMS;CFOP;ALIQ_ICMS", .chavesFilho = k2 + ";CST;CFOP;ALIQ"}},
           .parte = P::PorNome});
    raiz.filhos.push_back(No{.nome = "CdsC195",
                             .chaves = k2,
                             .filhos = {No{.nome = "CdsC197", .chaves = k2 + ";SEQ", .parte = P::PorNome}},
                             .parte = P::PorNome});
    GravarFamiliaPaginada(raiz);
}

void TkDoxGravadorSPEDFis::GravarFamiliaC400() {
    TnClientDataSet* c470 = Cds("CdsC470");
    const std::string k = "CodigoImpressora;DT_DOC;CRO";
    const std::vector<std::string> semCRO{"CRO"};
    const std::string k470 = "CodigoImpressora;DT_DOC;CHAVELCTOFIS;CRO";
    // The printer's C470 rows are in the file named after the component and the printer code.
    auto carregarC470 = [c470](TnClientDataSet& c400) {
        if (!c470)
            return;
        const std::string nome = "CdsC470_" + c400.FieldByName("CodigoImpressora").AsString() + ".cds";
        CarregarOuEsvaziar(*c470, IndiceParte(*c470, nome));
    };
    if (c470 && !c470->Active() && !c470->Parts().empty())
        c470->CarregarParte(0); // opens it so the family can bind it
    No c405{.nome = "CdsC405", .chaves = "CodigoImpressora"};
    c405.filhos.push_back(No{.nome = "CdsC410", .chaves = k, .excluir = semCRO});
    c405.filhos.push_back(No{.nome = "CdsC420",
                             .chaves = k,
                             .excluir = semCRO,
                             .filhos = {No{.nome = "CdsC425", .chaves = k + ";COD_TOT_PAR"}}});
    c405.filhos.push_back(No{.nome = "CdsC460",
                             .chaves = k,
                             .excluir = semCRO,
                             .filhos = {No{.nome = "CdsC470", .chaves = k470, .ordem = k470, .excluir = semCRO}}});
    c405.filhos.push_back(No{.nome = "CdsC490", .chaves = k, .ordem = k, .excluir = semCRO});
    GravarFamilia(No{.nome = "CdsC400", .filhos = {std::move(c405)}, .aposLinha = carregarC470});
}

void TkDoxGravadorSPEDFis::GravarFamiliaC500() {
    const std::string k2 = "CHAVELCTOFIS;IND_OPER";
    const std::string k3 = k2 + ";SEQ";
    const auto antes2010 = ListaCamposAntes2010("TP_LIGACAO;COD_GRUPO_TENSAO");
    TnClientDataSet* c595 = Cds("CdsC595");
    TnClientDataSet* c597 = Cds("CdsC597");

    No raiz{.nome = "CdsC500", .excluir = antes2010};
    raiz.filhos.push_back(No{.nome = "CdsC510", .chaves = k2, .excluir = antes2010});
    raiz.filhos.push_back(No{.nome = "CdsC590",
                             .chaves = k2,
                             .excluir = antes2010,
                             .filhos = {No{.nome = "CdsC591", .chaves = k2, .excluir = antes2010}}});
    if (!c595 || c595->Parts().empty()) {
        raiz.filhos.push_back(No{.nome = "CdsC595",
                                 .chaves = k2,
                                 .excluir = antes2010,
                                 .filhos = {No{.nome = "CdsC597", .chaves = k3, .excluir = antes2010}}});
        GravarFamilia(raiz);
        return;
    }

    // C595 and C597 rows were moved to part files as C500 grew (both spilled together, part i with part i); the
    // rows still in memory come after the last part. Every segment is written under its C500 rows: the keys each
    // segment holds are read once, and a part is loaded only for the C500 rows that have rows in it.
    struct Segmento {
        int parte; // -1: the rows in memory
        std::unordered_set<std::string> chaves;
    };
    const std::vector<std::string> camposChave = DividirCampos(k2);
    std::vector<Segmento> segmentos;
    auto seg595 = c595->CloneDataSet(false);
    auto seg597 = c597 ? c597->CloneDataSet(false) : nullptr;
    auto caminhoParte = [](const TnClientDataSet& ds, int i) {
        return ds.PartFolder() / ds.Parts()[static_cast<size_t>(i)].fileName;
    };
    for (int i = 0; i < static_cast<int>(c595->Parts().size()); ++i) {
        seg595->LoadFromFile(caminhoParte(*c595, i));
        Segmento s{i, {}};
        for (seg595->First(); !seg595->Eof(); seg595->Next())
            s.chaves.insert(ChaveTexto(*seg595, camposChave));
        segmentos.push_back(std::move(s));
    }
    if (c595->Active() && c595->RecordCount() > 0) {
        auto memoria = c595->CloneDataSet(true);
        Segmento s{-1, {}};
        for (memoria->First(); !memoria->Eof(); memoria->Next())
            s.chaves.insert(ChaveTexto(*memoria, camposChave));
        segmentos.push_back(std::move(s));
    }
    auto original597 = (c597 && c597->Active()) ? c597->CloneDataSet(true) : nullptr;
    auto original595 = c595->Active() ? c595->CloneDataSet(true) : nullptr;
    int carregado = -2;
    TnClientDataSet* atual595 = nullptr;
    TnClientDataSet* atual597 = nullptr;
    std::unique_ptr<Plano> plano595, plano597;
    auto preparar = [&](TnClientDataSet& ds, const std::string& indice) {
        if (ContarCamposIndice(ds.IndexFieldNames()) < DividirCampos(indice).size())
            ds.SetIndexFieldNames(indice);
    };
    auto especial = [&](TnClientDataSet& c500) {
        const std::string chave = ChaveTexto(c500, camposChave);
        for (const auto& s : segmentos) {
            if (!s.chaves.count(chave))
                continue;
            if (carregado != s.parte) {
                if (atual597)
                    atual597->ClearMasterLink();
                if (atual595)
                    atual595->ClearMasterLink();
                if (s.parte < 0) {
                    atual595 = original595.get();
                    atual597 = original597.get();
                } else {
                    seg595->LoadFromFile(caminhoParte(*c595, s.parte));
                    atual595 = seg595.get();
                    atual597 = nullptr;
                    if (seg597 && s.parte < static_cast<int>(c597->Parts().size())) {
                        seg597->LoadFromFile(caminhoParte(*c597, s.parte));
                        atual597 = seg597.get();
                    }
                }
                preparar(*atual595, k3);
                atual595->SetMasterLink(&c500, k2);
                plano595 = std::make_unique<Plano>(MontarPlano(*atual595, "CdsC595", antes2010));
                if (atual597 && atual597->Active()) {
                    preparar(*atual597, k3);
                    atual597->SetMasterLink(atual595, k3);
                    plano597 = std::make_unique<Plano>(MontarPlano(*atual597, "CdsC597", antes2010));
                } else {
                    atual597 = nullptr;
                }
                carregado = s.parte;
            }
            for (atual595->First(); !atual595->Eof(); atual595->Next()) {
                GravarLinha(*plano595);
                if (atual597)
                    for (atual597->First(); !atual597->Eof(); atual597->Next())
                        GravarLinha(*plano597);
            }
        }
    };
    raiz.filhos.push_back(No{.nome = "CdsC595", .especial = especial});
    try {
        GravarFamilia(raiz);
    } catch (...) {
        if (atual597)
            atual597->ClearMasterLink();
        if (atual595)
            atual595->ClearMasterLink();
        throw;
    }
    if (atual597)
        atual597->ClearMasterLink();
    if (atual595)
        atual595->ClearMasterLink();
}

// ---- Block D ----

void TkDoxGravadorSPEDFis::GravarBlocoD() {
    using P = No::Parte;
    const std::string k2 = "CHAVELCTOFIS;IND_OPER";
    GravarCds("CdsD001");
    {
        No raiz{.nome = "CdsD100"};
        for (const char* n : {"CdsD101", "CdsD110", "CdsD120", "CdsD130", "CdsD140", "CdsD150"})
            raiz.filhos.push_back(No{.nome = n, .chaves = k2});
        raiz.filhos.push_back(
            No{.nome = "CdsD160",
               .chaves = k2,
               .filhos = {No{.nome = "CdsD161", .chaves = k2 + ";SEQ"}, No{.nome = "CdsD162", .chaves = k2 + ";SEQ"}}});
        raiz.filhos.push_back(No{.nome = "CdsD170", .chaves = k2});
        raiz.filhos.push_back(No{.nome = "CdsD180", .chaves = "CHAVELCTOFIS"});
        raiz.filhos.push_back(No{.nome = "CdsD190", .chaves = k2, .parte = P::PorNome});
        raiz.filhos.push_back(
            No{.nome = "CdsD195",
               .chaves = k2,
               .filhos = {No{.nome = "CdsD197", .chaves = k2 + ";SEQ;CHAVECONTROLE", .parte = P::PorNome}},
               .parte = P::PorNome});
        GravarFamiliaPaginada(raiz);
    }
    GravarFamilia(No{
        .nome = "CdsD300",
        .filhos = {No{.nome = "CdsD301", .chaves = "CHAVELCTOFIS"}, No{.nome = "CdsD310", .chaves = "CHAVELCTOFIS"}}});
    {
        const std::string ki = "CODIGOIMPRESSORAFISCAL";
        const std::string kz = ki + ";CODIGOREDUCAOZ";
        No d365{.nome = "CdsD365", .chaves = kz, .filhos = {No{.nome = "CdsD370", .chaves = kz + ";COD_TOT_PAR"}}};
        No d355{.nome = "CdsD355",
                .chaves = ki,
                .filhos = {std::move(d365), No{.nome = "CdsD390", .chaves = "CODIGOREDUCAOZ"}}};
        GravarFamilia(No{.nome = "CdsD350", .filhos = {std::move(d355)}});
    }
    GravarFamilia(
        No{.nome = "CdsD400",
           .filhos = {No{.nome = "CdsD410", .chaves = "CHAVELCTOFIS"}, No{.nome = "CdsD411", .chaves = "CHAVELCTOFIS"},
                      No{.nome = "CdsD420", .chaves = "CHAVELCTOFIS"}}});
    GravarFamilia(No{.nome = "CdsD500",
                     .excluir = ListaCamposAntes2010("TP_ASSINANTE"),
                     .filhos = {No{.nome = "CdsD510", .chaves = k2}, No{.nome = "CdsD530", .chaves = k2},
                                No{.nome = "CdsD590", .chaves = k2}}});
    GravarFamilia(No{
        .nome = "CdsD600",
        .excluir = ListaCamposAntes2010("TP_ASSINANTE"),
        .filhos = {No{.nome = "CdsD610", .chaves = "CHAVELCTOFIS"}, No{.nome = "CdsD690", .chaves = "CHAVELCTOFIS"}}});
    GravarFamilia(No{.nome = "CdsD695", .filhos = {No{.nome = "CdsD696", .chaves = "CHAVE"}}});
    GravarCds("CdsD697");
    GravarFamilia(No{.nome = "CdsD700",
                     .filhos = {No{.nome = "CdsD730",
                                   .chaves = "CHAVELCTOFIS",
                                   .filhos = {No{.nome = "CdsD731", .chaves = "CHAVELCTOFIS;CST_ICMS;CFOP;ALIQ_ICMS"}}},
                                No{.nome = "CdsD735",
                                   .chaves = "CHAVELCTOFIS",
                                   .filhos = {No{.nome = "CdsD737", .chaves = "CHAVELCTOFIS;COD_OBS"}}}}});
    GravarFamilia(
        No{.nome = "CdsD750",
           .filhos = {No{.nome = "CdsD760",
                         .chaves = "CHAVELCTOFIS",
                         .filhos = {No{.nome = "CdsD761", .chaves = "CHAVELCTOFIS;CST_ICMS;CFOP;ALIQ_ICMS"}}}}});
    GravarCds("CdsD990");
}

// ---- Block E ----

void TkDoxGravadorSPEDFis::GravarBlocoE() {
    GravarCds("CdsE001");
    GravarFamilia(No{.nome = "CdsE100",
                     .filhos = {No{.nome = "CdsE110",
                                   .chaves = "DT_INI",
                                   .filhos = {No{.nome = "CdsE111",
                                                 .chaves = "DT_INI",
                                                 .filhos = {No{.nome = "CdsE112", .chaves = "CHAVE"},
                                                            No{.nome = "CdsE113", .chaves = "CHAVE"}}},
                                              No{.nome = "CdsE115", .chaves = "DT_INI"},
                                              No{.nome = "CdsE116", .chaves = "DT_INI"}}}}});
    GravarFamilia(No{.nome = "CdsE200",
                     .filhos = {No{.nome = "CdsE210",
                                   .chaves = "UF",
                                   .filhos = {No{.nome = "CdsE220",
                                                 .chaves = "UF",
                                                 .filhos = {No{.nome = "CdsE230", .chaves = "CHAVE"},
                                                            No{.nome = "CdsE240", .chaves = "CHAVE"}}},
                                              No{.nome = "CdsE250", .chaves = "UF"}}}}});
    GravarFamilia(No{.nome = "CdsE300",
                     .filhos = {No{.nome = "CdsE310",
                                   .chaves = "UF",
                                   .filhos = {No{.nome = "CdsE311",
                                                 .chaves = "UF",
                                                 .filhos = {No{.nome = "CdsE312", .chaves = "CHAVE"},
                                                            No{.nome = "CdsE313", .chaves = "CHAVE"}}},
                                              No{.nome = "CdsE316", .chaves = "UF"}}}}});
    for (const char* n : {"CdsE500", "CdsE510", "CdsE520"})
        GravarCds(n);
    GravarFamilia(
        No{.nome = "CdsE530",
           .excluir = ListaCamposAntes2010("CHAVE"),
           .filhos = {No{.nome = "CdsE531", .chaves = "CHAVE", .excluir = ListaCamposAntes2010("CHAVEMASTER")}}});
    GravarCds("CdsE990");
}

// ---- Blocks G, H and K ----

void TkDoxGravadorSPEDFis::GravarBlocoG() {
    if (!(params_.dataInicial.DateOf().Value() > TDateTime::EncodeDate(2010, 12, 31).Value()))
        return;
    GravarCds("CdsG001");
    GravarCds("CdsG110");
    // G126 carries the movement of its good that bears the credit: tied by the good alone, a good with an entry
    // and an exit in the period would have its instalment lines written under both movements.
    GravarFamilia(No{.nome = "CdsG125",
                     .filhos = {No{.nome = "CdsG126", .chaves = "COD_IND_BEM;TIPO_MOV"},
                                No{.nome = "CdsG130",
                                   .chaves = "COD_IND_BEM;TIPO_MOV",
                                   .filhos = {No{.nome = "CdsG140",
                                                 .chaves = "COD_IND_BEM;SEQ;TIPO_MOV",
                                                 .ordem = "COD_IND_BEM;SEQ;TIPO_MOV;NUM_ITEM"}}}}});
    GravarCds("CdsG990");
}

void TkDoxGravadorSPEDFis::GravarBlocoH() {
    GravarCds("CdsH001");
    std::vector<std::string> excluirH010;
    if (params_.dataInicial.DateOf().Value() < TDateTime::EncodeDate(2015, 1, 1).Value())
        excluirH010 = {"VL_ITEM_IR"};
    const std::string k = "DT_INV;MOT_INV";
    GravarFamilia(No{.nome = "CdsH005",
                     .filhos = {No{.nome = "CdsH010",
                                   .chaves = k,
                                   .excluir = excluirH010,
                                   .filhos = {No{.nome = "CdsH020", .chaves = k + ";COD_ITEM;SEQ"},
                                              No{.nome = "CdsH030", .chaves = k + ";COD_ITEM;SEQ"}}}}});
    GravarCds("CdsH990");
}

void TkDoxGravadorSPEDFis::GravarBlocoK() {
    if (!(params_.dataInicial.DateOf().Value() > TDateTime::EncodeDate(2015, 12, 31).Value()))
        return;
    const bool completo = params_.FGerarBlocoK == 1 || params_.FGerarBlocoK == 2;
    for (const char* n : {"CdsK001", "CdsK010", "CdsK100", "CdsK200"})
        GravarCds(n);
    if (completo) {
        GravarFamilia(No{.nome = "CdsK210", .filhos = {No{.nome = "CdsK215", .chaves = "SEQK210"}}});
        GravarCds("CdsK220");
        GravarFamilia(No{.nome = "CdsK230", .filhos = {No{.nome = "CdsK235", .chaves = "COD_DOC_OP;COD_ITEM"}}});
        GravarFamilia(No{.nome = "CdsK250", .filhos = {No{.nome = "CdsK255", .chaves = "DT_PROD;COD_ITEM"}}});
        GravarFamilia(No{.nome = "CdsK260", .filhos = {No{.nome = "CdsK265", .chaves = "SEQK260"}}});
        GravarFamilia(No{.nome = "CdsK270", .filhos = {No{.nome = "CdsK275", .chaves = "SEQK270"}}});
    }
    GravarCds("CdsK280");
    if (completo) {
        const std::vector<std::string> seq{"SEQK290"};
        GravarFamilia(No{.nome = "CdsK290",
                         .excluir = seq,
                         .filhos = {No{.nome = "CdsK291", .chaves = "SEQK290", .excluir = seq},
                                    No{.nome = "CdsK292", .chaves = "SEQK290", .excluir = seq}}});
        const std::vector<std::string> dt{"DT_PROD"};
        GravarFamilia(No{.nome = "CdsK300",
                         .filhos = {No{.nome = "CdsK301", .chaves = "DT_PROD", .excluir = dt},
                                    No{.nome = "CdsK302", .chaves = "DT_PROD", .excluir = dt}}});
    }
    GravarCds("CdsK990");
}

// ---- Block 1 ----

void TkDoxGravadorSPEDFis::GravarBloco1() {
    GravarCds("Cds1001");
    GravarCds("Cds1010");
    GravarFamilia(No{.nome = "Cds1100",
                     .filhos = {No{.nome = "Cds1105",
                                   .chaves = "CHAVELCTOFIS;SEQEXPORT",
                                   .filhos = {No{.nome = "Cds1110", .chaves = "CHAVELCTOFIS;SEQEXPORT;CHAVE1105"}}}}});
    GravarFamilia(No{.nome = "Cds1200", .filhos = {No{.nome = "Cds1210", .chaves = "CHAVE"}}});
    GravarCds("Cds1250");
    GravarCds("Cds1255");
    GravarFamilia(No{.nome = "Cds1300",
                     .filhos = {No{.nome = "Cds1310",
                                   .chaves = "COD_ITEM;DT_FECH",
                                   .filhos = {No{.nome = "Cds1320", .chaves = "IDMOVCOMBUST"}}}}});
    GravarFamilia(No{.nome = "Cds1350",
                     .filhos = {No{.nome = "Cds1360", .chaves = "SEQ"}, No{.nome = "Cds1370", .chaves = "SEQ"}}});
    for (const char* n : {"Cds1400", "Cds1600", "Cds1601"})
        GravarCds(n);
    GravarFamilia(No{.nome = "Cds1700", .filhos = {No{.nome = "Cds1710", .chaves = "NUM_AUT"}}});
    GravarFamilia1900();
    for (const char* n : {"Cds1960", "Cds1980", "Cds1990"})
        GravarCds(n);
}

void TkDoxGravadorSPEDFis::GravarFamilia1900() {
    // 1900; per 1910: the 1910 line, its 1920 rows, then the 1921 rows of the last 1920 row, each with its 1922
    // rows and the 1923 rows of the part files named with its COD_AJ_APUR, then the 1925 rows of that 1920 row and
    // the 1926 rows of the 1910.
    const std::string ind = "IND_APUR_ICMS";
    const std::string kaj = ind + ";COD_AJ_APUR";
    TnClientDataSet* d1923 = Cds("Cds1923");
    if (d1923 && !d1923->Active() && !d1923->Parts().empty())
        d1923->CarregarParte(0); // opens it so the family can bind it
    No n1921{.nome = "Cds1921",
             .chaves = ind,
             .filhos = {No{.nome = "Cds1922", .chaves = kaj}, No{.nome = "Cds1923", .chaves = kaj}}};
    No n1920{.nome = "Cds1920", .chaves = ind, .filhos = {std::move(n1921), No{.nome = "Cds1925", .chaves = ind}}};
    No n1910{.nome = "Cds1910", .chaves = ind, .filhos = {std::move(n1920), No{.nome = "Cds1926", .chaves = ind}}};
    No raiz{.nome = "Cds1900", .filhos = {std::move(n1910)}};

    Familia f;
    auto montar = [this](TnClientDataSet& ds, std::string_view nome, const std::vector<std::string>& ex) {
        return MontarPlano(ds, nome, ex);
    };
    Preparar(datasets_, f.raiz, raiz, nullptr, montar);
    if (!f.raiz.ds)
        return;
    auto linhas = [this](Ativo& a, const std::function<void()>& depois = {}) {
        if (!a.ds)
            return;
        for (a.ds->First(); !a.ds->Eof(); a.ds->Next()) {
            GravarLinha(*a.plano);
            if (depois)
                depois();
        }
    };
    Ativo& a1910 = f.raiz.filhos[0];
    Ativo& a1920 = a1910.filhos[0];
    Ativo& a1926 = a1910.filhos[1];
    Ativo& a1921 = a1920.filhos[0];
    Ativo& a1925 = a1920.filhos[1];
    Ativo& a1922 = a1921.filhos[0];
    Ativo& a1923 = a1921.filhos[1];
    linhas(f.raiz, [&] {
        linhas(a1910, [&] {
            linhas(a1920);
            linhas(a1921, [&] {
                linhas(a1922);
                if (!a1923.ds)
                    return;
                const std::string codAj = a1921.ds->FieldByName("COD_AJ_APUR").AsString();
                const auto partes = d1923->Parts();
                for (size_t i = 0; i < partes.size(); ++i) {
                    if (partes[i].fileName.find(codAj) == std::string::npos)
                        continue;
                    d1923->CarregarParte(static_cast<int>(i));
                    linhas(a1923);
                }
            });
            linhas(a1925);
            linhas(a1926);
        });
    });
}

// ---- Block 9 ----

void TkDoxGravadorSPEDFis::GravarBloco9() {
    for (const char* n : {"Cds9001", "Cds9900", "Cds9990"})
        GravarCds(n);
}

} // namespace kdox
