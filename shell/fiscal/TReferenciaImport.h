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
