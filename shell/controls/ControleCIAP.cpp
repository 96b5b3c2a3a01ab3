#include "shell/controls/ControleCIAP.h"

#include "shell/db/SQLRotinas.h"

namespace ks {

void ControleCIAP::SetCodigoEmpresa(int codigo) {
    if (codigo != empresa_)
        opcao_.reset();
    empresa_ = codigo;
}

void ControleCIAP::SetCodigoEstab(int codigo) {
    if (codigo != estab_)
        opcao_.reset();
    estab_ = codigo;
}

void ControleCIAP::SetDataInicial(TDateTime data) {
    if (data != data_)
        opcao_.reset();
    data_ = data;
}

const ControleCIAP::TOpcao& ControleCIAP::Opcao() {
    if (!opcao_) {
        TOpcao o;
        Variant v = PegarValorCampo(conn_, "OPCAOCIAP", "OPTANTECIAP;GERACREDITOCOMPONENTE;MODOCIAP",
                                    "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"
                                    " AND DATAOPCAO <= :pData ORDER BY DATAOPCAO DESC",
                                    {empresa_, estab_, data_.DateOf()});
        if (!v.IsNull()) {
            const auto& linha = v.AsArray();
            o.optante = linha.at(0).AsIntegerDef(0) == 1;
            o.creditoComponente = linha.at(1).AsIntegerDef(0) == 1;
            o.modo = static_cast<int>(linha.at(2).AsIntegerDef(0));
        }
        opcao_ = o;
    }
    return *opcao_;
}

bool ControleCIAP::EhOptanteCIAP() {
    return Opcao().optante;
}

bool ControleCIAP::GetGeraCreditoCiapComponente() {
    return Opcao().creditoComponente;
}

int ControleCIAP::GetModoCIAP() {
    return Opcao().modo;
}

int ControleCIAP::QuantidadeParcelas(int regraCalculo) {
    switch (regraCalculo) {
    case 1:
        return 60;
    case 2:
        return 48;
    case 3:
        return 12;
    case 4:
        return 36;
    case 5:
        return 42;
    case 6:
        return 24;
    case 7:
        return 30;
    default:
        return 1;
    }
}

} // namespace ks
