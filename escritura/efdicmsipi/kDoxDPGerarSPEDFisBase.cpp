#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"

#include <algorithm>
#include <set>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

void DeclararParametrosPeriodo(ks::TnpqPowerParam& painel) {
    painel.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa"});
    painel.Add({.alias = "pCodigoEstab", .dicionario = "CodigoEstab", .campoConsulta = "CodigoEstab"});
    painel.Add({.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = std::string(ks::DICDATA)});
    painel.Add({.alias = "pDataFinal", .caption = "Data Final", .dicionario = std::string(ks::DICDATA)});
    // An EFD ICMS/IPI file reports one month: a period past it, or ending before it starts, gives a file the
    // authority refuses, so the panel stops it before any block runs.
    painel.DeclararPeriodo("pDataInicial", "pDataFinal", true);
}

ks::TnpqParamDef ParamTipoDeclaracao() {
    return {.alias = "pTipoDeclaracao",
            .caption = "Tipo de declaraçäo",
            .valores = "Original=0;Retificadora=1",
            .padrao = "0"};
}

ks::TnpqParamDef ParamIndPerfil() {
    return {.alias = "pIndPerfil",
            .caption = "Indicador de Perfil",
            .valores = "Perfil A=A;Perfil B=B;Perfil C=C",
            .padrao = "A",
            .obrigatorio = true,
            .hint = "Informe o Perfil de apresentação do Arquivo Fiscal"};
}

ks::TnpqParamDef ParamCodigoContador() {
    return {.alias = "pCodigoContador",
            .caption = "Código Pessoa Jurídica do Contador",
            .dicionario = "CodigoCont",
            .hint = "Informe o Código Pessoa Jurídica do Contador"};
}

void GerarPrincActionEFD(ks::TnActionList& lista, const ks::TnPerModulos& modulos, const std::string& classe) {
    if (auto* a =
            ks::GerarPrincAction(lista, modulos, {ks::kTal, ks::kDox}, "Arquivos \\ Federais", "Processos", classe))
        a->ControlaDireito = false;
}

using ks::TDateTime;
using ks::Variant;

int32_t VersaoSPEDPorData(TDateTime dataInicial) {
    // First match from the top: a period starting strictly after the day gets the version.
    struct Degrau {
        int ano, mes, dia;
        int32_t versao;
    };
    static constexpr Degrau tabela[] = {
        {2025, 12, 31, 20}, {2024, 12, 31, 19}, {2023, 12, 31, 18}, {2022, 12, 31, 17}, {2021, 12, 31, 16},
        {2020, 12, 31, 15}, {2019, 12, 31, 14}, {2018, 12, 31, 13}, {2017, 12, 31, 12}, {2016, 12, 31, 11},
        {2015, 12, 31, 10}, {2014, 12, 31, 9},  {2013, 12, 31, 8},  {2012, 12, 31, 7},  {2012, 6, 30, 6},
        {2011, 12, 31, 5},  {2010, 12, 31, 4},  {2009, 12, 31, 3},
    };
    const double dia = dataInicial.DateOf().Value();
    for (const auto& d : tabela)
        if (dia > TDateTime::EncodeDate(d.ano, d.mes, d.dia).Value())
            return d.versao;
    return 2;
}

const std::vector<std::string>& EstadosComSubApuracao() {
    // Kept as data: the states whose ICMS apuração is split in sub-apurações. No state is listed yet.
    static const std::vector<std::string> estados{};
    return estados;
}

