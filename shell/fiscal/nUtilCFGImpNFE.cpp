#include "shell/fiscal/nUtilCFGImpNFE.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

const char* const ColunasExtensao[] = {"EXTENSAOFORMAPAG",
                                       "EXTNATUREZASEMPAGAMENTO",
                                       "EXTNATUREZABOLETOBANCARIO",
                                       "EXTNATUREZADUPLICATAMERCANTIL",
                                       "EXTNATUREZAVALECOMBUSTIVEL",
                                       "EXTNATUREZAVALEPRESENTE",
                                       "EXTNATUREZAVALEREFEICAO",
                                       "EXTNATUREZAVALEALIMENTACAO",
                                       "EXTNATUREZACREDITOLOJA",
                                       "EXTNATUREZACARTAODEBITO",
                                       "EXTNATUREZACARTAOCREDITO",
                                       "EXTNATUREZACHEQUE",
                                       "EXTNATUREZADINHEIRO",
                                       "EXTNATUREZADEPOSITOBANCARIO",
                                       "EXTNATUREZAPIX",
                                       "EXTNATUREZATRANSFERENCIABANCARIA",
                                       "EXTNATUREZAPROGRAMAFIDELIDADE",
                                       "EXTNATUREZAPIXESTATICO",
                                       "EXTENSAOPAGAMENTOPOSTERIOR"};

int Inteiro(const Variant& v, int padrao = 0) {
    return v.IsNull() ? padrao : static_cast<int>(v.AsIntegerDef(padrao));
}

std::string CstTexto(int cst) {
    std::string s = std::to_string(cst);
    return s.size() < 2 ? "0" + s : s;
}

} // namespace

void TnUtilCFGImpNFE::SetCODIGOEMPRESA(int64_t v) {
    if (v != empresa_)
        Limpar();
    empresa_ = v;
}

void TnUtilCFGImpNFE::SetCodigoestab(int64_t v) {
    if (v != estab_)
        Limpar();
    estab_ = v;
}

const TnDadosCFGImpNFE& TnUtilCFGImpNFE::Dados() {
    if (dados_)
        return *dados_;
    TnDadosCFGImpNFE d;
    if (conn_) {
        std::string colunas =
            "SEQCFGIMPNFE, IMPORTARFCPPRODUTO, RATEARFRETE, RATEARSEGURO, RATEAROUTROS, RATEARDESCONTO";
        for (const char* c : ColunasExtensao)
            colunas += std::string(", ") + c;
        auto cur = conn_->Abrir("select " + colunas +
                                    " from CFGIMPNFE where CODIGOEMPRESA = :pEMPRESA and CODIGOESTAB = :pESTAB",
                                {empresa_, estab_});
        if (cur->Proximo()) {
            d.SEQCFGIMPNFE = Inteiro(cur->Valor(0), 1);
            d.ImportarFCPProduto = Inteiro(cur->Valor(1));
            d.Despesas = {Inteiro(cur->Valor(2)) == 1, Inteiro(cur->Valor(3)) == 1, Inteiro(cur->Valor(4)) == 1,
                          Inteiro(cur->Valor(5)) == 1};
            int i = 6;
            for (const char* c : ColunasExtensao)
                d.Extensoes[c] = Inteiro(cur->Valor(i++));
            d.EXTENSAOFORMAPAG = d.Extensoes["EXTENSAOFORMAPAG"];
        }
        cur = conn_->Abrir("select CSTICMS, IMPORTARFRETE, IMPORTARSEGURO, IMPORTARDESCONTO, IMPORTAROUTRASDESP from "
                           "CFGIMPNFEDESPESA where CODIGOEMPRESA = :pEMPRESA and SEQCFGIMPNFE = :pSEQ",
                           {empresa_, int64_t(d.SEQCFGIMPNFE)});
        while (cur->Proximo())
            d.DespesasCST[Trim(cur->Valor(0).AsString())] = {Inteiro(cur->Valor(1), 1), Inteiro(cur->Valor(2), 1),
                                                             Inteiro(cur->Valor(3), 1), Inteiro(cur->Valor(4), 1)};
        cur = conn_->Abrir("select CSTICMS, DIFERIMENTO from CFGIMPNFEDIFERIMENTO where CODIGOEMPRESA = :pEMPRESA and "
                           "SEQCFGIMPNFE = :pSEQ order by CSTICMS",
                           {empresa_, int64_t(d.SEQCFGIMPNFE)});
        while (cur->Proximo())
            d.Diferimento[Trim(cur->Valor(0).AsString())] = Inteiro(cur->Valor(1));
    }
    dados_ = std::move(d);
    return *dados_;
}

int TnUtilCFGImpNFE::GetExtensao(const std::string& nome) {
    const auto& e = Dados().Extensoes;
    auto it = e.find(UpperCase(nome));
    return it == e.end() ? 0 : it->second;
}

TnCfgDespesasCST TnUtilCFGImpNFE::GetCfgDespesasCST(int cst) {
    const auto& m = Dados().DespesasCST;
    auto it = m.find(CstTexto(cst));
    return it == m.end() ? TnCfgDespesasCST{} : it->second;
}

std::optional<int> TnUtilCFGImpNFE::GetDiferimento(const std::string& cst) {
    const auto& m = Dados().Diferimento;
    auto it = m.find(Trim(cst));
    if (it == m.end())
        return std::nullopt;
    return it->second;
}

} // namespace ks
