#include "escritura/efdicmsipi/kDoxPortaria662018IcmsSP.h"

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/process/Session.h"

#include <fmt/format.h>

#include <algorithm>

#include "shell/controls/ControleICMSEstado.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

namespace {

double R(double v) {
    return ks::RoundValor(v, 2);
}

// Shortest decimal text of a CFOP held as a number (5405 -> "5405").
std::string TextoCFOP(double cfop) {
    return fmt::format("{}", cfop);
}

// The SP adjustments of the CAT 66 operations of one adjustment type.
constexpr const char* kSQLOperacoesAjuste =
    "select CODIGOOPERACAOFIS, {CONCAT(SIGLAESTADO, CODIGOAJUSTE)} as CODIGOAJUSTE, TIPOAJUSTE, DATAINICIAL, "
    "DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS in (17695, 17710) and CODIGOAJUSTE in ('90090278', "
    "'90090104') and TIPOAJUSTE = :pTipoAjuste and SIGLAESTADO = 'SP' order by DATAINICIAL";

constexpr const char* kIndiceTotais = "NUMERONF;CODIGOPESSOA;ESPECIENF;SERIENF;SUBSERIENF";

// The five columns of the document header as one text, as the request's header is written.
std::string ChaveTexto(double numero, int64_t pessoa, const std::string& especie, const std::string& serie,
                       const std::string& subserie) {
    return fmt::format("{};{};{};{};{}", numero, pessoa, especie, serie, subserie);
}

// An empty text is kept as null by the datasets: look it up as null.
ks::Variant TextoOuNulo(const std::string& s) {
    return s.empty() ? ks::Variant() : ks::Variant(s);
}

} // namespace

int32_t RemoverExtensaoCFOPSeTiver(const std::string& cfop) {
    const std::string t = ks::Trim(cfop);
    size_t n = 0;
    while (n < t.size() && n < 4 && t[n] >= '0' && t[n] <= '9')
        ++n;
    return n == 0 ? 0 : std::stoi(t.substr(0, n));
}

// ---- Records ----

void TnPortaria662018IcmsSPHandlerReq::Init() {
    CodigoEmpresa = 0;
    CodigoEstab = 0;
    DataInicial = DataFinal = DataInicialPeriodo = DataFinalPeriodo = ks::TDateTime();
    UF.clear();
    ChaveLctoFis = -1;
    Ind = -1;
    RegistroSPED = -1;
    Log = false;
}

void TnPortaria662018IcmsSPX197::Init() {
    COD_AJ.clear();
    DESCR_COMPL_AJ.clear();
    ALIQ_ICMS = VL_ICMS = VL_OUTROS = VL_ST_RETIDO_ANT = 0;
}

void TnValoresPorCFOP::Init() {
    VALORSUBTRIBUT = VALORSTRETIDOANT = ISENTASIMPOSTO = VALORCONTABILIMPOSTO = BASECALCULOIMPOSTO = VALORIPI =
        OUTRASIMPOSTO = 0;
}

void TnOperacaoFisAjuste::Init() {
    *this = TnOperacaoFisAjuste{};
}

std::vector<std::string> TnPortaria662018IcmsSPHandlerResp::GerarTexto() const {
    std::vector<std::string> r;
    for (const auto& o : LstX195) {
        r.push_back("|X195|" + o.COD_OBS + "|");
        for (const auto& l : o.LstX197)
            r.push_back(fmt::format("|X197|{}|{}|{}|{}|", l.CFOP, l.ALIQ_ICMS, l.VL_ICMS, l.VL_OUTROS));
    }
    return r;
}

// ---- Repository ----

TnPortaria662018IcmsSPHandlerRepository::TnPortaria662018IcmsSPHandlerRepository(ks::TnSQLConnection& conn)
    : conn_(conn) {}

TnPortaria662018IcmsSPHandlerRepository::~TnPortaria662018IcmsSPHandlerRepository() = default;

