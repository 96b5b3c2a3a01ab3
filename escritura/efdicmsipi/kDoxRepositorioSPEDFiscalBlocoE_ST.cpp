// The block E texts of the ST apuração's obligations (E250) that more than one state's routine reads.
#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"

namespace kdox {

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250MGDebitoObrigST() {
    return "select D.DATAVENCIMENTO, D.CODIGOIMPOSTO, D.VARIACAOIMPOSTO, D.VALORDEBITO, D.CODOBRIGACAO from "
           "DEBITOESTADUAL D where D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOESTAB = :pCodigoEstab and "
           "D.DATALCTOCTR between :pDataInicial and :pDataFinal and D.CHAVEORIGEM = 'FI-ICMSMGDAPI' and "
           "{IFNULL(D.CODOBRIGACAO, 0)} <> 0 order by D.DATAVENCIMENTO, D.CODOBRIGACAO, D.CODIGOIMPOSTO, "
           "D.VARIACAOIMPOSTO, D.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250MGTotalSubTribut() {
    return "select SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL from TOTALSUBTRIBUT where CODIGOEMPRESA = "
           ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAINICIAL between :pDataInicial and :pDataFinal "
           "and CODIGOOPERACAOFIS = 1011 order by SIGLAESTADO";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250GNREstadual() {
    return "select GE.SIGLAESTADOFAVORECIDO, '999' COD_OR, GE.VALORGNRE VL_OR, GE.DATAVENCIMENTO DT_VCTO, "
           "{IFNULL(GE.CODIGOIMPOSTO, 0)} COD_REC, GE.DATALCTOFIS from GNRESTADUAL GE where GE.CODIGOEMPRESA = "
           ":pCodigoEmpresa and GE.CODIGOESTAB = :pCodigoEstab and GE.DATALCTOFIS between :pDataInicial and "
           ":pDataFinal order by GE.SIGLAESTADOFAVORECIDO, GE.DATALCTOFIS, GE.SEQ";
}

} // namespace kdox
