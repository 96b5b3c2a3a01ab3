#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "nfebase/kDoxImportarLctoFisXMLComplementar.h"
#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/fiscal/TReferenciaImport.h"
#include "shell/fiscal/kTalDPImportarLctoFis.h"
#include "shell/fiscal/nUtilCFGImpNFE.h"

namespace ks {
class TClassRegistry;
class TnClientDataSet;
} // namespace ks

namespace kdox {

// One note of the run, as the resolution of referenced documents needs it.
struct TnInsDocRef {
    int IndMov = 0; // 1 incoming, 2 outgoing
    std::string Ser, Sub;
    double NumDoc = 0;
    ks::TDateTime DtDoc;
    std::string ChaveNFe;
    double ChaveLctoFis = 0; // staged key
    int Pessoa = 0;
    double ValorContabil = 0;
    std::string Especie, CdModelo;
    std::string EmitenteNf; // "P" own issue, "T" third party
};

// Where the configuration sends the exempt and other amounts of one staged CFOP row.
struct TnDestinoCFOP {
    double ChaveLcto = 0, CodigoCFOP = 0;
    int TipoImposto = 0;
    double AliqImposto = 0;
    uint8_t Destino = 0; // 0 and 2 fold into exempt, 1 and 3 into other
};

// The current item's share of the note's other expenses and discount, and whether the shares belong to the other
// amount (true) or to the exempt amount.
struct TRateioValoresItem {
    double Despesa = 0, Desconto = 0;
    bool EhOutras = false;
};

// The current item's amounts that its product row does not hold.
struct TnDadosItemNFe {
    ks::Currency ValorICMSDesonerado; // desonerated ICMS
    ks::Currency ValorST;             // ICMS ST plus FCP ST
};

// One referenced document of one note, collected by the NF-e core and resolved before each write.
struct TnRegistroSpedC113 {
    int IndMov = 0; // 1 incoming note, 2 outgoing
    double ChaveLctoFis = 0;
    ks::TDateTime DataLctoFis;
    int Seq = 0;
    std::string TipoOperacao;
    std::string SerDocRef, SubDecRef, NumDocRef;
    ks::TDateTime DataDocRef;
    std::string ChaveNFeRef, CodigoInfCompl, ComplInfCompl;
};

// What the supplier relation gives for the current item. ORIGEMBANCO: the relation came from the database.
struct TnRelacProdFornec {
    std::string CodigoCFOPOrigem, CodigoCFOP, CSTICMS, CSTIPI, STATUS;
    bool ORIGEMBANCO = false;
    std::string CSTCSOSN;
};

// A supplier relation staged by the import's own relation pass, not yet in the database. An empty CFOP of origin
// serves any CFOP of origin; an empty master note, any note.
struct TRelacProdFornecEncenada {
    int64_t CodigoPessoa = 0;
    std::string ReferItemFornec, CodigoCFOPOrigem, NotaMaster;
    int64_t CodigoProduto = 0;
    std::string CodigoCFOP, CSTICMS, CSTIPI, STATUS;
};

// The note data of a cancelled note from the small-business product's database.
struct TRecDadosNota {
    int16_t CodigoEmpresa = 0;
    int32_t CodigoPessoa = 0;
    std::string CDModelo;
    double NumeroNF = 0;
    std::string SerieNF, EspecieNF, SubSerieNF;
};

// One cancelled or denied note of the run. Denegada: 0 cancelled, 1 denied, empty for a note with note data.
struct TNotaCanc {
    std::string ChaveNotaCanc;
    std::optional<int> Denegada;
    std::optional<int64_t> CodigoEmpresa, CodigoPessoa, NumeroNF;
    std::string EspecieNF, SerieNF, SubSerieNF, CDModelo;
};

// A filter of the database (SQL text after the table's other conditions, with its bound values).
struct TFiltroSQL {
    std::string sql;
    std::vector<ks::Variant> params;
};

// The data module the NF-e XML import stands on: the per-note and per-item records the core fills, their flush
// into the staged entries of the shell's import base (ProcessarItensProd per item, ProcessarLctos per note), the
// per-CFOP ICMS and ISS rows with the repair of negative exempt and other amounts, the lookups of the establishment
// and of the note, the removal of a note already staged in the run, the referenced documents (C113) and the
// cancelled and denied notes. It reads no XML itself: the NF-e XML import process derives from it, declares the
// parameter panel and runs the document loop.
//
// A run, as the NF-e XML process drives it:
// - company, establishment, period, movement and PossuiSPED set; ValidarDado; CriarEstrturasCDS; Executar (the panel
//   declares "pPermitirErros", "pDeletarAnteriores", "pValidaEstab", "pImportarEmitidaTerceiro", "pVersao");
// - per note: CarregarChaveLctoFisEnt/Sai; the note's identity (SetNFNumero..., SetCodigoPessoaLctoFis, the dates);
//   ProcurarNotaFiscal (already stored: skip it) and ProcurarNotaFiscalLocal (drops an earlier staged copy); the
//   complementary XML through LctoFisXMLCompl(); the header record filled;
// - per item: the item and CFOP records filled, ProcessarCFOPICMS or ProcessarCFOPISS,
//   RegistrarDestinoIsentasOutrasEnt/Sai, ProcessarItensProd; other rows of the note through the staging base's
//   Processar... operations (ST, complements, any detail row) under the current key;
// - after the items AjustarIsentasOutrasNegativasEnt/Sai, then ProcessarLctos;
// - a note dropped half-way: LimparDadosAnteriores and ExcluirLctoEncenado with its key (rows staged under a key
//   whose header never came are not written anyway);
// - each write, inside the caller's transaction 1: ProcessarNotaCancelada, ProcessarDocFisReferenciado,
//   GravarRegistrosBD; then the original-document store takes ControleTrocaChave() and ChavesNaoGravadas(), and the
//   keys reported to LctoRemovidoLocal (MarcarChaveRemovida).
// Not thread-safe.
class TkDoxDPImportarLctoFisNFE : public ks::TkTalDPImportarLctoFis {
public:
    explicit TkDoxDPImportarLctoFisNFE(ks::Session& session);
    ~TkDoxDPImportarLctoFisNFE() override;

