#include "shell/controls/ControleSPEDFis.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"

namespace ks {

void ControleSPEDFis::SetCodigoEmpresa(int codigo) {
    if (codigo != empresa_)
        dados_.reset();
    empresa_ = codigo;
}

void ControleSPEDFis::SetCodigoEstab(int codigo) {
    if (codigo != estab_)
        dados_.reset();
    estab_ = codigo;
}

void ControleSPEDFis::SetDataInicial(TDateTime data) {
    data_ = data.DateOf();
}

bool ControleSPEDFis::CarregarDados(bool recarregar) {
    if (recarregar)
        dados_.reset();
    return Dados().encontrado;
}

const ControleSPEDFis::TDados& ControleSPEDFis::Dados() {
    if (!dados_) {
        TDados d;
        Variant v =
            PegarValorCampo(conn_, "CFGSPEDFIS", "DATAINISPED;INDATIVIDADE;CLASSESTABIND;NUMERACAOAUTO0450",
                            "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab", {empresa_, estab_});
        if (!v.IsNull()) {
            const auto& linha = v.AsArray();
            d.encontrado = true;
            d.dataInicio = linha.at(0).IsNull() ? TDateTime() : linha.at(0).AsDateTime().DateOf();
            d.indAtividade = Trim(linha.at(1).AsString());
            d.classificacao = Trim(linha.at(2).AsString());
            d.numeracaoAuto0450 = linha.at(3).AsIntegerDef(0) == 1;
        }
        dados_ = std::move(d);
    }
    return *dados_;
}

TDateTime ControleSPEDFis::GetDataInicial() {
    return Dados().dataInicio;
}

std::string ControleSPEDFis::GetIndAtividade() {
    return Dados().indAtividade;
}

std::string ControleSPEDFis::GetClassificacaoIndustrial() {
    return Dados().classificacao;
}

bool ControleSPEDFis::GetNumeracaoAutomatica0450() {
    return Dados().numeracaoAuto0450;
}

bool ControleSPEDFis::GetEhOpetanteSPED() {
    const TDados& d = Dados();
    return d.encontrado && (d.dataInicio.IsEmpty() || d.dataInicio <= data_);
}

} // namespace ks
