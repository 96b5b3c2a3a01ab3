#pragma once
#include <cstdint>
#include <string>

#include "shell/fiscal/TLctoFis.h"

namespace ks {

// What a utility document (C500) says of itself and of the bill it replaces, queued for the resolver that runs
// after the file is written; the writer fills ChaveLctoFis and DataLctoFis from the document's entry.
struct TnRegistroC500 : TRegistroReferenciado {
    int64_t CodigoEmpresa = 0;
    int64_t Codigoestab = 0;
    int64_t NumeroLinhaArquivo = 0;
    std::string TipoOperacao; // "0" incoming, "1" outgoing
    std::string CodigoPessoaC500;
    std::string CODIGOCONSUMO;
    Currency VALORTERCEIRO;
    Currency VALORFORNECIMENTO;
    int64_t TIPOLIGACAO = 0;
    std::string CODIGOGRUPTENSAO;
    Currency VALORSERVNAOTRIB;
    std::string CHAVENFREF;
    std::string CODMODDOCREF;
    std::string CODAUTENTICACAO;
    std::string SERIEDOCREF;
    std::string SUBSERIEREF;
    std::string NUMDOCREF;
    TDateTime MESDOCREF;
    Currency ENERGIAINJETADA;
    Currency OUTRASDEDUCOES;
    Nullable<int64_t> FINALIDADEEMISSAO;
};

// A document referred to by a goods document's complementary information (C113), queued for the resolver; the
// writer fills ChaveLctoFis and DataLctoFis from the referring entry.
struct TnRegistroC113 : TRegistroReferenciado {
    int64_t CodigoEmpresa = 0;
    int64_t Codigoestab = 0;
    int64_t IndMov = 0; // movement of the referring document: 0 incoming, 1 outgoing
    int64_t Seq = 0;
    std::string TipoOperacao; // IND_OPER of the C113: "0" the referred document is incoming
    std::string SerDocRef;
    std::string SubDecRef;
    std::string NumDocRef;
    TDateTime DataDocRef;
    Nullable<int64_t> CodigoInfCompl;
    std::string ComplInfCompl;
    int64_t CodigoPessoaC113 = 0;
    int64_t NumeroLinhaArquivo = 0;
    std::string EmitenteNf;
    std::string CodigoPart;
    std::string CdModelo;
    std::string ChaveNfe;
};

// LCTOFISENTSPEDC113 / LCTOFISSAISPEDC113: the link of a goods document to the document it refers to, as found in
// the books (the SAI columns for an outgoing one, the ENT columns for an incoming one). Inserted as it stands by the
// resolver; one class per side of the referring document.
class TLctoFisSPEDC113 : public TRegistroImport {
public:
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> ChaveLctoFis;
    Nullable<int64_t> Seq;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CodigoInfCompl;
    std::string ComplInfCompl;
    Nullable<int64_t> IndOper;
    Nullable<int64_t> ChaveLctoFisSaiRef;
    Nullable<int64_t> CodigoPessoaSai;
    Nullable<int64_t> NumeroNFSai;
    std::string EspecieNFSai;
    std::string SerieNFSai;
    std::string SubSerieSai;
    Nullable<TDateTime> DataLctoFisSai;
    Nullable<Currency> ValorContabilSai;
    std::string CdModeloSai;
    std::string EmitenteNFSai;
    std::string ChaveNFeSai;
    Nullable<int64_t> ChaveLctoFisEntRef;
    Nullable<int64_t> CodigoPessoaEnt;
    Nullable<int64_t> NumeroNFEnt;
    std::string EspecieNFEnt;
    std::string SerieNFEnt;
    std::string SubSerieEnt;
    Nullable<TDateTime> DataLctoFisEnt;
    Nullable<Currency> ValorContabilEnt;
    std::string CdModeloEnt;
    std::string EmitenteNFEnt;
    std::string ChaveNFeEnt;

protected:
    static TDescricaoImport Descrever(const char* classe, const char* tabela, const char* chave);
};

class TLctoFisEntSPEDC113 : public TLctoFisSPEDC113 {
public:
    const TDescricaoImport& Descricao() const override;
};

class TLctoFisSaiSPEDC113 : public TLctoFisSPEDC113 {
public:
    const TDescricaoImport& Descricao() const override;
};

// The last incoming document of an item whose ST is reimbursed (C176), queued for the resolver; the writer fills
// ChaveLctoFis and DataLctoFis from the entry of the item.
struct TnRegistroC176 : TRegistroReferenciado {
    int64_t CodigoEmpresa = 0;
    int64_t CodigoEstab = 0;
    int64_t IndMov = 0; // movement of the item's document
    int64_t Seq = 0;    // the item's
    Decimal Qtde, Valor, BaseCalc, VlrUnitCreditoICMS, VlrUnitICMSSTRessarc, ValorUnitRessarcFCP;
    Currency VlrUnitBCICMSRemetente, AliqICMS, VlrUnitBCICMSRetencao, AliqICMSST;
    std::string ChaveNFE, ChaveNFESubs, CodigoParticRetICMSST, SerieRetICMSST;
    int64_t RespRetICMSST = 0, MotivoRessarc = 0, NumeroRetICMSST = 0, SeqProdutoRetICMSST = 0,
            CodigoDocArrecadacao = 0, NumeroDocArrecadacao = 0;
    int64_t NumeroLinhaArquivo = 0;
    int64_t CodigoPessoaC176 = 0;
    std::string CodModeloRef, NumDocRef, DataRef, NumItem, SerieRef;
};

// LCTOFISSAIPRODUTOSPEDC176 / LCTOFISENTPRODUTOSPEDC176: the link of an item whose ST is reimbursed to the item of
// its last entry as found in the books. Inserted as it stands by the resolver; one class per side of the item.
class TLctoFisProdutoSPEDC176 : public TRegistroImport {
public:
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> ChaveLctoFis;
    Nullable<int64_t> Seq;
    Nullable<int64_t> ChaveLctoFisRef;
    Nullable<int64_t> SeqRef;
    Nullable<TDateTime> DataLctoFis;
    Nullable<Decimal> Qtde;
    Nullable<Decimal> Valor;
    Nullable<Decimal> BaseCalc;
    Nullable<Decimal> ValorUnitRessarcFCP;
    std::string ChaveNFE;
    Nullable<Currency> VlrUnitBCICMSRemetente;
    Nullable<Currency> AliqICMS;
    Nullable<Currency> VlrUnitBCICMSRetencao;
    Nullable<Decimal> VlrUnitCreditoICMS;
    Nullable<Currency> AliqICMSST;
    Nullable<Decimal> VlrUnitICMSSTRessarc;
    std::string RespRetICMSST;
    std::string MotivoRessarc;
    std::string ChaveNFESubs;
    std::string CodigoParticRetICMSST;
    std::string SerieRetICMSST;
    std::string NumeroRetICMSST;
    std::string SeqProdutoRetICMSST;
    std::string CodigoDocArrecadacao;
    std::string NumeroDocArrecadacao;

protected:
    static TDescricaoImport Descrever(const char* classe, const char* tabela, const char* chave, const char* chaveRef,
                                      const char* seqRef);
};

class TLctoFisSaiProdutoSPEDC176 : public TLctoFisProdutoSPEDC176 {
public:
    const TDescricaoImport& Descricao() const override;
};

class TLctoFisEntProdutoSPEDC176 : public TLctoFisProdutoSPEDC176 {
public:
    const TDescricaoImport& Descricao() const override;
};

// LCTOFISENTSPEDC500 / LCTOFISSAISPEDC500: a utility document's own detail and the bill it replaces as found in the
// books, inserted as it stands by the resolver. One class per side (the side fixes the table).
class TLctoFisSPEDC500 : public TRegistroImport {
public:
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> ChaveLctoFis;
    Nullable<TDateTime> DataLctoFis;
    std::string CodigoConsumo;
    Nullable<Currency> ValorTerceiro;
    Nullable<Currency> ValorFornecimento;
    Nullable<int64_t> TipoLigacao;
    std::string CodigoGrupTensao;
    Nullable<int64_t> FinalidadeEmissao;
    Nullable<Currency> ValorServNaoTrib;
    Nullable<Currency> EnergiaInjetada;
    Nullable<Currency> OutrasDeducoes;
    Nullable<int64_t> ChaveLctoFisRef;
    Nullable<int64_t> CodigoPessoaRef;
    std::string EspecieNFRef;
    std::string SubSerieRef;
    Nullable<Currency> ValorContabilRef;
    std::string EmitenteNFRef;
    std::string ChaveNFRef;
    std::string CodModDocRef;
    std::string SerieDocRef;
    std::string NumDocRef;
    Nullable<TDateTime> MesDocRef;
    std::string CodAutenticacao;

protected:
    static TDescricaoImport Descrever(const char* classe, const char* tabela, const char* chave);
};

class TLctoFisEntSPEDC500 : public TLctoFisSPEDC500 {
public:
    const TDescricaoImport& Descricao() const override;
};

class TLctoFisSaiSPEDC500 : public TLctoFisSPEDC500 {
public:
    const TDescricaoImport& Descricao() const override;
};

// LCTOFISSAISPEDC500 of a day's consolidation of outgoing utility documents (C600): a detail row of its entry.
class TLctoFisSaiSPEDC500Consolidado : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    std::string CodigoConsumo;
    Nullable<Currency> ValorTerceiro;
    Nullable<Currency> ValorFornecimento;
    Nullable<int64_t> TipoLigacao;
    Nullable<Currency> ConsTotKwh;
};

} // namespace ks
