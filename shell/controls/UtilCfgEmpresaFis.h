#pragma once
#include <cstdint>

namespace ks {

class TnSQLConnection;

// The company's general fiscal settings (CFGEMPRESAGEM): whether it books itself the payments of the taxes withheld
// on its exits. A company without a row books none of them. Holds a reference to the connection, which must outlive
// it. Not thread-safe.
class UtilCfgEmpresaFis {
public:
    explicit UtilCfgEmpresaFis(TnSQLConnection& conn) : conn_(conn) {}

    // USAPGTOSAIRETPISCOFINSCSLL = 1: the PIS, COFINS and CSLL withheld on exits are paid apart from the document.
    bool GetUsaPgtoSaiRetPisCofinsCsll(int64_t empresa);
    // USAPGTOSAIRETIDO = 1: the IRPJ and IRRF withheld on exits are paid apart from the document.
    bool GetUsaPgtoSaiRetido(int64_t empresa);

private:
    void Ler(int64_t empresa);
    TnSQLConnection& conn_;
    int64_t empresa_ = -1;
    bool pisCofinsCsll_ = false, retido_ = false;
};

} // namespace ks
