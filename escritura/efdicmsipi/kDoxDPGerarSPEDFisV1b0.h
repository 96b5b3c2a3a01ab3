#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
class TField;
class TnMsgTreeNode;
class ControleSPEDFis;
class ControleEstab;
} // namespace ks

namespace kdox {

// The service-list code of an item as register 0200 writes it (COD_LST, five characters "NN.NN": 14.01 ->
// "14.01", 1.05 -> "01.05"); "" for null, zero, negative or non-numeric values and for codes of 100 or more.
std::string FormataCOD_LST(const ks::Variant& codigo);

// Block 0 of the EFD ICMS/IPI file: the opening, identification and reference registers 0000 to 0990.
//
// Filled in two phases. Identification: 0000 as soon as the process created the module (PopularCds0000), then,
// when the process runs it after every other block (Executar), 0001, 0002, 0005, 0015, 0100, the CIAP goods of the
// period (0300/0305 with 0500/0600), the complementary information (0450), the observations (0460) and a first 0990.
// Collection: the process then hands it the register datasets of the other blocks, one call per dataset (per part
// file for paged ones) with the name of the field holding a code, and block 0 adds the reference register of every
// code it has not listed yet: 0150/0175 and 0190, 0200 with its children 0205, 0206, 0210, 0220 and 0221, 0300/0305,
// 0400, 0460 and 0500.
//
// Created by name ("TkDoxDPGerarSPEDFisV1b0") by the EFD process, which owns it for one run. Reads the master data
// through the Session's connection and writes nothing to it. Its register datasets ("Cds0000" ... "Cds0990",
// "Cds0200Anterior", "Cds0221Anterior") are components of the module; 0150/0175 and the previous-layout 0200/0221
// pair are held as part files in a temporary folder of the run, named "<n>_<component>.cds", a parent and its child
// saved together under the same number. The part files and their folder go with the module. Not thread-safe.
class TkDoxDPGerarSPEDFisV1b0 : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1b0(ks::Session& session);
    // Deletes the part files and their folder (LiberarPartes) before the base closes the datasets.
    ~TkDoxDPGerarSPEDFisV1b0() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // ---- Switches of the run (valid after AntesApuracao) ----
    // 0002: period start after 31/12/2019 and the establishment's EFD settings hold activity indicator "0" and a
    // classification.
    bool Gera0002();
    // 0300: period start after 31/12/2010 and "pGerarReg0300" is 1 (1 when the text is not a number).
    bool Gera0300() const;
    // 0210: "pGerarReg0210" is 1 and the period starts on or before 31/12/2021.
    bool Gera0210() const;
    // 0221 of the items: "pGerarReg0221" is 1 and the period starts on or after 01/01/2024.
    bool Gera0221() const;

    // ---- Messages ----
    // The node under which the collecting operations add their messages (set by the process); nullptr: top level.
    void SetItem(ks::TnMsgTreeNode* item) { FItem_ = item; }
    ks::TnMsgTreeNode* GetItem() const { return FItem_; }
    // The node under which RegistrarErroLocal adds its messages; nullptr: top level.
    void SetMsgItemEmpresa(ks::TnMsgTreeNode* item) { FMsgItemEmpresa_ = item; }
    // Adds `texto` as an error node (kind 0) under the node of SetMsgItemEmpresa.
    void RegistrarErroLocal(const std::string& texto);

