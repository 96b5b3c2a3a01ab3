#include "shell/controls/ControleICMSDF.h"

#include "shell/db/SQLRotinas.h"

namespace ks {

void ControleICMSDF::SetCodigoEmpresa(int codigo) {
    if (codigo != empresa_) {
        regime_.reset();
        lei5005_.reset();
    }
    empresa_ = codigo;
}

void ControleICMSDF::SetCodigoEstab(int codigo) {
    if (codigo != estab_) {
        regime_.reset();
        lei5005_.reset();
    }
    estab_ = codigo;
}

void ControleICMSDF::SetDataInicial(TDateTime data) {
    if (data != data_) {
        regime_.reset();
        lei5005_.reset();
    }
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

Variant ControleICMSDF::Lei5005(size_t i) {
    if (!lei5005_) {
        Variant v = PegarValorCampo(conn_, "OPCAOICMSDF", "LEI5005;CALCULAICMSPARCELAS",
                                    "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"
                                    " AND DATAOPCAO <= :pData ORDER BY DATAOPCAO DESC",
                                    {empresa_, estab_, data_.DateOf()});
        lei5005_ = v.IsArray() ? v.AsArray() : VariantArray{};
    }
    return i < lei5005_->size() ? (*lei5005_)[i] : Variant();
}

bool ControleICMSDF::GetLEI5005() {
    return Lei5005(0).AsIntegerDef(0) == 1;
}

bool ControleICMSDF::GetCalculaICMSParcelas() {
    return Lei5005(1).AsIntegerDef(0) == 1;
}

} // namespace ks
