#include "escritura/efdicmsipi/kDoxSPEDFisV1bE300.h"

#include <array>

#include "escritura/efdicmsipi/kDoxSPEDFisV1bE300Estados.h"
#include "shell/controls/ApuracaoDIFALFCP.h"
#include "shell/controls/ControleEstab.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/SQLTexto.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/TnDMRegistros.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TnClientDataSet;
using ks::Variant;

struct TOperacaoCampo {
    int64_t operacao;
    const char* campo;
};

// The earlier-apuração operations both E310 layouts book alike.
constexpr TOperacaoCampo kOperacoesComuns[] = {
    {65005, "VL_TOT_DEB_FCP"},        {65010, "VL_TOT_CRED_FCP"},       {65020, "VL_TOT_DEBITOS_DIFAL"},
    {65025, "VL_OUT_DEB_DIFAL"},      {65030, "VL_TOT_CREDITOS_DIFAL"}, {65035, "VL_OUT_CRED_DIFAL"},
    {65040, "VL_SLD_CRED_ANT_DIFAL"}, {65050, "VL_DEDUCOES_DIFAL"},
};
constexpr TOperacaoCampo kOperacoesInferior11[] = {
    {65055, "VL_RECOL"}, {65060, "VL_SLD_CRED_TRANSPORTAR"}, {65075, "VL_SLD_DEV_ANT_DIFAL"}};
constexpr TOperacaoCampo kOperacoesSuperiorIgual11[] = {
    {65045, "VL_SLD_DEV_ANT_DIFAL"}, {65055, "VL_RECOL_DIFAL"}, {65060, "VL_SLD_CRED_TRANSPORTAR_DIFAL"}};

const char* CampoDaOperacao(std::span<const TOperacaoCampo> tabela, int64_t operacao) {
    for (const auto& t : tabela)
        if (t.operacao == operacao)
            return t.campo;
    return nullptr;
}

// The new-apuração operations 100000, 100005 ... 100095 book the 20 values of the E310 from layout 011 in order.
const char* CampoNovaApuracao(int64_t operacao) {
    constexpr int64_t kPrimeira = 100000, kUltima = 100095, kPasso = 5, kPrimeiroValor = 3;
    if (operacao < kPrimeira || operacao > kUltima || (operacao - kPrimeira) % kPasso != 0)
        return nullptr;
    return kCamposE310Desde2017[kPrimeiroValor + (operacao - kPrimeira) / kPasso].nome;
}

Decimal Zero() {
    return Decimal::FromInt(0);
}

Decimal Valor(TnClientDataSet& ds, const char* campo) {
    auto* f = ds.FindField(campo);
    return f && !f->IsNull() ? f->AsDecimal() : Zero();
}

// A null amount (a sum over no value) counts as zero.
Decimal ValorOuZero(const ks::TFieldRef& f) {
    return f.IsNull() ? Zero() : f.AsDecimal();
}

bool TextoPreenchido(const ks::TFieldRef& f) {
    return f.Bound() && !f.IsNull() && !ks::Trim(f.AsString()).empty();
}

// Documents of outputs dated before this day pay their DIFAL in proportion to the state's balance.
TDateTime InicioSemProporcao() {
    return TDateTime::EncodeDate(2018, 7, 1);
}

// The adjustment code of type 11 (E311) valid on the row's date for the row's state; an operation with codes for
// several states or validities gives each value once, under the code of its own state.
constexpr const char* kJoinAjusteOutraOpe =
    " join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and A.TIPOAJUSTE = 11 and "
    "A.DATAINICIAL <= O.DATALCTOFIS and A.DATAFINAL >= O.DATALCTOFIS and A.SIGLAESTADO like {concat('%', "
    "O.SIGLAESTADO, '%')} where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab and "
    "O.DATALCTOFIS between :pDataInicial and :pDataFinal";

} // namespace

std::span<const TCampoRegistro> CamposE310(int32_t versaoSPED) {
    if (versaoSPED >= kVersaoE310DifalFcp)
        return kCamposE310Desde2017;
    return kCamposE310Ate2016;
}

TDateTime InicioRegistrosE300() {
    return TDateTime::EncodeDate(2016, 1, 1);
}

void CriarFieldsCursorE310ConformeVersao(TnClientDataSet& e310, int32_t versaoSPED) {
    ks::DeclararRegistro(e310, CamposE310(versaoSPED), kIndiceE310);
}

void PrepararDatasetsE300(const TDatasetsE300& ds, int32_t versaoSPED) {
    ks::DeclararRegistro(*ds.E300, kCamposE300);
    CriarFieldsCursorE310ConformeVersao(*ds.E310, versaoSPED);
    ks::DeclararRegistro(*ds.E311, kCamposE311, kIndiceE311);
    ks::DeclararRegistro(*ds.E312, kCamposE312, kIndiceE312);
    ks::DeclararRegistro(*ds.E313, kCamposE313, kIndiceE313);
    ks::DeclararRegistro(*ds.E316, kCamposE316, kIndiceE316);
}

TDatasetsE300 CriarDatasetsE300(int32_t versaoSPED) {
    TDatasetsE300 ds{std::make_shared<TnClientDataSet>("CdsE300"), std::make_shared<TnClientDataSet>("CdsE310"),
                     std::make_shared<TnClientDataSet>("CdsE311"), std::make_shared<TnClientDataSet>("CdsE312"),
                     std::make_shared<TnClientDataSet>("CdsE313"), std::make_shared<TnClientDataSet>("CdsE316")};
    PrepararDatasetsE300(ds, versaoSPED);
    return ds;
}

bool EhCodigoFCP(int64_t operacao) {
    return operacao == 65070 || operacao == 100085 || operacao == 100095;
}