TnLstOperacaoFisAjuste TnPortaria662018IcmsSPHandlerRepository::GetLstOperacaoFisAjuste(int32_t tipo) {
    TnLstOperacaoFisAjuste lista;
    auto ds = ks::ExecutarSQL(conn_, kSQLOperacoesAjuste, {tipo});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TnOperacaoFisAjuste a;
        a.CODIGOOPERACAOFIS = static_cast<int32_t>(ds->FieldByName("CODIGOOPERACAOFIS").AsInteger());
        a.CODIGOAJUSTE = ks::Trim(ds->FieldByName("CODIGOAJUSTE").AsString());
        a.TIPOAJUSTE = static_cast<int32_t>(ds->FieldByName("TIPOAJUSTE").AsInteger());
        a.DATAINICIAL = ds->FieldByName("DATAINICIAL").AsDateTime();
        a.DATAFINAL = ds->FieldByName("DATAFINAL").AsDateTime();
        lista[a.CODIGOAJUSTE] = a;
    }
    return lista;
}

std::string TnPortaria662018IcmsSPHandlerRepository::MontarSQLTotais(const std::string& lado,
                                                                     const std::string& filtro) {
    const std::string k = "CHAVELCTOFIS" + lado;
    const std::string janela = " where X.CODIGOEMPRESA = :PCODIGOEMPRESA and X.CODIGOESTAB = :PCODIGOESTAB and "
                               "X.DATALCTOFIS between :PDATAINICIAL and :PDATAFINAL group by X." +
                               k + ", X.CODIGOCFOP";
    auto soma = [](const std::string& col, const std::string& nome) {
        return "cast(coalesce(" + col + ", 0) as numeric(14,2)) as " + nome;
    };
    return "select distinct LC.CODIGOCFOP, L." + k +
           " as CHAVELCTODESDOBRADO, L.NUMERONF, L.CODIGOPESSOA, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, " +
           soma("ST.VALORSUBTRIBUT", "VALORSUBTRIBUT") + ", " + soma("ST.VALORSTRETIDOANT", "VALORSTRETIDOANT") + ", " +
           soma("CF.TOTALISENTAS", "TOTALISENTAS") + ", " + soma("CF.VALORCONTABILIMPOSTO", "VALORCONTABILIMPOSTO") +
           ", " + soma("CF.BASECALCULOIMPOSTO", "BASECALCULOIMPOSTO") + ", " + soma("P.TOTALIPI", "TOTALIPI") + ", " +
           soma("O.TOTALOUTRAS", "TOTALOUTRAS") + ", C.APURAIPI, L.DATALCTOFIS, ST.CODIGOOPERACAOFIS from LCTOFIS" +
           lado + " L join LCTOFIS" + lado +
           "CFOP LC on LC.CODIGOEMPRESA = L.CODIGOEMPRESA and LC.CODIGOESTAB = " + "L.CODIGOESTAB and LC." + k +
           " = L." + k +
           " join CFOP C on C.CODIGOEMPRESA = L.CODIGOEMPRESA and C.CODIGOESTAB = L.CODIGOESTAB and C.CODIGOCFOP = "
           "LC.CODIGOCFOP left join (select X." +
           k +
           ", X.CODIGOCFOP, X.CODIGOOPERACAOFIS, sum(X.VALORSUBTRIBUT) as VALORSUBTRIBUT, sum(X.VALORSTRETIDOANT) "
           "as VALORSTRETIDOANT from LCTOFIS" +
           lado + "SUBTRIBUT X" + janela + ", X.CODIGOOPERACAOFIS) ST on ST." + k + " = L." + k +
           " and ST.CODIGOCFOP = LC.CODIGOCFOP left join (select X." + k +
           ", X.CODIGOCFOP, sum(X.ISENTASIMPOSTO) as TOTALISENTAS, sum(X.VALORCONTABILIMPOSTO) as "
           "VALORCONTABILIMPOSTO, sum(X.BASECALCULOIMPOSTO) as BASECALCULOIMPOSTO from LCTOFIS" +
           lado + "CFOP X" + janela + ") CF on CF." + k + " = L." + k + " and CF.CODIGOCFOP = LC.CODIGOCFOP" +
           " left join (select X." + k + ", X.CODIGOCFOP, sum(X.VALORIPI) as TOTALIPI from LCTOFIS" + lado +
           "PRODUTO X" + janela + ") P on P." + k + " = L." + k + " and P.CODIGOCFOP = LC.CODIGOCFOP" +
           " left join (select X." + k + ", X.CODIGOCFOP, sum(X.OUTRASIMPOSTO) as TOTALOUTRAS from LCTOFIS" + lado +
           "CFOP X" + janela + ") O on O." + k + " = L." + k + " and O.CODIGOCFOP = LC.CODIGOCFOP" +
           " where L.CODIGOEMPRESA = :PCODIGOEMPRESA and L.CODIGOESTAB = :PCODIGOESTAB and L.DATALCTOFIS between "
           ":PDATAINICIAL and :PDATAFINAL " +
           filtro + " order by L.NUMERONF, L.CODIGOPESSOA, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, L." + k +
           ", LC.CODIGOCFOP, ST.CODIGOOPERACAOFIS";
}

