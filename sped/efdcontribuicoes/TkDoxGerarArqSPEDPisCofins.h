#pragma once
#include <memory>
#include <string>

#include "shell/registros/TkDoxGerarArqGenerator.h"
#include "sped/efdcontribuicoes/TnControleBloco1.h"

namespace kdox {

// The block-file generator of the EFD Contribuições file: its blocks in file order, its Bloco 0 control, the
// extension "SPEDPC", and the bookkeeping indicators it hands every block and Bloco 0. Owns the run's Bloco 1
// control. Not thread-safe.
class TkDoxGerarArqSPEDPisCofins : public ks::TkDoxGerarArqGenerator {
public:
    using TkDoxGerarArqGenerator::TkDoxGerarArqGenerator;

    int TipoEscrit = 0;
    std::string NumEscritAnterior;
    int IndSitEspecial = 9;
    int IndApuracao = 1;
    int CodigoIndicadorTribut = 1;
    int EscritLucroPresumido = 0;
    int IndicadorTipoContribAp = 1;
    int IndicadorAproprCredComun = 2;
    int GeraContribPrev = 0;
    bool AgruparFiliais = false;
    bool EstabSCP = false;
    bool EmpresaPossuiEstabSCP = false;
    bool RepositorioTeste = false;
    std::string InformacaoComplementar;
    bool RealizouOpeReceitaCredito = false;
    std::string ContaCtbEFD;
    bool GerarClassifApelido = false;
    bool GerarCompReceitasPeriodo = false;
    int IndEscr = 0;
    bool InformarExclBCDetPisCofins = false;
    bool GerarC100C170Entrada = false;
    bool GerarBloco0120 = false;
    std::shared_ptr<ks::TnClientDataSet> ClientDataSetXML; // the dispensed months of register 0120
    bool DeveLimparFormatRefProduto = false;

    TnControleBloco1& ControleBloco1() { return controleBloco1_; }
    // The block classes of the run in file order, as the indicators decide.
    std::vector<std::string> ClassesBlocos();

protected:
    std::string GetExtensaoArquivo() const override { return "SPEDPC"; }
    void CriarBlocos() override;
    std::unique_ptr<ks::TnControleBloco0> CriarControleBloco0() override;
    std::vector<ks::TEstabAtivo> CriarListaEstab() override;
    void ConfigurarBloco(ks::TkDoxDPGerarSPEDGeneratorBase& bloco) override;
    void InicializarBloco0() override;
    void ConfigurarRegistro0100() override;
    void Inicializar() override;

private:
    bool GerarBlocoP();
    TnControleBloco1 controleBloco1_;
};

} // namespace kdox