void PopularCdsE300(ks::TnSQLConnection& conn, const std::string& uf, const TParamsE300& p,
                    const TDatasetsE300& datasets) {
    if (p.DataInicial.DateOf() < InicioRegistrosE300())
        return;
    PrepararDatasetsE300(datasets, p.VersaoSPED);
    auto gerador = TkDoxSPEDFisV1bE300Factory::CriarGerador(conn, uf);
    gerador->SetParams(p);
    gerador->AdicionarRegistro("E300", *datasets.E300);
    gerador->AdicionarRegistro("E310", *datasets.E310);
    gerador->AdicionarRegistro("E311", *datasets.E311);
    gerador->AdicionarRegistro("E312", *datasets.E312);
    gerador->AdicionarRegistro("E313", *datasets.E313);
    gerador->AdicionarRegistro("E316", *datasets.E316);
    gerador->GerarDados();
}

// ---- TkDoxSPEDFisV1bE300Base ----

TkDoxSPEDFisV1bE300Base::TkDoxSPEDFisV1bE300Base(ks::TnSQLConnection& conn, std::string uf)
    : conn_(conn), FUF(std::move(uf)) {
    FLstMetodos["E300"] = [this](TnClientDataSet& c) { GerarE300(c); };
    FLstMetodos["E310"] = [this](TnClientDataSet& c) { GerarE310(c); };
    FLstMetodos["E311"] = [this](TnClientDataSet& c) { GerarE311(c); };
    FLstMetodos["E312"] = [this](TnClientDataSet& c) { GerarE312(c); };
    FLstMetodos["E313"] = [this](TnClientDataSet& c) { GerarE313(c); };
    // Through the virtual slot: a state's E316 is the one that runs.
    FLstMetodos["E316"] = [this](TnClientDataSet& c) { GerarE316(c); };
}

TkDoxSPEDFisV1bE300Base::~TkDoxSPEDFisV1bE300Base() = default;

void TkDoxSPEDFisV1bE300Base::AdicionarRegistro(const std::string& registro, TnClientDataSet& cursor) {
    FLstCursores[registro] = &cursor;
}

TnClientDataSet* TkDoxSPEDFisV1bE300Base::Cursor(const std::string& registro) const {
    auto it = FLstCursores.find(registro);
    return it == FLstCursores.end() ? nullptr : it->second;
}

std::vector<Variant> TkDoxSPEDFisV1bE300Base::GetParametros() const {
    return {params_.CodigoEmpresa, params_.CodigoEstab, params_.DataInicial, params_.DataFinal};
}

namespace {

// The values of the generator's named parameters, bound by name: the texts a state overrides may use any of them
// in any order.
std::vector<Variant> ParametrosDoTexto(ks::TnSQLConnection& conn, const std::string& sql, const TParamsE300& p,
                                       const std::string& uf) {
    const auto pos = ks::ConverterParametros(sql, conn.Dialeto());
    std::vector<Variant> valores;
    for (const auto& n : pos.nomes) {
        const std::string nome = ks::UpperCase(n);
        if (nome == "CODIGOEMPRESA" || nome == "PCODIGOEMPRESA")
            valores.emplace_back(p.CodigoEmpresa);
        else if (nome == "CODIGOESTAB" || nome == "PCODIGOESTAB")
            valores.emplace_back(p.CodigoEstab);
        else if (nome == "DATAINICIAL" || nome == "PDATAINICIAL")
            valores.emplace_back(p.DataInicial);
        else if (nome == "DATAFINAL" || nome == "PDATAFINAL")
            valores.emplace_back(p.DataFinal);
        else if (nome == "PUF")
            valores.emplace_back(uf);
        else if (nome == "PUFLIKE")
            valores.emplace_back("%" + uf + "%");
        else
            throw ks::Exception("Parâmetro desconhecido na consulta do E300: " + n);
    }
    return valores;
}

} // namespace

void TkDoxSPEDFisV1bE300Base::ValidarRegistros() {
    ignorados_.clear();
    for (const auto& [nome, metodo] : FLstMetodos)
        if (!FLstCursores.contains(nome))
            ignorados_.push_back("Registro " + nome +
                                 " incluído na lista de métodos FLstMetodos porém sem cursor incluído na lista de "
                                 "cursores FLstCursores. Esse registro não será gerado");
    for (const auto& [nome, cursor] : FLstCursores)
        if (!FLstMetodos.contains(nome))
            ignorados_.push_back("Registro " + nome +
                                 " incluído na lista de cursores FLstCursores porém sem cursor incluído na lista de "
                                 "métodos FLstMetodos. Esse registro não será gerado");
}

void TkDoxSPEDFisV1bE300Base::GerarDados() {
    ValidarRegistros();
    // Asked once: every table and mapping of the run follows the same regime.
    novaApuracao_ = ks::EhPeriodoNovaApuracaoDIFALFCP(conn_, params_.DataInicial);
    FGerouUFEstab = false;
    cdsE310 = nullptr;
    ks::TAoSair liberar([this] {
        ks::DestruirSQL(curDadosE300);
        FMapImposto = nullptr;
    });
    AbrirListaUF();
    ExecutarRegistros();
}

void TkDoxSPEDFisV1bE300Base::ExecutarRegistros() {
    // The map orders the names as texts: E300, E310, E311, E312, E313, E316.
    for (const auto& [nome, cursor] : FLstCursores) {
        auto it = FLstMetodos.find(nome);
        if (it != FLstMetodos.end())
            it->second(*cursor);
    }
}

std::string TkDoxSPEDFisV1bE300Base::GetFiltroTotalDifalFcp() {
    return "T.CODIGOEMPRESA = :CODIGOEMPRESA and T.CODIGOESTAB = :CODIGOESTAB and T.DATAINICIAL between "
           ":DATAINICIAL and :DATAFINAL and T.CODIGOOPERACAOFIS between 100000 and 100095";
}

std::string TkDoxSPEDFisV1bE300Base::GetFiltroTotalSubTribut() {
    return "T.CODIGOEMPRESA = :CODIGOEMPRESA and T.CODIGOESTAB = :CODIGOESTAB and T.DATAINICIAL between "
           ":DATAINICIAL and :DATAFINAL and T.CODIGOOPERACAOFIS between 65000 and 65075";
}