std::vector<TnValoresPorCFOP>
TnPortaria662018IcmsSPHandlerRepository::GetTotaisPorCfop(const TnPortaria662018IcmsSPHandlerReq& req) {
    const std::vector<ks::Variant> params = {req.CodigoEmpresa, req.CodigoEstab, req.DataInicialPeriodo.DateOf(),
                                             req.DataFinalPeriodo.DateOf()};
    if (!FCdsTotaisPortaria662018IcmsSP) {
        FCdsTotaisPortaria662018IcmsSP =
            ks::ExecutarSQL(conn_, MontarSQLTotais(req.Ind == 0 ? "ENT" : "SAI", req.FiltroSql), params);
        FCdsTotaisPortaria662018IcmsSP->SetIndexFieldNames(kIndiceTotais);
        FDataInicialCat66 = req.DataInicialPeriodo;
        ++leituras_;
    } else if (req.DataInicialPeriodo > FDataInicialCat66) {
        FDataInicialCat66 = req.DataInicialPeriodo;
        ks::RefreshSQL(*FCdsTotaisPortaria662018IcmsSP, params);
        FCdsTotaisPortaria662018IcmsSP->SetIndexFieldNames(kIndiceTotais);
        ++leituras_;
    }

    FLstCFOPUnificada.clear();
    auto& ds = *FCdsTotaisPortaria662018IcmsSP;
    const auto& cab = req.CabecalhoNota;
    const std::string chaveCab = ChaveTexto(cab.NumeroNF, cab.CodigoPessoa, cab.EspecieNF, cab.SerieNF, cab.SubSerieNF);
    if (ds.FindKey({ks::Variant(cab.NumeroNF), ks::Variant(int64_t{cab.CodigoPessoa}), TextoOuNulo(cab.EspecieNF),
                    TextoOuNulo(cab.SerieNF), TextoOuNulo(cab.SubSerieNF)})) {
        for (; !ds.Eof(); ds.Next()) {
            const double numero = ds.FieldByName("NUMERONF").AsFloat();
            const int64_t pessoa = ds.FieldByName("CODIGOPESSOA").AsInteger();
            if (ChaveTexto(numero, pessoa, ds.FieldByName("ESPECIENF").AsString(), ds.FieldByName("SERIENF").AsString(),
                           ds.FieldByName("SUBSERIENF").AsString()) != chaveCab)
                break;
            const double cfop4 = RemoverExtensaoCFOPSeTiver(ds.FieldByName("CODIGOCFOP").AsString());
            auto it = std::find_if(FLstCFOPUnificada.begin(), FLstCFOPUnificada.end(),
                                   [&](const TnRecordDadosCFOPunificada& u) { return u.CODIGOCFOP == cfop4; });
            if (it == FLstCFOPUnificada.end()) {
                TnRecordDadosCFOPunificada u;
                u.CODIGOCFOP = cfop4;
                u.APURAIPI = ks::Trim(ds.FieldByName("APURAIPI").AsString());
                u.CHAVELCTODESDOBRADO = req.ChaveLctoFis;
                u.DATALCTOFIS = ds.FieldByName("DATALCTOFIS").AsDateTime();
                u.CODIGOOPERACAOFIS = static_cast<int32_t>(ds.FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0));
                u.NUMERONF = numero;
                u.CODIGOPESSOA = static_cast<int32_t>(pessoa);
                u.ESPECIENF = ds.FieldByName("ESPECIENF").AsString();
                u.SERIENF = ds.FieldByName("SERIENF").AsString();
                u.SUBSERIENF = ds.FieldByName("SUBSERIENF").AsString();
                FLstCFOPUnificada.push_back(u);
                it = std::prev(FLstCFOPUnificada.end());
            }
            it->VALORCONTABILIMPOSTO += ds.FieldByName("VALORCONTABILIMPOSTO").AsFloat();
            it->BASECALCULOIMPOSTO += ds.FieldByName("BASECALCULOIMPOSTO").AsFloat();
            it->VALORSUBTRIBUT += ds.FieldByName("VALORSUBTRIBUT").AsFloat();
            it->VALORSTRETIDOANT += ds.FieldByName("VALORSTRETIDOANT").AsFloat();
            it->TOTALISENTAS += ds.FieldByName("TOTALISENTAS").AsFloat();
            it->TOTALOUTRAS += ds.FieldByName("TOTALOUTRAS").AsFloat();
            it->TOTALIPI += ds.FieldByName("TOTALIPI").AsFloat();
        }
    }

    std::vector<TnValoresPorCFOP> r;
    for (const auto& u : FLstCFOPUnificada) {
        TnValoresPorCFOP v;
        v.CHAVE = req.ChaveLctoFis;
        v.CODIGOCFOP = static_cast<int32_t>(u.CODIGOCFOP);
        v.VALORSUBTRIBUT = u.VALORSUBTRIBUT;
        v.VALORSTRETIDOANT = u.VALORSTRETIDOANT;
        v.VALORCONTABILIMPOSTO = u.VALORCONTABILIMPOSTO;
        v.BASECALCULOIMPOSTO = u.BASECALCULOIMPOSTO;
        v.APURAIPI = u.APURAIPI;
        v.CHAVELCTODESDOBRADO = u.CHAVELCTODESDOBRADO;
        v.DATALCTOFIS = u.DATALCTOFIS;
        v.CODIGOOPERACAOFIS = u.CODIGOOPERACAOFIS;
        v.ISENTASIMPOSTO = u.TOTALISENTAS;
        v.VALORIPI = u.TOTALIPI;
        v.OUTRASIMPOSTO = u.TOTALOUTRAS;
        r.push_back(v);
    }
    return r;
}

