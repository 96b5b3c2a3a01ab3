#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE_Adrcst.h"

#include <algorithm>

#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"
#include "shell/core/Variant.h"
#include "shell/db/SQLRotinas.h"

namespace kdox {

TnAdrcstOperacaoHandler::TnAdrcstOperacaoHandler(ks::TnSQLConnection& conn, int32_t codigoEmpresa, int32_t codigoEstab,
                                                 ks::TDateTime dataInicial, ks::TDateTime dataFinal)
    : conn_(conn), FCodigoEmpresa(codigoEmpresa), FCodigoEstab(codigoEstab), FDataInicial(dataInicial),
      FDataFinal(dataFinal),
      FDicOutrasOperacoesAdrcst{{66580, 66102}, {66585, 66103}, {66435, 66104}, {66505, 66107}, {66565, 66108}},
      FLstOperacoesConsiderar{1692, 1681} {}

bool TnAdrcstOperacaoHandler::EhOutraOperacaoICMSValida(int32_t operacao, int32_t operacaoSPED) {
    const std::string chave = std::to_string(operacao) + "|" + std::to_string(operacaoSPED);
    if (const auto it = FCache.find(chave); it != FCache.end())
        return it->second;
    const bool valida = ValidarOutraOperacaoAdrcst(operacao, operacaoSPED);
    FCache.emplace(chave, valida);
    return valida;
}

bool TnAdrcstOperacaoHandler::ValidarOutraOperacaoAdrcst(int32_t operacao, int32_t operacaoSPED) {
    if (operacaoSPED == 0)
        return true;
    if (std::find(FLstOperacoesConsiderar.begin(), FLstOperacoesConsiderar.end(), operacao) ==
        FLstOperacoesConsiderar.end())
        return true;
    const bool ehTotal = std::any_of(FDicOutrasOperacoesAdrcst.begin(), FDicOutrasOperacoesAdrcst.end(),
                                     [&](const auto& par) { return par.second == operacaoSPED; });
    if (ehTotal && ExisteTotalAdrcst(operacaoSPED))
        return false;
    if (const auto it = FDicOutrasOperacoesAdrcst.find(operacaoSPED);
        it != FDicOutrasOperacoesAdrcst.end() && ExisteTotalAdrcst(it->second))
        return false;
    return true;
}

bool TnAdrcstOperacaoHandler::ExisteTotalAdrcst(int32_t operacao) {
    const TContextoBlocoE pr{"PR", FCodigoEmpresa, FCodigoEstab, FDataFinal};
    const ks::Variant v = ks::PegarValorCampo(
        conn_, "TOTALICMS" + TkDoxRepositorioSPEDFiscalBlocoE::SufixoTabelaOpcaoICMS(pr), "CODIGOOPERACAOFIS",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATATOTAL between :pDataInicial and "
        ":pDataFinal and CODIGOOPERACAOFIS = :pOperacao",
        {ks::Variant(FCodigoEmpresa), ks::Variant(FCodigoEstab), ks::Variant(FDataInicial), ks::Variant(FDataFinal),
         ks::Variant(operacao)});
    return !v.IsNull() && v.AsIntegerDef(0) != 0;
}

} // namespace kdox
