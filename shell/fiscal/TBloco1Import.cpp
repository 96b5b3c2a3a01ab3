#include "shell/fiscal/TBloco1Import.h"

#include "shell/core/Errors.h"
#include "shell/fiscal/TLinhaImport.h"

namespace ks {

const TDescricaoImport& DescricaoBloco1(std::string_view tabela) {
    using T = TTipoCampoImport;
    const std::pair<std::string, T> empresa{"CODIGOEMPRESA", T::Inteiro}, estab{"CODIGOESTAB", T::Inteiro},
        data{"DATALCTOFIS", T::Data}, operacao{"CODIGOOPERACAOFIS", T::Inteiro};
    static const TDescricaoImport d1600 = DescricaoLinha(
        "LCTOFISSPED1600",
        {empresa, estab, data, {"CODIGOPESSOA", T::Inteiro}, {"CREDITO", T::Valor}, {"DEBITO", T::Valor}});
    static const TDescricaoImport d1601 = DescricaoLinha("LCTOFISSPED1601", {empresa,
                                                                             estab,
                                                                             data,
                                                                             {"IDLCTOFISSPED1601", T::Inteiro},
                                                                             {"CODPARTIP", T::Texto},
                                                                             {"CODPARTIT", T::Texto},
                                                                             {"TOTALBRUTO", T::Valor},
                                                                             {"TOTALISS", T::Valor},
                                                                             {"TOTALOUTROS", T::Valor}});
    static const TDescricaoImport credito = DescricaoLinha("CREDITOFISCALICMS", {empresa,
                                                                                 estab,
                                                                                 operacao,
                                                                                 data,
                                                                                 {"SEQCREDFIS", T::Inteiro},
                                                                                 {"SALDOCREDANT", T::Valor},
                                                                                 {"VALORCREDAPR", T::Valor},
                                                                                 {"VALORCREDREC", T::Valor},
                                                                                 {"VALORCREDUTIL", T::Valor},
                                                                                 {"SALDOCREDATUAL", T::Valor},
                                                                                 {"ORIGEMDADO", T::Inteiro}});
    static const TDescricaoImport uso = DescricaoLinha("CREDITOFISCALUTILICMS", {empresa,
                                                                                 estab,
                                                                                 operacao,
                                                                                 {"SEQCREDFIS", T::Inteiro},
                                                                                 data,
                                                                                 {"SEQ", T::Inteiro},
                                                                                 {"CODIGOOPERACAOFISAJUS", T::Inteiro},
                                                                                 {"NUMERODOCUMENTO", T::Texto},
                                                                                 {"VALORCREDUTILIZADO", T::Valor},
                                                                                 {"CHAVEDOCE", T::Texto}});
    for (const TDescricaoImport* d : {&d1600, &d1601, &credito, &uso})
        if (tabela == d->tabela)
            return *d;
    throw Exception("Tabela de bloco 1 desconhecida: " + std::string(tabela));
}

} // namespace ks