ks::ControleICMSSP& TnPortaria662018IcmsSPHandlerRepository::Controle(const TnPortaria662018IcmsSPHandlerReq& req) {
    if (!controle_)
        controle_ = std::make_unique<ks::ControleICMSSP>(conn_);
    controle_->SetCodigoEmpresa(req.CodigoEmpresa);
    controle_->SetCodigoEstab(req.CodigoEstab);
    controle_->SetDataOpcao(req.DataInicial);
    return *controle_;
}

bool TnPortaria662018IcmsSPHandlerRepository::EhSubstitutoTributario(const TnPortaria662018IcmsSPHandlerReq& req) {
    return Controle(req).GetIndSubstituto() == 1;
}

bool TnPortaria662018IcmsSPHandlerRepository::ConsideraSTRetidoAnt(const TnPortaria662018IcmsSPHandlerReq& req) {
    return Controle(req).GetConsideraSTRetidoAnt();
}

bool TnPortaria662018IcmsSPHandlerRepository::ExisteComplementoCAT66(int32_t empresa, int32_t estab,
                                                                     ks::TDateTime inicio, ks::TDateTime fim) {
    const std::string condicao = "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
                                 "CODIGOOPERACAOFIS in (17695, 17710) and DATALCTOFIS between :pDataInicial and "
                                 ":pDataFinal";
    const std::vector<ks::Variant> params = {empresa, estab, inicio.DateOf(), fim.DateOf()};
    return ks::PegarTemRegistro(conn_, "LCTOFISENTCOMPL", "CHAVELCTOFISENT", condicao, params) ||
           ks::PegarTemRegistro(conn_, "LCTOFISSAICOMPL", "CHAVELCTOFISSAI", condicao, params);
}