    // ---- Virtual hooks ----
    // The inherited hook, then CEST of 0200 written only from layout version 11 on, and COD_BARRA of 0220 only for
    // periods starting on or after 01/01/2022.
    void ConfigurarRegistrosVersao() override;
    // Register 0000 from the establishment (or its responsible partner, for an MT establishment of inscription type
    // 3 with a partner configured); sets UF and MunicPadrao from the row. Call after AntesApuracao. Raises
    // Exception("Erro ao gerar dados da Filial no Bloco 0 - Registro 0000!") when the establishment is missing.
    void PopularCds0000() override;
    // 0150 (and 0175) of every participant code (PESSOA.CODIGOPESSOA, decimal digits) of `campo` not listed yet in
    // this run; null, empty, 0 and non-numeric values are skipped. Saves 0150 and 0175 as a part at the end of
    // every call (and whenever they hold 25,000 rows together). A closed dataset is ignored.
    void PopularCds0150(ks::TnClientDataSet& ds, const std::string& campo) override;
    // 0200 with its children (0205, 0206, 0210, 0220, 0221) and units (0190) of every item reference of `campo` not
    // listed yet. A reference no product has gives nothing. A closed dataset is ignored.
    void PopularCds0200(ks::TnClientDataSet& ds, const std::string& campo) override;
    // With "pGerarReg0221" 1 and a period starting exactly on 01/01/2024: the resale items sold in 2023 that 0200
    // does not list, with their 0221, in Cds0200Anterior/Cds0221Anterior (always as part files).
    void PopularCds0200Anterior2024() override;
    // 0300/0305 of the period's CIAP goods (and their 0500/0600); only when 0300 is wanted.
    void PopularCds0300() override;
    // 0300/0305 of every goods key (LCTOBEM.CHAVELCTOBEM) of `campo` not listed yet; only when 0300 is wanted.
    void PopularCds0300(ks::TnClientDataSet& ds, const std::string& campo) override;
    // 0400 of the natures of the rows: COD_NAT (falling back to CFOP) for "CdsC170", CFOP for any other dataset,
    // looked up in the establishment's CFOP table. A closed dataset is ignored.
    void PopularCds0400(ks::TnClientDataSet& ds) override;
    // 0460 of the observations used in the period by the establishment's documents, and of those attached to its
    // entries (PopularCds0460Anexo).
    void PopularCds0460() override;
    // 0460 of every observation code of `campoCodigo` with its text from `campoTexto`; rows with an integer field
    // FORCAR0460 other than 1 are skipped, as are empty codes; an existing code without text gets this row's text.
    void PopularCds0460(ks::TnClientDataSet& ds, const std::string& campoCodigo,
                        const std::string& campoTexto) override;
    // 0500 of every ledger account number (PLANOESPEC.CONTACTB) of `campo`; null values are skipped.
    void PopularCds0500(ks::TnClientDataSet& ds, const std::string& campo) override;

    // 0450 of the complementary information block C numbered automatically, in the list's order. A code 0450
    // already lists is not written twice; when its text differs an error node names both texts.
    void PopularCds0450Lista(const std::map<std::string, TnObservacao0450>& lista);

    // ---- Steps of Executar and of the hooks ----
    void PopularCds0001();
    void PopularCds0002();
    // Raises Exception("Erro ao gerar dados da Filial no Bloco 0 - Registro 0005!") when the establishment or its
    // street type is missing (and 0000 did not report a partner).
    void PopularCds0005();
    void PopularCds0015();
    // Raises Exception("Erro ao gerar dados da Filial no Bloco 0 - Registro 0100!") when the establishment's
    // accountant is not configured or not found.
    void PopularCds0100();
    // The 0175 rows of one participant (code as text) changed in the period; field 07 is never reported.
    void PopularCds0175(const std::string& codigo);
    // The 0190 row of `unidade` (upper-cased; described by its name when it has one); an empty text adds every
    // unit of the products of the period's documents.
    void PopularCds0190(const std::string& unidade);
    // The 0205 rows (earlier code or description) of one product changed in the period.
    void PopularCds0205(int64_t codigoProduto, const std::string& referencia);
    // The 0210 rows of one produced item (only when 0210 is wanted).
    void PopularCds0210(int64_t codigoProduto, const std::string& referencia);
    // The 0220 conversions of one product to the units it moved in during the period, under `codigoVinculo`
    // ("USOCONSUMO": units to 0190 only, no 0220).
    void PopularCds0220(int64_t codigoProduto, const std::string& codigoVinculo);
    // The 0221 rows of one resale item (only when 0221 is wanted): its atomic items, or itself with quantity 1.
    void PopularCds0221(const std::string& codigoItem);
    // 0450 of the period's documents (by the automatic-numbering option of the EFD settings).
    void PopularCds0450();
    void PopularCds0460Anexo();
    // Adds a 0460 row for each observation of the query (CODIGOOBS, DESCROBS) whose code is not listed yet.
    void Adicionar0460Novos(ks::TnClientDataSet& observacoes);
    // 0990 (1 + every block 0 row, those already in part files included) and 0001's IND_MOV.
    void PopularCds0990();
    // The establishment's CFOP table (read once per company and establishment).
    void CarregarCFOP();
    // The goods' cost centres at the period end (read again only when the period or establishment changed).
    void CarregarCentroDeCusto();

