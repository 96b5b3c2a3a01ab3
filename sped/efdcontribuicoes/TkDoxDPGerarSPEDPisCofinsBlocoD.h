#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"
#include "sped/efdcontribuicoes/TkDoxRepositorioSPEDPisCofinsBlocoD.h"
#include "sped/efdcontribuicoes/TnDadosBloco.h"

namespace kdox {

// Block D ("Serviços (ICMS)") of the EFD Contribuições file: for every establishment of the run with transport
// documents in the period, one D010 line and under it the freight taken (D100, one per document summed over its
// rows, with its PIS D101, COFINS D105 and processes D111) and the transport rendered, consolidated (D200, with
// its PIS D201 and COFINS D205 summed by CST, rate and account, and one process D209), the passenger tickets
// (D300, consolidated, with its processes D309) and the ticket printers' daily summaries (D350), the communication
// services taken (D500, one per document, with its PIS D501, COFINS D505 and processes D509) and rendered (D600,
// one per model, municipality, series, subseries, revenue indicator and month, with its PIS D601 and COFINS D605
// per service class, CST, rate and account, and its processes D609). Amounts are summed as
// floating-point numbers. Lines feed Bloco 9 (counts), Bloco 0 (participants, texts, accounts, revenue) and Bloco 1
// (processes). Created by class name by the EFD Contribuições generator; one run per object; not thread-safe.
class TkDoxDPGerarSPEDPisCofinsBlocoD : public TkDoxDPGerarSPEDPisCofinsBlocoBase {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPGerarSPEDPisCofinsBlocoD";
    explicit TkDoxDPGerarSPEDPisCofinsBlocoD(ks::Session& s);
    ~TkDoxDPGerarSPEDPisCofinsBlocoD() override;

    static void GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa;CodigoEstab"; }
    void DataModuleCreate() override;

    std::string GetNameBloco() const override { return "D"; }
    std::string GetFileNameBloco() const override { return "D_TMP"; }
    std::string GetTextoProgressoParcial() const override { return "Bloco D - Serviços (ICMS)"; }

protected:
    void AntesExecutarBloco() override;
    void ExecutarBloco() override;
    void DepoisExecutarBloco() override;

private:
    using TDados = TkDoxRepositorioSPEDPisCofinsBlocoD::TDados;

    // A D100 being summed over the rows of its document (the auxiliary record).
    struct TRecD100Aux {
        std::string indEmit, codPart, codMod, ser, sub, chvCte, dtDoc, dtAP, tpCte, chvCteRef, indFrt, codInf;
        ks::Variant conta;
        int64_t codSit = 0, numDoc = 0;
        bool comValores = false;
        double vlDoc = 0, vlDesc = 0, vlServ = 0, vlBcIcms = 0, vlIcms = 0, vlNt = 0;
    };
    // A D500 being summed over the rows of its document.
    struct TRecD500Aux {
        std::string indEmit, codPart, codMod, ser, sub, dtDoc, dtAP, codInf, chvDocE;
        int64_t codSit = 0, numDoc = 0;
        bool comValores = false;
        double vlDoc = 0, vlDesc = 0, vlServ = 0, vlServNt = 0, vlTerc = 0, vlDa = 0, vlBcIcms = 0, vlIcms = 0,
               vlPis = 0, vlCofins = 0;
    };
    // A D600 being summed over the documents of one consolidation and month.
    struct TRecD600Aux {
        std::string codMod, codMun, ser, sub, indRec, dtDocIni;
        int64_t qtdCons = 0;
        double vlDoc = 0, vlDesc = 0, vlServ = 0, vlServNt = 0, vlTerc = 0, vlDa = 0, vlBcIcms = 0, vlIcms = 0,
               vlPis = 0, vlCofins = 0;
    };
    // The D600 columns of the row read last (FOld...): the consolidation and the document.
    struct TChaveD600 {
        ks::Variant modelo, municipio, serie, subserie, indRec, numero, especie;
        ks::TDateTime data, dataIni; // the row's date, and the first date of the group
        bool lida = false;
    };
    // A D601 or D605 line being summed over its rows of one class, CST, rate and account.
    struct TRecD601Aux {
        ks::Variant classe, cst, aliquota, conta;
        double vlItem = 0, vlDesc = 0, vlBc = 0, vl = 0;
    };
    // A D201 or D205 line being summed over its rows of one CST, rate and account.
    struct TRecD201Aux {
        ks::Variant cst, aliquota, conta;
        double vlItem = 0, vlBc = 0, vl = 0;
    };

