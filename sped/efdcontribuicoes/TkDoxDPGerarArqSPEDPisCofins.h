#pragma once
#include <filesystem>
#include <string>

#include "shell/dataset/TnClientDataSet.h"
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
    // The dispensed months of register 0120 (CODIGOEMPRESA, MES_DISPENSA, INF_COMP), given by the caller.
    std::shared_ptr<ks::TnClientDataSet> ClientDataSetXML;

private:
    bool EhEstabSCP();
    std::string PegarEstabNaoSCP();
    void VerificarFilialSCP();
    // The folder of a job run: the folder part of `pasta`, then "Emp 0012", "Estab 0003", the year and the month's
    // short name of the start ("2024", "mar").
    std::filesystem::path MontarPastaJob(const std::string& pasta) const;
    // The checks of a run of the job executor (EnParam on the item at fault), after the panel was read.
    void ValidarExecutorJobs();
    // The menu path ("category\\caption") of a menu entry of any registered class; the entry's name when none.
    std::string CaminhoMenu(const std::string& acao) const;
};

void RegistrarkDoxDPGerarArqSPEDPisCofins(ks::TClassRegistry& r);

} // namespace kdox
