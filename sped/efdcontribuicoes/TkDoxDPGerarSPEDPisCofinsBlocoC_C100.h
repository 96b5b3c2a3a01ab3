#pragma once
// The document family of block C: C100 of entries and exits with C110, C111, C120 (entries), C170 and C175
// (exits). Private to the block's sources.
#include <memory>
#include <string>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/dataset/TnRowMap.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

// The document columns a C100 line reads.
struct TMapDadosC100 : ks::TnRowMap {
    ks::TFieldRef CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTOFIS, DATAEMISSAO, VALORCONTABIL,
        VLRDESC, VLRABATNTRIB, VLRFRETE, VLRSEGURO, VLROUTRDESP, EMITENTENF, CDMODELO, CHAVENFE, MODALIDADEFRETE,
        INDPAGTO, CDSITUACAO, VALORTOTAL, BASECALCULOICMS, VALORICMS, VALORIPI, BASECALCULOSUBTRIBUT, VALORSUBTRIBUT,
        VALORPIS, VALORCOFINS, CANCELADA;
    KS_ROWMAP(TMapDadosC100, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTOFIS, DATAEMISSAO,
              VALORCONTABIL, VLRDESC, VLRABATNTRIB, VLRFRETE, VLRSEGURO, VLROUTRDESP, EMITENTENF, CDMODELO, CHAVENFE,
              MODALIDADEFRETE, INDPAGTO, CDSITUACAO, VALORTOTAL, BASECALCULOICMS, VALORICMS, VALORIPI,
              BASECALCULOSUBTRIBUT, VALORSUBTRIBUT, VALORPIS, VALORCOFINS, CANCELADA)
};

// The item columns a C170 line reads.
struct TMapDadosC170 : ks::TnRowMap {
    ks::TFieldRef CODIGOCFOP, CODIGOSITUACAOTRIBUT, UNIDADEMEDIDA, QUANTIDADE, VALORTOTAL, BASECALCULOICMS, ALIQICMS,
        VALORICMS, BASECALCULOIPI, ALIQIPI, VALORIPI, BASECALCULOSUBTRIBUT, ALIQSUBTRIBUT, VALORSUBTRIBUT,
        VALORDESCONTO, CSTIPI, INDMOV, BASEPIS, QUANTIDADET, CDSITUATRIBUTPIS, ALIQPIS, VALORPIS, CDSITUATRIBUTCOFINS,
        BASECOFINS, ALIQCOFINS, VALORCOFINS, CONTACTB, REFERENPRODUTO, INDOPER;
    KS_ROWMAP(TMapDadosC170, CODIGOCFOP, CODIGOSITUACAOTRIBUT, UNIDADEMEDIDA, QUANTIDADE, VALORTOTAL, BASECALCULOICMS,
              ALIQICMS, VALORICMS, BASECALCULOIPI, ALIQIPI, VALORIPI, BASECALCULOSUBTRIBUT, ALIQSUBTRIBUT,
              VALORSUBTRIBUT, VALORDESCONTO, CSTIPI, INDMOV, BASEPIS, QUANTIDADET, CDSITUATRIBUTPIS, ALIQPIS, VALORPIS,
              CDSITUATRIBUTCOFINS, BASECOFINS, ALIQCOFINS, VALORCOFINS, CONTACTB, REFERENPRODUTO, INDOPER)
};

// The consolidated NFC-e columns a C175 line reads.
struct TMapDadosC175 : ks::TnRowMap {
    ks::TFieldRef CODIGOCFOP, CDSITUATRIBUTPIS, ALIQPIS, ALIQPISQUANT, CDSITUATRIBUTCOFINS, ALIQCOFINS, ALIQCOFINSQUANT,
        RECEITAPISCOFINS, VALORDESCONTO, BASECALCULOPISCOFINS, QUANTIDADE, VALORPIS, VALORCOFINS, CONTACTB;
    KS_ROWMAP(TMapDadosC175, CODIGOCFOP, CDSITUATRIBUTPIS, ALIQPIS, ALIQPISQUANT, CDSITUATRIBUTCOFINS, ALIQCOFINS,
              ALIQCOFINSQUANT, RECEITAPISCOFINS, VALORDESCONTO, BASECALCULOPISCOFINS, QUANTIDADE, VALORPIS, VALORCOFINS,
              CONTACTB)
};