    TkDoxRepositorioSPEDPisCofinsBlocoD& GetRepositorioSPEDPisCofins();
    TnParansBlocoD MontarParansBlocoD() const;
    void CriarRecordD010();
    void ProcessaRecordD010(ks::TRecord& r, bool& skip);
    void AbrirDadosD100();
    void AbrirDadosD200();
    bool ExisteDadosBlocoD() const;
    void RecarregarDados(const TDados& ds, ks::TDateTime ini, ks::TDateTime fim);
    void LimparChavesAnteriores();

    // A document register (D100, D500): its rows merged into the auxiliary record while they share the group's key,
    // the line written when the group ends; a new day reloads the children, which are ranged on the group's key when
    // they are written.
    struct TDocumento {
        const TDados& dados;
        TnChaveGrupo& chave;
        void (TkDoxDPGerarSPEDPisCofinsBlocoD::*setarAux)();
        void (TkDoxDPGerarSPEDPisCofinsBlocoD::*setarRec)(ks::TRecord&);
        ks::TDateTime& ini;
        ks::TDateTime& fim;
        std::vector<const TDados*> filhos;
        bool rangeFilhos;
    };
    void ProcessaDocumento(ks::TRecord& r, bool& skip, const TDocumento& doc);
    void ProcessaRecordD100(ks::TRecord& r, bool& skip);
    void SetarDadosRecAuxD100();
    void SetarDadosRecD100(ks::TRecord& r);
    void SetarDadosRecD101D105(ks::TRecord& r, ks::TnClientDataSet& d, bool pis);
    // A process line (D111, D209, D309, D509, D609): IND_PROC converted, the stored origin handed to Bloco 1
    // unless `bloco1` is false.
    void SetarDadosRecProcesso(ks::TRecord& r, ks::TnClientDataSet& d, bool bloco1 = true);

    void AbrirDadosD300();
    void AbrirDadosD350();
    void ProcessaRecordD300(ks::TRecord& r, bool& skip);
    void SetarDadosRecD350(ks::TRecord& r);

    void AbrirDadosD500();
    void ProcessaRecordD500(ks::TRecord& r, bool& skip);
    void SetarDadosRecAuxD500();
    void SetarDadosRecD500(ks::TRecord& r);
    // Whether the period has the electronic communication document's key in D500 (from April 2025).
    bool ComChaveDocE() const;

    void AbrirDadosD600();
    void ProcessaRecordD600(ks::TRecord& r, bool& skip);
    void SetarDadosRecAuxD600();
    bool ProximoRegVerifGeraD600();
    void SetarDadosRecD600(ks::TRecord& r);
    // When `data` lies outside the window [ini, fim]: the window becomes that date to the end of its month (cut at
    // the run's end) and the answer is true.
    bool MudouPeriodoMes(ks::TDateTime data, ks::TDateTime& ini, ks::TDateTime& fim) const;
    void RangeCdsFilhosD600();
    void ProcessaRecordD601D605(ks::TRecord& r, bool& skip, bool pis);

    void ProcessaRecordD200(ks::TRecord& r, bool& skip);
    void RangeCdsFilhosD200();
    void ProcessaRecordD201D205(ks::TRecord& r, bool& skip, bool pis);

    std::unique_ptr<TkDoxRepositorioSPEDPisCofinsBlocoD> repositorio_;
    TDados d100_, d101_, d105_, d111_, d200_, d201_, d205_, d209_, d300_, d309_, d350_, d500_, d501_, d505_, d509_,
        d600_, d601_, d605_, d609_;
    TnChaveGrupo chaveD100_, chaveD201_, chaveD205_, chaveD500_, chaveD601_, chaveD605_;
    TChaveD600 chaveD600_;
    std::unique_ptr<TRecD600Aux> recD600Aux_;
    std::unique_ptr<TRecD601Aux> recD601Aux_;
    std::unique_ptr<TRecD100Aux> recD100Aux_;
    std::unique_ptr<TRecD500Aux> recD500Aux_;
    std::unique_ptr<TRecD201Aux> recD201Aux_;
    bool recAuxIsClear_ = true; // FRecAuxIsClear
    bool procesD100Filho_ = false, procesD200Filho_ = false, procesD500Filho_ = false;
    // The day of the detail rows loaded, per family (0: none).
    ks::TDateTime iniD100_, fimD100_, iniD200_, fimD200_, iniD300_, fimD300_, iniD500_, fimD500_, iniD600_, fimD600_;
    int ixD010CNPJ = -1;
};

void RegistrarkDoxDPGerarSPEDPisCofinsBlocoD(ks::TClassRegistry& r);

} // namespace kdox