void TkDoxSPEDFisV1bE300Base::AbrirListaUF() {
    const std::string totais = novaApuracao_
                                   ? "select T.SIGLAESTADO from TOTALDIFALFCP T where " + GetFiltroTotalDifalFcp()
                                   : "select T.SIGLAESTADO from TOTALSUBTRIBUT T where " + GetFiltroTotalSubTribut();
    const std::string sql = totais + " union select S.SIGLAESTADO from SUBTRIBUTINSCRESTAD S where S.CODIGOEMPRESA = "
                                     ":CODIGOEMPRESA and S.CODIGOESTAB = :CODIGOESTAB order by 1";
    curDadosE300 = ks::ExecutarSQL(conn_, sql, ParametrosDoTexto(conn_, sql, params_, FUF));
}

std::string TkDoxSPEDFisV1bE300Base::GetSQLTotais() {
    // The operation completes the order of the earlier apuração too, so that a state's rows come in one order on
    // every database.
    if (novaApuracao_)
        return "select T.SIGLAESTADO, T.CODIGOOPERACAOFIS, T.VALORTOTAL from TOTALDIFALFCP T where " +
               GetFiltroTotalDifalFcp() + " order by T.SIGLAESTADO, T.CODIGOOPERACAOFIS";
    return "select T.SIGLAESTADO, T.CODIGOOPERACAOFIS, T.VALORTOTAL from TOTALSUBTRIBUT T where " +
           GetFiltroTotalSubTribut() + " order by T.SIGLAESTADO, T.CODIGOOPERACAOFIS";
}

// ---- E300 ----

void TkDoxSPEDFisV1bE300Base::GerarE300(TnClientDataSet& cursor) {
    const std::string sql = GetSQLTotais();
    auto totais = ks::ExecutarSQL(conn_, sql, ParametrosDoTexto(conn_, sql, params_, FUF));
    auto incluir = [&](const std::string& uf) {
        cursor.Append();
        cursor.FieldByName("REG").SetAsString("E300");
        cursor.FieldByName("UF").SetAsString(uf);
        cursor.FieldByName("DT_INI").SetAsDateTime(params_.DataInicial);
        cursor.FieldByName("DT_FIN").SetAsDateTime(params_.DataFinal);
        cursor.Post();
        if (uf == FUF)
            FGerouUFEstab = true;
    };
    for (curDadosE300->First(); !curDadosE300->Eof(); curDadosE300->Next())
        incluir(curDadosE300->Fields(0).AsString());
    totais->First();
    if (!FGerouUFEstab && !FUF.empty() && !totais->Eof() &&
        ValorOuZero(totais->RowMap<TMapE310>().VALORTOTAL) != Zero())
        incluir(FUF);
}

// ---- E310 ----

void TkDoxSPEDFisV1bE300Base::IncluirE310(TnClientDataSet& e310, const std::string& uf, int indMov) {
    e310.Append();
    ks::TnDMRegistros::LimparCds(e310);
    e310.FieldByName("REG").SetAsString("E310");
    e310.FieldByName("UF").SetAsString(uf);
    e310.FieldByName("IND_MOV_FCP_DIFAL").SetAsInteger(indMov);
}

bool TkDoxSPEDFisV1bE300Base::AvaliarSaldosE310(const std::string&) const {
    return true;
}

void TkDoxSPEDFisV1bE300Base::FecharE310(TnClientDataSet& e310) {
    if (e310.State() != ks::TDataSetState::dsInsert && e310.State() != ks::TDataSetState::dsEdit)
        return;
    // The balances of the layout-11 earlier apuração are worked out once the state's rows are all in: row by row
    // they would depend on the rows' order, keep a payment a later deduction cancels, and miss an FCP debit of the
    // last row. The FCP balance due feeds the FCP to pay.
    if (LeiauteDifalFcp() && !novaApuracao_ && AvaliarSaldosE310(e310.FieldByName("UF").AsString())) {
        const Decimal a = Valor(e310, "VL_SLD_DEV_ANT_DIFAL") - Valor(e310, "VL_DEDUCOES_DIFAL");
        if (a > Zero())
            e310.FieldByName("VL_RECOL_DIFAL").SetAsDecimal(a);
        const Decimal b =
            (Valor(e310, "VL_TOT_DEB_FCP") + Valor(e310, "VL_OUT_DEB_FCP")) -
            (Valor(e310, "VL_SLD_CRED_ANT_FCP") + Valor(e310, "VL_TOT_CRED_FCP") + Valor(e310, "VL_OUT_CRED_FCP"));
        if (b > Zero())
            e310.FieldByName("VL_SLD_DEV_ANT_FCP").SetAsDecimal(b);
        const Decimal c = Valor(e310, "VL_SLD_DEV_ANT_FCP") - Valor(e310, "VL_DEDUCOES_FCP");
        if (c > Zero())
            e310.FieldByName("VL_RECOL_FCP").SetAsDecimal(c);
    }
    e310.Post();
}

void TkDoxSPEDFisV1bE300Base::GerarE310(TnClientDataSet& cursor) {
    const std::string sql = GetSQLTotais();
    auto totais = ks::ExecutarSQL(conn_, sql, ParametrosDoTexto(conn_, sql, params_, FUF));
    auto& m = totais->RowMap<TMapE310>();
    std::string ufAnterior;
    bool primeira = true;
    for (totais->First(); !totais->Eof(); totais->Next()) {
        const std::string uf = m.SIGLAESTADO.AsString();
        if (primeira || uf != ufAnterior) {
            FecharE310(cursor);
            IncluirE310(cursor, uf, 1);
            if (uf == "GO" && LeiauteDifalFcp())
                DepoisIncluirE310(cursor);
            ufAnterior = uf;
            primeira = false;
        }
        AcumularE310(cursor, m);
    }
    FecharE310(cursor);

    auto semMovimento = [&](const std::string& uf) {
        if (cursor.FindKey({Variant(uf)}))
            return;
        IncluirE310(cursor, uf, 0);
        cursor.Post();
    };
    for (curDadosE300->First(); !curDadosE300->Eof(); curDadosE300->Next())
        semMovimento(curDadosE300->Fields(0).AsString());
    if (FGerouUFEstab)
        semMovimento(FUF);
    cdsE310 = &cursor;
}

