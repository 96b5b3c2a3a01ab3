#include "sped/importspedfiscal/kDoxSpedFisLayout.h"

#include "shell/files/TRecord.h"

namespace kdox {

ks::TRecord& CriarRegistroLayout(ks::TRecords& r, const std::string& registro, const std::vector<TCampoLayout>& campos,
                                 bool moldura) {
    ks::TRecord& rec = r.CreateRecord(registro);
    rec.SetFieldNamesRecord("REG");
    if (moldura)
        rec.CreateFieldToString("Ini", 0);
    else
        rec.CreateFieldToString("INI", 1);
    rec.CreateFieldToString("REG", 4);
    for (const auto& c : campos) {
        if (c.tipo == 'T')
            rec.CreateFieldToString(c.nome, c.tamanho);
        else if (c.tipo == 'N')
            rec.CreateFieldToNumeric(c.nome, c.tamanho, c.decimais);
        // Kinds that blocks C, D and 1 declare: currency with a decimal comma, and a month "mmyyyy".
        else if (c.tipo == 'C')
            rec.CreateFieldToCurrency(c.nome, c.tamanho, c.decimais);
        else if (c.tipo == 'P')
            rec.CreateFieldToDate(c.nome, "mmyyyy", 6);
        else
            rec.CreateFieldToDate(c.nome, "ddmmyyyy", 8);
    }
    if (moldura)
        rec.CreateFieldToString("Fim", 0);
    return rec;
}

} // namespace kdox