    // --- Records of the current note and item, filled by the core.
    ks::TLctoFisEnt FLctoFisEnt;
    ks::TLctoFisProduto FItensEnt;
    ks::TLctofisCFOP FLctoFisEntCFOP;
    ks::TLctoFisPISCOFINS FPisCofinsEnt;
    ks::TLctoFisSubTribut FLctoFisEntSubTribut;
    ks::TLctoFisSai FLctoFisSai;
    ks::TLctoFisProduto FItemNFSA;
    ks::TLctofisCFOP FLctoFisSaiCFOP;
    ks::TLctoFisPISCOFINS FPisCofinsSai;
    ks::TLctoFisSubTribut FLctoFisSaiSubTribut;
    ks::TLctoFisComplementar FLctoFisCompl;
    TnInsDocRef FInsDocRef;
    TRateioValoresItem FRateioValoresItem;
    TnDadosItemNFe FDadosItem;
    // The "first amount" of the ST records: -1.0 after their own clearing, 1.0 after a whole note's.
    double FPrimeiroValorSubTributEnt = -1.0, FPrimeiroValorSubTributSai = -1.0;

    // --- Run options and properties.
    int VersaoNFe = 0;
    int TipoMovimento = 1; // "pMovimento": 1, 2 or 3
    bool TeveNFeCancela = false;
    bool TrocouMovimento = false;
    bool ImportarPisCofins = false;
    bool STIMPORTARPAGAMENTOANT = false;
    int ImportarSTCfop = 1; // ST in the CFOP row: 1 other, 2 exempt, 3 value-added exclusion, 4 nowhere
    int ImportarFCPProduto = 0;
    bool IgnorarNF = false;
    bool IntegracaoVNB = false;
    std::string CertificadoDigital;
    std::string FVersao;
    bool FValidaEstab = false;
    bool FImportarEmitidaTerceiro = false;
    int FTipoProcessamento = 0;
    double FCreditoIMOB = 0, FTransfCredito = 0;
    // The reader of the note's complementary XML: the core gives it the note's identity and document; the flushes
    // write its tables into the rows just staged.
    TkDoxImportarLctoFisXMLComplementar& LctoFisXMLCompl() { return FLctoFisXMLCompl; }
    // Registers the staged rows the complementary XML may write (done at creation; the core may call it again).
    void CarregarCDSImportaLctoFisXMLCompl();
    // The establishment's NF-e import configuration (read on first use).
    ks::TnUtilCFGImpNFE& CfgImpNFE() { return cfg_; }

    // --- Life of a run.
    // Resets the run's PIS/COFINS adjustment state.
    void ValidarDado() override;
    // Reads the run options of the panel ("pVersao", "pPermitirErros", "pDeletarAnteriores", "pValidaEstab",
    // "pImportarEmitidaTerceiro"; an item the panel lacks, or a value that is not a number, reads 0) and whether
    // the establishment's entries go to accounting.
    void Executar() override;
    // Loads the configuration the run consults: the CFOP configuration of the company (of every establishment when
    // the establishment is 0), the SPED document models, the CFOP relation tables of the establishment and the
    // deferment of each CST; empties the cancelled notes and, with PossuiSPED, the referenced documents.
    void CriarEstrturasCDS();