void TkDoxSPEDFisV1bE300Base::Somar(TnClientDataSet& ds, const char* campo, const Decimal& valor) {
    if (!campo)
        return;
    auto* f = ds.FindField(campo);
    if (!f)
        return;
    f->SetAsDecimal((f->IsNull() ? Zero() : f->AsDecimal()) + valor);
}

int64_t TkDoxSPEDFisV1bE300Base::Operacao(const ks::TFieldRef& f) {
    return f.IsNull() ? 0 : static_cast<int64_t>(ks::RoundValor(f.AsFloat(), 0));
}

void TkDoxSPEDFisV1bE300Base::AcumularE310(TnClientDataSet& e310, TMapE310& total) {
    if (!LeiauteDifalFcp())
        AcumularE310VersaoInferior11(e310, total);
    else if (novaApuracao_)
        AcumularE310NovaApuracao(e310, total);
    else
        AcumularE310VersaoSuperiorIgual11(e310, total);
}

void TkDoxSPEDFisV1bE300Base::AcumularE310Comum(TnClientDataSet& e310, TMapE310& total) {
    Somar(e310, CampoDaOperacao(kOperacoesComuns, Operacao(total.CODIGOOPERACAOFIS)), ValorOuZero(total.VALORTOTAL));
}

void TkDoxSPEDFisV1bE300Base::AcumularE310VersaoInferior11(TnClientDataSet& e310, TMapE310& total) {
    if (const char* campo = CampoDaOperacao(kOperacoesInferior11, Operacao(total.CODIGOOPERACAOFIS)))
        Somar(e310, campo, ValorOuZero(total.VALORTOTAL));
    else
        AcumularE310Comum(e310, total);
}

void TkDoxSPEDFisV1bE300Base::AcumularE310VersaoSuperiorIgual11(TnClientDataSet& e310, TMapE310& total) {
    if (const char* campo = CampoDaOperacao(kOperacoesSuperiorIgual11, Operacao(total.CODIGOOPERACAOFIS)))
        Somar(e310, campo, ValorOuZero(total.VALORTOTAL));
    else
        AcumularE310Comum(e310, total);
}

void TkDoxSPEDFisV1bE300Base::AcumularE310NovaApuracao(TnClientDataSet& e310, TMapE310& total) {
    Somar(e310, CampoNovaApuracao(Operacao(total.CODIGOOPERACAOFIS)), ValorOuZero(total.VALORTOTAL));
}

void TkDoxSPEDFisV1bE300Base::DepoisIncluirE310(TnClientDataSet&) {}

// ---- E311, E312, E313 ----

void TkDoxSPEDFisV1bE300Base::DepoisGerarE311(TnClientDataSet&) {}

void TkDoxSPEDFisV1bE300Base::DepoisGerarRegistroOutraOperacao(TnClientDataSet&) {}

std::string TkDoxSPEDFisV1bE300Base::GetSQLE311Total() {
    const std::string tabela = novaApuracao_ ? "TOTALDIFALFCP" : "TOTALSUBTRIBUT";
    return "select T.SIGLAESTADO, J.CODIGOAJUSTE, O.DESCROPERACAOFIS, cast(sum(T.VALORTOTAL) as numeric(14,2)) as "
           "VALORTOTAL from " +
           tabela +
           " T join OPERACAOFIS O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE J on "
           "J.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 11 and J.DATAINICIAL <= T.DATAINICIAL and "
           "J.DATAFINAL >= T.DATAFINAL and J.SIGLAESTADO like :pUFLike where T.CODIGOEMPRESA = :pCodigoEmpresa and "
           "T.CODIGOESTAB = :pCodigoEstab and T.DATAINICIAL between :pDataInicial and :pDataFinal and "
           "T.SIGLAESTADO = :pUF group by O.DESCROPERACAOFIS, T.SIGLAESTADO, J.CODIGOAJUSTE order by "
           "T.SIGLAESTADO, J.CODIGOAJUSTE, O.DESCROPERACAOFIS";
}

