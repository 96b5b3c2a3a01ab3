#pragma once
// What a database's structure looks like, to compare it before and after a conversion.
#include <algorithm>
#include <string>
#include <vector>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox::teste {

// "TABLE.COLUMN" for every column of every table of the database (migration bookkeeping included), sorted, upper
// case.
inline std::vector<std::string> TabelasEColunas(ks::TnSQLConnection& c) {
    std::vector<std::string> r;
    auto adicionar = [&](const std::string& sql, const std::vector<ks::Variant>& params = {}) {
        auto cur = c.Abrir(sql, params);
        while (cur->Proximo())
            r.push_back(ks::UpperCase(cur->Valor(0).AsString()));
    };
    if (c.Dialeto() == ks::TDialeto::SQLite) {
        std::vector<std::string> tabelas;
        {
            auto cur = c.Abrir("select name from sqlite_master where type = 'table' and name not like 'sqlite%'");
            while (cur->Proximo())
                tabelas.push_back(cur->Valor(0).AsString());
        }
        for (const auto& t : tabelas)
            adicionar("select :pTabela || '.' || name from pragma_table_info(:pTabela)", {t});
    } else {
        adicionar("select table_name || '.' || column_name from information_schema.columns "
                  "where table_schema = current_schema()");
    }
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace kdox::teste
