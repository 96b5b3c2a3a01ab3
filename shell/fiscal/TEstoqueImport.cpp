#include "shell/fiscal/TEstoqueImport.h"

#include <map>

#include "shell/core/Errors.h"
#include "shell/fiscal/TLinhaImport.h"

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

const TDescricaoImport& DescricaoSpedFisK(std::string_view tabela) {
    using T = TTipoCampoImport;
    static const std::map<std::string, TDescricaoImport, std::less<>> d = [] {
        const std::pair<std::string, T> empresa{"CODIGOEMPRESA", T::Inteiro}, estab{"CODIGOESTAB", T::Inteiro},
            data{"DATALCTOFIS", T::Data}, produto{"CODIGOPRODUTO", T::Inteiro};
        auto q = [](const char* c) { return std::pair<std::string, T>{c, T::Quantidade}; };
        auto i = [](const char* c) { return std::pair<std::string, T>{c, T::Inteiro}; };
        auto dt = [](const char* c) { return std::pair<std::string, T>{c, T::Data}; };
        auto t = [](const char* c) { return std::pair<std::string, T>{c, T::Texto}; };
        std::map<std::string, TDescricaoImport, std::less<>> m;
        auto def = [&](const std::string& tab, std::vector<std::pair<std::string, T>> cols) {
            m.emplace(tab, DescricaoLinha(tab, cols));
        };
        def("SPEDFISK210", {empresa, estab, data, produto, dt("DATAINICIALOS"), dt("DATAFINALOS"), t("CODIGODOCOS"),
                            q("QUANTIDADE"), i("SEQK210")});
        def("SPEDFISK215", {empresa, estab, data, produto, q("QUANTIDADE"), i("SEQK210")});
        def("SPEDFISK250", {empresa, estab, data, produto, dt("DATAPRODUCAO"), q("QUANTIDADE")});
        def("SPEDFISK255", {empresa, estab, data, produto, dt("DATAPRODUCAO"), dt("DATACONSUMO"), i("CODIGOINSUMO"),
                            q("QUANTIDADE"), i("CODIGOINSUMOSUBSTITUIDO")});
        def("SPEDFISK260", {empresa, estab, data, produto, t("CODIGOOPOS"), dt("DATASAIDA"), q("QUANTIDADESAI"),
                            dt("DATARETORNO"), q("QUANTIDADERET"), i("SEQK260")});
        def("SPEDFISK265", {empresa, estab, data, produto, q("QTDCONSUMIDA"), q("QTDRETORNADA"), i("SEQK260")});
        def("SPEDFISK270", {empresa, estab, data, produto, dt("DATAINIAPURACAO"), dt("DATAFIMAPURACAO"),
                            t("CODIGOOPOS"), q("QTDCORRECAOPOS"), q("QTDCORRECAONEG"), i("ORIGEM"), i("SEQK270")});
        def("SPEDFISK275", {empresa, estab, data, produto, q("QTDCORRECAOPOS"), q("QTDCORRECAONEG"),
                            i("CODINSUMOSUBST"), i("SEQK270")});
        def("SPEDFISK290", {empresa, estab, data, i("SEQK290"), t("CODIGOOPOS"), dt("DATAINICIALORDEMPRODUCAO"),
                            dt("DATAFINALORDEMPRODUCAO")});
        def("SPEDFISK291", {empresa, estab, data, produto, i("SEQK290"), q("QTDPRODUCAOACABADA")});
        def("SPEDFISK292", {empresa, estab, data, produto, i("SEQK290"), q("QTDCONSUMIDA")});
        def("SPEDFISK300", {empresa, estab, data, dt("DATARECONHECPROD")});
        def("SPEDFISK301", {empresa, estab, data, produto, dt("DATARECONHECPROD"), q("QTDE")});
        def("SPEDFISK302", {empresa, estab, data, produto, dt("DATARECONHECPROD"), q("QTDE")});
        return m;
    }();
    const auto it = d.find(tabela);
    if (it == d.end())
        throw Exception("Tabela de bloco K desconhecida: " + std::string(tabela));
    return it->second;
}

} // namespace ks
