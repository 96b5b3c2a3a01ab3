#include "sped/importspedfiscal/kDoxAjusteCodigoOperacaoFiscal.h"

#include <map>
#include <tuple>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

namespace {

using TTabela = std::map<int64_t, int64_t>;

// The code as a number: the tables are keyed by it, so leading zeros do not count; 0 when it is not a number.
int64_t Procurar(const TTabela& t, const std::string& codigo) {
    const int64_t n = ks::StrToIntDef(ks::Trim(codigo), 0);
    const auto it = t.find(n);
    return it == t.end() ? 0 : it->second;
}

// Only the rows known so far; the rest of the state's table is still to be added here.
const TTabela& TabelaMG() {
    static const TTabela t{{2990002, 28145},  {10000004, 28150},   {20000008, 28200},
                           {40000000, 28225}, {56000996, 7463630}, {70000018, 28084},
                           {71010501, 28410}, {99990002, 28405},   {99990901, 28336}};
    return t;
}

// Only the rows known so far; the rest of the state's table is still to be added here.
const TTabela& TabelaRO() {
    static const TTabela t{{1, 68020},         {10000001, 67920}, {40000001, 27110},
                           {70010002, 122780}, {99990002, 67005}, {99999001, 67000}};
    return t;
}

const TTabela& TabelaRJ() {
    static const TTabela t{
        {80300, 31900},    {10000001, 31910}, {10080300, 31905}, {40009000, 31915}, {40080002, 75050},
        {40080003, 75051}, {40080004, 79561}, {40080005, 75052}, {50080101, 31920}, {70000001, 31925},
        {70000002, 31600}, {70000003, 31601}, {70000005, 31930}, {70000006, 31607}, {70000007, 31935},
        {70000008, 31940}, {70000009, 31945}, {70000011, 31628}, {70000012, 31629}, {71000001, 31950},
        {71000002, 31955}, {71100001, 31960}, {71100002, 31965}, {71111000, 31970}, {90980000, 31990}};
    return t;
}

const TTabela& TabelaRN() {
    static const TTabela t{{2, 20000},        {10, 20010},       {11, 21236},       {12, 21237},
                           {13, 21238},       {14, 20481},       {40000016, 20482}, {40000017, 20483},
                           {40000018, 20484}, {40000019, 20485}, {40000020, 20486}, {40000021, 20487},
                           {99999003, 20488}, {99999004, 20489}, {99999005, 20490}};
    return t;
}

} // namespace

int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjusteMG(const std::string& codigo) const {
    return Procurar(TabelaMG(), codigo);
}
int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjusteRO(const std::string& codigo) const {
    return Procurar(TabelaRO(), codigo);
}
int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjusteRJ(const std::string& codigo) const {
    return Procurar(TabelaRJ(), codigo);
}
int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjusteRN(const std::string& codigo) const {
    return Procurar(TabelaRN(), codigo);
}

int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjustePR(const std::string& codigo,
                                                                          bool ehAutomatizado) const {
    static const TTabela t{{20000001, 1723}, {20000002, 1724}, {20001003, 1725}};
    static const TTabela automatizado{{20000001, 1723}, {20000002, 1724}, {20001003, 410009}};
    return Procurar(ehAutomatizado ? automatizado : t, codigo);
}

int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjusteSC(const std::string& codigo) const {
    return OperacaoDoBanco("SC", codigo);
}
int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjusteRS(const std::string& codigo) const {
    return OperacaoDoBanco("RS", codigo);
}
int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjusteSP(const std::string& codigo) const {
    return OperacaoDoBanco("SP", codigo);
}
int64_t TAjusteCodigoOperacaoFiscal::RetornarOperacaoFiscalCodigoAjustePA(const std::string& codigo) const {
    return OperacaoDoBanco("PA", codigo);
}

int64_t TAjusteCodigoOperacaoFiscal::OperacaoDoBanco(const std::string& uf, const std::string& codigo) const {
    if (!conn_)
        return 0;
    auto cur = conn_->Abrir("SELECT MIN(CODIGOOPERACAOFIS) FROM OPERACAOFISAJUSTE WHERE TIPOAJUSTE = :pTIPO AND "
                            "SIGLAESTADO = :pUF AND CODIGOAJUSTE = :pCODIGO AND DATAINICIAL <= :pDATA AND "
                            "(DATAFINAL IS NULL OR DATAFINAL >= :pDATA)",
                            {static_cast<int64_t>(FTipoAjuste), uf, ks::Trim(codigo), FDataInicial});
    if (!cur->Proximo() || cur->Valor(0).IsNull())
        return 0;
    return cur->Valor(0).AsInteger();
}

std::map<std::string, TInfoAjuste> DicionarioAjusteST(ks::TDateTime dataInicial) {
    using T = TTipoLancamentoInfoAjuste;
    const double rs41009705 = dataInicial < ks::TDateTime::EncodeDate(2023, 1, 1) ? 11482 : 746210;
    std::map<std::string, TInfoAjuste> r;
    for (const auto& [cod, ope, tipo] : {std::tuple{"SC100001", 11461.0, T::tliAmbos},
                                         {"SC119999", 11462.0, T::tliAmbos},
                                         {"SC120002", 11460.0, T::tliAmbos},
                                         {"SC120003", 11428.0, T::tliAmbos},
                                         {"SC120004", 11424.0, T::tliAmbos},
                                         {"SC71000001", 11420.0, T::tliEntrada},
                                         {"SC91000999", 11400.0, T::tliEntrada},
                                         {"SC11000001", 11460.0, T::tliAmbos},
                                         {"SC11000002", 11428.0, T::tliAmbos},
                                         {"SC11000003", 11424.0, T::tliAmbos},
                                         {"SC41000001", 11461.0, T::tliEntrada},
                                         {"SC41000002", 11411.0, T::tliAmbos},
                                         {"RS41009705", rs41009705, T::tliAmbos}})
        r.emplace(cod, TInfoAjuste(ope, tipo, std::string(cod, 2)));
    return r;
}

bool UtilizaAutCodigosPR(ks::TnSQLConnection& conn, int64_t empresa, int64_t estab) {
    auto cur = conn.Abrir("SELECT UTILIZAAUTCODIGOSPR FROM CFGESTABFIS WHERE CODIGOEMPRESA = :pEMPRESA AND "
                          "CODIGOESTAB = :pESTAB",
                          {empresa, estab});
    return cur->Proximo() && !cur->Valor(0).IsNull() && cur->Valor(0).AsString() == "1";
}

} // namespace kdox