void AcumularSubApuracao(ks::TnClientDataSet& totais, const std::string& codigo, const ks::Decimal& valor) {
    auto digito = [&](size_t pos) -> int {
        return codigo.size() > pos && codigo[pos] >= '0' && codigo[pos] <= '9' ? codigo[pos] - '0' : -1;
    };
    const int pos3 = digito(2), pos4 = digito(3);
    if (pos3 < 0 || pos4 < 0)
        return;
    ks::TIndiceTemporario indice(totais, "COD_AJUSTE_POS3;COD_AJUSTE_POS4");
    if (totais.FindKey({Variant(int64_t{pos3}), Variant(int64_t{pos4})})) {
        totais.Edit();
    } else {
        totais.Append();
        totais.FieldByName("COD_AJUSTE_POS3").SetAsInteger(pos3);
        totais.FieldByName("COD_AJUSTE_POS4").SetAsInteger(pos4);
        totais.FieldByName("VL_ICMS").SetAsDecimal(ks::Decimal::FromInt(0));
    }
    auto& total = totais.FieldByName("VL_ICMS");
    total.SetAsDecimal(total.AsDecimal() + valor);
    totais.Post();
}

std::vector<std::pair<int64_t, std::string>> CodigosAjusteFixosSC(ks::TnSQLConnection& conn) {
    std::vector<std::pair<int64_t, std::string>> r;
    auto q = ks::ExecutarSQL(conn, "select CODIGOINICIAL, CODIGOFINAL, CODIGOAJUSTE from OPERACAOC197ESTADO where "
                                   "SIGLAESTADO = 'SC' and GRUPO = 'C197SCDIFAL' order by CODIGOINICIAL");
    for (q->First(); !q->Eof(); q->Next())
        for (int64_t op = q->FieldByName("CODIGOINICIAL").AsInteger(); op <= q->FieldByName("CODIGOFINAL").AsInteger();
             ++op)
            r.emplace_back(op, ks::Trim(q->FieldByName("CODIGOAJUSTE").AsString()));
    return r;
}

