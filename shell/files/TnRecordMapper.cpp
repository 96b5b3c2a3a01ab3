#include "shell/files/TnRecordMapper.h"

#include <utility>
#include <vector>

#include "shell/files/TRecord.h"

namespace ks {

int TnRecordMapper::MapearFields(TRecord& registro, IPropriedadesMapeaveis& objeto, const std::string& prefixo) {
    // Names are resolved once here, so each line only copies values.
    std::vector<std::pair<int, int>> pares; // field position, property index
    const TColunas& campos = registro.GetFields();
    for (int i = 0; i < campos.Count(); ++i) {
        const int p = objeto.IndicePropriedade(prefixo + campos.GetItem(i).GetName());
        if (p >= 0)
            pares.emplace_back(i, p);
    }
    if (pares.empty())
        return 0;
    const int n = static_cast<int>(pares.size());
    registro.AdicionarAposLeitura([&objeto, pares = std::move(pares)](TRecord& r) {
        for (const auto& [campo, prop] : pares)
            objeto.SetPropriedade(prop, r.GetFields().GetItem(campo).GetAsVariant());
    });
    return n;
}

} // namespace ks
