#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/fiscal/TControleGravador.h"
#include "shell/fiscal/TControleTrocaChave.h"
#include "shell/fiscal/TLctoFis.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {

class TnMsgTreeNode;

// The shell's base of the imports that stage fiscal entries before writing them (the NF-e, CT-e and CF-e XML
// imports). A run stages each document under a staged key of its side (negative, handed out by
// CarregarChaveLctoFisEnt/Sai, unique in the run): the header and every row given to the Processar... operations
// under the side's current key. Staged entries can be found, changed and removed until GravarRegistrosBD writes them
// all through the shell's one batch writer (TControleGravador: keys from PROXIMOCODIGO, replacement of earlier
// imports, a savepoint per entry) inside the caller's open transaction 1, and exchanges each staged key for the key
// it was saved under (ControleTrocaChave). Rows staged under a key whose header never came are not written.
//
// The records given to Processar... are copied; the caller keeps and reuses them. Owned by its creator; not
// thread-safe.
class TkTalDPImportarLctoFis : public TnDMPowerParam {
public:
    explicit TkTalDPImportarLctoFis(Session& session);
    ~TkTalDPImportarLctoFis() override;

    // --- Run state.
    void SetCodigoEmpresa(int64_t v) { empresa_ = v; }
    int64_t GetCodigoEmpresa() const { return empresa_; }
    void SetCodigoEstab(int64_t v) { estab_ = v; }
    int64_t GetCodigoEstab() const { return estab_; }
    void SetDataInicial(TDateTime v) { dataInicial_ = v; }
    TDateTime GetDataInicial() const { return dataInicial_; }
    void SetDataFinal(TDateTime v) { dataFinal_ = v; }
    TDateTime GetDataFinal() const { return dataFinal_; }
    // 1 incoming (LCTOFISENT family), 2 outgoing (LCTOFISSAI family): the side of the current document.
    void SetMovimento(int v) { movimento_ = v; }
    int GetMovimento() const { return movimento_; }
    // Whether a failing entry is reported and skipped (true) or fails the write (false).
    void SetPermitirErro(bool v) { permitirErro_ = v; }
    bool GetPermitirErro() const { return permitirErro_; }
    // Whether the write replaces earlier imports of each document (by access key for models 55 and 65).
    void SetDeletarAnteriores(bool v) { deletarAnteriores_ = v; }
    bool GetDeletarAnteriores() const { return deletarAnteriores_; }
    void SetContabiliza(bool v) { contabiliza_ = v; }
    bool GetContabiliza() const { return contabiliza_; }
    // The establishment keeps SPED Fiscal books in the period.
    void SetPossuiSPED(bool v) { possuiSPED_ = v; }
    bool GetPossuiSPED() const { return possuiSPED_; }
    // Parent node of later messages (not owned; nullptr: top level).
    void SetItemPai(TnMsgTreeNode* v) { itemPai_ = v; }
    TnMsgTreeNode* GetItemPai() const { return itemPai_; }
    void SetTemErro(bool v) { temErro_ = v; }
    bool GetTemErro() const { return temErro_; }
    // Key of the message node under which the writer puts its error nodes (empty: top level).
    void SetChaveMensagens(std::string v) { chaveMensagens_ = std::move(v); }
    void SetTotalRegistrosCancelados(int64_t v) { totalCancelados_ = v; }
    int64_t GetTotalRegistrosCancelados() const { return totalCancelados_; }
    void SetTeveNotasCanceladas(bool v) { teveCanceladas_ = v; }
    bool GetTeveNotasCanceladas() const { return teveCanceladas_; }

