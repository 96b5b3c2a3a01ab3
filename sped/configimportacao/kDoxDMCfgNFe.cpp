#include "sped/configimportacao/kDoxDMCfgNFe.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/configimportacao/LinhaConfiguracao.h"

namespace kdox {

namespace {

struct CST {
    const char* codigo;
    const char* titulo;
};

const std::vector<CST>& CSTsICMS() {
    static const std::vector<CST> c = {
        {"00", "Tributada Integralmente - 00"},
        {"10", "Tributada Cobrança ICMS por Subst. Tribut. - 10"},
        {"20", "Com Redução Base de Cálculo - 20"},
        {"30", "Isenta ou não Tributada com Cobrança ICMS por Subst. Tribut. - 30"},
        {"40", "Isenta - 40"},
        {"41", "Não Tributada - 41"},
        {"50", "Suspensão - 50"},
        {"51", "Deferimento - 51"},
        {"60", "ICMS Cobrado Anteriormente por Subst. Tribut. - 60"},
        {"70", "Red. de Base de Cálculo e Cobr. do ICMS por Subst. Tribut. - 70"},
        {"90", "Outras - 90"},
    };
    return c;
}

const std::vector<CST>& CSTsIPI() {
    static const std::vector<CST> c = {
        {"00", "Entrada com Recuperação de Crédito - 00"},
        {"01", "Entrada Tributada com Alíquota Zero - 01"},
        {"02", "Entrada Isenta - 02"},
        {"03", "Entrada não Tributada - 03"},
        {"04", "Entrada Imune - 04"},
        {"05", "Entrada com Suspensão - 05"},
        {"49", "Outras Entradas - 49"},
        {"50", "Saída Tributada - 50"},
        {"51", "Saída Tributada com Alíquota Zero - 51"},
        {"52", "Saída Isenta - 52"},
        {"53", "Saída não Tributada - 53"},
        {"54", "Saída Imune - 54"},
        {"55", "Saída com Suspensão - 55"},
        {"99", "Outras Saídas - 99"},
    };
    return c;
}

// The ICMS CSTs a CT-e has.
bool CSTDoCTe(std::string_view cc) {
    for (const char* c : {"00", "20", "40", "41", "51", "60", "90"})
        if (cc == c)
            return true;
    return false;
}

// Defaults of a new row, by CST code ("*": every other code).
using Padroes = std::vector<std::pair<const char*, const char*>>;
const Padroes kSaidaNFe = {{"00", "3"}, {"10", "3"}, {"20", "1"}, {"30", "1"}, {"40", "1"}, {"41", "2"},
                           {"50", "2"}, {"51", "2"}, {"60", "2"}, {"70", "2"}, {"90", "2"}};
const Padroes kSaidaCTe = {{"00", "3"}, {"20", "1"}, {"40", "1"}, {"41", "2"}, {"51", "2"}, {"60", "3"}, {"90", "2"}};
const Padroes kEntradaICMS = {{"00", "4"}, {"20", "4"}, {"*", "3"}};
const Padroes kSaidaIPI = {{"00", "3"}, {"01", "3"}, {"02", "1"}, {"03", "1"}, {"04", "2"}, {"05", "2"}, {"49", "2"},
                           {"50", "3"}, {"51", "3"}, {"52", "1"}, {"53", "1"}, {"54", "2"}, {"55", "2"}, {"99", "2"}};
const Padroes kEntradaIPI = {{"50", "4"}, {"*", "3"}};
const Padroes kImpGera = {{"60", "0"}, {"*", "1"}};
const Padroes kOperEst = {{"*", "11402"}};
const Padroes kOperInterest = {{"*", "11403"}};

std::string Padrao(const Padroes& p, std::string_view cc) {
    for (const auto& [c, v] : p)
        if (cc == c || std::string_view(c) == "*")
            return v;
    return {};
}

// One family of CST columns: the prefix, the suffix, whether it holds text, and its defaults (nullptr: none).
struct Familia {
    bool icms;
    const char* sufixo;
    bool texto;
    const Padroes* padroes;
};

// A group of a page: its name, title, and either CST families (one per column) or plain columns.
struct Grupo {
    const char* pagina;
    const char* nome;
    const char* titulo;
    std::vector<Familia> familias;
    std::vector<const char*> colunas;
};

struct Simples {
    const char* nome;
    bool texto;
    const char* rotulo;
    const char* padrao;
    bool soNFe;
};

// The columns outside the CST grids, in layout order; the first two stay on top of every page.
const std::vector<Simples>& ColunasSimples() {
    static const std::vector<Simples> c = {
        {"DETALHARPRODUTO", true, "Detalhar Produto", "1", false},
        {"CODIGOGRUPOPRODUTO", false, "Conta \\ Grupo Produtos", "", false},
        {"STIMPORTARPAGAMENTOANT", true, "Operação ST Importar Pagamento Antecipado", "0", true},
        {"EXTNATUREZAAVISTA", false, "Extensão para Natureza à Vista", "", false},
        {"EXTNATUREZAAPRAZO", false, "Extensão para Natureza à Prazo", "", false},
        {"EXTNATUREZAAOUTRAS", false, "Extensão para Natureza à Outras", "", false},
        {"IMPCFOP_5929_6929", true, "Importar Valores Natureza 5.929/6.929", "0", true},
        {"ANEXOVA", false, "Anexo Va", "1", false},
        {"ANEXOVB", false, "Anexo Vb", "1", false},
        {"OPERACAOAJUSTEVA", false, "Ajuste VA", "", true},
        {"OPERACAOAJUSTEVB", false, "Ajuste VB", "", true},
        {"PESSOASPED", false, "Destinatário", "", true},
        {"TABELAIMPORTACAO", false, "Configuração Receita e Base de Cálculo de Pis Cofins", "", false},
        {"CODIGOAPURACAO", false, "Código Ajuste Prodepe", "", true},
    };
    return c;
}

std::vector<Grupo> Layout(bool nfe) {
    std::vector<Grupo> g;
    g.push_back({"Entradas (&1)",
                 "EntICMS",
                 "Código de Situação Tributária (CST) de ICMS",
                 {{true, "ENTRADAS", false, &kEntradaICMS}},
                 {}});
    if (nfe)
        g.push_back({"Entradas (&1)",
                     "EntIPI",
                     "Código de Situação Tributária (CST) de IPI",
                     {{false, "ENTRADAS", false, &kEntradaIPI}},
                     {}});
    if (nfe)
        g.push_back({"Saídas (&2)",
                     "SaiICMS",
                     "Código de Situação Tributária (CST) de ICMS",
                     {{true, "NACIONAL", false, &kSaidaNFe},
                      {true, "ESTRIMPTDIR", false, &kSaidaNFe},
                      {true, "ESTRMERCINT", false, &kSaidaNFe}},
                     {}});
    else
        g.push_back({"Saídas (&2)",
                     "SaiICMS",
                     "Código de Situação Tributária (CST) de ICMS",
                     {{true, "NACIONAL", false, &kSaidaCTe}},
                     {}});
    if (nfe) {
        g.push_back({"Saídas (&2)",
                     "SaiIPI",
                     "Código de Situação Tributária (CST) de IPI",
                     {{false, "SAIDAS", false, &kSaidaIPI}},
                     {}});
        g.push_back({"Substituição Tributária (&3)",
                     "StICMS",
                     "Código de Situação Tributária (CST) de ICMS",
                     {{true, "IMPGERAENT", true, nullptr},
                      {true, "IMPGERA", true, &kImpGera},
                      {true, "OPEREST", false, &kOperEst},
                      {true, "OPERINTEREST", false, &kOperInterest}},
                     {}});
        g.push_back({"Substituição Tributária (&3)",
                     "EntST",
                     "Situação Tributária Antecipada",
                     {},
                     {"STIMPORTARPAGAMENTOANT"}});
    }
    g.push_back({"Outros (&4)",
                 "Naturezas",
                 "Naturezas",
                 {},
                 nfe ? std::vector<const char*>{"EXTNATUREZAAVISTA", "EXTNATUREZAAPRAZO", "EXTNATUREZAAOUTRAS",
                                                "IMPCFOP_5929_6929"}
                     : std::vector<const char*>{"EXTNATUREZAAVISTA", "EXTNATUREZAAPRAZO", "EXTNATUREZAAOUTRAS"}});
    g.push_back({"Outros (&4)",
                 "AnexoRS",
                 "Anexo RS",
                 {},
                 nfe ? std::vector<const char*>{"ANEXOVA", "ANEXOVB", "OPERACAOAJUSTEVA", "OPERACAOAJUSTEVB"}
                     : std::vector<const char*>{"ANEXOVA", "ANEXOVB"}});
    g.push_back({"Outros (&4)",
                 "Importacao",
                 "Importação",
                 {},
                 nfe ? std::vector<const char*>{"PESSOASPED", "TABELAIMPORTACAO"}
                     : std::vector<const char*>{"TABELAIMPORTACAO"}});
    if (nfe)
        g.push_back({"Outros (&4)", "Prodepe", "Prodepe PE", {}, {"CODIGOAPURACAO"}});
    return g;
}

// The ICMS or IPI codes of a family for this editor.
std::vector<CST> Codigos(const Familia& f, bool nfe) {
    if (!f.icms)
        return CSTsIPI();
    std::vector<CST> r;
    for (const auto& c : CSTsICMS())
        if (nfe || CSTDoCTe(c.codigo))
            r.push_back(c);
    return r;
}

std::string NomeCST(const Familia& f, const char* cc) {
    return std::string(f.icms ? "CSTICMS" : "CSTIPI") + cc + f.sufixo;
}

std::string Texto(const ks::Variant& v) {
    return TextoConfig(v);
}

ks::Variant Valor(const TColunaCfgNfe& c, const std::string& texto, const std::string& alias) {
    return ValorConfig(c.texto, c.rotulo, texto, alias);
}

const TColunaCfgNfe* Procurar(const std::vector<TColunaCfgNfe>& colunas, std::string_view nome) {
    for (const auto& c : colunas)
        if (ks::SameText(c.nome, nome))
            return &c;
    return nullptr;
}

} // namespace

std::vector<TColunaCfgNfe> TkDoxDMCfgBase::Colunas() const {
    std::vector<TColunaCfgNfe> r;
    for (const auto& s : ColunasSimples())
        if (NFe() || !s.soNFe)
            r.push_back({s.nome, s.texto, s.rotulo, s.padrao});
    for (const auto& g : Layout(NFe()))
        for (const auto& f : g.familias)
            for (const auto& c : Codigos(f, NFe()))
                r.push_back({NomeCST(f, c.codigo), f.texto, c.titulo, f.padroes ? Padrao(*f.padroes, c.codigo) : ""});
    return r;
}

std::map<std::string, ks::Variant> TkDoxDMCfgBase::Padroes() const {
    std::map<std::string, ks::Variant> r;
    for (const auto& c : Colunas())
        r[c.nome] = Valor(c, c.padrao, c.nome);
    return r;
}

void TkDoxDMCfgBase::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    auto& p = PowerParam();
    DeclararChaveConfig(p);
    for (const auto& s : ColunasSimples()) {
        if (!NFe() && s.soNFe)
            continue;
        const std::string_view nome = s.nome;
        const bool simNao = nome == "STIMPORTARPAGAMENTOANT" || nome == "IMPCFOP_5929_6929";
        p.Add({.alias = std::string("p") + s.nome,
               .caption = s.rotulo,
               .dicionario = simNao ? std::string(ks::DICSIMNAO) : std::string(),
               .valores = nome == "DETALHARPRODUTO" ? "Sim=1;Não=0" : ""});
    }
    // The grids' cells, as "CSTICMS00ENTRADAS=4;CSTIPI50SAIDAS=3".
    p.Add({.alias = "pCST",
           .caption = "Códigos de Situação Tributária",
           .hint = "Informe coluna=valor separados por \";\" (CSTICMS00ENTRADAS=4)"});
}

