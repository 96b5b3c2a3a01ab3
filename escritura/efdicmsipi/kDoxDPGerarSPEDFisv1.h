#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxPortaria662018IcmsSP.h"
#include "shell/core/DateTime.h"
#include "shell/core/Text.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
class TnActionList;
class TnMsgTreeNode;
} // namespace ks

namespace kdox {

struct TOpcoesContagemEFD;

// Dataset component name (any case) -> the item-code fields (separated by ";") the writer passes through the
// product-reference normaliser when the establishment distinguishes the items of head office and branches.
using TListaFormatCampos = std::map<std::string, std::string, ks::CaseInsensitiveLess>;

// The item-code table of every run: dataset component name -> the fields the writer normalises ("" for CdsK220:
// COD_ITEM_ORI and COD_ITEM_DEST). Every written field that names an item listed in 0200 is in it.
TListaFormatCampos ListaFormatCamposEFD();

// The complementary-information list block C numbers for register 0450 (text -> code and text); owned by block C.
using TListaInfCompl0450 = std::map<std::string, TnObservacao0450>;

// The EFD ICMS/IPI generation (SPED Fiscal) of one establishment of one company for one period.
//
// Creates one block data module per EFD block by class name (0, E, B, C, D, G, H, K, 1, 9), hands each the run's
// panel values and properties, runs it (inside read-only transaction 1 where the block asks for one) and keeps
// references to its register datasets in a TDatasetsEFD; then makes block 0 list what the other blocks refer to,
// prunes the 0450/0460/0205 rows nobody refers to, counts 0990 and block 9 and hands everything to the writer,
// which writes "<pArquivo>/<pattern>.SPED". A period whose state apuração does not exist ends with the error node
// "Processamento cancelado, é necessário efetuar a apuração estadual!" and no file.
//
// Ownership: the process owns the block modules for one run and lets them go (with every dataset reference) at the
// end of Executar, also when it fails. Created by name through the Session's TnDMManager; reads the database
// through the Session's connection and writes nothing to it. Not thread-safe: one run at a time per instance; the
// run's state is per instance (no process-wide state), so runs in different Sessions do not interfere.
class TkDoxDPGerarSPEDFisv1 : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPGerarSPEDFisv1";

    explicit TkDoxDPGerarSPEDFisv1(ks::Session& session);
    ~TkDoxDPGerarSPEDFisv1() override;

    // Declares the panel and switches the message tree on.
    void DataModuleCreate() override;
    // After the panel's checks: EnParam on "pCodigoEmpresa" ("Empresa 99 não cadastrada") or "pCodigoEstab"
    // ("Estabelecimento 9 da empresa 1 não cadastrado") when the company or establishment is not in EMPRESA/ESTAB.
    void ValidarDado() override;
    // The run (see the class comment). Raises what a block, the counts or the writer raise (EnParam on "pArquivo"
    // for an empty file-name pattern), after letting every module go.
    void Executar() override;

    // The menu entry "Arquivos \ Federais" / "Processos" when the set holds module 4 or 9; nothing otherwise.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // Adds a top-level node of kind `icone` to the tree, shows the text on the total progress bar (no step) and
    // returns the node (owned by the tree).
    ks::TnMsgTreeNode* InformacaoVisual(std::string_view texto, int icone);

    // The listed warning beside the file's name when blocks are missing from it (their modules were not
    // available): "Arquivo incompleto: falta o bloco C" or "Arquivo incompleto: faltam os blocos C, D, E e 1", the
    // blocks in the file's order; "" for an empty list.
    static std::string TextoArquivoIncompleto(std::vector<std::string> blocos);

    // The destination of a generated file: `nome` with `extensao` appended when its file name has no extension
    // (".SPED" or "SPED"). Creates the folder of `nome` when missing. Raises ks::Exception with
    // "Diretório de destino inválido: <folder>" when the folder cannot be created and
    // "Arquivo de destino somente leitura: <file>" when the file exists read-only (or is a folder).
    static std::filesystem::path PrepararArquivoDestino(const std::filesystem::path& nome, const std::string& extensao);

    // ---- What the run left (valid after Executar until the next one) ----
    // "Arquivo gerado: <path>" once the file is written; "" otherwise.
    const std::string& GetNomeArquivo() const { return nomeArquivo_; }
    // Number of lines of the file except the closing 9999 line; 0 before block 9's count.
    int64_t GetQtdTotGeral() const { return qtdTotGeral_; }
    bool GetSomenteBlocoE() const { return somenteBlocoE_; }
    bool GetLimparRefProduto() const { return limparRefProduto_; }
    const TListaFormatCampos& GetListaFormatCampos() const { return listaFormatCampos_; }
    // The register datasets taken during the run; empty again once the run ends (the modules are gone).
    const TDatasetsEFD& Datasets() const { return datasets_; }