void TkDoxSPEDFisV1bE300Base::GerarE311(TnClientDataSet& cursor) {
    const std::string sqlOutras =
        novaApuracao_
            ? std::string("select O.SEQ, O.SIGLAESTADO, O.CODIGOOPERACAOFIS, A.CODIGOAJUSTE, "
                          "{IFNULL(O.CODIGOOPERACAOFISSPED, '')} as CODIGOOPERACAOFISSPED, '' as "
                          "OBSERVOUTRAOPERACAOFIS, cast(sum(O.VALOROUTRAOPERACAODIFALFCP) as numeric(18,2)) as "
                          "VALOROUTRAOPERACAOFIS from OUTRAOPERACAODIFALFCP O") +
                  kJoinAjusteOutraOpe +
                  " group by O.SEQ, O.SIGLAESTADO, O.CODIGOOPERACAOFIS, A.CODIGOAJUSTE, O.CODIGOOPERACAOFISSPED "
                  "order by O.SIGLAESTADO, O.CODIGOOPERACAOFIS, O.SEQ"
            : std::string("select O.SIGLAESTADO, O.CODIGOOPERACAOFIS, A.CODIGOAJUSTE, O.OBSERVOUTRAOPERACAOFIS, "
                          "{IFNULL(O.CODIGOOPERACAOFISSPED, '')} as CODIGOOPERACAOFISSPED, "
                          "cast(sum(O.VALOROUTRAOPERACAOFIS) as numeric(18,2)) as VALOROUTRAOPERACAOFIS from "
                          "OUTRAOPERACAOSUBTRIBUT O") +
                  kJoinAjusteOutraOpe +
                  " group by O.SIGLAESTADO, O.CODIGOOPERACAOFIS, A.CODIGOAJUSTE, O.OBSERVOUTRAOPERACAOFIS, "
                  "O.CODIGOOPERACAOFISSPED order by O.SIGLAESTADO, O.CODIGOOPERACAOFIS, A.CODIGOAJUSTE";
    auto outras = ks::ExecutarSQL(conn_, sqlOutras, ParametrosDoTexto(conn_, sqlOutras, params_, FUF));
    auto& o = outras->RowMap<TMapE311OutraOpe>();
    for (outras->First(); !outras->Eof(); outras->Next()) {
        const std::string seq = TextoPreenchido(o.SEQ) ? o.SEQ.AsString() : std::string();
        const std::string sped = o.CODIGOOPERACAOFISSPED.AsString();
        cursor.Append();
        cursor.FieldByName("REG").SetAsString("E311");
        cursor.FieldByName("CHAVE").SetAsString(o.CODIGOOPERACAOFIS.AsString() + sped + seq);
        cursor.FieldByName("UF").SetAsString(o.SIGLAESTADO.AsString());
        cursor.FieldByName("COD_AJ_APUR")
            .SetAsString(!sped.empty() ? sped : o.SIGLAESTADO.AsString() + o.CODIGOAJUSTE.AsString());
        cursor.FieldByName("DESCR_COMPL_AJ").SetValue(o.OBSERVOUTRAOPERACAOFIS.Value());
        cursor.FieldByName("VL_AJ_APUR").SetValue(o.VALOROUTRAOPERACAOFIS.Value());
        cursor.Post();
        DepoisGerarE311(*outras);
        DepoisGerarRegistroOutraOperacao(*outras);
    }
    ks::DestruirSQL(outras);

    const std::string sqlTotal = GetSQLE311Total();
    auto totais = ks::ExecutarSQL(conn_, sqlTotal, ParametrosDoTexto(conn_, sqlTotal, params_, FUF));
    auto& t = totais->RowMap<TMapE311TotalST>();
    for (totais->First(); !totais->Eof(); totais->Next()) {
        cursor.Append();
        cursor.FieldByName("REG").SetAsString("E311");
        cursor.FieldByName("UF").SetAsString(t.SIGLAESTADO.AsString());
        cursor.FieldByName("COD_AJ_APUR").SetAsString(t.SIGLAESTADO.AsString() + t.CODIGOAJUSTE.AsString());
        cursor.FieldByName("DESCR_COMPL_AJ").SetValue(t.DESCROPERACAOFIS.Value());
        cursor.FieldByName("VL_AJ_APUR").SetValue(t.VALORTOTAL.Value());
        cursor.Post();
    }
}

void TkDoxSPEDFisV1bE300Base::GerarE312(TnClientDataSet& cursor) {
    if (!novaApuracao_)
        return;
    const std::string sql = std::string("select O.SEQ, O.CODIGOOPERACAOFIS, O.CODIGOOPERACAOFISSPED, "
                                        "O.NUMERODOCUMENTO, O.NUMEROPROCESSO, O.ORIGEMPROCESSO, O.DESCRPROCESSO, "
                                        "O.COMPLEMENTO from OUTRAOPERACAODIFALFCP O") +
                            kJoinAjusteOutraOpe +
                            " group by O.SEQ, O.CODIGOOPERACAOFIS, O.CODIGOOPERACAOFISSPED, O.NUMERODOCUMENTO, "
                            "O.NUMEROPROCESSO, O.ORIGEMPROCESSO, O.DESCRPROCESSO, O.COMPLEMENTO order by "
                            "O.CODIGOOPERACAOFIS, O.SEQ";
    auto fonte = ks::ExecutarSQL(conn_, sql, ParametrosDoTexto(conn_, sql, params_, FUF));
    auto& m = fonte->RowMap<TMapE312OutraOpe>();
    for (fonte->First(); !fonte->Eof(); fonte->Next()) {
        // The origin is a one-letter code: a blank one is still an origin.
        const bool temOrigem = !m.ORIGEMPROCESSO.IsNull() && !m.ORIGEMPROCESSO.AsString().empty();
        if (!(TextoPreenchido(m.NUMERODOCUMENTO) || TextoPreenchido(m.NUMEROPROCESSO) ||
              TextoPreenchido(m.DESCRPROCESSO) || TextoPreenchido(m.COMPLEMENTO) || temOrigem))
            continue;
        cursor.Append();
        cursor.FieldByName("CHAVE").SetAsString(m.CODIGOOPERACAOFIS.AsString() + m.CODIGOOPERACAOFISSPED.AsString() +
                                                m.SEQ.AsString());
        cursor.FieldByName("REG").SetAsString("E312");
        cursor.FieldByName("NUM_DA").SetValue(m.NUMERODOCUMENTO.Value());
        cursor.FieldByName("NUM_PROC").SetValue(m.NUMEROPROCESSO.Value());
        // IND_PROC is a number: an origin that is not one (blank) is written empty.
        const Variant origem(ks::Trim(m.ORIGEMPROCESSO.AsString()));
        cursor.FieldByName("IND_PROC")
            .SetValue(origem.AsString().empty() ? Variant() : Variant(origem.AsIntegerDef(0)));
        cursor.FieldByName("PROC").SetValue(m.DESCRPROCESSO.Value());
        cursor.FieldByName("TXT_COMPL").SetValue(m.COMPLEMENTO.Value());
        cursor.Post();
        DepoisGerarRegistroOutraOperacao(*fonte);
    }
}

