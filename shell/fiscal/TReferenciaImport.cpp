#include "shell/fiscal/TReferenciaImport.h"

namespace ks {

#define KS_CAMPO(R, nome) CampoImport(#nome, &R::nome)

TDescricaoImport TLctoFisSPEDC113::Descrever(const char* classe, const char* tabela, const char* chave) {
    using R = TLctoFisSPEDC113;
    return TDescricaoImport{classe,
                            tabela,
                            {KS_CAMPO(R, CodigoEmpresa),
                             KS_CAMPO(R, CodigoEstab),
                             CampoImport("ChaveLctoFis", &R::ChaveLctoFis, chave),
                             KS_CAMPO(R, Seq),
                             KS_CAMPO(R, DataLctoFis),
                             KS_CAMPO(R, CodigoInfCompl),
                             KS_CAMPO(R, ComplInfCompl),
                             KS_CAMPO(R, IndOper),
                             KS_CAMPO(R, ChaveLctoFisSaiRef),
                             KS_CAMPO(R, CodigoPessoaSai),
                             KS_CAMPO(R, NumeroNFSai),
                             KS_CAMPO(R, EspecieNFSai),
                             KS_CAMPO(R, SerieNFSai),
                             KS_CAMPO(R, SubSerieSai),
                             KS_CAMPO(R, DataLctoFisSai),
                             KS_CAMPO(R, ValorContabilSai),
                             KS_CAMPO(R, CdModeloSai),
                             KS_CAMPO(R, EmitenteNFSai),
                             KS_CAMPO(R, ChaveNFeSai),
                             KS_CAMPO(R, ChaveLctoFisEntRef),
                             KS_CAMPO(R, CodigoPessoaEnt),
                             KS_CAMPO(R, NumeroNFEnt),
                             KS_CAMPO(R, EspecieNFEnt),
                             KS_CAMPO(R, SerieNFEnt),
                             KS_CAMPO(R, SubSerieEnt),
                             KS_CAMPO(R, DataLctoFisEnt),
                             KS_CAMPO(R, ValorContabilEnt),
                             KS_CAMPO(R, CdModeloEnt),
                             KS_CAMPO(R, EmitenteNFEnt),
                             KS_CAMPO(R, ChaveNFeEnt)},
                            false,
                            true};
}

const TDescricaoImport& TLctoFisEntSPEDC113::Descricao() const {
    static const TDescricaoImport d = Descrever("TLctoFisEntSPEDC113", "LCTOFISENTSPEDC113", "CHAVELCTOFISENT");
    return d;
}

const TDescricaoImport& TLctoFisSaiSPEDC113::Descricao() const {
    static const TDescricaoImport d = Descrever("TLctoFisSaiSPEDC113", "LCTOFISSAISPEDC113", "CHAVELCTOFISSAI");
    return d;
}

TDescricaoImport TLctoFisProdutoSPEDC176::Descrever(const char* classe, const char* tabela, const char* chave,
                                                    const char* chaveRef, const char* seqRef) {
    using R = TLctoFisProdutoSPEDC176;
    return TDescricaoImport{classe,
                            tabela,
                            {KS_CAMPO(R, CodigoEmpresa),
                             KS_CAMPO(R, CodigoEstab),
                             CampoImport("ChaveLctoFis", &R::ChaveLctoFis, chave),
                             KS_CAMPO(R, Seq),
                             CampoImport("ChaveLctoFisRef", &R::ChaveLctoFisRef, chaveRef),
                             CampoImport("SeqRef", &R::SeqRef, seqRef),
                             KS_CAMPO(R, DataLctoFis),
                             KS_CAMPO(R, Qtde),
                             KS_CAMPO(R, Valor),
                             KS_CAMPO(R, BaseCalc),
                             KS_CAMPO(R, ValorUnitRessarcFCP),
                             KS_CAMPO(R, ChaveNFE),
                             KS_CAMPO(R, VlrUnitBCICMSRemetente),
                             KS_CAMPO(R, AliqICMS),
                             KS_CAMPO(R, VlrUnitBCICMSRetencao),
                             KS_CAMPO(R, VlrUnitCreditoICMS),
                             KS_CAMPO(R, AliqICMSST),
                             KS_CAMPO(R, VlrUnitICMSSTRessarc),
                             KS_CAMPO(R, RespRetICMSST),
                             KS_CAMPO(R, MotivoRessarc),
                             KS_CAMPO(R, ChaveNFESubs),
                             KS_CAMPO(R, CodigoParticRetICMSST),
                             KS_CAMPO(R, SerieRetICMSST),
                             KS_CAMPO(R, NumeroRetICMSST),
                             KS_CAMPO(R, SeqProdutoRetICMSST),
                             KS_CAMPO(R, CodigoDocArrecadacao),
                             KS_CAMPO(R, NumeroDocArrecadacao)},
                            false,
                            true};
}

const TDescricaoImport& TLctoFisSaiProdutoSPEDC176::Descricao() const {
    static const TDescricaoImport d = Descrever("TLctoFisSaiProdutoSPEDC176", "LCTOFISSAIPRODUTOSPEDC176",
                                                "CHAVELCTOFISSAI", "CHAVELCTOFISENT", "SEQENT");
    return d;
}

const TDescricaoImport& TLctoFisEntProdutoSPEDC176::Descricao() const {
    static const TDescricaoImport d = Descrever("TLctoFisEntProdutoSPEDC176", "LCTOFISENTPRODUTOSPEDC176",
                                                "CHAVELCTOFISENT", "CHAVELCTOFISSAI", "SEQSAI");
    return d;
}

TDescricaoImport TLctoFisSPEDC500::Descrever(const char* classe, const char* tabela, const char* chave) {
    using R = TLctoFisSPEDC500;
    return TDescricaoImport{classe,
                            tabela,
                            {KS_CAMPO(R, CodigoEmpresa),
                             KS_CAMPO(R, CodigoEstab),
                             CampoImport("ChaveLctoFis", &R::ChaveLctoFis, chave),
                             KS_CAMPO(R, DataLctoFis),
                             KS_CAMPO(R, CodigoConsumo),
                             KS_CAMPO(R, ValorTerceiro),
                             KS_CAMPO(R, ValorFornecimento),
                             KS_CAMPO(R, TipoLigacao),
                             KS_CAMPO(R, CodigoGrupTensao),
                             KS_CAMPO(R, FinalidadeEmissao),
                             KS_CAMPO(R, ValorServNaoTrib),
                             KS_CAMPO(R, EnergiaInjetada),
                             KS_CAMPO(R, OutrasDeducoes),
                             KS_CAMPO(R, ChaveLctoFisRef),
                             KS_CAMPO(R, CodigoPessoaRef),
                             KS_CAMPO(R, EspecieNFRef),
                             KS_CAMPO(R, SubSerieRef),
                             KS_CAMPO(R, ValorContabilRef),
                             KS_CAMPO(R, EmitenteNFRef),
                             KS_CAMPO(R, ChaveNFRef),
                             KS_CAMPO(R, CodModDocRef),
                             KS_CAMPO(R, SerieDocRef),
                             KS_CAMPO(R, NumDocRef),
                             KS_CAMPO(R, MesDocRef),
                             KS_CAMPO(R, CodAutenticacao)},
                            false,
                            true};
}

const TDescricaoImport& TLctoFisEntSPEDC500::Descricao() const {
    static const TDescricaoImport d = Descrever("TLctoFisEntSPEDC500", "LCTOFISENTSPEDC500", "CHAVELCTOFISENT");
    return d;
}

const TDescricaoImport& TLctoFisSaiSPEDC500::Descricao() const {
    static const TDescricaoImport d = Descrever("TLCTOFISSAISPEDC500", "LCTOFISSAISPEDC500", "CHAVELCTOFISSAI");
    return d;
}

const TDescricaoImport& TLctoFisSaiSPEDC500Consolidado::Descricao() const {
    using R = TLctoFisSaiSPEDC500Consolidado;
    static const TDescricaoImport d{"TLctoFisSaiSPEDC500",
                                    "LCTOFISSAISPEDC500",
                                    {KS_CAMPO(R, CodigoConsumo), KS_CAMPO(R, ValorTerceiro),
                                     KS_CAMPO(R, ValorFornecimento), KS_CAMPO(R, TipoLigacao),
                                     KS_CAMPO(R, ConsTotKwh)}};
    return d;
}

} // namespace ks