    // ---- State read by others ----
    // The 0205 window (EFD start date of the establishment's settings, else the period start; the period end).
    ks::TDateTime GetFDataInicial() const { return FDataInicial_; }
    ks::TDateTime GetFDataFinal() const { return FDataFinal_; }
    // The ICMS rate stored for an item code looked up by PopularCds0200; nullopt when the code was not looked up
    // or its product has no rate.
    std::optional<ks::Decimal> AliquotaICMSProduto(const std::string& codigo) const;
    // Rows already moved into part files.
    int GetQtdArq0150Soma() const { return FQtdArq0150Soma_; }
    int GetQtdArq0175Soma() const { return FQtdArq0175Soma_; }
    int GetQtd0200Anterior() const { return FQtd0200Anterior_; }
    int GetQtd0221Anterior() const { return FQtd0221Anterior_; }

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void DeclararParametrosBloco(ks::TnpqPowerParam& painel) override;
    void AoCriar() override;
    // The base's run (AntesApuracao included), then the identification registers: 0001, 0002 (when wanted), 0005,
    // 0015, 0100, 0300 from the period's goods (when wanted), 0450, 0460 and 0990. Raises Exception with the
    // system's message when the establishment, its address or its accountant is missing; database failures pass.
    void ExecutarModulo() override;
    // The part files of 0150, 0175, 0200Anterior and 0221Anterior and their folder, and the module's cursors.
    void AoLiberar() override;

private:
    // What AoLiberar frees; safe to call more than once; never raises.
    void LiberarPartes() noexcept;
    // Products read from PRODUTO for the item codes, by reference.
    struct TProduto0200 {
        int64_t codigo = 0;
        std::string referencia, descricao, codBarra, unidade, ncm, exIpi, codGen, numeroCest, codComb;
        ks::Variant tipo;     // INDICADORTIPO (per establishment when configured so); may be null
        ks::Variant codLst;   // CODLST
        ks::Variant aliqIcms; // the rate of the establishment's state; null when none
    };

    // The run's folder of this module's part files, made on first use.
    void PrepararPastaPartes();
    void SalvarParte0150();
    void SalvarParte0200Anterior();
    bool Gera0221Anterior() const;
    int64_t ParamSimNao(const char* alias) const;
    ks::TDateTime ParamData(const char* alias) const;

    // Replaces the products at hand by those of the given references (empty ones ignored), read in one query, kept
    // one per reference (the lowest code; a reference shared by several products is reported once) in reference
    // order.
    void CarregarProdutos(std::vector<std::string> codigos);
    // Runs `tratar` on every row of `ds`, a lot of rows at a time, with the products of the codes `codigo` gives for
    // the rows of the lot ("" for none) at hand. A reference shared by several products is reported once per call.
    void PorLotesDeProdutos(ks::TnClientDataSet& ds, const std::function<std::string()>& codigo,
                            const std::function<void()>& tratar);
    // The product at hand of the reference; nullptr when none.
    const TProduto0200* EncontrarProduto(const std::string& codigo) const;
    // The item code as looked up: with the establishment distinguishing head-office and branch items, a
    // "CFGFL0..." code loses its first "0".
    std::string AjustarCodigoFilial(const std::string& codigo) const;
    // The fields of a 0200 dataset PreencherCds0200 writes, looked up once per loop instead of by name per row.
    struct TCampos0200 {
        explicit TCampos0200(ks::TnClientDataSet& ds);
        ks::TField &reg, &codItem, &descrItem, &codBarra, &unidInv, &tipoItem, &controle, &codNcm, &exIpi, &aliqIcms,
            &codGen, &cest, &codLst;
    };
    void PreencherCds0200(ks::TnClientDataSet& ds, const TCampos0200& campos, const TProduto0200& p,
                          const std::string& codItem, const std::string& controle);
    void Avisar(const std::string& texto, int tipo);

    void AdicionarCds0150(ks::TnClientDataSet& pessoas);
    void Adicionar0300(ks::TnClientDataSet& bens, bool pularComponentes, bool identPorPrincipal, bool usaCentroCusto,
                       bool creditoComponente);
    bool UsaCentroCusto();
    std::string PassoCentroCusto(bool usaCentroCusto, const ks::Variant& codigoBem, const ks::Variant& codigoObj,
                                 const ks::Variant& utilizacao);
    void Passo0600(int64_t codigo, ks::TDateTime data, const std::string& texto);
    std::string PassoConta(int64_t conta);
    void Adicionar0460(const std::string& codigo, const ks::Variant& texto);