void TkDoxSPEDFisV1bE300Base::GerarE313(TnClientDataSet& cursor) {
    if (!novaApuracao_)
        return;
    const std::string sql =
        "select I.CODIGOOPERACAOFIS, O.SEQ, O.CODIGOOPERACAOFISSPED, I.DATALCTOFIS, I.SEQ as SEQOUTRAOPERACAO, "
        "I.SEQINFADIC, I.CODIGOPESSOA, I.CODIGOMODELO, I.SERIE, I.SUBSERIE, I.NUMERONF, I.DATADOCUMENTO, "
        "I.CODIGOPRODUTO, P.REFERENPRODUTO, I.VALORAJUSTE, I.CHAVENFE from INFADICDIFALFCP I left join PRODUTO P on "
        "P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CODIGOPRODUTO = I.CODIGOPRODUTO left join OUTRAOPERACAODIFALFCP O "
        "on O.CODIGOEMPRESA = I.CODIGOEMPRESA and O.CODIGOESTAB = I.CODIGOESTAB and O.CODIGOOPERACAOFIS = "
        "I.CODIGOOPERACAOFIS and O.DATALCTOFIS = I.DATALCTOFIS and O.SEQ = I.SEQ where I.CODIGOEMPRESA = "
        ":pCODIGOEMPRESA and I.CODIGOESTAB = :pCODIGOESTAB and I.DATALCTOFIS between :pDATAINICIAL and "
        ":pDATAFINAL order by I.CODIGOOPERACAOFIS, I.DATALCTOFIS, SEQOUTRAOPERACAO, I.SEQINFADIC";
    auto fonte = ks::ExecutarSQL(conn_, sql, ParametrosDoTexto(conn_, sql, params_, FUF));
    auto& m = fonte->RowMap<TMapE313OutraOpe>();
    for (fonte->First(); !fonte->Eof(); fonte->Next()) {
        cursor.Append();
        cursor.FieldByName("CHAVE").SetAsString(m.CODIGOOPERACAOFIS.AsString() + m.CODIGOOPERACAOFISSPED.AsString() +
                                                m.SEQ.AsString());
        cursor.FieldByName("REG").SetAsString("E313");
        cursor.FieldByName("COD_PART").SetAsString(m.CODIGOPESSOA.AsString());
        cursor.FieldByName("COD_MOD").SetAsString(m.CODIGOMODELO.AsString());
        cursor.FieldByName("SER").SetAsString(m.SERIE.AsString());
        cursor.FieldByName("SUB").SetAsString(m.SUBSERIE.AsString());
        cursor.FieldByName("NUM_DOC").SetAsString(m.NUMERONF.AsString());
        cursor.FieldByName("DT_DOC").SetValue(m.DATADOCUMENTO.Value());
        // Block 0 lists and looks items up by their reference: the internal code would name no 0200 item.
        cursor.FieldByName("COD_ITEM")
            .SetAsString(TextoPreenchido(m.REFERENPRODUTO) ? m.REFERENPRODUTO.AsString() : m.CODIGOPRODUTO.AsString());
        cursor.FieldByName("VL_AJ_ITEM").SetValue(m.VALORAJUSTE.Value());
        cursor.FieldByName("CHV_DOCe").SetAsString(m.CHAVENFE.AsString());
        cursor.Post();
        DepoisGerarRegistroOutraOperacao(*fonte);
    }
}

// ---- E316 ----

std::string TkDoxSPEDFisV1bE300Base::GetSQLE316() {
    return novaApuracao_ ? GetSQLE316DifalFcp() : GetSQLE316SubTribut();
}

std::string TkDoxSPEDFisV1bE300Base::GetSQLE316DifalFcp() {
    return "select T.SIGLAESTADO, T.CODIGOOPERACAOFIS, T.VALORTOTAL from TOTALDIFALFCP T where T.CODIGOEMPRESA = "
           ":pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATAINICIAL between :pDataInicial and "
           ":pDataFinal and T.CODIGOOPERACAOFIS in (100035, 100045, 100085, 100095) and (T.SIGLAESTADO in (select "
           "S.SIGLAESTADO from SUBTRIBUTINSCRESTAD S where S.CODIGOEMPRESA = T.CODIGOEMPRESA and S.CODIGOESTAB = "
           "T.CODIGOESTAB) or T.SIGLAESTADO = :pUF) order by T.SIGLAESTADO, T.CODIGOOPERACAOFIS";
}

std::string TkDoxSPEDFisV1bE300Base::GetSQLE316SubTribut() {
    return "select T.SIGLAESTADO, T.CODIGOOPERACAOFIS, T.VALORTOTAL from TOTALSUBTRIBUT T where T.CODIGOEMPRESA = "
           ":pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATAINICIAL between :pDataInicial and "
           ":pDataFinal and T.CODIGOOPERACAOFIS in (65070, 65045) and (T.SIGLAESTADO in (select S.SIGLAESTADO from "
           "SUBTRIBUTINSCRESTAD S where S.CODIGOEMPRESA = T.CODIGOEMPRESA and S.CODIGOESTAB = T.CODIGOESTAB) or "
           "T.SIGLAESTADO = :pUF) order by T.SIGLAESTADO, T.CODIGOOPERACAOFIS";
}

std::string TkDoxSPEDFisV1bE300Base::GetSQLE316SemInscricao() {
    return "select LD.DATALCTOFIS, LD.CHAVELCTOFISSAI, LD.SIGLAESTADODEST, cast(sum(LD.VLRICMSINTUFDEST) as "
           "numeric(15,2)) as VLRICMSINTUFDEST, cast(sum(LD.VLRICMSFCPUFDEST) as numeric(15,2)) as "
           "VLRICMSFCPUFDEST from LCTOFISSAIDIFAL LD join LCTOFISSAI LS on LS.CODIGOEMPRESA = LD.CODIGOEMPRESA and "
           "LS.CODIGOESTAB = LD.CODIGOESTAB and LS.CHAVELCTOFISSAI = LD.CHAVELCTOFISSAI where LD.CODIGOEMPRESA = "
           ":pCodigoEmpresa and LD.CODIGOESTAB = :pCodigoEstab and LD.DATALCTOFIS between :pDataInicial and "
           ":pDataFinal and LD.SIGLAESTADODEST not in (select S.SIGLAESTADO from SUBTRIBUTINSCRESTAD S where "
           "S.CODIGOEMPRESA = LD.CODIGOEMPRESA and S.CODIGOESTAB = LD.CODIGOESTAB) group by LD.CHAVELCTOFISSAI, "
           "LD.DATALCTOFIS, LD.SIGLAESTADODEST order by LD.SIGLAESTADODEST, LD.DATALCTOFIS, LD.CHAVELCTOFISSAI";
}

