#include "shell/controls/ControleISSQN.h"

#include "shell/db/SQLRotinas.h"

namespace ks {

void ControleISSQN::SetCodigoEmpresa(int codigo) {
    if (codigo != empresa_)
        dataLida_.reset();
    empresa_ = codigo;
}

void ControleISSQN::SetCodigoEstab(int codigo) {
    if (codigo != estab_)
        dataLida_.reset();
    estab_ = codigo;
}

int ControleISSQN::GetCodigoImpostoUniProf(TDateTime data) {
    data = data.DateOf();
    if (!dataLida_ || *dataLida_ != data) {
        Variant v = PegarValorCampo(conn_, "OPCAOISSQN", "CODIGOIMPOSTOUNIPROF",
                                    "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"
                                    " AND DATAOPCAO <= :pData ORDER BY DATAOPCAO DESC",
                                    {empresa_, estab_, data});
        codigoUniProf_ = static_cast<int>(v.AsIntegerDef(0));
        dataLida_ = data;
    }
    return codigoUniProf_;
}

} // namespace ks
