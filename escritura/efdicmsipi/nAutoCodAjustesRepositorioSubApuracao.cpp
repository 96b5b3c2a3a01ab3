#include "escritura/efdicmsipi/nAutoCodAjustesRepositorioSubApuracao.h"

namespace kdox {

namespace {

constexpr const char* kJuncoesIndicador =
    " join INDSUBAPURACAO I on I.INDICADOR = {0}.INDSUBAPURACAO left join INDSUBAPURACAOEMPRESA E on E.INDICADOR = "
    "I.INDICADOR and E.CODIGOEMPRESA = {0}.CODIGOEMPRESA and E.CODIGOESTAB = {0}.CODIGOESTAB";

std::string Juncoes(const std::string& alias) {
    std::string s = kJuncoesIndicador;
    for (size_t p; (p = s.find("{0}")) != std::string::npos;)
        s.replace(p, 3, alias);
    return s;
}

} // namespace

std::string TnAutoCodAjustesRepositorioSubApuracao::GetSelectOutraOperacaoICMS1921() const {
    return "select O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.OBSERVOUTRAOPERACAOFIS, O.CODIGOAJUSTE, "
           "O.VALOROUTRAOPERACAOFIS, O.INDSUBAPURACAO, I.DESCRICAO, E.DESCRICAOCOMPLEMENTAR from OUTRAOPERACAOICMS{} "
           "O" +
           Juncoes("O") +
           " where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between "
           ":pDataInicio and :pDataFim and O.TIPOTABELASPED = '5.1.1' and O.INDSUBAPURACAO = :pIndicador order by "
           "O.INDSUBAPURACAO, O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.SEQ";
}

std::string TnAutoCodAjustesRepositorioSubApuracao::GetSelectOutraOperacaoICMS1925() const {
    return "select O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.OBSERVOUTRAOPERACAOFIS, O.CODIGOAJUSTE, "
           "O.VALOROUTRAOPERACAOFIS, O.INDSUBAPURACAO, I.DESCRICAO, E.DESCRICAOCOMPLEMENTAR from OUTRAOPERACAOICMS{} "
           "O" +
           Juncoes("O") +
           " where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between "
           ":pDataInicio and :pDataFim and O.CODIGOOPERACAOFIS in ({}) and O.TIPOTABELASPED = :pTipoTabelaSped and "
           "O.INDSUBAPURACAO = :pIndicador order by O.INDSUBAPURACAO, O.CODIGOOPERACAOFIS, O.DATALCTOFIS, O.SEQ";
}

std::string TnAutoCodAjustesRepositorioSubApuracao::GetSelectTotalICMSDebEspeciais1921() const {
    return "select TD.CODIGOOPERACAOFIS, TD.DATALCTOFIS, TD.OBSERVDEBITO, TD.AJUSTESPED, TD.DATAVCTODEBITO, "
           "TD.CODIGOIMPOSTO, TD.VALORDEBITO, TD.INDSUBAPURACAO, I.DESCRICAO, E.DESCRICAOCOMPLEMENTAR from "
           "TOTALICMS{}DEBESPECIAIS TD" +
           Juncoes("TD") +
           " where TD.CODIGOEMPRESA = :pCodigoEmpresa and TD.CODIGOESTAB = :pCodigoEstab and TD.DATALCTOFIS between "
           ":pDataInicio and :pDataFim and TD.TIPOTABELASPED = '5.1.1' and TD.AJUSTESPED like {} and "
           "TD.INDSUBAPURACAO = :pIndicador order by TD.INDSUBAPURACAO, TD.CODIGOOPERACAOFIS, TD.DATALCTOFIS, TD.SEQ";
}

} // namespace kdox