    // --- Flush.
    // Stages the current item (of the current movement) with its CFOP row, PIS/COFINS row (when ImportarPisCofins)
    // and ST row, then clears the item records. Nothing happens for an item numbered 0 or less.
    void ProcessarItensProd();
    // The item of the CIAP credit (994) of an incoming note, or of the credit transfer of an outgoing one.
    void ProcessarTransCredCiap();
    // Stages the current note (pending item, generated item, header, referenced-document registration) and clears
    // every per-note record.
    void ProcessarLctos() override;

    // --- Clearing routines.
    void LimparDadosItensEnt();
    void LimparDadosItemNFSA();
    void LimparDadosLctoFisEntCFOP();
    void LimparDadosLctoFisSaiCFOP();
    void LimparDadosPisCofins();
    void LimparDadosLctoFisEnt();
    void LimparDadosLctoFisSai();
    void LimparDadosLctoFisEntSubTribut();
    void LimparDadosLctoFisSaiSubTribut();
    void LimparDadosComplementar();
    // The whole note.
    void LimparDadosAnteriores();

    // --- Per-CFOP ICMS and ISS.
    int GetTipoImposto(int64_t cfop) const;
    int GetTipoImpostoEnt() const;
    int GetTipoImpostoSai() const;
    // Builds the ICMS CFOP row of the current item; `somarST`: the ST amount joins the accounting value.
    void ProcessarCFOPICMS(bool somarST);
    void ProcessarCFOPISS();
    int ImportarFrete(int cst) override;
    int ImportarSeguro(int cst) override;
    int ImportarDesconto(int cst) override;
    int ImportarOutrasDesp(int cst) override;
    // Registers the current CFOP row for the repair (destinations 0 to 3 only; a CFOP of 0 registers nothing).
    void RegistrarDestinoIsentasOutrasEnt(uint8_t destino);
    void RegistrarDestinoIsentasOutrasSai(uint8_t destino);
    // Folds negative exempt and other amounts of the registered rows so that neither ends below zero; empties the
    // registrations.
    void AjustarIsentasOutrasNegativasEnt();
    void AjustarIsentasOutrasNegativasSai();
    static std::string ChaveDestinoCFOP(double chave, double cfop, int tipoImposto, double aliquota);
    // Whether the establishment apurates IPI at the end of the import period.
    bool ApuraIPI() const;
    // The item type configured for a destination CFOP; "0" when none.
    std::string GetIndicadorTipo(const std::string& cfop) const;
    // Configuration datasets (null before CriarEstrturasCDS).
    std::shared_ptr<ks::TnClientDataSet> cdsCFOPTabelaRelac, cdsCFOPCSTICMSTabelaRelac, cdsCFGImpNFEDiferimento,
        cdsCFOPTipItem, CdsCFOPRelacCFOPNCM;
    const std::vector<std::string>& ModelosDocSPED() const { return FLstModeloDocSPED; }

    // --- Supplier relation of an item.
    TnRelacProdFornec FRelacProdFornec;
    // Reads (again) the establishment's supplier relations from the database.
    void CarregarProdutoRefer();
    void AdicionarRelacaoEncenada(TRelacProdFornecEncenada r) { relacEncenadas_.push_back(std::move(r)); }
    // Finds the current item's supplier relation by the supplier's reference and the CFOP of origin (then without
    // CFOP of origin), first among the relations staged in the run (with the master note when one is given), then
    // in the database; sets the item's product (0 when none) and FRelacProdFornec. A CST/CSOSN of "0" or "" is
    // kept empty.
    void ProcesarProdutoRefer(const std::string& referencia, const std::string& cfopOrigem,
                              const std::string& notaMaster, const std::string& cstCsosn);
    void LimparRelacProdFornec();

    // --- The note and earlier entries.
    // Whether ESTAB holds the establishment with that federal registration (with the rural-producer forms when
    // asked).
    bool ProcurarEstab(int64_t empresa, int64_t estab, const std::string& inscrFederal, bool produtorRural) const;
    // "P" when an incoming note was issued by the establishment itself, "T" otherwise; "" for an outgoing note.
    std::string PegarTipoEmitente(const std::string& inscrFederalEmitente) const;
    // Whether the database already holds the current note.
    bool ProcurarNotaFiscal() const;
    // Removes the earlier staged copies of the current note (incoming: same person; outgoing: any person).
    void ProcurarNotaFiscalLocal();
    // The filter of a cancelled note on LCTOFISSAI: by access key, or for a model 2 note of the small-business
    // integration by person, number, kind, series and sub-series.
    TFiltroSQL MontarFiltroNotaCancelada(const TNotaCanc& n) const;

