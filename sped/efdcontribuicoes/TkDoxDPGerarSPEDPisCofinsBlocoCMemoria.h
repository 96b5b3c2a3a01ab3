#pragma once
#include <memory>
#include <string>

#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

// Block C of the EFD Contribuições file in its in-memory form, chosen by the installation's switch GerarEFDMemoria:
// the same registers and lines as TkDoxDPGerarSPEDPisCofinsBlocoC, with every dataset of an establishment loaded
// once for the whole period when its C010 is prepared and the items of the documents read forward, in step with
// the documents. It differs from the ranged form where the two were meant to differ: the item codes follow the
// option "DISTINGUIRITENSMTZFL" of the run's first establishment for the whole run; with the automatic numbering
// of register 0450 the texts are numbered while the C110 rows are merged and the numbering goes on from one
// establishment to the next; a document's freight modality is that of its first regular row; the NFC-e lines C175
// carry the stored revenue. Created by class name by the EFD Contribuições generator; one run per object; not
// thread-safe.
class TkDoxDPGerarSPEDPisCofinsBlocoCMemoria : public TkDoxDPGerarSPEDPisCofinsBlocoC {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPGerarSPEDPisCofinsBlocoCMemoria";
    using TkDoxDPGerarSPEDPisCofinsBlocoC::TkDoxDPGerarSPEDPisCofinsBlocoC;

    static void GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa;CodigoEstab"; }

    std::string GetTextoProgressoParcial() const override { return "Bloco C - Mercadorias (ICMS/IPI) "; }

protected:
    void AntesExecutarBloco() override;
    std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaDocumentos() override { return CriarFamiliaC100Memoria(*this); }
    // The 0450 dictionary is not emptied before the loads: the merge numbers the texts from where the last
    // establishment's lines left it.
    void AntesCarregarEstab() override {}
    void DepoisPreencherC010(const ks::TEstabAtivo& e) override;
};

void RegistrarkDoxDPGerarSPEDPisCofinsBlocoCMemoria(ks::TClassRegistry& r);

} // namespace kdox
