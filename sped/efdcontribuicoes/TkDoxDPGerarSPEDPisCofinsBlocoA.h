#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/dataset/TnRowMap.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"
#include "sped/efdcontribuicoes/TkDoxRepositorioSPEDPisCofinsBlocoA.h"
#include "sped/efdcontribuicoes/TnDadosBloco.h"

namespace kdox {

// The layouts of block A by register (the first four characters of the record's name): A010, A100, A110, A111,
// A120, A170 and A990. From 01/01/2023 the A170 rates carry four decimals. Any other name raises "Record <name>
// inexistente para fabrica TnRecordBlocoAFabrica".
class TnRecordBlocoAFabrica {
public:
    static std::unique_ptr<ks::TRecord> CriarRecordGenerator(const std::string& nome, ks::TDateTime data = {});
};

// Block A ("Serviços") of the EFD Contribuições file: for every establishment of the run with service documents
// (not subject to ICMS) in the period, one A010 line and under it one A100 per document, the services taken first
// and the services rendered after them, each with its complement (A110), processes (A111), import payments (A120,
// services taken) and items (A170). The rows of one document are summed into its A100 in four-decimal fixed point.
// Lines feed Bloco 9 (counts), Bloco 0 (participants, items, texts, accounts, cost centres, revenue) and Bloco 1
// (processes). Created by class name by the EFD Contribuições generator; one run per object; not thread-safe.
class TkDoxDPGerarSPEDPisCofinsBlocoA : public TkDoxDPGerarSPEDPisCofinsBlocoBase {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPGerarSPEDPisCofinsBlocoA";
    explicit TkDoxDPGerarSPEDPisCofinsBlocoA(ks::Session& s);
    ~TkDoxDPGerarSPEDPisCofinsBlocoA() override;

    static void GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa;CodigoEstab"; }
    void DataModuleCreate() override;

    std::string GetNameBloco() const override { return "A"; }
    std::string GetFileNameBloco() const override { return "A_TMP"; }
    std::string GetTextoProgressoParcial() const override { return "Bloco A - Serviços (Não Sujeitos ao ICMS)"; }

    // The row maps of the A100 and A170 datasets.
    struct TMapDadosA100 : ks::TnRowMap {
        ks::TFieldRef CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTOFIS, DATAEMISSAO, VALORCONTABIL,
            VLRDESC, EMITENTENF, CDMODELO, CHAVENFE, INDPAGTO, CDSITUACAO, CANCELADA, BASECALCULOPISCOFINS, VALORPIS,
            VALORCOFINS, VALORPISRET, VALORCOFINSRET, VALORISS, INSCRFEDERAL, DATAPRESTACAOSERVICO;
        KS_ROWMAP(TMapDadosA100, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTOFIS, DATAEMISSAO,
                  VALORCONTABIL, VLRDESC, EMITENTENF, CDMODELO, CHAVENFE, INDPAGTO, CDSITUACAO, CANCELADA,
                  BASECALCULOPISCOFINS, VALORPIS, VALORCOFINS, VALORPISRET, VALORCOFINSRET, VALORISS, INSCRFEDERAL,
                  DATAPRESTACAOSERVICO)
    };
    struct TMapDadosA170 : ks::TnRowMap {
        ks::TFieldRef CODIGOEMPRESA, CHAVELCTOFIS, DATALCTOFIS, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF,
            REFERENPRODUTO, TIPOINSCR, VALORTOTAL, VALORDESCONTO, TIPODEBCRED, CDSITUATRIBUTPIS, BASECALCULOPISCOFINS,
            ALIQPIS, VALORPIS, CDSITUATRIBUTCOFINS, ALIQCOFINS, VALORCOFINS, CODIGOCENTROCUSTO, CONTACTB;
        KS_ROWMAP(TMapDadosA170, CODIGOEMPRESA, CHAVELCTOFIS, DATALCTOFIS, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF,
                  SUBSERIENF, REFERENPRODUTO, TIPOINSCR, VALORTOTAL, VALORDESCONTO, TIPODEBCRED, CDSITUATRIBUTPIS,
                  BASECALCULOPISCOFINS, ALIQPIS, VALORPIS, CDSITUATRIBUTCOFINS, ALIQCOFINS, VALORCOFINS,
                  CODIGOCENTROCUSTO, CONTACTB)
    };

protected:
    void AntesExecutarBloco() override;
    void ExecutarBloco() override;
    void DepoisExecutarBloco() override;

private:
    using TDados = TkDoxRepositorioSPEDPisCofinsBlocoA::TDados;

    // The A100 of a document being summed over its rows (the auxiliary record).
    struct TRecA100Aux {
        std::string indEmit, codPart, ser, sub, numDoc, chvNfse, dtDoc, dtExeServ, indPgto;
        int64_t codSit = 0;
        ks::Currency vlDoc, vlDesc, vlBcPis, vlPis, vlBcCofins, vlCofins, vlPisRet, vlCofinsRet, vlIss;
    };
    // One side of the block (0 services taken, 1 services rendered): its datasets, maps and group state.
    struct TLado {
        int movimento = 0;
        std::string sufixo;
        TDados a100, a100Aux, a110, a111, a120, a170;
        TMapDadosA100 mapA100;
        TMapDadosA170 mapA170;
        TnChaveGrupo chave;
        bool procesFilho = false; // FProcesA100Filho
        ks::TDateTime dataIniDados, dataFimDados;
    };

    TkDoxRepositorioSPEDPisCofinsBlocoA& GetRepositorioSPEDPisCofins();
    TnParansBlocoA MontarParansBlocoA(int movimento) const;
    void CriarRecordA010();
    void CriarRecordA100(ks::TRecord& a010, TLado& l);
    void ProcessaRecordA010(ks::TRecord& r, bool& skip);
    void AbrirDadosA100(TLado& l);
    bool PossuiDadosBlocoA() const;
    void ProcessaRecordA100(TLado& l, ks::TRecord& r, bool& skip);
    void MoreDataRegRecordA100(TLado& l, bool& mais);
    void SetarDadosRecA100Aux(TLado& l);
    void SetarDadosRecA100(ks::TRecord& r, TLado& l);
    void RecarregarDadosA170(TLado& l);
    void RangeCdsFilhosA100(TLado& l);
    void LimparChaveA100(TLado& l);
    void SetarDadosRecA110(ks::TRecord& r, TLado& l);
    void SetarDadosRecA111(ks::TRecord& r, TLado& l);
    void SetarDadosRecA120(ks::TRecord& r, TLado& l);
    void SetarDadosRecA170(ks::TRecord& r, TLado& l);
    void DestruirCDSs() noexcept;

    std::unique_ptr<TkDoxRepositorioSPEDPisCofinsBlocoA> repositorio_;
    TLado entrada_, saida_;
    std::unique_ptr<TRecA100Aux> recA100Aux_;
    bool inscricaoFederal_ = false; // FINSCRICAOFEDERAL: the document's participant is written
    int seqProd_ = 1;
    int ixA010CNPJ = -1;
};

void RegistrarkDoxDPGerarSPEDPisCofinsBlocoA(ks::TClassRegistry& r);

} // namespace kdox
