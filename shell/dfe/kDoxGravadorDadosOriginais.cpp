#include "shell/dfe/kDoxGravadorDadosOriginais.h"

#include <cmath>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/TControleTrocaChave.h"

namespace ks {

namespace {

// Table and column names reach SQL text; they come from the importers' code, and anything else is refused.
const std::string& NomeSQL(const std::string& nome) {
    bool ok = !nome.empty();
    for (char c : nome)
        ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    if (!ok)
        throw Exception("Nome de tabela ou campo inválido: " + nome);
    return nome;
}

int64_t ParteInteira(double v) {
    return static_cast<int64_t>(std::trunc(v));
}

// The staged dataset of the fiscal entries a family of original tables hangs on; empty for any other table.
std::string DataSetDaTabela(const std::string& tabela, std::string& campoChave) {
    static const char* const Sufixos[] = {"ORIGINAL", "ITEMORIGINAL", "ORIGINALREF", "PGTOORIGINAL", "EVENTOORIGINAL"};
    const std::string t = UpperCase(tabela);
    for (const char* lado : {"ENT", "SAI"})
        for (const char* s : Sufixos)
            if (t == std::string("LCTOFIS") + lado + s) {
                campoChave = std::string("CHAVELCTOFIS") + lado;
                return std::string("cdsLctoFis") + (lado[0] == 'E' ? "Ent" : "Sai");
            }
    return {};
}

// The key text of a row: its entry key column (incoming first) and the key's integer part; empty without one.
std::string TextoChaveLinha(const TkDoxImportarDadosOriginal& d) {
    for (const char* campo : {"CHAVELCTOFISENT", "CHAVELCTOFISSAI"})
        if (d.TemCampo(campo))
            return TkDoxGravadorDadosOriginais::TextoChave(campo, d.GetCampo(campo).AsFloat());
    return {};
}

} // namespace

TkDoxGravadorDadosOriginais::TkDoxGravadorDadosOriginais(TnSQLConnection& conn) : conn_(conn) {}
TkDoxGravadorDadosOriginais::~TkDoxGravadorDadosOriginais() = default;

std::string TkDoxGravadorDadosOriginais::TextoChave(const std::string& campoChave, double chave) {
    return UpperCase(campoChave) + "|" + std::to_string(ParteInteira(chave));
}

void TkDoxGravadorDadosOriginais::Gravar(const std::string& tabela, std::unique_ptr<TkDoxImportarDadosOriginal> dados) {
    if (!dados)
        return;
    pendencias_.emplace_back(tabela, std::move(dados));
}

void TkDoxGravadorDadosOriginais::GravarLista(const std::string& tabela, TListaDadosOriginais&& lista) {
    TListaDadosOriginais itens = std::move(lista);
    lista.clear();
    for (auto& d : itens)
        Gravar(tabela, std::move(d));
}

void TkDoxGravadorDadosOriginais::MarcarChaveRemovida(const std::string& campoChave, double valorChave) {
    chavesRemovidas_.insert(TextoChave(campoChave, valorChave));
}

int32_t TkDoxGravadorDadosOriginais::UltimoSeqEvento(const std::string& tabela, const std::string& campoChave,
                                                     int32_t codigoEmpresa, double chaveLcto) {
    auto cur = conn_.Abrir("select max(SEQ) MAIORSEQ from " + NomeSQL(tabela) +
                               " where CODIGOEMPRESA = :pEMPRESA and " + NomeSQL(campoChave) + " = :pCHAVE",
                           {int64_t(codigoEmpresa), ParteInteira(chaveLcto)});
    if (!cur->Proximo())
        return 0;
    const Variant v = cur->Valor(0);
    return v.IsNull() ? 0 : static_cast<int32_t>(v.AsInteger());
}

bool TkDoxGravadorDadosOriginais::RegistrarEventoSeNovo(const std::string& tabela, const std::string& campoChave,
                                                        int32_t codigoEmpresa, double chaveLcto,
                                                        const std::string& idEvento) {
    if (Trim(idEvento).empty())
        return true;
    const std::string texto = UpperCase(tabela) + "|" + std::to_string(codigoEmpresa) + "|" + FloatToStr(chaveLcto) +
                              "|" + UpperCase(idEvento);
    if (eventosRegistrados_.count(texto))
        return false;
    auto cur = conn_.Abrir("select IDEVENTO from " + NomeSQL(tabela) + " where CODIGOEMPRESA = :pEMPRESA and " +
                               NomeSQL(campoChave) + " = :pCHAVE and IDEVENTO = :pIDEVENTO",
                           {int64_t(codigoEmpresa), ParteInteira(chaveLcto), idEvento});
    if (cur->Proximo())
        return false;
    eventosRegistrados_.insert(texto);
    return true;
}

const std::vector<std::string>& TkDoxGravadorDadosOriginais::Colunas(const std::string& tabela) {
    auto it = colunas_.find(tabela);
    if (it != colunas_.end())
        return it->second;
    auto cur = conn_.Abrir("select * from " + NomeSQL(tabela) + " where 1 = 0");
    std::vector<std::string> nomes;
    for (const auto& c : cur->Colunas())
        nomes.push_back(UpperCase(c.nome));
    conjuntoColunas_[tabela] = std::set<std::string>(nomes.begin(), nomes.end());
    return colunas_[tabela] = std::move(nomes);
}

bool TkDoxGravadorDadosOriginais::Descartar(const TkDoxPendenciaDadosOriginais& p,
                                            const std::set<std::string>* naoGravadas) const {
    const std::string chave = TextoChaveLinha(*p.Dados);
    if (chave.empty())
        return false;
    return (naoGravadas && naoGravadas->count(chave)) || chavesRemovidas_.count(chave);
}

void TkDoxGravadorDadosOriginais::TrocarChave(TkDoxPendenciaDadosOriginais& p, const TControleTrocaChave& troca) const {
    std::string campoChave;
    const std::string dataset = DataSetDaTabela(p.Tabela, campoChave);
    if (dataset.empty() || !p.Dados->TemCampo(campoChave))
        return;
    const std::vector<std::string> pedida{std::to_string(p.Dados->GetCampo("CODIGOEMPRESA").AsIntegerDef(0)),
                                          std::to_string(ParteInteira(p.Dados->GetCampo(campoChave).AsFloat()))};
    const auto resposta = troca.PegarChaveTrocada(dataset, pedida);
    if (resposta.size() > 1 && resposta[1] != pedida[1])
        p.Dados->SetCampo(campoChave, static_cast<int64_t>(std::stoll(resposta[1])));
}

void TkDoxGravadorDadosOriginais::AplicarControleChave(const TControleTrocaChave* troca,
                                                       const std::set<std::string>* naoGravadas) {
    struct Limpar {
        std::set<std::string>& s;
        ~Limpar() { s.clear(); }
    } limpar{chavesRemovidas_};
    for (size_t i = pendencias_.size(); i-- > 0;) {
        if (Descartar(pendencias_[i], naoGravadas)) {
            pendencias_.erase(pendencias_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (troca)
            TrocarChave(pendencias_[i], *troca);
    }
}

void TkDoxGravadorDadosOriginais::ExecutarGravacoesComControleChave(const TControleTrocaChave* troca,
                                                                    const std::set<std::string>* naoGravadas) {
    contagem_.clear();
    std::vector<TkDoxPendenciaDadosOriginais> fila = std::move(pendencias_);
    pendencias_.clear();
    struct Limpar {
        std::set<std::string>& s;
        ~Limpar() { s.clear(); }
    } limpar{chavesRemovidas_};

    // Every statement is built before any runs, so a row naming an unknown column fails the write before it begins.
    std::vector<std::pair<std::string, std::vector<Variant>>> comandos;
    std::map<std::string, int64_t> contagem;
    for (auto& p : fila) {
        if (Descartar(p, naoGravadas))
            continue;
        if (troca)
            TrocarChave(p, *troca);
        Colunas(p.Tabela);
        const auto& existentes = conjuntoColunas_[p.Tabela];
        std::string nomes, valores;
        std::vector<Variant> params;
        for (const auto& [coluna, valor] : p.Dados->Campos()) {
            if (!existentes.count(coluna))
                throw Exception("O campo " + coluna + " nao existe na tabela " + p.Tabela +
                                " (verifique o nome usado no montador do modelo)");
            nomes += (nomes.empty() ? "" : ",") + coluna;
            valores += (valores.empty() ? ":p" : ",:p") + std::to_string(params.size());
            params.push_back(valor);
        }
        comandos.emplace_back("insert into " + NomeSQL(p.Tabela) + " (" + nomes + ") values (" + valores + ")",
                              std::move(params));
        ++contagem[p.Tabela];
    }
    for (const auto& [sql, params] : comandos)
        conn_.Executar(sql, params);
    contagem_ = std::move(contagem);
}

} // namespace ks
