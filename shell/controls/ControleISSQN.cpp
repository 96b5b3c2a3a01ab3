#include "shell/controls/ControleISSQN.h"

#include "shell/db/TnSQLConnection.h"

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
    Ler(data);
    return codigoUniProf_;
}

bool ControleISSQN::ControlaRecebimento(TDateTime data) {
    Ler(data);
    return controlaRecebimento_;
}

void ControleISSQN::Ler(TDateTime data) {
    data = data.DateOf();
    if (dataLida_ && *dataLida_ == data)
        return;
    codigoUniProf_ = 0;
    controlaRecebimento_ = false;
    auto cur = conn_.Abrir("SELECT CODIGOIMPOSTOUNIPROF, CONTROLARECEBIMENTO FROM OPCAOISSQN WHERE CODIGOEMPRESA = "
                           ":pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND DATAOPCAO <= :pData ORDER BY DATAOPCAO "
                           "DESC",
                           {empresa_, estab_, data});
    if (cur->Proximo()) {
        codigoUniProf_ = static_cast<int>(cur->Valor(0).AsIntegerDef(0));
        controlaRecebimento_ = cur->Valor(1).AsIntegerDef(0) == 1;
    }
    dataLida_ = data;
}

} // namespace ks
