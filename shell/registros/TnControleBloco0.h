#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/registros/TGeneratorFile.h"

namespace ks {

class Session;
class TnClientDataSet;
class TnControleBloco9;
class TnControleBloco0;

// The run settings of a Bloco 0: what the generator hands its Bloco 0 control, copied by the control into every
// register. Obligations read the members they know; the others stay at their defaults.
struct TConfigBloco0 {
    int64_t CodigoEmpresa = 0;
    int64_t CodigoEstab = 0;     // the establishment whose per-establishment registers receive keys now
    std::string CodigoEstabMult; // the run's establishment selection as typed ("1", "1;3", "1-4")
    TDateTime DataInicial, DataFinal;
    int CodigoIndicadorTribut = 0, IndicadorTipoContribAp = 0, IndicadorAproprCredComun = 0;
    int EscritLucroPresumido = 0;
    bool GerarClassifApelido = false;
    int TipoEscrituracao = 0;
    std::string NumEscritAnterior;
    int IndSitEspecial = 9;
    int GeraContribPrev = 0;
    bool EstabSCP = false;
    bool RealizouOpeReceitaCredito = false;
    std::string InformacaoComplementar;
    std::shared_ptr<TnClientDataSet> ClientDataSetXML;
    bool GerarBloco0120 = false;
    bool LimparRefProduto = false;
    std::filesystem::path PastaDestino;
};

// One register of Bloco 0 (one object per establishment for per-establishment registers): its own temporary file,
// written a line at once when a new key arrives (AddRegistro), once per key. Subclasses declare the record
// (CriarRecord) and fill it (SetarDadosRecord). Owned by its control; not thread-safe.
class TnRegistro0 {
public:
    TnRegistro0(std::string registroName, std::string generatorFileName);
    virtual ~TnRegistro0();
    TnRegistro0(const TnRegistro0&) = delete;
    TnRegistro0& operator=(const TnRegistro0&) = delete;

    const std::string& RegistroName() const { return registroName_; }
    const std::string& GeneratorFileName() const { return generatorFileName_; }
    TGeneratorFile& GeneratorFile() { return arquivo_; }

    // Builds the records (CriarRecord, CriarRecordFilhos); the control calls it once after construction.
    void Construir();
    // Takes the run settings and the control, clears the processed keys and opens the own file.
    virtual void Inicializar(const TConfigBloco0& cfg, TnControleBloco0& controle);
    // A null key does nothing; a key already processed does nothing; otherwise the own file is executed with the
    // key as FValor (the register writes its line, or skips).
    virtual void AddRegistro(const Variant& valor);
    // Called by the control right before it appends this register's file (a register that holds lines back
    // writes them now).
    virtual void BeforeWriteRecord() {}
    // Closes the own file and, unless `manterTemporarios`, deletes it.
    void Finalizar(bool manterTemporarios);
    bool Processado(const std::string& chave) const { return processados_.count(chave) > 0; }

protected:
    // Declares the register's record(s) on the own file; the usual shape is CriarRecordPadrao.
    virtual void CriarRecord() {}
    virtual void CriarRecordFilhos() {}
    // OnNeedData of the record: fill from FValor, or set skip.
    virtual void SetarDadosRecord(TRecord& r, bool& skip) = 0;
    // OnNextRecord of the record: set moreData to write again. Nothing here.
    virtual void ProximoRegistro(TRecord&, bool&) {}
    using TCampoRec = TRecord::TCampo;
    // Declares FRecord as "Ini", "REG", `campos`, "Fim", wired to the events.
    TRecord& CriarRecordPadrao(const std::vector<TCampoRec>& campos);
    // Marks the current key processed and counts one line of the register in Bloco 9.
    void MarcarEContar(std::string_view nomeRegistro);
    void IncRegistros9(std::string_view nomeRegistro);
    // The run's Session connection and settings.
    const TConfigBloco0& Cfg() const { return *cfg_; }
    TnControleBloco0& Controle() const { return *controle_; }

    std::string FValor;
    TRecord* FRecord = nullptr;
    std::unordered_set<std::string> processados_;

private:
    std::string registroName_, generatorFileName_;
    TGeneratorFile arquivo_;
    const TConfigBloco0* cfg_ = nullptr;
    TnControleBloco0* controle_ = nullptr;
};

// Bloco 0 of a block-structured file: its registers in a fixed order, fed by the blocks while they run; then 0000,
// 0001, every register's lines in list order and 0990, written into "0_TMP". The obligation derives from it and
// supplies 0000, the list of registers and the key of a register name. One per generator run, owned by it; not
// thread-safe.
class TnControleBloco0 {
public:
    explicit TnControleBloco0(Session& session);
    virtual ~TnControleBloco0();
    TnControleBloco0(const TnControleBloco0&) = delete;
    TnControleBloco0& operator=(const TnControleBloco0&) = delete;

    TConfigBloco0& Config() { return cfg_; }
    const TConfigBloco0& Config() const { return cfg_; }
    Session& GetSession() const { return session_; }
    void SetControleBloco9(TnControleBloco9* c) { bloco9_ = c; }
    TnControleBloco9& ControleBloco9() const;
    void SetMsgTreeLista(TnMsgTreeListaPtr t) { msgTree_ = std::move(t); }
    const TnMsgTreeListaPtr& MsgTreeLista() const { return msgTree_; }
    void SetItemTreeNode(TnMsgTreeNode* n) { itemTreeNode_ = n; }
    TnMsgTreeNode* ItemTreeNode() const { return itemTreeNode_; }
    TGeneratorFile& GeneratorFile() { return arquivo_; }
    void SetCodigoEstab(int64_t e) { cfg_.CodigoEstab = e; }

    // The register object for a register name (per-establishment ones of the current CodigoEstab). Raises
    // Exception "Registro <name> não encontrado!" when the list has none.
    TnRegistro0& GetRegistro(std::string_view nome);
    // CriarRegistros, InicializarRegistros, then opens "0_TMP".
    void Inicializar();
    // Writes 0000, 0001, the registers' lines and 0990.
    void Executar();
    // Closes and (unless `manterTemporarios`) deletes every register's file and "0_TMP"; frees the registers.
    void Finalizar(bool manterTemporarios);

protected:
    // The list key of a register name.
    virtual std::string GetNomeArquivoRegistro(std::string_view nome) const = 0;
    // Fills the register list (AdicionarRegistro).
    virtual void CriarRegistros() = 0;
    // Declares the fields of 0000 after "Ini".
    virtual void CriarFieldsRec0000(TRecord& r) = 0;
    // OnNeedData of 0000.
    virtual void SetarDadosRec0000(TRecord& r, bool& skip) = 0;
    // Hands the settings to every register and initialises it.
    virtual void InicializarRegistros();

    // Appends a register under a key; builds its records.
    void AdicionarRegistro(std::string chave, std::unique_ptr<TnRegistro0> r);
    const std::vector<std::pair<std::string, std::unique_ptr<TnRegistro0>>>& Registros() const { return lista_; }
    // Builds record 0000 with its children 0001 and 0990; the obligation's constructor calls it.
    void CriarRecords();

private:
    Session& session_;
    TConfigBloco0 cfg_;
    TnControleBloco9* bloco9_ = nullptr;
    TnMsgTreeListaPtr msgTree_;
    TnMsgTreeNode* itemTreeNode_ = nullptr;
    TGeneratorFile arquivo_;
    std::vector<std::pair<std::string, std::unique_ptr<TnRegistro0>>> lista_;
};

} // namespace ks