    ks::TnMsgTreeNode* FItem_ = nullptr;
    ks::TnMsgTreeNode* FMsgItemEmpresa_ = nullptr;
    std::unique_ptr<ks::ControleSPEDFis> controleSPEDFis_;
    std::unique_ptr<ks::ControleEstab> controleEstab_;

    std::shared_ptr<ks::TnClientDataSet> cds0000_, cds0001_, cds0002_, cds0005_, cds0015_, cds0100_, cds0150_, cds0175_,
        cds0190_, cds0200_, cds0205_, cds0206_, cds0210_, cds0220_, cds0221_, cds0200Anterior_, cds0221Anterior_,
        cds0300_, cds0305_, cds0400_, cds0450_, cds0460_, cds0500_, cds0600_, cds0990_;

    // The responsible partner of 0000, kept for 0005.
    std::optional<ks::VariantArray> curDadosSocio_;

    ks::TDateTime FDataInicial_, FDataFinal_;
    std::filesystem::path pastaPartes_;
    int FQtdArq0150_ = 0, FQtdArq0175_ = 0, FQtdArq0150Soma_ = 0, FQtdArq0175Soma_ = 0;
    int FQtdArq_ = 0, FQtd0200Anterior_ = 0, FQtd0221Anterior_ = 0;

    // Participants already taken into 0150 in this run (0150 is emptied into a part file after every call).
    std::set<int64_t> FLstaControlePessoaLocal_;
    std::optional<bool> FTemRegistro0175_;
    std::shared_ptr<ks::TnClientDataSet> curSPEDFIS0175_, FCdsMunicDifal_;

    // The products of the references of the dataset being collected, by reference (see CarregarProdutos).
    std::vector<TProduto0200> produtos_;
    // The shared references already reported by the PorLotesDeProdutos call running.
    std::set<std::string> referenciasAvisadas_;
    // The ICMS rate of the item codes written to 0200 (or its previous-layout twin) whose product has one.
    std::unordered_map<std::string, ks::Decimal> FCasheAliquotaICMSProduto_;
    std::shared_ptr<ks::TnClientDataSet> cur0205_, cur0210_, cur0220_, cur0221_, curUnidades_, curUnidadesPeriodo_;
    // Items already in Cds0200Anterior (its rows leave memory in part files).
    std::set<std::string> itens0200Anterior_;

    std::shared_ptr<ks::TnClientDataSet> curCFOP_, curCentroCusto_, curDados0300_;
    std::string FChaveConfig_, FChaveCentroDeCusto_;
    bool FHaBemSemCentroCusto_ = false;
    std::set<int64_t> contasAusentes_;
};

// Registers TkDoxDPGerarSPEDFisV1b0 by its class name.
void RegistrarkDoxDPGerarSPEDFisV1b0(ks::TClassRegistry& registry);

// ---- Pruning of the block 0 rows nobody refers to, over the run's datasets ----
// Each takes part only with the referring datasets that exist and are open (every part file in turn when a dataset
// has part files, its rows otherwise), sets each one's index to the key field for the search and restores it, and
// deletes every master row whose key no referring dataset holds (every row when none takes part). A master that
// was not taken or is closed is left alone. Raises EnField when a referring dataset lacks the key field.

// 0450 by COD_INF, referred to by C110, C500, D100, D500 and D700.
void LimparCds0450(TDatasetsEFD& datasets);
// 0460 by COD_OBS, referred to by C190 (only for periods starting after 31/12/2009), C195, C320, C390, C490, D190,
// D195, B460, C595, C855, C895, B020, D735 and D760.
void LimparCds0460(TDatasetsEFD& datasets, ks::TDateTime dataInicial);
// 0205 by COD_ITEM, referred to by 0200.
void LimparCds0205(TDatasetsEFD& datasets);
// C171 to C178 rows whose document (CHAVELCTOFIS and IND_OPER) has no C170 item in any part file (in its rows when
// C170 has no part file) are deleted; the others have their "Remover" flag cleared. C170's index is left as
// "CHAVELCTOFIS;IND_OPER;NUM_ITEM".
void LimparCdsC171aC178(TDatasetsEFD& datasets);

} // namespace kdox