// ---- A block's pass ----

TnPortaria662018IcmsSPHandlerReq TnPortaria662018IcmsSPPasse::Pedido(const TkDoxDPGerarSPEDFisBase& bloco,
                                                                     ks::TDateTime janelaIni, ks::TDateTime janelaFim,
                                                                     int64_t chave, int32_t ind,
                                                                     const ks::TnCabecalhoNota& cabecalho) {
    TnPortaria662018IcmsSPHandlerReq req;
    req.Init();
    req.CodigoEmpresa = bloco.GetCodigoEmpresa();
    req.CodigoEstab = bloco.GetCodigoEstab();
    req.DataInicial = bloco.GetDataInicial();
    req.DataFinal = bloco.GetDataFinal();
    req.DataInicialPeriodo = janelaIni;
    req.DataFinalPeriodo = janelaFim;
    req.UF = bloco.GetUF();
    req.ChaveLctoFis = chave;
    req.Ind = ind;
    // The diagnosis runs (temporary files kept) are the ones that log.
    req.Log = bloco.GetSession().Options().keepTemp;
    req.CabecalhoNota = cabecalho;
    return req;
}

// ---- Observation codes ----

std::string TnPortaria662018IcmsSPCodObsHandler::GetCodObs(double cfop) {
    auto it = FCds.find(cfop);
    if (it != FCds.end())
        return it->second;
    ++FIxAtual;
    std::string codigo = "QT" + std::to_string(FIxAtual);
    FCds.emplace(cfop, codigo);
    return codigo;
}

// ---- Handler ----

TnPortaria662018IcmsSPHandler::TnPortaria662018IcmsSPHandler(InPortaria662018IcmsSPHandlerRepository& repo,
                                                             InPortaria662018IcmsSPCodObsHandler& codObs)
    : FRepo(repo), FCodObsHandler(codObs) {}

void TnPortaria662018IcmsSPHandler::Iniciar() {
    CarregarOperacoesAjuste();
}

bool TnPortaria662018IcmsSPHandler::DeveGerar(const TnPortaria662018IcmsSPHandlerReq& req) {
    const ks::TDateTime inicioMes = req.DataInicial.StartOfMonth();
    const std::tuple<int32_t, int32_t, double> condicao{req.CodigoEmpresa, req.CodigoEstab, inicioMes.Value()};
    if (condicao == FSqlVerificacaoAtual)
        return FDeveGerar;
    FSqlVerificacaoAtual = condicao;
    FDeveGerar = ks::SameText(req.UF, "SP") &&
                 !FRepo.ExisteComplementoCAT66(req.CodigoEmpresa, req.CodigoEstab, inicioMes, inicioMes.EndOfMonth());
    return FDeveGerar;
}

bool TnPortaria662018IcmsSPHandler::Substituto() {
    return FRepo.EhSubstitutoTributario(FReq);
}

bool TnPortaria662018IcmsSPHandler::ConsideraSTRetido() {
    return FRepo.ConsideraSTRetidoAnt(FReq);
}

bool TnPortaria662018IcmsSPHandler::Vigente(const std::string& codigo, ks::TDateTime data) const {
    auto it = FLstOperacaoFisAjuste.find(codigo);
    if (it == FLstOperacaoFisAjuste.end())
        return false;
    const ks::TDateTime dia = data.DateOf();
    return it->second.DATAINICIAL.DateOf() <= dia && dia <= it->second.DATAFINAL.DateOf();
}

double TnPortaria662018IcmsSPHandler::ValorST(const TnValoresPorCFOP& v, bool retido) {
    FGeraST = true;
    if (retido) {
        // ST retained earlier counts only when the options say so; otherwise there is no ST row at all.
        if (ConsideraSTRetido())
            return v.VALORSTRETIDOANT;
        FGeraST = false;
        return 0;
    }
    return ConsideraSTRetido() ? v.VALORSUBTRIBUT + v.VALORSTRETIDOANT : v.VALORSUBTRIBUT;
}

