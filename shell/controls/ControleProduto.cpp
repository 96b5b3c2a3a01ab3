#include "shell/controls/ControleProduto.h"

#include "shell/db/SQLRotinas.h"

namespace ks {

void ControleProduto::SetCodigoEmpresa(int codigo) {
    if (codigo != empresa_) {
        atual_.reset();
        guardados_.clear();
    }
    empresa_ = codigo;
}

void ControleProduto::SetGuardarEncontrados(bool ligado) {
    guardar_ = ligado;
    if (!ligado)
        guardados_.clear();
}

bool ControleProduto::EncontrarProduto(const std::string& referencia) {
    if (guardar_) {
        auto it = guardados_.find(referencia);
        if (it != guardados_.end()) {
            atual_ = it->second;
            return atual_.has_value();
        }
    }
    atual_.reset();
    Variant v = PegarValorCampo(conn_, "PRODUTO", "CODIGOPRODUTO;REFERENPRODUTO;DESCRPRODUTO;UNIDADEMEDIDA;CONTACTB",
                                "CODIGOEMPRESA = :pCodigoEmpresa AND REFERENPRODUTO = :pReferencia"
                                " ORDER BY CODIGOPRODUTO",
                                {empresa_, referencia});
    if (!v.IsNull()) {
        const auto& linha = v.AsArray();
        TProduto p;
        p.codigo = static_cast<int>(linha.at(0).AsIntegerDef(0));
        p.referencia = linha.at(1).AsString();
        p.descricao = linha.at(2).AsString();
        p.unidade = linha.at(3).AsString();
        p.conta = linha.at(4).AsIntegerDef(0);
        atual_ = std::move(p);
    }
    if (guardar_)
        guardados_[referencia] = atual_;
    return atual_.has_value();
}

int ControleProduto::GetCodigoProduto() const {
    return atual_ ? atual_->codigo : 0;
}

std::string ControleProduto::GetReferenProduto() const {
    return atual_ ? atual_->referencia : std::string();
}

std::string ControleProduto::GetDescrProduto() const {
    return atual_ ? atual_->descricao : std::string();
}

std::string ControleProduto::GetUnidadeMedida() const {
    return atual_ ? atual_->unidade : std::string();
}

int64_t ControleProduto::GetContaContabil() const {
    return atual_ ? atual_->conta : 0;
}

} // namespace ks
