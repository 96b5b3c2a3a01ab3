#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoCMemoria.h"

#include "shell/process/TnAction.h"

namespace kdox {

void TkDoxDPGerarSPEDPisCofinsBlocoCMemoria::GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m) {
    for (int modulo : {9, 4})
        if (auto* a = ks::GerarPrincAction(l, m, {modulo}, "110 Arquivos\\01 Federais",
                                           "SPED Pis/Cofins - Processo Gerar Dados Bloco C", kNomeClasse, 0,
                                           PegarVerificaSelecao()))
            a->ControlaDireito = false;
}

void TkDoxDPGerarSPEDPisCofinsBlocoCMemoria::AntesExecutarBloco() {
    TkDoxDPGerarSPEDPisCofinsBlocoC::AntesExecutarBloco();
    // One setting for the whole run, taken from the establishment the run starts with.
    if (const ks::TEstabAtivo* e = EstabAtual())
        LimparRefProduto = DistingueItensMatrizFilial(*e);
}

void TkDoxDPGerarSPEDPisCofinsBlocoCMemoria::DepoisPreencherC010(const ks::TEstabAtivo&) {
    // While the lines are written the dictionary holds the texts handed to 0450 in this establishment; the codes
    // the merge gave stay on the lines.
    if (REG0450)
        LimparInfCompl0450();
}

void RegistrarkDoxDPGerarSPEDPisCofinsBlocoCMemoria(ks::TClassRegistry& r) {
    ks::nRegisterClass<TkDoxDPGerarSPEDPisCofinsBlocoCMemoria>(r, TkDoxDPGerarSPEDPisCofinsBlocoCMemoria::kNomeClasse);
}

} // namespace kdox
