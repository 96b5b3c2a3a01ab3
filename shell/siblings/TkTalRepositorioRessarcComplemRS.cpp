#include "shell/siblings/TkTalRepositorioRessarcComplemRS.h"

#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

constexpr const char* kCampos1250[] = {"VL_CREDITO_ICMS_OP", "VL_ICMS_ST_REST", "VL_FCP_ST_REST", "VL_ICMS_ST_COMPL",
                                       "VL_FCP_ST_COMPL"};

} // namespace

TkTalRepositorioRessarcComplemRS::TkTalRepositorioRessarcComplemRS(TnSQLConnection& conn, TnParamRessarcComplemRS param)
    : conn_(conn), param_(param) {}

void TkTalRepositorioRessarcComplemRS::AbrirValoresAcumulados() {
    motivos_.clear();
    const TDateTime inicio = param_.data.StartOfMonth();
    auto c = conn_.Abrir("select CODMOTIVO, VALORCREDITOICMSOP, VALORICMSSTREST, VALORFCPSTREST, VALORICMSSTCOMPL, "
                         "VALORFCPSTCOMPL from RESSARCCOMPLEMICMS where CODIGOEMPRESA = :pCodigoEmpresa and "
                         "CODIGOESTAB = :pCodigoEstab and DATAAPURACAO between :pInicio and :pFim order by CODMOTIVO",
                         {param_.codigoEmpresa, param_.codigoEstab, inicio, inicio.EndOfMonth()});
    while (c->Proximo()) {
        TMotivo m;
        m.codigo = c->Valor(0).AsString();
        for (int i = 0; i < 5; ++i)
            m.valores[i] = c->Valor(i + 1).IsNull() ? Decimal::FromInt(0) : c->Valor(i + 1).AsDecimal();
        // Rows of one reason (several dates of the month) make one.
        if (!motivos_.empty() && motivos_.back().codigo == m.codigo)
            for (int i = 0; i < 5; ++i)
                motivos_.back().valores[i] = motivos_.back().valores[i] + m.valores[i];
        else
            motivos_.push_back(std::move(m));
    }
}

void TkTalRepositorioRessarcComplemRS::CarregarCds125X(TnClientDataSet& cds1250, TnClientDataSet& cds1255) const {
    if (motivos_.empty())
        return;
    Decimal totais[5] = {Decimal::FromInt(0), Decimal::FromInt(0), Decimal::FromInt(0), Decimal::FromInt(0),
                         Decimal::FromInt(0)};
    for (const auto& m : motivos_) {
        cds1255.Append();
        cds1255.FieldByName("REG").SetAsString("1255");
        cds1255.FieldByName("COD_MOT_REST_COMPL").SetAsString(m.codigo);
        for (int i = 0; i < 5; ++i) {
            cds1255.FieldByName(std::string(kCampos1250[i]) + "_MOT").SetAsDecimal(m.valores[i]);
            totais[i] = totais[i] + m.valores[i];
        }
        cds1255.Post();
    }
    cds1250.Append();
    cds1250.FieldByName("REG").SetAsString("1250");
    for (int i = 0; i < 5; ++i)
        cds1250.FieldByName(kCampos1250[i]).SetAsDecimal(totais[i]);
    cds1250.Post();
}

} // namespace ks