    // Block runs, in the order Executar calls them (public for the block tests that drive one step at a time).
    void GerarRegistro0000();
    void GerarBlocoE();
    void GerarBlocoB();
    void GerarBlocoC();
    void GerarBlocoD();
    void GerarBlocoG();
    void GerarBlocoH();
    void GerarBlocoK();
    void GerarBloco1();
    void GerarBloco0();
    void GerarBloco9();
    void GerarArquivoTexto();

    // Pruning of the rows nobody refers to (after GerarBloco0): 0450 by COD_INF, 0460 by COD_OBS, 0205 by
    // COD_ITEM; and, after block C, the C171 to C178 complements whose document has no C170 item. Each is a no-op
    // when its master dataset was not taken or is closed.
    void LimparCds0450();
    void LimparCds0460();
    void LimparCds0205();
    void LimparCdsC171aC178();
    // Sets QTD_LIN of the single 0990 row to the number of block 0 lines; no-op without a 0990 dataset.
    void ContarRegistro0990();

    // Lets every block module go, in the order 0, B, C, D, E, G, H, K, 1, 9, and clears the dataset references;
    // removes the C470 part files when block C ran; hides the progress frame. Never raises.
    void LiberarModulos() noexcept;

private:
    // One block module of the run.
    struct TModulo {
        const char* bloco;  // "0", "B"...
        const char* classe; // "TkDoxDPGerarSPEDFisV1b0"...
        std::shared_ptr<TkDoxDPGerarSPEDFisBase> dm;
    };
    // A panel value the process hands a block: the block's alias, and the process's alias it comes from.
    struct TCopia {
        const char* destino;
        const char* origem = nullptr; // nullptr: the same alias
    };
    enum class TArvore { Compartilhada, Propria };
    enum class TTransacao { Com, Sem };
    struct TPropriedades {
        bool perfil = true, pisCofins = false, municPadrao = false, uf = false, somenteAberEncer = false;
    };

    TModulo& Modulo(std::string_view bloco);
    // Creates the module of `m` (nullptr when its class is not registered or not a block module) and wires it.
    TkDoxDPGerarSPEDFisBase* CriarBloco(TModulo& m, std::initializer_list<TCopia> copias, TPropriedades props,
                                        TArvore arvore);
    // Runs the module's Executar, inside read-only transaction 1 when asked (rolled back when an exception passes).
    void RodarBloco(TkDoxDPGerarSPEDFisBase& dm, TTransacao transacao);
    // Takes "Cds" + each register of `registros` from the module into the run's datasets.
    void TomarDatasets(const TkDoxDPGerarSPEDFisBase& dm, std::initializer_list<const char*> registros);
    // The notice node of a block whose module is not available.
    void AvisarBlocoIndisponivel(const TModulo& m);

    // Calls `f` with the dataset `nome` once per part file (loading each), or once with its rows when it has no
    // part files; nothing when it was not taken, is closed or is empty.
    template <class F> void PorPartes(const std::string& nome, F&& f);

    ks::TDateTime DataInicialEstrita() const;
    TOpcoesContagemEFD OpcoesContagem() const;
    bool PeriodoBlocoG() const;
    bool PeriodoBlocoK() const;
    bool PeriodoBlocoB() const;
    bool Periodo2024() const;

    // The SP CAT 66/2018 observation codes of the file being generated, shared by blocks C and D; new for each run.
    std::unique_ptr<TnPortaria662018IcmsSPCodObsHandler> codObsHandler_;
    std::vector<TModulo> modulos_;
    std::vector<std::string> blocosFaltantes_; // blocks whose module was not available, as met
    TDatasetsEFD datasets_;
    TListaFormatCampos listaFormatCampos_;
    TListaInfCompl0450 lstInfCompl0450_;
    ks::TnMsgTreeNode* item_ = nullptr;
    std::string uf_, municPadrao_, nomeArquivo_;
    int32_t codigoEmpresa_ = 0, codigoEstab_ = 0;
    ks::TDateTime dataFinal_;
    int64_t gerarBlocoK_ = 0;
    bool gerarBlocoBCompleto_ = false;
    bool somenteBlocoE_ = false;
    bool limparRefProduto_ = false;
    int64_t qtdTotGeral_ = 0;
};

// Registers TkDoxDPGerarSPEDFisv1 under its class name.
void RegistrarkDoxDPGerarSPEDFisv1(ks::TClassRegistry& registro);

} // namespace kdox
