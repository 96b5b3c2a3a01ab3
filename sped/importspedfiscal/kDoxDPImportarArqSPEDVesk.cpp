#include "sped/importspedfiscal/kDoxDPImportarArqSPEDVesk.h"

#include <unistd.h>

#include <array>

#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

// Item, whether it becomes required, and its value ("" keeps the inherited one).
struct TPreset {
    const char* alias;
    bool obrigatorio;
    const char* valor;
};

constexpr std::array<TPreset, 34> kPresets{{
    {"pTipoLocal", true, "2"},
    {"pMovimento", true, "3"},
    {"pPermitirErros", true, "2"},
    {"pDeletarAnteriores", true, "2"},
    {"pAlterarProdutos", true, "0"},
    {"pAlterarPessoas", true, "0"},
    {"pImportarPISeCOFINS", true, "1"},
    {"pImportaRegC100", true, "4"},
    {"pImportaRegC18x", false, "0"},
    {"pImportarIPInaCFOP", false, "1"},
    {"pImportarSTnaCFOP", false, "1"},
    {"pImportarFretenaCFOP", false, ""},
    {"pImportarSeguronaCFOP", false, ""},
    {"pImportarOutrasnaCFOP", false, ""},
    {"pImportaRegC197", false, "0"},
    {"pImportaRegC300", true, "4"},
    {"pImportaRegC350", true, "4"},
    {"pImportaRegC400", true, "4"},
    {"pImportaC500", true, "1"},
    {"pImportaC800", true, "1"},
    {"pImportaRegD100", true, "4"},
    {"pImportarUFConhecimentoFrete", false, "0"},
    {"pImportaD197", false, "0"},
    {"pImportaD300", true, "1"},
    {"pImportaD350", true, "1"},
    {"pImportaD400", true, "1"},
    {"pImportaD500", true, "1"},
    {"pImportarE113", true, "1"},
    {"pImportaRegH010", true, "1"},
    {"pImportaRegK", true, "0"},
    {"pImporta1100", true, "1"},
    {"pImporta1200", true, "1"},
    {"pImporta1300", true, "1"},
    {"pImporta1600", true, "1"},
}};

} // namespace

std::string TkDoxDPImportarArqSPEDVesk::NomeServidor() const {
    std::array<char, 256> nome{};
    if (::gethostname(nome.data(), nome.size() - 1) != 0)
        return {};
    return nome.data();
}

void TkDoxDPImportarArqSPEDVesk::DataModuleCreate() {
    TkDoxDPImportarArqSPED::DataModuleCreate();
    auto& p = PowerParam();
    p.Param("pTipoLocal").SetValores("Vários Arquivos=2");
    for (const auto& preset : kPresets) {
        auto& item = p.Param(preset.alias);
        if (preset.obrigatorio)
            item.SetObrigatorio(true);
        if (*preset.valor)
            item.SetValue(preset.valor);
    }
    const std::string servidor = NomeServidor();
    auto& arquivo = p.Param("pCaminhoArquivo");
    arquivo.SetCaption("Caminho do arquivo no Servidor " + servidor);
    arquivo.SetHint("Informe o arquivo para a importação no Servidor " + servidor);
    auto& pasta = p.Param("pDiretorio");
    pasta.SetCaption("Nome da Pasta no Servidor " + servidor);
    pasta.SetHint("Informe o diretório para a importação no Servidor " + servidor);
}

void TkDoxDPImportarArqSPEDVesk::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {0, 1, 2, 3, 4, 6, 9, 10, 12, 14, 15},
                                       "110 Arquivos\\01 Federais", "Importar SPED Fiscal", kNomeClasseVesk, 75))
        a->ControlaDireito = false;
}

void RegistrarkDoxDPImportarArqSPEDVesk(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDPImportarArqSPEDVesk>(registro, TkDoxDPImportarArqSPEDVesk::kNomeClasseVesk);
}

} // namespace kdox
