// The cancel request of a run and the places that notice it.
#include "shell/msg/TnCancelamento.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "shell/db/tests/DbTestSupport.h"
#include "shell/files/TextFileWriter.h"
#include "shell/msg/TnFraProgresso.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

std::string MensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ECancelado& e) {
        return e.what();
    }
    return "";
}

// Both step calls of the progress frame raise once the request is made, shown or hidden, whoever made it; nothing
// is raised before, and the message says whether a signal (and which) or a request cancelled the run.
TEST(TnCancelamentoPassos, TheProgressStepsRaiseOnceCancelled) {
    struct Caso {
        int sinal; // 0: Cancelar()
        std::string mensagem;
    };
    const Caso casos[] = {
        {0, "Execução cancelada a pedido do usuário"},
        {SIGINT, "Execução cancelada: o processo recebeu o sinal SIGINT"},
        {SIGTERM, "Execução cancelada: o processo recebeu o sinal SIGTERM"},
        {SIGHUP, "Execução cancelada: o processo recebeu o sinal SIGHUP"},
        {SIGPIPE, "Execução cancelada: o processo recebeu o sinal SIGPIPE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        std::atomic<int> sinal{0};
        TnCancelamento cancelamento;
        cancelamento.VincularSinal(&sinal);
        std::ostringstream out;
        TnFraProgresso frame(TnFraProgresso::Modo::Linhas, out);
        frame.SetCancelamento(&cancelamento);
        for (int i = 0; i < 3000; ++i)
            frame.IncProgressoParcial("linha");
        frame.IncProgressoTotal("passo");
        if (c.sinal)
            sinal.store(c.sinal);
        else
            cancelamento.Cancelar();
        EXPECT_EQ(MensagemDe([&] { frame.IncProgressoParcial("linha"); }), c.mensagem);
        EXPECT_EQ(MensagemDe([&] { frame.IncProgressoTotal("passo"); }), c.mensagem);
        EXPECT_EQ(frame.ContadorParcial(), 3000) << "a cancelled step does not advance";
        EXPECT_EQ(frame.PosicaoTotal(), 1);
    }
}

// A writer given the request stops at its next flush and never renames a cancelled file onto the final name; its
// temporary file goes with it.
TEST(TnCancelamentoPassos, TheWriterStopsAndLeavesNothing) {
    const fs::path pasta = fs::temp_directory_path() / ("kdoxt_cancel_" + teste::SufixoAleatorio());
    for (int linhasAntes : {0, 10, 20000}) {
        SCOPED_TRACE(linhasAntes);
        TnCancelamento cancelamento;
        std::string mensagem;
        {
            TextFileWriter w(pasta / "saida.txt", TextFileFormat::Cp1252CrLf, &cancelamento);
            for (int i = 0; i < linhasAntes; ++i)
                w.WriteLine("|0000|uma linha comum de registro|");
            cancelamento.Cancelar();
            mensagem = MensagemDe([&] {
                for (int i = 0; i < 20000; ++i)
                    w.WriteLine("|0000|uma linha comum de registro|");
                w.Commit();
            });
        }
        EXPECT_EQ(mensagem, "Execução cancelada a pedido do usuário");
        EXPECT_TRUE(fs::is_empty(pasta));
    }
    fs::remove_all(pasta);
}

} // namespace
} // namespace ks