void TkDoxSPEDFisV1bE300Base::AbrirOpcoesImposto(std::shared_ptr<TnClientDataSet>& opcoes) {
    const std::string s =
        ks::PegarSufixoTabelaOpcaoICMS(conn_, FUF, params_.CodigoEmpresa, params_.CodigoEstab, params_.DataInicial);
    const std::string sql =
        "select O.CODIGOIMPOSTODIFAL, O.VARIACAOIMPOSTODIFAL, O.CODIGOIMPOSTOFCP, O.VARIACAOIMPOSTOFCP, "
        "IDIFAL.CODIGOIMPOSTODCTF as CODIGOIMPOSTODIFALARQUIVO, IDIFAL.VARIACAOIMPOSTODCTF as "
        "VARIACAOIMPOSTODIFALARQUIVO, IFCP.CODIGOIMPOSTODCTF as CODIGOIMPOSTOFCPARQUIVO, IFCP.VARIACAOIMPOSTODCTF as "
        "VARIACAOIMPOSTOFCPARQUIVO from OPCAOICMS" +
        s +
        " O left join IMPOSTO IDIFAL on IDIFAL.CODIGOIMPOSTO = O.CODIGOIMPOSTODIFAL and IDIFAL.VARIACAOIMPOSTO = "
        "O.VARIACAOIMPOSTODIFAL left join IMPOSTO IFCP on IFCP.CODIGOIMPOSTO = O.CODIGOIMPOSTOFCP and "
        "IFCP.VARIACAOIMPOSTO = O.VARIACAOIMPOSTOFCP where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = "
        ":pCodigoEstab and O.APURAICMS" +
        s + " = '1' and O.DATAICMS" + s + " = (select max(O2.DATAICMS" + s + ") from OPCAOICMS" + s +
        " O2 where O2.CODIGOEMPRESA = O.CODIGOEMPRESA and O2.CODIGOESTAB = O.CODIGOESTAB and O2.DATAICMS" + s +
        " <= :pDataInicial)";
    opcoes = ks::ExecutarSQL(conn_, sql, ParametrosDoTexto(conn_, sql, params_, FUF));
    FMapImposto = &opcoes->RowMap<TMapImposto>();
}

TDateTime TkDoxSPEDFisV1bE300Base::CalcularVencimento(const ks::TFieldRef& codigo, const ks::TFieldRef& variacao) {
    if (codigo.IsNull())
        return TDateTime();
    return ks::CalcularDataVencimento(conn_, codigoTabFeriado_, static_cast<int>(codigo.AsInteger()),
                                      static_cast<int>(variacao.IsNull() ? 0 : variacao.AsInteger()), params_.DataFinal,
                                      false, 1);
}

std::string TkDoxSPEDFisV1bE300Base::GetCodigoReceita(int64_t operacao) {
    if (!FMapImposto || FMapImposto->CODIGOIMPOSTOFCP.Field().DataSet().IsEmpty())
        return "";
    if (EhCodigoFCP(operacao))
        return FMapImposto->CODIGOIMPOSTOFCP.AsString() + FMapImposto->VARIACAOIMPOSTOFCP.AsString();
    return FMapImposto->CODIGOIMPOSTODIFAL.AsString() + FMapImposto->VARIACAOIMPOSTODIFAL.AsString();
}

bool TkDoxSPEDFisV1bE300Base::ExisteRecolhimentoE310(const std::string& uf) {
    if (!cdsE310 || !cdsE310->FindKey({Variant(uf)}))
        return false;
    auto& e = *cdsE310;
    if (!LeiauteDifalFcp())
        return Valor(e, "VL_RECOL") > Zero() || Valor(e, "VL_DEDUCOES_DIFAL") > Zero();
    return Valor(e, "VL_RECOL_DIFAL") > Zero() || Valor(e, "DEB_ESP_DIFAL") > Zero() ||
           Valor(e, "VL_RECOL_FCP") > Zero() || Valor(e, "DEB_ESP_FCP") > Zero();
}

TSubTributInscrEstad TkDoxSPEDFisV1bE300Base::PegarDadosInscricaoEstadual(int64_t operacao, const std::string& uf) {
    const std::string sql =
        "select S.CODIGORECEITADIFALFCP, OFCP.VARIACAOIMPOSTO as VARIACAOIMPOSTODIFALFCP, S.CODIGORECEITADIFAL, "
        "ODIFAL.VARIACAOIMPOSTO as VARIACAOIMPOSTODIFAL, S.DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD S left join "
        "IMPOSTO OFCP on OFCP.CODIGOIMPOSTO = S.CODIGORECEITADIFALFCP and OFCP.CODIGOGRUPOIMPOSTO = '2.30' left "
        "join IMPOSTO ODIFAL on ODIFAL.CODIGOIMPOSTO = S.CODIGORECEITADIFAL and ODIFAL.CODIGOGRUPOIMPOSTO = '2.30' "
        "where S.CODIGOEMPRESA = :pCodigoEmpresa and S.CODIGOESTAB = :pCodigoEstab and S.SIGLAESTADO = :pUF and "
        "S.INSCRESTAD is not null order by OFCP.VARIACAOIMPOSTO, ODIFAL.VARIACAOIMPOSTO";
    auto cur = conn_.Abrir(sql, {params_.CodigoEmpresa, params_.CodigoEstab, uf});
    TSubTributInscrEstad r;
    if (!cur->Proximo())
        return r;
    const Variant codFcp = cur->Valor(0), varFcp = cur->Valor(1), codDifal = cur->Valor(2), varDifal = cur->Valor(3),
                  dia = cur->Valor(4);
    if (codFcp.IsNull() && codDifal.IsNull())
        return r;
    const TDateTime m = params_.DataInicial.IncMonth(1);
    const int d = dia.IsNull() ? 0 : static_cast<int>(dia.AsInteger());
    const int mes = m.Month();
    if (d == 99 || (d > 28 && mes == 2) || (d == 31 && (mes == 4 || mes == 6 || mes == 9 || mes == 11)))
        r.DT_VCTODIFAL = m.EndOfMonth();
    else
        r.DT_VCTODIFAL = d >= 1 && d <= m.EndOfMonth().Day() ? TDateTime::EncodeDate(m.Year(), mes, d) : m;
    r.CODIGOOPERACAOFIS =
        EhCodigoFCP(operacao) ? codFcp.AsString() + varFcp.AsString() : codDifal.AsString() + varDifal.AsString();
    return r;
}

