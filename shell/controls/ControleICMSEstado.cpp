#include "shell/controls/ControleICMSEstado.h"

#include "shell/db/SQLRotinas.h"

namespace ks {

TControleOpcaoICMS::TControleOpcaoICMS(TnSQLConnection& conn, std::string tabela, std::string colunas)
    : conn_(conn), tabela_(std::move(tabela)), colunas_(std::move(colunas)) {}

void TControleOpcaoICMS::SetCodigoEmpresa(int codigo) {
    if (codigo != empresa_)
        linha_.reset();
    empresa_ = codigo;
}

void TControleOpcaoICMS::SetCodigoEstab(int codigo) {
    if (codigo != estab_)
        linha_.reset();
    estab_ = codigo;
}

void TControleOpcaoICMS::SetDataOpcao(TDateTime data) {
    if (data != data_)
        linha_.reset();
    data_ = data;
}

Variant TControleOpcaoICMS::Valor(size_t i) {
    if (!linha_) {
        // A sentinel column keeps the answer an array even for one option column.
        Variant v = PegarValorCampo(conn_, tabela_, "DATAOPCAO;" + colunas_,
                                    "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"
                                    " AND DATAOPCAO <= :pData ORDER BY DATAOPCAO DESC",
                                    {empresa_, estab_, data_.DateOf()});
        linha_ = v.IsArray() ? v.AsArray() : VariantArray{};
    }
    return i + 1 < linha_->size() ? (*linha_)[i + 1] : Variant();
}

ControleICMSSP::ControleICMSSP(TnSQLConnection& conn)
    : TControleOpcaoICMS(conn, "OPCAOICMSSP", "INDSUBSTITUTO;CONSIDERASTRETIDOANT") {}

int ControleICMSSP::GetIndSubstituto() {
    return static_cast<int>(Valor(0).AsIntegerDef(0));
}

bool ControleICMSSP::GetConsideraSTRetidoAnt() {
    return Valor(1).AsIntegerDef(0) == 1;
}

ControleICMSRS::ControleICMSRS(TnSQLConnection& conn)
    : TControleOpcaoICMS(conn, "OPCAOICMSRS", "APURAREF;AUTORIZACAOCREDITOREF;TIPOSUBTRIBUT") {}

bool ControleICMSRS::GetApuraREF() {
    return Valor(0).AsIntegerDef(0) == 1;
}

int64_t ControleICMSRS::GetAutorizacaoCreditoREF() {
    return Valor(1).AsIntegerDef(0);
}

int ControleICMSRS::GetTipoSubTribut() {
    return static_cast<int>(Valor(2).AsIntegerDef(0));
}

ControleICMSSC::ControleICMSSC(TnSQLConnection& conn)
    : TControleOpcaoICMS(conn, "OPCAOICMSSC", "CODIGOIMPOSTOICMS;CODIGOIMPOSTODIFA;CONSOLIDACAOAUTOMATICA") {}

int ControleICMSSC::GetCodigoImpostoICMS() {
    return static_cast<int>(Valor(0).AsIntegerDef(0));
}

int ControleICMSSC::GetCodigoImpostoDIFA() {
    return static_cast<int>(Valor(1).AsIntegerDef(0));
}

bool ControleICMSSC::GetConsolidacaoAutomatica() {
    return Valor(2).AsIntegerDef(0) == 1;
}

ControleICMSMG::ControleICMSMG(TnSQLConnection& conn)
    : TControleOpcaoICMS(conn, "OPCAOICMSMG",
                         "REGIMEESPECIALAUTOMATIZADO;CODIGOIMPOSTORECEFETIVO;VARIACAOIMPOSTORECEFETIVO") {}

bool ControleICMSMG::GetRegimeEspecialAutomatizado() {
    return Valor(0).AsIntegerDef(0) == 1;
}

int ControleICMSMG::GetCodigoImpostoRecEfetivo() {
    return static_cast<int>(Valor(1).AsIntegerDef(0));
}

int ControleICMSMG::GetVariacaoImpostoRecEfetivo() {
    return static_cast<int>(Valor(2).AsIntegerDef(0));
}

} // namespace ks