    // --- The current document.
    void SetNFNumero(int64_t v) { nfNumero_ = v; }
    int64_t GetNFNumero() const { return nfNumero_; }
    void SetNFSerie(std::string v) { nfSerie_ = std::move(v); }
    const std::string& GetNFSerie() const { return nfSerie_; }
    void SetNFSubSerie(std::string v) { nfSubSerie_ = std::move(v); }
    const std::string& GetNFSubSerie() const { return nfSubSerie_; }
    void SetNFEspecie(std::string v) { nfEspecie_ = std::move(v); }
    const std::string& GetNFEspecie() const { return nfEspecie_; }
    // The date of an outgoing entry, and the booking date of an incoming one.
    void SetDataLctoFis(TDateTime v) { dataLctoFis_ = v; }
    TDateTime GetDataLctoFis() const { return dataLctoFis_; }
    void SetDataLctoFisSaiEnt(TDateTime v) { dataLctoFisSaiEnt_ = v; }
    TDateTime GetDataLctoFisSaiEnt() const { return dataLctoFisSaiEnt_; }
    void SetCodigoPessoaLctoFis(double v) { codigoPessoa_ = v; }
    double GetCodigoPessoaLctoFis() const { return codigoPessoa_; }
    void SetCodigoProdutoLctoFis(int64_t v) { codigoProduto_ = v; }
    int64_t GetCodigoProdutoLctoFis() const { return codigoProduto_; }
    void SetCFOP(int64_t v) { cfop_ = v; }
    int64_t GetCFOP() const { return cfop_; }
    // The ICMS CST of the items the import generates itself (CIAP credit, credit transfer).
    void SetCSTItemGerado(int64_t v) { cstItemGerado_ = v; }
    int64_t GetCSTItemGerado() const { return cstItemGerado_; }

    // --- Staged keys.
    // Hands out the side's next staged key and makes it current.
    virtual int64_t CarregarChaveLctoFisEnt();
    virtual int64_t CarregarChaveLctoFisSai();
    int64_t ChaveLctoFisEnt() const { return chaveEnt_; }
    int64_t ChaveLctoFisSai() const { return chaveSai_; }
    void SetChaveLctoFisEnt(int64_t v) { chaveEnt_ = v; }
    void SetChaveLctoFisSai(int64_t v) { chaveSai_ = v; }

    // --- Staging under the side's current key.
    // The header: the record's values, with the run's company and establishment and the side's date where the
    // record has none.
    void ProcessarLctoFisEnt(const TLctoFisEnt& r);
    void ProcessarLctoFisSai(const TLctoFisSai& r);
    void ProcessarItemNFEN(const TLctoFisProduto& r);
    void ProcessarItemNFSA(const TLctoFisProduto& r);
    // A CFOP row; one of the same CFOP, tax type and rate already staged under the key takes the sums instead.
    void ProcessarICMSISSEnt(const TLctofisCFOP& r);
    void ProcessarICMSISSSai(const TLctofisCFOP& r);
    void ProcessarPISCOFINSEnt(const TLctoFisPISCOFINS& r);
    void ProcessarPISCOFINSSai(const TLctoFisPISCOFINS& r);
    void ProcessarSubTributEnt(const TLctoFisSubTribut& r);
    void ProcessarSubTributSai(const TLctoFisSubTribut& r);
    void ProcessarComplementarEnt(const TLctoFisComplementar& r);
    void ProcessarComplementarSai(const TLctoFisComplementar& r);
    // Any other detail row of the side's tables, taken over.
    void ProcessarDetalhe(TLado lado, std::unique_ptr<TRegistroImport> r);
    // A register the entries rely on (a product, a process, a code of TCadastrosImport.h), taken over and written
    // before the entries of the next write.
    void ProcessarRegistro(std::unique_ptr<TRegistroImport> r);
    // A complementary-information (0450) or observation (0460) code of the company, staged once per run; the write
    // inserts it only when the company lacks it.
    void ProcessarSpedFis0450(int64_t codigo, const std::string& texto);
    void ProcessarSpedFis0460(const std::string& codigo, const std::string& texto);

    // --- Staged entries.
    // The entry staged under that key (its header and rows); nullptr when none. An entry whose header has not come
    // yet holds only rows (TemCabecalho false).
    TLctoFis* LctoEncenado(TLado lado, int64_t chave) const;
    bool TemCabecalho(TLado lado, int64_t chave) const;
    // The CFOP row the side's last ICMSISS call staged or summed into, while its entry is staged; nullptr otherwise.
    TLctofisCFOP* UltimaLinhaCFOP(TLado lado);
    // The side's staged keys in staging order.
    std::vector<int64_t> ChavesEncenadas(TLado lado) const;
    size_t QuantidadeEncenados() const { return ent_.size() + sai_.size(); }
    // Removes the entry staged under that key with every row; false when there was none.
    bool ExcluirLctoEncenado(TLado lado, int64_t chave);
    // Drops every staged entry.
    virtual void LimparClients();

