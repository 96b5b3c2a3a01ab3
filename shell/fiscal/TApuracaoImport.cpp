#include "shell/fiscal/TApuracaoImport.h"

#include <array>

#include "shell/core/Errors.h"
#include "shell/fiscal/TLinhaImport.h"

namespace ks {

#define KS_CAMPO(nome) CampoImport(#nome, &R::nome)

namespace {

constexpr std::array<const char*, 4> kEstados{"SC", "RS", "MG", "RJ"};

size_t IndiceEstado(const std::string& uf) {
    for (size_t i = 0; i < kEstados.size(); ++i)
        if (uf == kEstados[i])
            return i;
    throw Exception("Apuração de ICMS do estado " + uf + " não suportada");
}

std::array<TDescricaoImport, 4> DescricoesOutraOperacao() {
    using R = TOutraOperacaoICMS;
    std::array<TDescricaoImport, 4> r;
    for (size_t i = 0; i < kEstados.size(); ++i) {
        const std::string uf = kEstados[i];
        std::vector<TCampoImport> campos{KS_CAMPO(CodigoEmpresa),
                                         KS_CAMPO(CodigoEstab),
                                         KS_CAMPO(CodigoOperacaoFis),
                                         KS_CAMPO(DataLctoFis),
                                         KS_CAMPO(Seq),
                                         KS_CAMPO(ValorOutraOperacaoFis),
                                         KS_CAMPO(ObservOutraOperacaoFis),
                                         KS_CAMPO(OrigemDado)};
        if (uf == "MG" || uf == "RJ")
            campos.push_back(KS_CAMPO(CodigoOperacaoFisSped));
        for (auto c : {KS_CAMPO(NumeroDA), KS_CAMPO(NumeroProcesso), KS_CAMPO(IndProcesso), KS_CAMPO(DescrProcesso),
                       KS_CAMPO(TxtCompl)})
            campos.push_back(c);
        r[i] = TDescricaoImport{"TOutraOperacaoICMS" + uf, "OUTRAOPERACAOICMS" + uf, std::move(campos)};
        r[i].inserirLinha = true;
    }
    return r;
}

std::array<TDescricaoImport, 4> DescricoesInfAdic() {
    using R = TInfAdicApuracaoICMS;
    std::array<TDescricaoImport, 4> r;
    for (size_t i = 0; i < kEstados.size(); ++i) {
        const std::string uf = kEstados[i];
        r[i] = TDescricaoImport{"TInfAdicApuracaoICMS" + uf,
                                "INFADICAPURACAOICMS" + uf,
                                {KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab), KS_CAMPO(CodigoOperacaoFis),
                                 KS_CAMPO(DataLctoFis), KS_CAMPO(Seq), KS_CAMPO(SeqInfAdic), KS_CAMPO(CodigoPessoa),
                                 KS_CAMPO(CodigoModelo), KS_CAMPO(Serie), KS_CAMPO(SubSerie), KS_CAMPO(NumeroNF),
                                 KS_CAMPO(DataDocumento), KS_CAMPO(CodigoProduto), KS_CAMPO(ValorAjuste),
                                 CampoImport("ChaveNFe", &R::ChaveNFe, "CHAVENFE")}};
        r[i].inserirLinha = true;
    }
    return r;
}

} // namespace

const TDescricaoImport& TOutraOperacaoICMS::Descricao() const {
    static const auto d = DescricoesOutraOperacao();
    return d[IndiceEstado(Estado)];
}

const TDescricaoImport& TInfAdicApuracaoICMS::Descricao() const {
    static const auto d = DescricoesInfAdic();
    return d[IndiceEstado(Estado)];
}

const TDescricaoImport& DescricaoApuracaoST(std::string_view tabela) {
    using T = TTipoCampoImport;
    static const TDescricaoImport outra =
        DescricaoLinha("OUTRAOPERACAOSUBTRIBUT", {{"CODIGOEMPRESA", T::Inteiro},
                                                  {"CODIGOESTAB", T::Inteiro},
                                                  {"DATALCTOFIS", T::Data},
                                                  {"SEQ", T::Inteiro},
                                                  {"SIGLAESTADO", T::Texto},
                                                  {"CODIGOOPERACAOFIS", T::Inteiro},
                                                  {"CODIGOOPERACAOFISSPED", T::Texto},
                                                  {"VALOROUTRAOPERACAOFIS", T::Valor},
                                                  {"OBSERVOUTRAOPERACAOFIS", T::Texto},
                                                  {"NUMERODOCUMENTO", T::Texto},
                                                  {"NUMEROPROCESSO", T::Texto},
                                                  {"ORIGEMPROCESSO", T::Texto},
                                                  {"DESCRPROCESSO", T::Texto},
                                                  {"COMPLEMENTO", T::Texto},
                                                  {"ORIGEMDADO", T::Inteiro}});
    static const TDescricaoImport infAdic = DescricaoLinha("INFADICAPURACAOICMSST", {{"CODIGOEMPRESA", T::Inteiro},
                                                                                     {"CODIGOESTAB", T::Inteiro},
                                                                                     {"CODIGOOPERACAOFIS", T::Inteiro},
                                                                                     {"DATALCTOFIS", T::Data},
                                                                                     {"SEQ", T::Inteiro},
                                                                                     {"SEQINFADIC", T::Inteiro},
                                                                                     {"CODIGOPESSOA", T::Inteiro},
                                                                                     {"CODIGOMODELO", T::Texto},
                                                                                     {"SERIE", T::Texto},
                                                                                     {"SUBSERIE", T::Texto},
                                                                                     {"NUMERONF", T::Inteiro},
                                                                                     {"DATADOCUMENTO", T::Data},
                                                                                     {"CODIGOPRODUTO", T::Inteiro},
                                                                                     {"VALORAJUSTE", T::Valor},
                                                                                     {"CHAVENFE", T::Texto},
                                                                                     {"ORIGEMDADO", T::Inteiro}});
    if (tabela == outra.tabela)
        return outra;
    if (tabela == infAdic.tabela)
        return infAdic;
    throw Exception("Tabela de apuração ST desconhecida: " + std::string(tabela));
}

} // namespace ks
