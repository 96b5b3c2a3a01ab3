#include "launcher/Launcher.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "launcher/CarregadorPlugins.h"
#include "launcher/Demo.h"
#include "launcher/kDoxJobCadastro.h"
#include "launcher/kDoxSMenu.h"
#include "launcher/kDoxSSplash.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/Migracoes.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/jobs/TnDepoisConverter.h"
#include "shell/msg/TnCancelamento.h"
#include "shell/msg/TnLogs.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace fs = std::filesystem;
using namespace ks;

namespace {

// The number of the last cancelling signal received, 0 when none: the only state a signal handler may touch (a
// lock-free atomic store is async-signal-safe). The run reads it through its Session's cancel request.
std::atomic<int> gSinalRecebido{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void AoReceberSinal(int sinal) {
    gSinalRecebido.store(sinal, std::memory_order_relaxed);
}

// Ctrl-C, SIGTERM, SIGHUP and SIGPIPE cancel the run instead of killing the process, so the run unwinds: its
// writers remove their temporary files, the Session its folder, and the tree says the run was cancelled. A second
// SIGINT, SIGTERM or SIGHUP kills as usual (the handler is reset after the first), for a run stuck where it cannot
// notice; SIGPIPE keeps the handler, so printing to a closed pipe does not kill the process either. Installed for
// the run of a process only (`run`, each run of `demo`); the previous handlers come back when it ends.
class TSinaisDeCancelamento {
public:
    TSinaisDeCancelamento() {
        gSinalRecebido.store(0, std::memory_order_relaxed);
        for (size_t i = 0; i < std::size(kSinais); ++i) {
            struct sigaction sa = {};
            sa.sa_handler = &AoReceberSinal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART | (kSinais[i] == SIGPIPE ? 0 : SA_RESETHAND);
            sigaction(kSinais[i], &sa, &anteriores_[i]);
        }
    }
    ~TSinaisDeCancelamento() {
        for (size_t i = 0; i < std::size(kSinais); ++i)
            sigaction(kSinais[i], &anteriores_[i], nullptr);
    }
    TSinaisDeCancelamento(const TSinaisDeCancelamento&) = delete;
    TSinaisDeCancelamento& operator=(const TSinaisDeCancelamento&) = delete;

private:
    static constexpr int kSinais[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    struct sigaction anteriores_[std::size(kSinais)] = {};
};

struct Opcoes {
    std::string db = "sqlite:kdox.db";
    std::vector<std::string> plugins;
    std::string tempDir, logDir, dataDir;
    bool versao = false;
    // menu
    std::string modulos;
    std::optional<std::string> abrir;
    // params, run
    std::string classe;
    std::vector<std::string> valores;
    bool json = false;
};

TnPerModulos LerModulos(const std::string& texto) {
    if (Trim(texto).empty())
        return PerModulos({kDox});
    TnPerModulos m;
    for (const std::string& parte : Split(texto, ',')) {
        int64_t n = 0;
        if (!TryStrToInt(Trim(parte), n) || n < 0 || n >= static_cast<int64_t>(m.size()))
            throw Exception("Módulo inválido em --modules: \"" + parte + "\" (use números de 0 a " +
                            std::to_string(m.size() - 1) + " separados por vírgula)");
        m.set(static_cast<size_t>(n));
    }
    return m;
}

// The run of one command line. Declaration order is destruction order in reverse: the Session (and every module
// created from a plug-in class) goes before the plug-in loader.
class Execucao {
public:
    Execucao(const Opcoes& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err), plugins_(TClassRegistry::Global()) {
        SessionOptions so;
        so.tempRoot = o.tempDir;
        so.logDir = o.logDir;
        so.dataDir = o.dataDir;
        session_ = std::make_unique<Session>(std::move(so));
        session_->Cancelamento().VincularSinal(&gSinalRecebido);
        TkDoxJobCadastro::Instalar(depoisConverter_);
    }

    void CarregarPlugins() {
        if (o_.plugins.empty()) {
            plugins_.CarregarPasta(PastaDoExecutavel(), err_);
            return;
        }
        for (const auto& p : o_.plugins)
            plugins_.CarregarPasta(p, err_);
    }

    // Only the conversion and the demo create a database; every other command refuses a missing SQLite file, so a
    // mistyped --db is reported as such instead of as a missing table of a new empty file.
    void Conectar(TAbertura abertura) {
        if (!session_->TemConexao())
            session_->SetConexao(AbrirConexao(o_.db, abertura));
    }

    int Menu() {
        TkDoxSMenu menu;
        menu.FormCreate(TClassRegistry::Global(), LerModulos(o_.modulos));
        if (!o_.abrir) {
            menu.Imprimir(out_);
            return kSaidaOk;
        }
        const TnToolButton* botao = menu.EncontrarBotao(*o_.abrir);
        if (!botao)
            throw Exception("Entrada da barra de ferramentas não encontrada: " + *o_.abrir);
        // Opening a process shows its panel, as the menu form would.
        ImprimirPainel(CriarProcesso(botao->classe));
        return kSaidaOk;
    }

    int Params() {
        ImprimirPainel(CriarProcesso(o_.classe));
        return kSaidaOk;
    }

    int Run() {
        std::vector<std::pair<std::string, std::string>> valores;
        for (const std::string& pv : o_.valores) {
            auto igual = pv.find('=');
            if (igual == std::string::npos || Trim(pv.substr(0, igual)).empty())
                throw Exception("Parâmetro inválido: \"" + pv + "\" (use -p alias=valor)");
            valores.emplace_back(Trim(pv.substr(0, igual)), pv.substr(igual + 1));
        }
        auto processo = CriarProcesso(o_.classe);
        Conectar(TAbertura::Existente);
        ConferirVersaoDoBanco(session_->Conexao(), MigracoesDoEsquema());
        return Executar(*processo, valores);
    }

    int Migrar() {
        Conectar(TAbertura::CriarSeFaltar);
        auto aplicadas = ConverterBanco(*session_, MigracoesDoEsquema(), depoisConverter_);
        if (aplicadas.empty())
            out_ << "Estrutura do banco de dados já atualizada.\n";
        for (const auto& nome : aplicadas)
            out_ << "Migração aplicada: " << nome << '\n';
        for (const auto& gancho : depoisConverter_.Nomes())
            out_ << "Rotina pós-conversão executada: " << gancho << '\n';
        return kSaidaOk;
    }

    int Demo() {
        Conectar(TAbertura::CriarSeFaltar);
        ConverterBanco(*session_, MigracoesDoEsquema(), depoisConverter_);
        if (SemearDemo(session_->Conexao()))
            out_ << "Dados de demonstração gravados.\n";
        if (!TClassRegistry::Global().Encontrar(kClasseDemo)) {
            out_ << "O processo " << kClasseDemo << " ainda não está disponível; banco de demonstração pronto.\n";
            TkDoxSMenu menu;
            menu.FormCreate(TClassRegistry::Global(), PerModulos({kDox}));
            menu.Imprimir(out_);
            return kSaidaOk;
        }
        // One establishment after the other, each through the same path as `kdox run`; the exit code is the worst
        // of the runs.
        int codigo = kSaidaOk;
        for (const auto& execucao : ExecucoesDemo(PastaSaidaDemo())) {
            out_ << "== " << execucao.titulo << " ==\n";
            auto processo = CriarProcesso(execucao.classe);
            codigo = std::max(codigo, Executar(*processo, execucao.parametros));
            if (gSinalRecebido.load(std::memory_order_relaxed) != 0)
                break; // a cancelled run cancels the demo: the runs after it are not started
            // The next run creates the process again under the same instance name.
            std::shared_ptr<TnDataModule> dm = std::move(processo);
            session_->DMs().Liberar(dm);
        }
        return codigo;
    }

    std::string Mascarar(const std::string& texto) const { return session_->Logs().Mascarar(texto); }

private:
    // Creates a process by class name; an unknown class or one that is not a process is an invalid argument.
    std::shared_ptr<TnDMPowerParam> CriarProcesso(const std::string& classe) {
        auto dm = session_->DMs().CriarDM(classe);
        if (!dm)
            throw Exception("Classe não registrada: " + classe);
        auto processo = std::dynamic_pointer_cast<TnDMPowerParam>(dm);
        if (!processo)
            throw Exception("A classe " + classe + " não é um processo com painel de parâmetros");
        return processo;
    }

    void ImprimirPainel(const std::shared_ptr<TnDMPowerParam>& p) {
        out_ << "Parâmetros de " << p->ClassName() << '\n';
        auto simNao = [](bool b) { return b ? "sim" : "não"; };
        for (const auto& item : p->PowerParam().Itens()) {
            out_ << item->Alias() << '\n';
            out_ << "  Título: " << item->CaptionExibicao() << '\n';
            if (!item->Dicionario().empty())
                out_ << "  Dicionário: " << item->Dicionario() << '\n';
            const auto opcoes = item->Opcoes();
            if (!opcoes.empty()) {
                out_ << "  Valores:";
                for (size_t i = 0; i < opcoes.size(); ++i)
                    out_ << (i ? "; " : " ") << opcoes[i].nome << "=" << opcoes[i].codigo;
                out_ << '\n';
            }
            if (!item->Secreto()) {
                if (!item->Padrao().empty())
                    out_ << "  Padrão: " << item->Padrao() << '\n';
                if (item->AsString() != item->Padrao())
                    out_ << "  Valor: " << item->AsString() << '\n';
            }
            out_ << "  Obrigatório: " << simNao(item->Obrigatorio()) << '\n';
            out_ << "  Oculto: " << simNao(item->Oculto()) << '\n';
            // The rules are printed as written: evaluating them needs the database and the values of a run.
            const auto& e = item->Expressoes();
            for (const auto& [rotulo, regra] :
                 {std::pair{"Obrigatório quando", &e.ExpressaoRequired},
                  {"Visível quando", &e.ExpressaoVisible},
                  {"Habilitado quando", &e.ExpressaoEnabled},
                  {e.forcarValor ? "Valor forçado" : "Valor calculado", &e.ExpressaoValue},
                  {"Limpo quando", &e.ExpressaoClear}})
                if (!regra->empty())
                    out_ << "  " << rotulo << ": " << *regra << '\n';
            if (!item->Hint().empty())
                out_ << "  Dica: " << item->Hint() << '\n';
        }
    }

    // Writes the values, validates and runs; the tree goes to stdout. An exception of the run, writing the values
    // included, becomes an error node at the end of the tree and exit code 2.
    int Executar(TnDMPowerParam& processo, const std::vector<std::pair<std::string, std::string>>& valores) {
        // Only a process's run notices a cancel request: anywhere else (a conversion, the demo's seeding) a
        // signal ends the program as usual instead of being swallowed.
        TSinaisDeCancelamento sinais;
        int codigo = kSaidaOk;
        try {
            for (const auto& [alias, valor] : valores)
                processo.PowerParam().Param(alias).SetValue(valor);
            ExecutarProcesso(processo);
        } catch (const EAbort&) {
            // A silent abort: the process has said what it had to say.
        } catch (const ECancelado& e) {
            // Cancelled (a signal, a cancel request): the run did not end, so the exit code is that of a failure.
            processo.MsgTree(nullptr, e.what(), kMsgCancelamento);
            err_ << e.what() << '\n';
            codigo = kSaidaExcecao;
        } catch (const std::exception& e) {
            std::string texto = e.what();
            if (auto* ep = dynamic_cast<const EnParam*>(&e); ep && !ep->Alias().empty())
                texto = "Parâmetro " + ep->Alias() + ": " + texto;
            processo.MsgTree(nullptr, texto, kMsgErro);
            err_ << Mascarar(texto) << '\n';
            codigo = kSaidaExcecao;
        } catch (...) {
            processo.MsgTree(nullptr, "Erro desconhecido", kMsgErro);
            err_ << "Erro desconhecido\n";
            codigo = kSaidaExcecao;
        }
        const auto& arvore = *processo.GetMsgTreeLista();
        TnMascara mascara = [this](std::string_view t) { return session_->Logs().Mascarar(t); };
        // Texts come from paths and from the database: a byte that is not UTF-8 becomes U+FFFD instead of losing
        // the whole tree.
        if (o_.json)
            out_ << arvore.ComoJson(mascara).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        else
            arvore.Imprimir(out_, mascara);
        if (codigo == kSaidaOk && arvore.TemErro())
            codigo = kSaidaComErros;
        return codigo;
    }

    // The demo's files go beside an SQLite database, else into the data folder.
    fs::path PastaSaidaDemo() const {
        fs::path base = session_->DataDir();
        if (o_.db.rfind("sqlite:", 0) == 0 && o_.db != "sqlite::memory:") {
            fs::path arquivo = o_.db.substr(7);
            base = arquivo.has_parent_path() ? arquivo.parent_path() : fs::current_path();
        }
        return base / "arquivos-demo";
    }

    const Opcoes& o_;
    std::ostream& out_;
    std::ostream& err_;
    TnCarregadorPlugins plugins_;
    TnDepoisConverter depoisConverter_;
    std::unique_ptr<Session> session_;
};

} // namespace

int ExecutarLinhaDeComando(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Opcoes o;
    CLI::App app{"kDox - Arquivos Magnéticos", "kdox"};
    app.fallthrough();
    app.add_option("--db", o.db, "Banco de dados: sqlite:CAMINHO ou postgresql://...")->capture_default_str();
    app.add_option("--plugins", o.plugins, "Pasta de plug-ins (repetível; padrão: a pasta do executável)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--temp-dir", o.tempDir, "Pasta dos arquivos temporários");
    app.add_option("--log-dir", o.logDir, "Pasta dos logs");
    app.add_option("--data-dir", o.dataDir, "Pasta de dados (o que ficava ao lado do executável)");
    app.add_flag("--version", o.versao, "Mostra o título e os módulos");

    auto* menu = app.add_subcommand("menu", "Árvore do menu e barra de ferramentas");
    menu->add_option("--modules", o.modulos, "Módulos do produto, por número (padrão: 9)");
    menu->add_option("--abrir", o.abrir, "Abre a entrada da barra de ferramentas com este título");
    auto* params = app.add_subcommand("params", "Painel de parâmetros de um processo");
    params->add_option("classe", o.classe, "Classe do processo")->required();
    auto* run = app.add_subcommand("run", "Executa um processo e mostra a árvore de mensagens");
    run->add_option("classe", o.classe, "Classe do processo")->required();
    run->add_option("-p,--param", o.valores, "alias=valor")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    run->add_flag("--json", o.json, "Árvore de mensagens em JSON");
    auto* db = app.add_subcommand("db", "Banco de dados");
    auto* migrate = db->add_subcommand("migrate", "Converte a estrutura do banco e executa as rotinas pós-conversão");
    db->require_subcommand(1);
    auto* demo = app.add_subcommand("demo", "Cria o banco de demonstração e executa o processo principal");
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kSaidaOk;
    } catch (const CLI::ParseError& e) {
        err << "Argumentos inválidos: " << e.what() << " (kdox --help mostra o uso)\n";
        return kSaidaExcecao;
    }

    if (o.versao) {
        out << kTituloJanela << '\n';
        for (const auto& item : TkDoxSSplash().GetListaSplashItens())
            out << item << '\n';
        return kSaidaOk;
    }
    if (app.get_subcommands().empty()) {
        err << "Informe um comando.\n" << app.help();
        return kSaidaExcecao;
    }

    std::optional<Execucao> x;
    try {
        x.emplace(o, out, err);
        if (migrate->parsed())
            return x->Migrar();
        x->CarregarPlugins();
        if (menu->parsed())
            return x->Menu();
        if (params->parsed())
            return x->Params();
        if (run->parsed())
            return x->Run();
        if (demo->parsed())
            return x->Demo();
        err << app.help();
        return kSaidaExcecao;
    } catch (const std::exception& e) {
        err << (x ? x->Mascarar(e.what()) : std::string(e.what())) << '\n';
        return kSaidaExcecao;
    } catch (...) {
        err << "Erro desconhecido\n";
        return kSaidaExcecao;
    }
}

int ExecutarLinhaDeComando(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<const char*> argv;
    argv.push_back("kdox");
    for (const auto& a : args)
        argv.push_back(a.c_str());
    return ExecutarLinhaDeComando(static_cast<int>(argv.size()), argv.data(), out, err);
}

} // namespace kdox