std::string LiteralUF(const std::string& uf) {
    const std::string u = ks::UpperCase(uf);
    if (u.size() != 2 || !std::all_of(u.begin(), u.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
        throw ks::Exception("Sigla de estado inválida: " + u);
    return u;
}

namespace {

// The structured adjustment-code control read from CFGCODAJUSTEICMS: the newest row of the establishment whose
// DATAINICIAL is not after the date decides; no row means the codes are not structured.
class TControleICMSBanco : public IControleICMS {
public:
    TControleICMSBanco(ks::TnSQLConnection& conn, int32_t empresa, int32_t estab, TDateTime data) {
        Variant v = ks::PegarValorCampo(conn, "CFGCODAJUSTEICMS", "UTILIZAESTRUTURA",
                                        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab"
                                        " and DATAINICIAL <= :pData order by DATAINICIAL desc",
                                        {Variant(empresa), Variant(estab), Variant(data)});
        utiliza_ = v.AsIntegerDef(0) == 1;
    }
    bool UtilizaEstruturaCodigoAjuste() const override { return utiliza_; }

private:
    bool utiliza_ = false;
};

} // namespace

TkDoxDPGerarSPEDFisBase::TkDoxDPGerarSPEDFisBase(ks::Session& session) : ks::TnDMRegistros(session) {}

TkDoxDPGerarSPEDFisBase::~TkDoxDPGerarSPEDFisBase() = default;

void TkDoxDPGerarSPEDFisBase::DeclararPainel(ks::TnpqPowerParam& painel) {
    DeclararParametrosPeriodo(painel);
    DeclararParametrosBloco(painel);
}

void TkDoxDPGerarSPEDFisBase::DeclararParametrosBloco(ks::TnpqPowerParam&) {}

void TkDoxDPGerarSPEDFisBase::AntesDeExecutar() {
    AntesApuracao();
}

// ---- Virtual hooks ----

void TkDoxDPGerarSPEDFisBase::ConfigurarRegistrosVersao() {}

void TkDoxDPGerarSPEDFisBase::AntesApuracao() {
    auto inteiro = [this](const char* alias) -> int32_t {
        const int64_t v = PowerParam().Param(alias).AsInteger();
        return (v < INT32_MIN || v > INT32_MAX) ? 0 : static_cast<int32_t>(v);
    };
    codigoEmpresa_ = inteiro("pCodigoEmpresa");
    codigoEstab_ = inteiro("pCodigoEstab");
    dataInicial_ = PowerParam().Param("pDataInicial").AsDate();
    dataFinal_ = PowerParam().Param("pDataFinal").AsDate();

    auto& conn = GetSession().Conexao();
    Variant uf = ks::PegarValorCampo(conn, "ESTAB", "SIGLAESTADO",
                                     "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab",
                                     RetornaParansEmpresaEstab());
    uf_ = uf.IsNull() ? std::string() : ks::Trim(uf.AsString());

    Variant extemp = ks::PegarValorCampo(conn, "CFGEMPRESAFIS", "UTILIZAESCRIDOCEXTEMP",
                                         "CODIGOEMPRESA = :pCodigoEmpresa", {Variant(codigoEmpresa_)});
    utilizaEscriDocExtemporaneo_ = extemp.AsIntegerDef(0) == 1;

    versaoSPED_ = VersaoSPEDPorData(dataInicial_);
    controleICMS_.reset(); // made again for this run's state and dates
    ConfigurarRegistrosVersao();
}

namespace {

// Appends `v` to `params` and gives the placeholder that names it; the name carries the value's position, so every
// placeholder of one statement is distinct and the values bind in the order they were appended.
std::string Marcador(std::vector<Variant>& params, Variant v) {
    std::string nome = ":pFiltro" + std::to_string(params.size());
    params.push_back(std::move(v));
    return nome;
}

template <class T> std::string ListaMarcadores(std::span<const T> valores, std::vector<Variant>& params) {
    std::string r;
    for (size_t i = 0; i < valores.size(); ++i) {
        if (i)
            r += ", ";
        r += Marcador(params, Variant(valores[i]));
    }
    return r;
}

} // namespace

std::string TkDoxDPGerarSPEDFisBase::GetFiltroOperacao(std::span<const int32_t> valores, std::vector<Variant>& params) {
    return ListaMarcadores(valores, params);
}

std::string TkDoxDPGerarSPEDFisBase::GetFiltroOperacao(std::span<const double> valores, std::vector<Variant>& params) {
    return ListaMarcadores(valores, params);
}

void TkDoxDPGerarSPEDFisBase::PopularCds0000() {}
void TkDoxDPGerarSPEDFisBase::PopularCds0150(ks::TnClientDataSet&, const std::string&) {}
void TkDoxDPGerarSPEDFisBase::PopularCds0200(ks::TnClientDataSet&, const std::string&) {}
void TkDoxDPGerarSPEDFisBase::PopularCds0200Anterior2024() {}
void TkDoxDPGerarSPEDFisBase::PopularCds0300() {}
void TkDoxDPGerarSPEDFisBase::PopularCds0300(ks::TnClientDataSet&, const std::string&) {}
void TkDoxDPGerarSPEDFisBase::PopularCds0400(ks::TnClientDataSet&) {}
void TkDoxDPGerarSPEDFisBase::PopularCds0460() {}
void TkDoxDPGerarSPEDFisBase::PopularCds0460(ks::TnClientDataSet&, const std::string&, const std::string&) {}
void TkDoxDPGerarSPEDFisBase::PopularCds0500(ks::TnClientDataSet&, const std::string&) {}

// ---- Filter texts ----

std::string TkDoxDPGerarSPEDFisBase::RetornaFiltroProdutoConf(const std::string& alias, std::vector<Variant>& params) {
    // The values read here reach the statement as parameters; the alias is the caller's fixed identifier.
    auto ds = ExecutarSQLCache("select MAX(PERIODO) PERIODO,  SUBAPURACAOBENEFICIO  from CFGPRODUTOPRODEPESEFII "
                               " where CODIGOEMPRESA = :pCodigoEmpresa  and CODIGOESTAB  = :pCodigoEstab "
                               " and PERIODO <= :pDataInicial  and TIPOINCENTIVO = :pTipoIncentivo "
                               " and SUBAPURACAOBENEFICIO = 2  group by SUBAPURACAOBENEFICIO ",
                               {Variant(codigoEmpresa_), Variant(codigoEstab_), Variant(dataInicial_), Variant(4)});
    ks::TAoSair devolver([&] { DestruirSQL(ds); });
    std::string r;
    auto& sub = ds->FieldByName("SUBAPURACAOBENEFICIO");
    auto& periodo = ds->FieldByName("PERIODO");
    for (ds->First(); !ds->Eof(); ds->Next()) {
        r += r.empty() ? " AND (" : " or ";
        r += " (" + alias + ".SUBAPURACAOBENEFICIO = " + Marcador(params, sub.Value());
        r += " and PERIODO = " + Marcador(params, Variant(periodo.AsDateTime().DateOf())) + " )";
    }
    if (!r.empty())
        r += " or (" + alias + ".SUBAPURACAOBENEFICIO is null))";
    return r;
}

// ---- Parameter arrays ----

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaEstab() const {
    return {Variant(codigoEmpresa_), Variant(codigoEstab_)};
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaEstab(const std::string& codigo) const {
    return {Variant(codigoEmpresa_), Variant(codigoEstab_), Variant(codigo)};
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaCodigo(const std::string& codigo) const {
    if (codigo.empty())
        return {Variant(codigoEmpresa_)};
    return {Variant(codigoEmpresa_), Variant(codigo)};
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaEstabDataIniFim() const {
    return {Variant(codigoEmpresa_), Variant(codigoEstab_), Variant(dataInicial_), Variant(dataFinal_)};
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaEstabDataIniFim(const std::string& codigo) const {
    auto r = RetornaParansEmpresaEstabDataIniFim();
    if (!codigo.empty())
        r.emplace_back(codigo);
    return r;
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaEstabDataIniFim(int64_t chave) const {
    auto r = RetornaParansEmpresaEstabDataIniFim();
    if (chave != 0)
        r.emplace_back(chave);
    return r;
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaEstabDataIniFim(int64_t chave,
                                                                                  const std::string& codigo) const {
    auto r = RetornaParansEmpresaEstabDataIniFim(chave);
    if (!codigo.empty())
        r.emplace_back(codigo);
    return r;
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaEstabDataIniFim(int64_t chave,
                                                                                  int32_t sequencia) const {
    auto r = RetornaParansEmpresaEstabDataIniFim();
    r.emplace_back(chave);
    r.emplace_back(sequencia);
    return r;
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaParansEmpresaEstabDataIniFim(int64_t chave,
                                                                                  double aliquota) const {
    auto r = RetornaParansEmpresaEstabDataIniFim();
    r.emplace_back(ks::ValorParaFiltro(Variant(chave)));
    r.emplace_back(aliquota);
    return r;
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaFiltroBaseEmpresaEstabData(TDateTime data) const {
    return {Variant(codigoEmpresa_), Variant(codigoEstab_), Variant(data)};
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaFiltroBaseEmpresaEstabChave(int64_t chave) const {
    return {Variant(codigoEmpresa_), Variant(codigoEstab_), Variant(chave)};
}

namespace {
// The key through its filter text into a 32-bit integer; 0 when the text is not one.
int32_t ChaveComo32(int64_t chave) {
    int64_t v = 0;
    if (!ks::TryStrToInt(ks::ValorParaFiltro(Variant(chave)), v) || v < INT32_MIN || v > INT32_MAX)
        return 0;
    return static_cast<int32_t>(v);
}
} // namespace

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaFiltroBaseEmpresaEstabChaveData(int64_t chave,
                                                                                     TDateTime data) const {
    return {Variant(codigoEmpresa_), Variant(codigoEstab_), Variant(ChaveComo32(chave)), Variant(data)};
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaFiltroBaseEmpresaEstabChaveDataAliq(int64_t chave, TDateTime data,
                                                                                         double aliquota) const {
    return {Variant(codigoEmpresa_), Variant(codigoEstab_), Variant(ChaveComo32(chave)), Variant(data),
            Variant(aliquota)};
}

std::vector<Variant> TkDoxDPGerarSPEDFisBase::RetornaFiltroBaseEmpresaChave(int64_t chave) const {
    return {Variant(codigoEmpresa_), Variant(chave)};
}

// ---- Utilities ----

std::string TkDoxDPGerarSPEDFisBase::LimpaTexto(const std::string& texto, int tamanho, const std::string& preenche,
                                                const std::string& alinhamento) {
    std::string r;
    r.reserve(texto.size());
    for (char c : texto)
        if (c != ' ' && c != '-' && c != '/' && c != '.')
            r += c;
    if (!preenche.empty() && tamanho > 0) {
        const bool esquerda = alinhamento == "L";
        while (ks::Utf8Length(r) < static_cast<size_t>(tamanho))
            r = esquerda ? preenche + r : r + preenche;
    }
    if (tamanho > 0)
        r = ks::Utf8Left(r, static_cast<size_t>(tamanho));
    return r;
}

std::string TkDoxDPGerarSPEDFisBase::RetornoCNPJCPF(const Variant& valor, int opcao) {
    if (valor.IsNull())
        return {};
    std::string r = LimpaTexto(valor.AsString(), 0, "", "");
    if (opcao == 1 && r.size() < 14)
        return {};
    if (opcao == 2 && r.size() > 11)
        return {};
    return r;
}

std::string TkDoxDPGerarSPEDFisBase::RetornaCodigoMunicipio(const std::string& uf, const Variant& codigo,
                                                            const std::string& padrao) {
    const int64_t cod = codigo.AsIntegerDef(0);
    if (cod == 0)
        return padrao;
    auto chave = std::make_pair(ks::UpperCase(ks::Trim(uf)), cod);
    auto it = municipios_.find(chave);
    if (it == municipios_.end()) {
        Variant v = ks::PegarValorCampo(GetSession().Conexao(), "MUNICIPIO", "CODIGORAIS",
                                        "SIGLAESTADO = :pSiglaEstado and CODIGOMUNIC = :pCodigoMunic",
                                        {Variant(chave.first), Variant(cod)});
        const int64_t rais = v.AsIntegerDef(0);
        it = municipios_.emplace(chave, rais == 0 ? std::string() : std::to_string(rais)).first;
    }
    return it->second.empty() ? padrao : it->second;
}

std::string TkDoxDPGerarSPEDFisBase::RetornaCodigoPais(const std::string& codigo, int tamanho) {
    std::string t = codigo;
    if (!t.empty())
        t.pop_back();
    if (tamanho > 0 && t.size() > static_cast<size_t>(tamanho))
        t.resize(static_cast<size_t>(tamanho));
    const int64_t n = ks::StrToIntDef(t, 0);
    return ks::PreencherEsquerda(std::to_string(n), tamanho > 0 ? static_cast<size_t>(tamanho) : 0, '0');
}

std::string TkDoxDPGerarSPEDFisBase::TrocarCDSituacao(const std::string& codigo) {
    return codigo == "99" ? std::string("00") : codigo;
}

std::shared_ptr<IControleICMS> TkDoxDPGerarSPEDFisBase::RetornaControleEstruturaCodigoAjuste() {
    if (!controleICMS_)
        controleICMS_ =
            std::make_shared<TControleICMSBanco>(GetSession().Conexao(), codigoEmpresa_, codigoEstab_, dataFinal_);
    return controleICMS_;
}

bool TkDoxDPGerarSPEDFisBase::UtilizaEstruturaCodigoAjuste() {
    return RetornaControleEstruturaCodigoAjuste()->UtilizaEstruturaCodigoAjuste();
}

bool TkDoxDPGerarSPEDFisBase::UtilizaSubApuracao() const {
    const std::string uf = ks::UpperCase(uf_);
    const auto& lista = EstadosComSubApuracao();
    return std::find(lista.begin(), lista.end(), uf) != lista.end();
}

} // namespace kdox
