#include "shell/controls/ControleEstab.h"

#include "shell/db/SQLRotinas.h"

namespace ks {

void ControleEstab::SetCodigoEmpresa(int codigo) {
    if (codigo != empresa_)
        lidas_.clear();
    empresa_ = codigo;
}

void ControleEstab::SetCodigoEstab(int codigo) {
    if (codigo != estab_)
        lidas_.clear();
    estab_ = codigo;
}

std::string ControleEstab::GetValorOpcaoTexto(const std::string& nome) {
    auto it = lidas_.find(nome);
    if (it != lidas_.end())
        return it->second;
    Variant v = PegarValorCampo(conn_, "OPCAOESTAB", "VALOROPCAO",
                                "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"
                                " AND UPPER(NOMEOPCAO) = UPPER(:pNome)",
                                {empresa_, estab_, nome});
    std::string valor = v.IsNull() ? std::string() : v.AsString();
    lidas_.emplace(nome, valor);
    return valor;
}

} // namespace ks
