#include "sped/importspedfiscal/kDoxImpSpedFisEquipamentos.h"

#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TReducaoZImport.h"

namespace kdox {

int64_t TEquipamentosImportados::Maior(const char* tabela, const char* coluna) {
    // Table and column come from the two fixed calls below.
    auto cur = conn_.Abrir(std::string("SELECT MAX(") + coluna + ") FROM " + tabela +
                               " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB",
                           {empresa_, estab_});
    return cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0;
}

int64_t TEquipamentosImportados::ProcurarImpFiscal(const std::string& numeroSerie) {
    if (auto it = impressoras_.find(numeroSerie); it != impressoras_.end())
        return it->second;
    auto cur = conn_.Abrir("SELECT CODIGOIMPRESSORAFISCAL, NRCAIXA FROM IMPRESSORAFISCAL WHERE CODIGOEMPRESA = "
                           ":pEMPRESA AND CODIGOESTAB = :pESTAB AND NUMEROSERIE = :pSERIE ORDER BY "
                           "CODIGOIMPRESSORAFISCAL",
                           {empresa_, estab_, numeroSerie});
    if (!cur->Proximo())
        return -1;
    const int64_t codigo = cur->Valor(0).AsInteger();
    impressoras_[numeroSerie] = codigo;
    nrCaixa_[codigo] = cur->Valor(1).IsNull() ? std::string() : cur->Valor(1).AsString();
    return codigo;
}

int64_t TEquipamentosImportados::ImpFiscal(const std::string& numeroSerie, const std::string& descricao,
                                           int64_t nrCaixa, ks::TImpFabrica& fabrica) {
    if (const int64_t codigo = ProcurarImpFiscal(numeroSerie); codigo != -1)
        return codigo;
    if (ultimaImpressora_ < 0)
        ultimaImpressora_ = Maior("IMPRESSORAFISCAL", "CODIGOIMPRESSORAFISCAL");
    const int64_t codigo = ++ultimaImpressora_;
    auto& p = fabrica.Novo<ks::TImpressoraFiscal>();
    p.CodigoEmpresa = empresa_;
    p.CodigoEstab = estab_;
    p.CodigoImpressoraFiscal = codigo;
    p.DescrImpressoraFiscal = descricao;
    p.NumeroSerie = numeroSerie;
    p.TipoImpressoraFiscal = "2D";
    p.IncrementoReducaoZ = 1;
    p.DetalhaFormaPgto = "0";
    p.NrCaixa = nrCaixa;
    p.CdModelo = "2D";
    fabrica.MoverParaInicio(p);
    impressoras_[numeroSerie] = codigo;
    nrCaixa_[codigo] = std::to_string(nrCaixa);
    return codigo;
}

std::string TEquipamentosImportados::NrCaixa(int64_t codigoImpressora) const {
    auto it = nrCaixa_.find(codigoImpressora);
    return it == nrCaixa_.end() ? std::string() : it->second;
}

int64_t TEquipamentosImportados::CodigoSAT(const std::string& numeroSerie, ks::TImpFabrica& fabrica) {
    if (auto it = sat_.find(numeroSerie); it != sat_.end())
        return it->second;
    auto cur = conn_.Abrir("SELECT CODIGOSAT FROM EQUIPAMENTOSAT WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = "
                           ":pESTAB AND NUMEROSERIESAT = :pSERIE ORDER BY CODIGOSAT",
                           {empresa_, estab_, numeroSerie});
    int64_t codigo = cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0;
    cur.reset();
    if (codigo == 0) {
        if (ultimoSat_ < 0)
            ultimoSat_ = Maior("EQUIPAMENTOSAT", "CODIGOSAT");
        codigo = ++ultimoSat_;
        auto& eq = fabrica.Novo<ks::TEquipamentoSAT>();
        eq.CodigoEmpresa = empresa_;
        eq.CodigoEstab = estab_;
        eq.CodigoSAT = codigo;
        eq.NumeroSerieSAT = numeroSerie;
        fabrica.MoverParaInicio(eq);
    }
    sat_[numeroSerie] = codigo;
    return codigo;
}

} // namespace kdox