Decimal TkDoxSPEDFisV1bE300Base::AplicarProporcaoSaldo(const Decimal& valor) {
    auto& e = *cdsE310;
    const Decimal saldo =
        Valor(e, "VL_OUT_DEB_DIFAL") -
        (Valor(e, "VL_OUT_CRED_DIFAL") + Valor(e, "VL_DEDUCOES_DIFAL") + Valor(e, "VL_TOT_CREDITOS_DIFAL"));
    if (saldo == Zero())
        return valor;
    const double x = valor.ToDouble();
    const double ajuste =
        ks::RoundValor(x * ks::Dividir(saldo.ToDouble(), Valor(e, "VL_TOT_DEBITOS_DIFAL").ToDouble()), 2);
    return valor + Decimal::FromDouble(ajuste, 2);
}

void TkDoxSPEDFisV1bE300Base::GerarE316DocumentoSemInscricao(TnClientDataSet& cursor, TMapE316SemInscEstadual& doc,
                                                             bool fcp) {
    const std::string uf = doc.SIGLAESTADODEST.AsString();
    cursor.Append();
    ks::TnDMRegistros::LimparCds(cursor);
    cursor.FieldByName("REG").SetAsString("E316");
    cursor.FieldByName("UF").SetAsString(uf);
    cursor.FieldByName("COD_OR").SetAsString(uf == FUF ? "000" : fcp ? "006" : "003");
    const Decimal valor = ValorOuZero(fcp ? doc.VLRICMSFCPUFDEST : doc.VLRICMSINTUFDEST);
    const TDateTime data = doc.DATALCTOFIS.IsNull() ? TDateTime() : doc.DATALCTOFIS.AsDateTime();
    cursor.FieldByName("VL_OR").SetAsDecimal(
        !data.IsEmpty() && data < InicioSemProporcao() ? AplicarProporcaoSaldo(valor) : valor);
    cursor.FieldByName("DT_VCTO").SetAsDateTime(data.Value() > 0 ? data : params_.DataInicial);
    cursor.FieldByName("COD_REC").SetAsString(fcp ? "100129" : "100102");
    cursor.FieldByName("MES_REF").SetAsString(params_.DataInicial.Format("mmyyyy"));
    cursor.Post();
}

void TkDoxSPEDFisV1bE300Base::GerarE316(TnClientDataSet& cursor) {
    std::shared_ptr<TnClientDataSet> opcoes;
    ks::TAoSair liberar([&] { FMapImposto = nullptr; });
    {
        ks::ControleEstab estab(conn_);
        estab.SetCodigoEmpresa(params_.CodigoEmpresa);
        estab.SetCodigoEstab(params_.CodigoEstab);
        codigoTabFeriado_ = static_cast<int>(Variant(estab.GetValorOpcaoTexto("CODIGOTABFERIADO")).AsIntegerDef(0));
    }

    // Part A: the amounts of the registered states and of the own state.
    const std::string sql = GetSQLE316();
    auto totais = ks::ExecutarSQL(conn_, sql, ParametrosDoTexto(conn_, sql, params_, FUF));
    AbrirOpcoesImposto(opcoes);
    opcoes->First();
    const bool temOpcoes = !opcoes->IsEmpty();
    const TDateTime vencDifal =
        temOpcoes ? CalcularVencimento(FMapImposto->CODIGOIMPOSTODIFAL, FMapImposto->VARIACAOIMPOSTODIFAL)
                  : TDateTime();
    const TDateTime vencFcp =
        temOpcoes ? CalcularVencimento(FMapImposto->CODIGOIMPOSTOFCP, FMapImposto->VARIACAOIMPOSTOFCP) : TDateTime();
    const std::string mesRef = params_.DataInicial.Format("mmyyyy");

    auto& t = totais->RowMap<TMapE316>();
    for (totais->First(); !totais->Eof(); totais->Next()) {
        const std::string uf = t.SIGLAESTADO.AsString();
        if (!ExisteRecolhimentoE310(uf))
            continue;
        const int64_t operacao = Operacao(t.CODIGOOPERACAOFIS);
        const TSubTributInscrEstad reg = PegarDadosInscricaoEstadual(operacao, uf);
        cursor.Append();
        ks::TnDMRegistros::LimparCds(cursor);
        cursor.FieldByName("REG").SetAsString("E316");
        cursor.FieldByName("UF").SetAsString(uf);
        cursor.FieldByName("COD_OR").SetAsString("000");
        cursor.FieldByName("VL_OR").SetValue(t.VALORTOTAL.Value());
        const bool fcp = EhCodigoFCP(operacao);
        const TDateTime venc = !reg.CODIGOOPERACAOFIS.empty() ? reg.DT_VCTODIFAL : fcp ? vencFcp : vencDifal;
        if (!venc.IsEmpty())
            cursor.FieldByName("DT_VCTO").SetAsDateTime(venc);
        cursor.FieldByName("COD_REC").SetAsString(!reg.CODIGOOPERACAOFIS.empty() ? reg.CODIGOOPERACAOFIS
                                                                                 : GetCodigoReceita(operacao));
        cursor.FieldByName("MES_REF").SetAsString(mesRef);
        cursor.Post();
    }
    ks::DestruirSQL(totais);

    // Part B: the documents to states where the establishment has no registration.
    const std::string sqlDocs = GetSQLE316SemInscricao();
    auto docs = ks::ExecutarSQL(conn_, sqlDocs, ParametrosDoTexto(conn_, sqlDocs, params_, FUF));
    auto& d = docs->RowMap<TMapE316SemInscEstadual>();
    for (docs->First(); !docs->Eof(); docs->Next()) {
        if (!ExisteRecolhimentoE310(d.SIGLAESTADODEST.AsString()))
            continue;
        if (ValorOuZero(d.VLRICMSINTUFDEST) > Zero())
            GerarE316DocumentoSemInscricao(cursor, d, false);
        if (ValorOuZero(d.VLRICMSFCPUFDEST) > Zero())
            GerarE316DocumentoSemInscricao(cursor, d, true);
    }
}

} // namespace kdox
