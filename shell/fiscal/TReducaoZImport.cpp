#include "shell/fiscal/TReducaoZImport.h"

#include "shell/core/Errors.h"
#include "shell/fiscal/TLinhaImport.h"

namespace ks {

const TDescricaoImport& DescricaoReducaoZ(std::string_view tabela) {
    using T = TTipoCampoImport;
    const std::pair<std::string, T> empresa{"CODIGOEMPRESA", T::Inteiro}, reducao{"CODIGOREDUCAOZ", T::Inteiro};
    static const TDescricaoImport impressora =
        DescricaoLinha("IMPRESSORAFISCAL", {empresa,
                                            {"CODIGOESTAB", T::Inteiro},
                                            {"CODIGOIMPRESSORAFISCAL", T::Inteiro},
                                            {"CDMODELO", T::Texto},
                                            {"DESCRIMPRESSORAFISCAL", T::Texto},
                                            {"NUMEROSERIE", T::Texto},
                                            {"NRCAIXA", T::Inteiro},
                                            {"TIPOIMPRESSORAFISCAL", T::Texto},
                                            {"INCREMENTOREDUCAOZ", T::Inteiro},
                                            {"DETALHAFORMAPGTO", T::Texto}});
    static const TDescricaoImport reducaoZ = [&] {
        std::vector<std::pair<std::string, T>> c{empresa,
                                                 {"CODIGOESTAB", T::Inteiro},
                                                 reducao,
                                                 {"CODIGOIMPRESSORAFISCAL", T::Inteiro},
                                                 {"DATALCTOFIS", T::Data},
                                                 {"CONTADORREINICIOOPERACAO", T::Inteiro},
                                                 {"CONTADORREDUCAOZ", T::Inteiro},
                                                 {"CUPOMINICIAL", T::Inteiro},
                                                 {"CUPOMFINAL", T::Inteiro},
                                                 {"NROMAPARESUMO", T::Inteiro},
                                                 {"TOTALGERAL", T::Valor},
                                                 {"TOTALBRUTO", T::Valor},
                                                 {"VENDALIQUIDA", T::Valor}};
        for (const char* v :
             {"VALORSUBTRIBUTICMS", "VALORISENTOICMS", "VALORNAOINCIDENCIAICMS", "VALORCANCELADOICMS",
              "VALORDESCONTOICMS", "VALORACRESCIMOICMS", "VALORSUBTRIBUTISSQN", "VALORISENTOISSQN",
              "VALORNAOINCIDENCIAISSQN", "VALORCANCELADOISSQN", "VALORDESCONTOISSQN", "VALORACRESCIMOISSQN"})
            c.emplace_back(v, T::Valor);
        for (auto x : {std::pair<std::string, T>{"CODIGOUSUARIO", T::Inteiro},
                       {"DATAHORALCTOREDZ", T::Data},
                       {"CHAVEORIGEM", T::Texto},
                       {"ORIGEMDADO", T::Inteiro}})
            c.push_back(x);
        return DescricaoLinha("LCTOFISSAIREDUCAOZ", c);
    }();
    static const TDescricaoImport icms = DescricaoLinha(
        "LCTOFISSAIREDUCAOZICMS",
        {empresa, reducao, {"ALIQICMS", T::Valor}, {"BASECALCULOICMS", T::Valor}, {"VALORICMS", T::Valor}});
    static const TDescricaoImport issqn = DescricaoLinha(
        "LCTOFISSAIREDUCAOZISSQN",
        {empresa, reducao, {"ALIQISSQN", T::Valor}, {"BASECALCULOISSQN", T::Valor}, {"VALORISSQN", T::Valor}});
    for (const TDescricaoImport* d : {&impressora, &reducaoZ, &icms, &issqn})
        if (tabela == d->tabela)
            return *d;
    throw Exception("Tabela de redução Z desconhecida: " + std::string(tabela));
}

} // namespace ks
