#include "shell/fiscal/TEstoqueImport.h"

namespace ks {

#define KS_CAMPO(nome) CampoImport(#nome, &R::nome)

namespace {
TDescricaoImport Linha(std::string classe, std::string tabela, std::vector<TCampoImport> campos) {
    TDescricaoImport d{std::move(classe), std::move(tabela), std::move(campos)};
    d.inserirLinha = true;
    return d;
}
} // namespace

const TDescricaoImport& TLCTOINV::Descricao() const {
    using R = TLCTOINV;
    static const TDescricaoImport d =
        Linha("TLCTOINV", "LCTOINV",
              {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(DataInvent), KS_CAMPO(MotivoInventario),
               KS_CAMPO(CodigoProduto), KS_CAMPO(ValorMedioICMS), KS_CAMPO(ValorMedioICMSST),
               KS_CAMPO(ValorMedioBCICMSST), KS_CAMPO(ValorMedioFCP), KS_CAMPO(QtdeEstoque), KS_CAMPO(PrecoUnit),
               KS_CAMPO(ValorIR), KS_CAMPO(ValorICMS), KS_CAMPO(ValorPIS), KS_CAMPO(ValorCOFINS),
               KS_CAMPO(DescrComplementar), KS_CAMPO(DataHoraLctoInv), KS_CAMPO(CodigoUsuario), KS_CAMPO(OrigemDado)});
    return d;
}

const TDescricaoImport& TLCTOINVPROPRIEDADE::Descricao() const {
    using R = TLCTOINVPROPRIEDADE;
    static const TDescricaoImport d =
        Linha("TLCTOINVPROPRIEDADE", "LCTOINVPROPRIEDADE",
              {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(DataInvent), KS_CAMPO(MotivoInventario),
               KS_CAMPO(CodigoProduto), KS_CAMPO(Seq), KS_CAMPO(Quantidade), KS_CAMPO(PrecoUnit), KS_CAMPO(ValorIR),
               KS_CAMPO(IndicadorPropriedade), KS_CAMPO(CodigoPessoaPart), KS_CAMPO(ContaCtb)});
    return d;
}

const TDescricaoImport& TLCTOINVCST::Descricao() const {
    using R = TLCTOINVCST;
    static const TDescricaoImport d =
        Linha("TLCTOINVCST", "LCTOINVCST",
              {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(DataInvent), KS_CAMPO(MotivoInventario),
               KS_CAMPO(CodigoProduto), KS_CAMPO(Seq), KS_CAMPO(CST), KS_CAMPO(BaseCalculo), KS_CAMPO(ValorImposto)});
    return d;
}

const TDescricaoImport& TSpedFisK200::Descricao() const {
    using R = TSpedFisK200;
    static const TDescricaoImport d =
        Linha("TSpedFisK200", "SPEDFISK200",
              {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(DataLctoFis), KS_CAMPO(CodigoProduto),
               KS_CAMPO(IndicadorEstoque), KS_CAMPO(Seq), KS_CAMPO(Quantidade), KS_CAMPO(CodigoPessoa)});
    return d;
}

const TDescricaoImport& TSpedFisK220::Descricao() const {
    using R = TSpedFisK220;
    static const TDescricaoImport d =
        Linha("TSpedFisK220", "SPEDFISK220",
              {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(DataLctoFis), KS_CAMPO(CodigoProdutoOri),
               KS_CAMPO(CodigoProdutoDest), KS_CAMPO(Quantidade), KS_CAMPO(QuantidadeDest)});
    return d;
}

const TDescricaoImport& TSpedFisK230::Descricao() const {
    using R = TSpedFisK230;
    static const TDescricaoImport d =
        Linha("TSpedFisK230", "SPEDFISK230",
              {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(DataLctoFis), KS_CAMPO(CodigoProduto),
               KS_CAMPO(CodigoOrdemProducao), KS_CAMPO(DataInicioOrdemProducao), KS_CAMPO(DataFimOrdemProducao),
               KS_CAMPO(Quantidade)});
    return d;
}

const TDescricaoImport& TSpedFisK235::Descricao() const {
    using R = TSpedFisK235;
    static const TDescricaoImport d =
        Linha("TSpedFisK235", "SPEDFISK235",
              {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(DataLctoFis), KS_CAMPO(CodigoProduto),
               KS_CAMPO(CodigoOrdemProducao), KS_CAMPO(DataSaida), KS_CAMPO(CodigoInsumo), KS_CAMPO(Quantidade),
               KS_CAMPO(CodigoInsumoSubstituido)});
    return d;
}

const TDescricaoImport& TSpedFisK280::Descricao() const {
    using R = TSpedFisK280;
    static const TDescricaoImport d =
        Linha("TSpedFisK280", "SPEDFISK280",
              {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(DataLctoFis), KS_CAMPO(CodigoProduto),
               KS_CAMPO(DataEstoque), KS_CAMPO(QtdCorrecaoPos), KS_CAMPO(QtdCorrecaoNeg), KS_CAMPO(IndicadorEstoque),
               KS_CAMPO(CodigoPessoa)});
    return d;
}

} // namespace ks