// A document accumulated over its consecutive rows ("C100Aux"): codes of the last row, sums of the values.
struct TAcumuladoC100 {
    std::string indEmit, codMod, ser, chvNfe, dtDoc, dtES, indPgto, indFrt;
    bool temIndFrt = false; // a row of a regular situation gave the freight modality
    int codSit = 0;
    int64_t numDoc = 0;
    ks::Variant codPart;
    ks::Currency vlDoc, vlDesc, vlAbatNt, vlMerc, vlFrt, vlSeg, vlOutDa, vlBcIcms, vlIcms, vlBcIcmsSt, vlIcmsSt, vlIpi,
        vlPis, vlCofins, vlPisSt, vlCofinsSt;
};

// The C100 family: both sides, each with its datasets, records and date window.
//
// Two forms share the registers. The ranged form (the block's default) loads the items of one day at a time and
// limits them to each document by a range. The in-memory form (`memoria`) loads the items of the whole period once
// and reads them forward in step with the documents, which come in the same order; it also numbers the 0450 texts
// while merging C110 (the numbering goes on from one establishment to the next), takes the freight modality of a
// document's first regular row and writes the NFC-e revenue of C175 as stored.
class TnFamiliaC100 : public TnFamiliaBlocoC {
public:
    TnFamiliaC100(TkDoxDPGerarSPEDPisCofinsBlocoC& bloco, bool memoria) : TnFamiliaBlocoC(bloco), memoria_(memoria) {}

    void CriarRecords(ks::TRecord& c010) override;
    void Carregar() override;
    bool TemDados() const override;
    void IniciarEstab() override;
    void Liberar() noexcept override;

private:
    using TDados = TkDoxRepositorioSPEDPisCofinsBlocoC::TDados;
    struct Lado {
        int movimento = 0;
        TDados c100, c110Aux, c111, c120, c170, c175;
        std::unique_ptr<ks::TnClientDataSet> c110; // one row per document and code
        std::vector<std::string> chave;            // the document key columns
        std::string ultimaChave;                   // of the document being accumulated
        std::string chaveDoc;                      // of the document just written (the in-memory item walk)
        ks::TDateTime iniDados, fimDados;          // the day whose items are loaded
        TAcumuladoC100 acc;
        bool filho = false; // the written document carries children
        int numItem = 0;
        ks::TRecord* recC100 = nullptr;
    };

    // C100 and its document-level children (TkDoxDPGerarSPEDPisCofinsBlocoC_C100.cpp).
    void CriarRecordC100(ks::TRecord& c010, Lado& l);
    void CarregarLado(Lado& l);
    void MesclarC110(Lado& l);
    void ProcessaRecordC100(Lado& l, ks::TRecord& r, bool& skip);
    void SetarDadosRecC100Aux(Lado& l);
    void SetarDadosRecC100(Lado& l, ks::TRecord& r);
    void RangeCdsFilhosC100(Lado& l);
    void SetarDadosRecC110(ks::TRecord& r, ks::TnClientDataSet& ds);
    void SetarDadosRecC111(ks::TRecord& r, ks::TnClientDataSet& ds);
    void SetarDadosRecC120(ks::TRecord& r, ks::TnClientDataSet& ds);
    // A child record over a dataset of the document's range.
    ks::TRecord& CriarFilho(ks::TRecord& pai, std::unique_ptr<ks::TRecord> rec, Lado& l, TDados Lado::*ds,
                            void (TnFamiliaC100::*setar)(ks::TRecord&, ks::TnClientDataSet&));

    // Items (TkDoxDPGerarSPEDPisCofinsBlocoC_C170.cpp).
    void CriarRecordC170(ks::TRecord& pai, Lado& l);
    void CriarRecordC175(ks::TRecord& pai, Lado& l);
    void CarregarItens(Lado& l, const TnParansBlocoC& p);
    void RecarregarItensDia(Lado& l, ks::TDateTime dia);
    void SetarDadosRecC170(Lado& l, ks::TRecord& r, ks::TnClientDataSet& ds);
    void SetarDadosRecC175(ks::TRecord& r, ks::TnClientDataSet& ds);
    // The in-memory item walk: whether the item row at the cursor belongs to the document just written.
    bool ItemDoDocumento(const Lado& l) const;
    void ProximoItemMemoria(Lado& l, bool& mais);
    void SomarReceitaPisCofinsC175(Lado& l);
    ks::Currency CalcularRateioDespesasAcessoriasC175(const ks::Currency& valor) const;

    const bool memoria_;
    Lado ent_, sai_;
    bool ratearDespesasC175_ = false;
    ks::Currency vlDocC175_, vlMercC175_, vlOutDaC175_;
};

} // namespace kdox
