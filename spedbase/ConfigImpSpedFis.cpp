#include "spedbase/ConfigImpSpedFis.h"

namespace kdox {

TConfigImpSpedFis::TConfigImpSpedFis() = default;

void TConfigImpSpedFis::SetCodigoEmpresa(int64_t v) {
    codigoEmpresa_ = v;
    notas_.SetCodigoEmpresa(v);
}

void TConfigImpSpedFis::SetCodigoEstab(int64_t v) {
    codigoEstab_ = v;
    notas_.SetCodigoEstab(v);
}

void TConfigImpSpedFis::SetDeletarAnteriores(bool v) {
    deletarAnteriores_ = v;
    notas_.SetIncluirData(v);
}

void TConfigImpSpedFis::SetConexao(ks::TnSQLConnection* c) {
    Conexao = c;
    notas_.SetConexao(c);
}

} // namespace kdox
