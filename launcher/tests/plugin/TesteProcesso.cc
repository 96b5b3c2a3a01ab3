// A plug-in built only for the launcher's tests: one process whose "pResultado" chooses how its run ends, so the
// tests can see every exit code of `kdox run` and the tree it prints.
#include <csignal>
#include <fstream>
#include <string>

#include "shell/core/Errors.h"
#include "shell/files/TextFileWriter.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/registry/TClassRegistry.h"

namespace {

class TkDoxTesteProcesso : public ks::TnDMPowerParam {
public:
    using ks::TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
        ks::GerarPrincAction(lista, modulos, {ks::kDox}, "Testes \\ Launcher", "Processo de teste",
                             "TkDoxTesteProcesso");
    }

    void DataModuleCreate() override {
        SetMsgTreeExibir(true);
        PowerParam().Add(
            {.alias = "pResultado",
             .caption = "Resultado",
             .valores = "Sucesso=sucesso;Erro=erro;Exceção=excecao;Parâmetro=parametro;Texto=texto;Gravar=gravar",
             .padrao = "sucesso",
             .obrigatorio = true,
             .hint = "Como a execução termina"});
        PowerParam().Add({.alias = "pSenha", .caption = "Senha", .secreto = true});
        PowerParam().Add({.alias = "pOculto", .dicionario = "DICSIMNAO", .padrao = "0", .oculto = true});
        PowerParam().Add({.alias = "pTexto", .caption = "Texto repetido na árvore"});
        PowerParam().Add({.alias = "pArquivo", .caption = "Arquivo gravado"});
        PowerParam().Add({.alias = "pSinal", .caption = "Sinal enviado a si mesmo durante a gravação", .padrao = "0"});
        PowerParam().Add({.alias = "pDetalhe",
                          .caption = "Detalhe do texto",
                          .expressoes = {.ExpressaoVisible = "IGUAL(PRESULTADO, \"texto\")"}});
    }

    void Executar() override {
        ks::TnDMPowerParam::Executar();
        auto* grupo = MsgTree(nullptr, "Processo de teste", ks::kMsgGrupo);
        const std::string resultado = Param("pResultado");
        if (resultado == "erro") {
            MsgTree(grupo, "Erro simulado", ks::kMsgErro);
        } else if (resultado == "excecao") {
            // The message quotes the password on purpose: the launcher must never print it.
            throw ks::Exception("Falha simulada com a senha " + Param("pSenha"));
        } else if (resultado == "gravar") {
            Gravar(grupo);
        } else if (resultado == "texto") {
            MsgTree(grupo, Param("pTexto"), ks::kMsgAviso);
        } else if (resultado == "parametro") {
            throw ks::EnParam("pResultado", "Valor recusado");
        } else {
            MsgTree(grupo, "Concluído", ks::kMsgSucesso);
        }
    }

private:
    // Writes a part file in the run's temporary folder and a file for the authorities line by line, stepping the
    // progress frame as a generator does; with "pSinal" it sends itself that signal part-way, as Ctrl-C would.
    void Gravar(ks::TnMsgTreeNode* grupo) {
        auto& sessao = GetSession();
        std::ofstream(sessao.NovaPastaTemp("partes") / "parte1.bin") << "dados";
        ks::TextFileWriter saida(Param("pArquivo"), ks::TextFileFormat::Cp1252CrLf, &sessao.Cancelamento());
        const int sinal = std::stoi(Param("pSinal"));
        for (int i = 1; i <= 200000; ++i) {
            if (i == 1000 && sinal != 0)
                std::raise(sinal);
            saida.WriteLine("|LINHA|" + std::to_string(i) + "|");
            GetProgresso().IncProgressoParcial("Gravando", 1);
        }
        saida.Commit();
        MsgTree(grupo, "Arquivo gerado: " + saida.FinalPath().string(), ks::kMsgSucesso);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void kdox_plugin_register(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxTesteProcesso>(registry, "TkDoxTesteProcesso");
}