void TkDoxDMCfgBase::ValidarDado() {
    ks::TnDMPowerParam::ValidarDado();
    const auto colunas = Colunas();
    for (const auto& par : ks::Split(Param("pCST"), ';')) {
        if (ks::Trim(par).empty())
            continue;
        const auto eq = par.find('=');
        const auto* c = eq == std::string::npos ? nullptr : Procurar(colunas, ks::Trim(par.substr(0, eq)));
        if (!c || c->nome.rfind("CST", 0) != 0)
            throw ks::EnParam("pCST", "Coluna inválida: \"" + ks::Trim(par) + "\".");
        Valor(*c, ks::Trim(par.substr(eq + 1)), "pCST");
    }
}

void TkDoxDMCfgBase::ValidarGrupo(ks::TnSQLConnection& conn, const std::map<std::string, ks::Variant>& linha) const {
    const auto& grupo = linha.at("CODIGOGRUPOPRODUTO");
    if (!grupo.IsNull()) {
        auto cur = conn.Abrir("select TIPOGRUPOPRODUTO from GRUPOPRODUTO where CODIGOEMPRESA = :p1 and "
                              "CODIGOGRUPOPRODUTO = :p2",
                              {ks::Variant(ks::StrToIntDef(Param("pCODIGOEMPRESA"), 0)), grupo});
        const int64_t tipo = cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0;
        if (tipo != 2)
            throw ks::EnField("CODIGOGRUPOPRODUTO", "O Grupo de Produtos deve ser do tipo Analítico.");
    }
    if (Texto(linha.at("DETALHARPRODUTO")) == "1" && grupo.IsNull())
        throw ks::EnField("DETALHARPRODUTO", "Informar o Grupo de Produtos para Cadastro.");
    for (const char* obrigatoria : {"ANEXOVA", "ANEXOVB", "PESSOASPED"}) {
        const auto it = linha.find(obrigatoria);
        if (it != linha.end() && it->second.IsNull())
            throw ks::EnField(obrigatoria, Procurar(Colunas(), obrigatoria)->rotulo + " deve ser informado(a).");
    }
}