    // --- Referenced documents (with PossuiSPED).
    void CarregarDocFisReferenciado(const TnInsDocRef& d);
    void AdicionarRegistroSpedC113(const TnRegistroSpedC113& r);
    void ExcluirDocFisReferenciadoLcto(double chave);
    // Resolves the collected references and keeps their C113 rows for the next write.
    void ProcessarDocFisReferenciado();
    void LimparListasDocFisReferenciado();
    // "AAMM" as the first day of that month of 20AA; 0 for any other length. Raises EConvertError for a month
    // outside 01-12 or non-digits.
    static ks::TDateTime FormatarDataDocFisReferenciado(const std::string& texto);
    const std::vector<TnInsDocRef>& DocumentosDaExecucao() const { return FDocRef; }
    size_t QuantidadeRegistrosSpedC113() const { return FLstRegSpedC113.size(); }

    // --- Cancelled and denied notes.
    void IncluirNotaCancelada(const std::string& chave);
    void IncluirNotaDenegada(const std::string& chave);
    void IncluirNotaCancelada(const std::string& chave, const TRecDadosNota& dados);
    const std::vector<TNotaCanc>& NotasCanceladas() const { return cdsNotaCanc; }
    // Whether LCTOFISENT (movement 1) or LCTOFISSAI holds the note in force (CDSITUACAO 0) under that key.
    bool VerificarNotaExisteBanco(int64_t empresa, int64_t estab, int movimento, const std::string& chave) const;
    // Settles the listed notes among the staged entries, then among the entries of the period in the database.
    void ProcessarNotaCancelada();

    // Called for every staged entry removed (earlier copies, cancelled notes of third parties).
    virtual void LctoRemovidoLocal(const std::string& campoChave, double chave);

    std::string PegarSerialCertificado(int64_t empresa, int64_t estab) override;
    bool PrepararListaRelacionamentoProdutoFornec() override;

protected:
    void AposGravarLctosFiscais(const ks::TControleTrocaChave& troca,
                                const std::set<std::string>& naoGravadas) override;

private:
    void RegistrarDestino(ks::TLado lado, uint8_t destino);
    void AjustarIsentasOutrasNegativas(ks::TLado lado);
    void ProcessarCFOPICMSLado(ks::TLado lado, bool somarST);
    void ProcessarCFOPISSLado(ks::TLado lado);
    void RemoverFilhos(ks::TLctoFis& l) const;
    void ZerarLcto(ks::TLctoFis& l, bool denegada) const;
    bool ProcessarCanceladasEncenadas(ks::TLado lado);
    void ProcessarCanceladasBanco();
    // Looks a referenced document up in the database, in the direction of the referencing note's side first.
    bool ProcurarReferenciaBanco(const TnRegistroSpedC113& r, ks::TLctoFisSPEDC113& c113, std::string& indOper);

    void AplicarXMLComplementar(bool item, int64_t seq);

    struct TRelacBanco {
        int64_t pessoa;
        std::string referencia, cfopOrigem;
        int64_t produto;
        std::string cfop, csticms, cstipi, status;
    };
    std::vector<TRelacBanco> relacBanco_;
    bool relacBancoCarregada_ = false;
    std::vector<TRelacProdFornecEncenada> relacEncenadas_;

    ks::TnUtilCFGImpNFE cfg_;
    TkDoxImportarLctoFisXMLComplementar FLctoFisXMLCompl;
    struct TCfgCFOP {
        bool icms = false, iss = false;
    };
    std::map<std::pair<int64_t, int64_t>, TCfgCFOP> cfgCFOP_; // (establishment, CFOP)
    std::vector<std::string> FLstModeloDocSPED;
    std::map<std::string, TnDestinoCFOP> FLstDestinoCFOPEnt, FLstDestinoCFOPSai;
    std::map<double, ks::TDateTime> FLstLctoAjuste;
    std::vector<TNotaCanc> cdsNotaCanc;
    std::vector<TnInsDocRef> FDocRef;
    std::vector<TnRegistroSpedC113> FLstRegSpedC113;
    // C113 rows resolved before a write, keyed by their referencing entry's side, written after it.
    std::vector<std::unique_ptr<ks::TLctoFisSPEDC113>> c113Pendentes_;
    int64_t canceladasBanco_ = 0;
};

void RegistrarkDoxDPImportarLctoFisNFE(ks::TClassRegistry& r);

} // namespace kdox