void TnPortaria662018IcmsSPHandler::AdicionarLinha(const TnPortaria662018IcmsSPX197& linha) {
    const std::string codigo = FCodObsHandler.GetCodObs(linha.CFOP);
    for (auto& o : FResp.LstX195)
        if (o.COD_OBS == codigo) {
            o.LstX197.push_back(linha);
            return;
        }
    FResp.LstX195.push_back(TnPortaria662018IcmsSPX195{.COD_OBS = codigo,
                                                       .TXT_COMPL = "CFOP " + TextoCFOP(linha.CFOP),
                                                       .CHAVELCTODESDOBRADO = linha.CHAVELCTODESDOBRADO,
                                                       .LstX197 = {linha}});
}

TnPortaria662018IcmsSPHandlerResp
TnPortaria662018IcmsSPHandler::CalcularTotais(const TnPortaria662018IcmsSPHandlerReq& req) {
    FReq = req;
    TnPortaria662018IcmsSPHandlerReq copia = req;
    copia.FiltroSql = GetFiltroModelos();
    FResp.LstX195.clear();
    FTotaisPorCfop = FRepo.GetTotaisPorCfop(copia);

    auto linhaBase = [](const TnValoresPorCFOP& v, const char* codigo) {
        TnPortaria662018IcmsSPX197 l;
        l.CFOP = v.CODIGOCFOP;
        l.COD_AJ = codigo;
        l.DESCR_COMPL_AJ = std::to_string(v.CODIGOCFOP);
        l.VL_ST_RETIDO_ANT = v.VALORSTRETIDOANT;
        l.CHAVELCTODESDOBRADO = v.CHAVELCTODESDOBRADO;
        l.APURAIPI = v.APURAIPI;
        l.COD_OPERACAO_FIS = v.CODIGOOPERACAOFIS;
        return l;
    };

    // ST rows.
    for (const auto& v : FTotaisPorCfop) {
        if (FReq.Ind == 1 && Substituto() && !(v.VALORSTRETIDOANT > 0))
            continue;
        if (!Vigente(kCodAjusteCAT66ST, v.DATALCTOFIS))
            continue;
        const double valor = CalcularValorST(v, v.CODIGOOPERACAOFIS);
        if (FGeraST && valor > 0) {
            auto l = linhaBase(v, kCodAjusteCAT66ST);
            l.VL_ICMS = valor;
            AdicionarLinha(l);
        }
    }

    // Rows of other operations.
    for (const auto& v : FTotaisPorCfop) {
        if (!Vigente(kCodAjusteCAT66Outros, v.DATALCTOFIS))
            continue;
        const double valor = CalcularValorOutros(v);
        const bool soOutras = v.OUTRASIMPOSTO > 0 && valor == 0 && v.ISENTASIMPOSTO == 0;
        const bool comIsentas =
            R(R(v.VALORCONTABILIMPOSTO) - R(v.BASECALCULOIMPOSTO) - R(v.ISENTASIMPOSTO)) > 0 && v.ISENTASIMPOSTO > 0;
        const bool difere = valor > 0 && (R(valor) != R(v.VALORCONTABILIMPOSTO) ||
                                          (v.APURAIPI != "1" && R(valor) - R(v.VALORIPI) != R(v.VALORCONTABILIMPOSTO)));
        if (valor + v.ISENTASIMPOSTO == 0 && Substituto() && v.APURAIPI == "1")
            continue;
        if (!(soOutras || comIsentas || difere))
            continue;
        auto l = linhaBase(v, kCodAjusteCAT66Outros);
        l.ALIQ_ICMS = soOutras ? 0.01 : 0;
        l.VL_ICMS = v.ISENTASIMPOSTO;
        l.VL_OUTROS = valor;
        l.VL_SUBTRIBUT = v.VALORSUBTRIBUT;
        l.VL_VALORIPI = v.VALORIPI;
        AdicionarLinha(l);
    }
    return FResp;
}