void TkDoxDMCfgBase::Executar() {
    ks::TnDMPowerParam::Executar();
    auto& conn = GetSession().Conexao();
    const auto colunas = Colunas();
    std::vector<std::string> nomes;
    for (const auto& c : colunas)
        nomes.push_back(c.nome);
    const TChaveConfig chave = {{"CODIGOEMPRESA", ks::Variant(ks::StrToIntDef(Param("pCODIGOEMPRESA"), 0))},
                                {"CODIGOESTAB", ks::Variant(ks::StrToIntDef(Param("pCODIGOESTAB"), 0))},
                                {"TIPOCONFIGURACAO", ks::Variant(static_cast<int64_t>(Tipo()))}};
    TLinhaConfig linha;
    const bool existe = LerLinhaConfig(conn, "CFGNFE", nomes, chave, linha);
    if (Param("pOperacao") != "1") {
        if (!existe) {
            ControleMensagem().AddAviso("Não há configuração para a Empresa/Filial informada.");
            return;
        }
        Listar(linha);
        return;
    }

    if (!existe)
        linha = Padroes();
    for (const auto& c : colunas) {
        const std::string alias = "p" + c.nome;
        if (PowerParam().Encontrar(alias) && !ks::Trim(Param(alias)).empty())
            linha[c.nome] = Valor(c, ks::Trim(Param(alias)), alias);
    }
    for (const auto& par : ks::Split(Param("pCST"), ';')) {
        const auto eq = par.find('=');
        if (eq == std::string::npos)
            continue;
        const auto* c = Procurar(colunas, ks::Trim(par.substr(0, eq)));
        linha[c->nome] = Valor(*c, ks::Trim(par.substr(eq + 1)), "pCST");
    }
    ValidarGrupo(conn, linha);
    GravarLinhaConfig(conn, "CFGNFE", nomes, chave, linha, existe);
    ControleMensagem().AddConfirmacao(existe ? "Configuração alterada." : "Configuração incluída.");
    Listar(linha);
}

