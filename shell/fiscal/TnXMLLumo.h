#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"

namespace ks {

// One document downloaded from the cloud document portal: its XML text (when read), the path of its XML file, its
// issue and entry dates (the empty date when unknown) and a status text ("Cancelado" for a cancelled document).
// A plain value.
struct TnXMLLumo {
    std::string XML{};
    std::string Arquivo{};
    TDateTime DataEmissao{};
    TDateTime DataEntrada{};
    std::string Status{};
};

using TnListaXMLLumo = std::vector<TnXMLLumo>;

// What an importer reads from the consultation it created by name: the documents it downloaded.
class IListXMLContainer {
public:
    virtual ~IListXMLContainer() = default;
    // The list of downloaded documents, owned by the consultation (valid while it lives); nullptr when nothing was
    // downloaded.
    virtual const TnListaXMLLumo* GetListXml() const = 0;
};

} // namespace ks