    // --- Writing.
    // Writes every staged entry with a header, in staging order (incoming, then outgoing), inside the caller's open
    // transaction 1, and drops them from the staging. Fills ControleTrocaChave and ChavesNaoGravadas ("COLUMN|key"
    // texts of the staged keys not saved), then calls AposGravarLctosFiscais and DepoisGravarRegistroBD. Without
    // PermitirErro a failing entry raises (the caller rolls back).
    void GravarRegistrosBD();
    const TControleTrocaChave& ControleTrocaChave() const { return troca_; }
    const std::set<std::string>& ChavesNaoGravadas() const { return naoGravadas_; }
    // Rows per table of the last write.
    const std::map<std::string, TControleGravador::TMovimento>& Totais() const { return totais_; }
    int64_t QuantidadeErrosGravacao() const { return errosGravacao_; }
    // The saved key of a staged one after the last write; 0 when it was not saved.
    int64_t ChaveGravada(TLado lado, int64_t chaveEncenada) const;

    // Where the item's freight, insurance, discount and other expenses go for its ICMS CST: 1 outras, 2 isentas,
    // anything else neither. The base sends nothing anywhere.
    virtual int ImportarFrete(int cst);
    virtual int ImportarSeguro(int cst);
    virtual int ImportarDesconto(int cst);
    virtual int ImportarOutrasDesp(int cst);
    // Writes the current note into the staging; the base does nothing.
    virtual void ProcessarLctos();
    // Whether supplier relations are still to be shown before the import; the base has none.
    virtual bool PrepararListaRelacionamentoProdutoFornec();
    virtual std::string PegarSerialCertificado(int64_t empresa, int64_t estab);

protected:
    // Called after each write with the exchange of keys and the staged keys not saved.
    virtual void AposGravarLctosFiscais(const TControleTrocaChave& troca, const std::set<std::string>& naoGravadas);
    // Called after each write, after AposGravarLctosFiscais.
    virtual void DepoisGravarRegistroBD();

private:
    struct TEncenado {
        int64_t chave;
        std::unique_ptr<TLctoFis> lcto;
        bool cabecalho = false;
    };
    std::vector<TEncenado>& Lista(TLado lado) { return lado == TLado::Ent ? ent_ : sai_; }
    const std::vector<TEncenado>& Lista(TLado lado) const { return lado == TLado::Ent ? ent_ : sai_; }
    TEncenado* Encontrar(TLado lado, int64_t chave);
    // The entry staged under the side's current key, created empty when none is.
    TLctoFis& Atual(TLado lado);
    void ProcessarCabecalho(TLado lado, const TLctoFis& r);
    void ProcessarCFOP(TLado lado, const TLctofisCFOP& r);

    int64_t empresa_ = 0, estab_ = 0;
    TDateTime dataInicial_, dataFinal_;
    int movimento_ = 1;
    bool permitirErro_ = false, deletarAnteriores_ = false, contabiliza_ = false, possuiSPED_ = false;
    bool temErro_ = false, teveCanceladas_ = false;
    int64_t totalCancelados_ = 0;
    TnMsgTreeNode* itemPai_ = nullptr;
    std::string chaveMensagens_;

    int64_t nfNumero_ = 0;
    std::string nfSerie_, nfSubSerie_, nfEspecie_;
    TDateTime dataLctoFis_, dataLctoFisSaiEnt_;
    double codigoPessoa_ = 0;
    int64_t codigoProduto_ = 0, cfop_ = 0, cstItemGerado_ = 90;

    int64_t ultimaChave_ = 0;
    int64_t chaveEnt_ = 0, chaveSai_ = 0;
    std::vector<TEncenado> ent_, sai_;
    TListaImport registros_;
    std::set<int64_t> codigos0450_;
    std::set<std::string> codigos0460_;
    struct TUltimaCFOP {
        int64_t chave = 0;
        size_t indice = 0;
        bool valida = false;
    } ultimaCFOP_[2];

    TControleTrocaChave troca_;
    std::set<std::string> naoGravadas_;
    std::map<std::string, TControleGravador::TMovimento> totais_;
    int64_t errosGravacao_ = 0;
};

} // namespace ks