void TkDoxDMCfgBase::Listar(const std::map<std::string, ks::Variant>& linha) {
    // The pinned fields first, then every page with its groups, a grid row per CST with its columns' values.
    for (const char* c : {"DETALHARPRODUTO", "CODIGOGRUPOPRODUTO"})
        MsgTree(nullptr, Procurar(Colunas(), c)->rotulo + ": " + Texto(linha.at(c)), ks::kMsgGrupo);
    std::string paginaAtual;
    ks::TnMsgTreeNode* pagina = nullptr;
    for (const auto& g : Layout(NFe())) {
        if (g.pagina != paginaAtual) {
            paginaAtual = g.pagina;
            pagina = MsgTree(nullptr, g.pagina, ks::kMsgGrupo);
        }
        auto* grupo = MsgTree(pagina, g.titulo, ks::kMsgGrupo);
        if (!g.familias.empty()) {
            for (const auto& c : Codigos(g.familias.front(), NFe())) {
                std::string l;
                for (size_t i = 0; i < g.familias.size(); ++i)
                    l += (i ? ";" : "") + Texto(linha.at(NomeCST(g.familias[i], c.codigo)));
                MsgTree(grupo, std::string(c.titulo) + ": " + l, ks::kMsgGrupo);
            }
        }
        for (const char* c : g.colunas)
            MsgTree(grupo, Procurar(Colunas(), c)->rotulo + ": " + Texto(linha.at(c)), ks::kMsgGrupo);
    }
}

void TkDoxDMCfgNFe::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kDox}, "01 Cadastros\\07 -Importações/Outros",
                         "Configuração NF-e (Antiga)", kNomeClasse, 85);
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "10 Configurações\\07 -Importações/Outros",
                         "Configuração NF-e (Antiga)", kNomeClasse, 20);
}

void TkDoxDMCfgCTe::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kDox}, "01 Cadastros", "Importações", kNomeClasse, 95))
        a->ControlaDireito = false;
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kTal}, "10 Configurações", "Importações", kNomeClasse, 30))
        a->ControlaDireito = false;
}

void RegistrarkDoxDMCfgNFe(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDMCfgNFe>(registro, TkDoxDMCfgNFe::kNomeClasse);
    ks::nRegisterClass<TkDoxDMCfgCTe>(registro, TkDoxDMCfgCTe::kNomeClasse);
}

} // namespace kdox
