#pragma once
#include <cstdint>
#include <string>

namespace ks {

class TnSQLConnection;

// Hands out keys (entry keys, product codes...) from the PROXIMOCODIGO table, never from counters kept in memory,
// so that two runs writing to the same company never take the same key. The reservation runs in the caller's open
// write transaction: on PostgreSQL the row it raises stays locked until that transaction ends, so a second run
// waits for the first instead of colliding; a rollback gives the keys back. The connection must outlive it; not
// thread-safe.
class TProximoCodigo {
public:
    explicit TProximoCodigo(TnSQLConnection& conn) : conn_(conn) {}

    // Reserves `n` (>= 1) consecutive keys of column `coluna` of `tabela` for the company within `escopo` ("" for the
    // whole company) and returns the first. The first reservation of a table, company and scope starts after the
    // greatest key the company already has in the table. `tabela` and `coluna` must come from the caller's fixed
    // lists (they are spliced into the statement). Raises EDatabaseError.
    int64_t Reservar(const std::string& tabela, const std::string& coluna, int64_t empresa,
                     const std::string& escopo = {}, int64_t n = 1);
    // The same for a table every company shares (PESSOA): the first reservation starts after the table's greatest
    // key. Kept under company 0.
    int64_t ReservarGlobal(const std::string& tabela, const std::string& coluna, int64_t n = 1);

private:
    int64_t Reservar(const std::string& tabela, const std::string& coluna, int64_t empresa, const std::string& escopo,
                     int64_t n, bool porEmpresa);
    TnSQLConnection& conn_;
};

} // namespace ks
