#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/fiscal/TLctoFis.h"
#include "shell/fiscal/TnProcurarNotaFiscalDB.h"

namespace ks {
class TnFraProgresso;
class TnControleMensagem;
class TImpFabrica;
class TnSQLConnection;
} // namespace ks

namespace kdox {

class TImpSpedFisProcReferenc;
class TEquipamentosImportados;

class TnUtilCFGImpSPEDFis;

// The hooks through which the register importers reach each other and the driver. Each may be empty (unbound).
using TOnProcessar0150 = std::function<int64_t(const std::string& codPart)>;
using TOnGetCodigoPessoa = std::function<int64_t(const std::string& codPart)>;
using TOnProcessar0200 = std::function<ks::TProduto*(const std::string& codItem)>;
using TOnProcurar0200PeloCod = std::function<ks::TProduto*(int64_t codigoProduto)>;
using TOnProcessar0450 = std::function<bool(const std::string& codInf)>;
using TOnProcessar0460 = std::function<void(const std::string& codObs)>;
using TOnAlterarCamposProduto0200 = std::function<void(
    const std::string& referencia, const std::vector<std::string>& campos, const std::vector<std::string>& valores)>;
using TOnValidarProdutoInsumo0210 = std::function<bool(int64_t codigoProduto, int64_t codigoInsumo)>;
// Writes the objects of the list and empties it (the objects are released).
using TOnGravarEvent = std::function<void(ks::TListaImport& lista)>;
// Writes the objects of the list, empties it and hands the written objects back to the caller.
using TOnGravarManterObjetosEvent = std::function<ks::TListaImport(ks::TListaImport& lista)>;

// The options of one EFD ICMS/IPI file import and the hooks of its importers. The process creates one per file and
// fills the options; the driver binds the hooks; the register importers read the options, keep document-level
// state in the shared fields and call the hooks. Owns its note finder. Not thread-safe; the services it points to
// (connection, messages, factory, progress) are not owned and must outlive it.
class TConfigImpSpedFis {
public:
    TConfigImpSpedFis();
    TConfigImpSpedFis(const TConfigImpSpedFis&) = delete;
    TConfigImpSpedFis& operator=(const TConfigImpSpedFis&) = delete;

    // Company and establishment; the setters also move the note finder.
    int64_t GetCodigoEmpresa() const { return codigoEmpresa_; }
    void SetCodigoEmpresa(int64_t v);
    int64_t GetCodigoEstab() const { return codigoEstab_; }
    void SetCodigoEstab(int64_t v);
    // "Excluir e Importar Novamente"; the setter switches the note finder's date filter with it.
    bool GetDeletarAnteriores() const { return deletarAnteriores_; }
    void SetDeletarAnteriores(bool v);
    ks::TnProcurarNotaFiscalDB& ProcurarNotaFiscalDB() { return notas_; }

    // The services of the run (not owned). Conexao also becomes the note finder's connection.
    ks::TnSQLConnection* Conexao = nullptr;
    ks::TnControleMensagem* Mensagens = nullptr;
    ks::TImpFabrica* ImpFabrica = nullptr;
    ks::TnFraProgresso* Progresso = nullptr;
    TnUtilCFGImpSPEDFis* CfgImpSPEDFis = nullptr; // the establishment's import configuration, loaded by the driver
    // The resolver of the registers that point at other documents, for the file being read (set by the driver).
    TImpSpedFisProcReferenc* ImpSpedFisProcessoRefer = nullptr;
    // The printers and SAT equipment of the file's establishment, found or registered (set by the driver).
    TEquipamentosImportados* Equipamentos = nullptr;
    // The user written on the rows an import creates (0: none).
    int64_t CodigoUsuario = 0;
    void SetConexao(ks::TnSQLConnection* c);

    int LimiteBD = 200;
    std::string InscrFedEmpresa;
    int64_t CodigoMunicEmpOri = 0;
    std::string SiglaEstadoEmpOri;
    std::string CepEnderecoEmpOri;
    ks::TDateTime DataInicial, DataFinal;
    int TipoMovimento = 0;
    int Movimento = 0;
    int Emitente = 0;
    std::string CodigoParticipante;
    bool PermitirErros = false;
    std::string CaminhoArquivo;
    bool ValidarParticipanteSpedC113 = false;
    bool ApuraIPI = false;
    bool ImportarPISCOFINS = false;
    bool ImportarPisCofinsPelaConfig = false;
    int ImportaRegC100 = 0, ImportaRegC18x = 0, ImportaRegC197 = 0, ImportaRegC300 = 0, ImportaRegC350 = 0,
        ImportaRegC400 = 0, ImportaRegD100 = 0, ImportaRegH010 = 0, ImportaRegC500 = 0, ImportaRegC800 = 0,
        ImportaRegD500 = 0, ImportaRegD700 = 0, ImportaRegD197 = 0, ImportaRegD300 = 0, ImportaRegD350 = 0,
        ImportaRegD400 = 0, ImportaRegE113 = 0, ImportaReg1100 = 0, ImportaReg1200 = 0, ImportaReg1300 = 0,
        ImportaReg1600 = 0, ImportaRegK = 0;
    int ImportarSTnaCFOP = 0, ImportarIPInaCFOP = 0, ImportarFretenaCFOP = 0, ImportarSeguronaCFOP = 0,
        ImportarOutrasnaCFOP = 0;
    int ImportarUFConhecimentoFrete = 0;
    bool AlterarPessoa = false;
    std::vector<std::string> AlterarPessoaCampos;
    int AlterarProduto = 0; // 0 no, 1 yes, 2 barcode only
    std::vector<std::string> AlterarProdutoCampos;
    std::vector<std::string> BicosImportados1320;
    ks::TDateTime DatainicialArquivo, DataFinalArquivo;
    std::string CodInfCompl, ComplInfCompl;
    bool ImportouC170 = false;
    bool ImportouC390 = false;
    double ValorTotalMercadorias = 0, ValorTotalDescontoMercadorias = 0;
    bool GerarLctoCompC197 = false;
    std::string CodigoObsD197, ComplementoD197;
    bool TotalMercadoriaIgualTotalDocumento = false;

    // Hooks, bound by the driver for the time its Importar runs.
    TOnProcessar0150 Processar0150;
    TOnGetCodigoPessoa GetCodigoPessoa;
    TOnProcessar0200 Processar0200;
    TOnProcurar0200PeloCod Procurar0200PeloCod;
    TOnProcessar0450 Processar0450;
    TOnProcessar0460 Processar0460;
    TOnAlterarCamposProduto0200 AlterarCamposProduto0200;
    TOnValidarProdutoInsumo0210 ValidarProdutoInsumo0210;
    TOnGravarEvent Gravar;
    TOnGravarManterObjetosEvent GravarManter;

private:
    int64_t codigoEmpresa_ = 0, codigoEstab_ = 0;
    bool deletarAnteriores_ = false;
    ks::TnProcurarNotaFiscalDB notas_;
};

} // namespace kdox
