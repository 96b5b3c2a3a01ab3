#pragma once
#include <string>

#include "shell/process/TnDMPowerParam.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

// The process "EFD - Contribuições": reads and checks its panel, runs the EFD Contribuições file generator inside a
// read-only transaction and reports the elapsed time. Not thread-safe.
class TkDoxDPGerarArqSPEDPisCofins : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPGerarArqSPEDPisCofins";
    explicit TkDoxDPGerarArqSPEDPisCofins(ks::Session& s) : TnDMPowerParam(s) {}

    static void GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa;CodigoEstab"; }

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;

    int64_t CodigoEmpresa = 0;
    std::string CodigoEstab;
    ks::TDateTime DataInicial, DataFinal;
    int TipoEscrit = 0;
    std::string NumRecAnterior;
    int IndSitEspecial = 0, IndApuracao = 1, CodigoIndicadorTribut = 1, EscritLucroPresumido = 0;
    int IndicadorTipoContribAp = 1, IndicadorAproprCredComun = 2, GeraContribPrev = 0;
    int CodigoContador = -1;
    bool GerarClassifApelido = false, InformarExclBCDetPisCofins = false, AgruparFiliais = false;
    bool GerarCompReceitasPeriodo = false, RepositorioTeste = false, RealizouOpeReceitaCredito = false;
    bool GerarC100C170Entrada = false, GerarBloco0120 = false;
    std::string PastaDestino, InformacaoComplementar, ContaCtbEFD, CfgEmpNomeArquivo;
    std::string NomeArquivoDownload;

private:
    bool EhEstabSCP();
    std::string PegarEstabNaoSCP();
    void VerificarFilialSCP();
};

void RegistrarkDoxDPGerarArqSPEDPisCofins(ks::TClassRegistry& r);

} // namespace kdox
