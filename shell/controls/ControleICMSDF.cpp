#include "shell/controls/ControleICMSDF.h"

#include "shell/db/SQLRotinas.h"

namespace ks {

void ControleICMSDF::SetCodigoEmpresa(int codigo) {
    if (codigo != empresa_)
        regime_.reset();
    empresa_ = codigo;
}

void ControleICMSDF::SetCodigoEstab(int codigo) {
    if (codigo != estab_)
        regime_.reset();
    estab_ = codigo;
}

void ControleICMSDF::SetDataInicial(TDateTime data) {
    if (data != data_)
        regime_.reset();
    data_ = data;
}

int ControleICMSDF::GetRegimeApuracao() {
    if (!regime_) {
        Variant v = PegarValorCampo(conn_, "OPCAOICMSDF", "REGIMEAPURACAO",
                                    "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"
                                    " AND DATAOPCAO <= :pData ORDER BY DATAOPCAO DESC",
                                    {empresa_, estab_, data_.DateOf()});
        regime_ = static_cast<int>(v.AsIntegerDef(0));
    }
    return *regime_;
}

} // namespace ks
