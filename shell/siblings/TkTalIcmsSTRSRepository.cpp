#include "shell/siblings/TkTalIcmsSTRSRepository.h"

#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/SQLRotinas.h"

namespace ks {

TkTalIcmsSTRSRepository::TkTalIcmsSTRSRepository(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab,
                                                 TDateTime dataInicial, TDateTime dataFinal, int)
    : conn_(conn), codigoEmpresa_(codigoEmpresa), codigoEstab_(codigoEstab), dataInicial_(dataInicial),
      dataFinal_(dataFinal) {}

std::shared_ptr<TnClientDataSet> TkTalIcmsSTRSRepository::GetDadosSubApuracao() {
    return ExecutarSQL(conn_,
                       "select CODIGOOPERACAOFIS, cast(sum(VALORTOTAL) as numeric(14,2)) as VALORTOTAL from "
                       "TOTALICMSRS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
                       "DATATOTAL between :pDataInicial and :pDataFinal and CODIGOOPERACAOFIS between 101000 and "
                       "101011 group by CODIGOOPERACAOFIS order by CODIGOOPERACAOFIS",
                       {codigoEmpresa_, codigoEstab_, dataInicial_.DateOf(), dataFinal_.DateOf()});
}

} // namespace ks
