#include "escritura/efdicmsipi/nAutoCodAjustesRepositorioSemSubApuracao.h"

namespace kdox {

std::string TnAutoCodAjustesRepositorioSemSubApuracao::GetSelectOutraOperacaoICMS1921() const {
    return "select O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.OBSERVOUTRAOPERACAOFIS, O.CODIGOAJUSTE, "
           "O.VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMS{} O where O.CODIGOEMPRESA = :pCodigoEmpresa and "
           "O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between :pDataInicio and :pDataFim and O.TIPOTABELASPED = "
           "'5.1.1' order by O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.SEQ";
}

std::string TnAutoCodAjustesRepositorioSemSubApuracao::GetSelectOutraOperacaoICMS1925() const {
    return "select O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.OBSERVOUTRAOPERACAOFIS, O.CODIGOAJUSTE, "
           "O.VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMS{} O where O.CODIGOEMPRESA = :pCodigoEmpresa and "
           "O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between :pDataInicio and :pDataFim and "
           "O.CODIGOOPERACAOFIS in ({}) and O.TIPOTABELASPED = :pTipoTabelaSped order by O.CODIGOOPERACAOFIS, "
           "O.DATALCTOFIS, O.SEQ";
}

std::string TnAutoCodAjustesRepositorioSemSubApuracao::GetSelectTotalICMSDebEspeciais1921() const {
    return "select TD.CODIGOOPERACAOFIS, TD.DATALCTOFIS, TD.OBSERVDEBITO, TD.AJUSTESPED, TD.DATAVCTODEBITO, "
           "TD.CODIGOIMPOSTO, TD.VALORDEBITO from TOTALICMS{}DEBESPECIAIS TD where TD.CODIGOEMPRESA = :pCodigoEmpresa "
           "and TD.CODIGOESTAB = :pCodigoEstab and TD.DATALCTOFIS between :pDataInicio and :pDataFim and "
           "TD.TIPOTABELASPED = '5.1.1' and TD.AJUSTESPED like {} order by TD.CODIGOOPERACAOFIS, TD.DATALCTOFIS, "
           "TD.SEQ";
}

} // namespace kdox