// ---- Variants ----

TnPortaria662018IcmsSPHandlerBlocoC::TnPortaria662018IcmsSPHandlerBlocoC(InPortaria662018IcmsSPHandlerRepository& repo,
                                                                         InPortaria662018IcmsSPCodObsHandler& codObs)
    : TnPortaria662018IcmsSPHandler(repo, codObs) {
    Iniciar();
}

std::string TnPortaria662018IcmsSPHandlerBlocoC::GetFiltroModelos() {
    if (FReq.RegistroSPED == 12)
        return " and L.CDMODELO in ('6', '28', '29', '66') ";
    return " and L.CDMODELO in ('1','01','1B','4','04','55','65')  and L.MODALIDADEFRETE in ('0', '1', '2', '3', "
           "'4', '9') ";
}

void TnPortaria662018IcmsSPHandlerBlocoC::CarregarOperacoesAjuste() {
    if (FLstOperacaoFisAjuste.empty())
        FLstOperacaoFisAjuste = FRepo.GetLstOperacaoFisAjuste(1);
}

double TnPortaria662018IcmsSPHandlerBlocoC::CalcularValorST(const TnValoresPorCFOP& v, int32_t operacao) {
    return ValorST(v, Substituto() && (FReq.Ind != 0 || operacao == 11404));
}

double TnPortaria662018IcmsSPHandlerBlocoC::CalcularValorOutros(const TnValoresPorCFOP& v) {
    const int32_t op = v.CODIGOOPERACAOFIS;
    const bool opOutras = op == 11407 || op == 11471;
    if (Substituto()) {
        double base =
            opOutras ? R(v.OUTRASIMPOSTO) : R(R(v.OUTRASIMPOSTO) - R(v.VALORSUBTRIBUT) - R(v.VALORSTRETIDOANT));
        if (v.APURAIPI == "1")
            base = R(base) - R(v.VALORIPI);
        if (!ConsideraSTRetido() && !opOutras)
            base = base + R(v.VALORSTRETIDOANT);
        return base < 0 ? 0 : base;
    }
    double base = v.OUTRASIMPOSTO - v.VALORSUBTRIBUT;
    if (ConsideraSTRetido())
        base -= v.VALORSTRETIDOANT;
    if (v.APURAIPI == "1")
        base -= v.VALORIPI;
    const double r = R(base);
    return r < 0 ? 0 : r;
}

TnPortaria662018IcmsSPHandlerBlocoD::TnPortaria662018IcmsSPHandlerBlocoD(InPortaria662018IcmsSPHandlerRepository& repo,
                                                                         InPortaria662018IcmsSPCodObsHandler& codObs)
    : TnPortaria662018IcmsSPHandler(repo, codObs) {
    Iniciar();
}

std::string TnPortaria662018IcmsSPHandlerBlocoD::GetFiltroModelos() {
    return "and L.CDMODELO in ('7','8','9','07','08','8B','09','10','11','26','27','57', '63', '67') ";
}

void TnPortaria662018IcmsSPHandlerBlocoD::CarregarOperacoesAjuste() {
    if (FLstOperacaoFisAjuste.empty())
        FLstOperacaoFisAjuste = FRepo.GetLstOperacaoFisAjuste(6);
}

double TnPortaria662018IcmsSPHandlerBlocoD::CalcularValorST(const TnValoresPorCFOP& v, int32_t operacao) {
    return ValorST(v, Substituto() && FReq.Ind == 0 && operacao == 11404);
}

double TnPortaria662018IcmsSPHandlerBlocoD::CalcularValorOutros(const TnValoresPorCFOP& v) {
    const double r = Substituto() ? R(R(v.OUTRASIMPOSTO) - R(v.VALORSUBTRIBUT) - R(v.VALORSTRETIDOANT) - R(v.VALORIPI))
                                  : R(v.OUTRASIMPOSTO - v.VALORSUBTRIBUT - v.VALORSTRETIDOANT - v.VALORIPI);
    return r < 0 ? 0 : r;
}

} // namespace kdox
