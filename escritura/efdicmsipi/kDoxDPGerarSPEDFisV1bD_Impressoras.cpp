// Block D's fiscal printers of transport tickets: the printer (D350), each reduction Z of the period (D355), its
// totalisers (D365) with their values per municipality of origin and ticket range (D370), and its analytical totals
// by CST, CFOP and rates (D390). D360 is declared for the count and never filled.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/msg/TnFraProgresso.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

#define KD_LINHA                                                                                                       \
    { "LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar }
#define KD_IMPRESSORA                                                                                                  \
    { "CODIGOIMPRESSORAFISCAL", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar }
#define KD_REDUCAO                                                                                                     \
    { "CODIGOREDUCAOZ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar }
#define KD_VALOR(nome)                                                                                                 \
    { nome, TFieldType::ftFMTBcd, 0, 14, 2 }

constexpr TCampoRegistro kD350[] = {KD_IMPRESSORA,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"ECF_MOD", TFieldType::ftString, 20},
                                    {"ECF_FAB", TFieldType::ftString, 21},
                                    {"ECF_CX", TFieldType::ftString, 20},
                                    KD_LINHA};
constexpr TCampoRegistro kD355[] = {KD_IMPRESSORA,
                                    KD_REDUCAO,
                                    {"REG", TFieldType::ftString, 4},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"CRO", TFieldType::ftInteger},
                                    {"CRZ", TFieldType::ftInteger},
                                    {"NUM_COO_FIN", TFieldType::ftString, 20},
                                    KD_VALOR("GT_FIN"),
                                    KD_VALOR("VL_BRT"),
                                    KD_LINHA};
constexpr TCampoRegistro kD360[] = {
    {"REG", TFieldType::ftString, 4}, KD_VALOR("VL_PIS"), KD_VALOR("VL_COFINS"), KD_LINHA};
constexpr TCampoRegistro kD365[] = {KD_IMPRESSORA,
                                    KD_REDUCAO,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_TOT_PAR", TFieldType::ftString, 20},
                                    {"VLR_ACUM_TOT", TFieldType::ftString, 20},
                                    {"NR_TOT", TFieldType::ftString, 2},
                                    {"DESCR_NR_TOT", TFieldType::ftString, 250},
                                    KD_LINHA};
constexpr TCampoRegistro kD370[] = {KD_IMPRESSORA,
                                    KD_REDUCAO,
                                    {"COD_TOT_PAR", TFieldType::ftString, 20, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MUN_ORIG", TFieldType::ftInteger},
                                    KD_VALOR("VL_SERV"),
                                    {"QTD_BILH", TFieldType::ftInteger},
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_LINHA};
constexpr TCampoRegistro kD390[] = {KD_REDUCAO,
                                    {"REG", TFieldType::ftString, 4},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_BC_ISSQN"),
                                    KD_VALOR("ALIQ_ISSQN"),
                                    KD_VALOR("VL_ISSQN"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    {"COD_OBS", TFieldType::ftString, 20},
                                    KD_LINHA};
#undef KD_VALOR
#undef KD_REDUCAO
#undef KD_IMPRESSORA
#undef KD_LINHA

constexpr const char* kIndiceTotalizador = "CODIGOIMPRESSORAFISCAL;CODIGOREDUCAOZ;COD_TOT_PAR";

const ks::TRegistroModulo kRegistrosImpressoras[] = {
    {"CdsD350", kD350, "CODIGOIMPRESSORAFISCAL"},
    {"CdsD355", kD355, "CODIGOIMPRESSORAFISCAL"},
    {"CdsD360", kD360},
    {"CdsD365", kD365, kIndiceTotalizador},
    {"CdsD370", kD370, kIndiceTotalizador},
    {"CdsD390", kD390, "CODIGOREDUCAOZ"},
};

// The ticket printers of the establishment with at least one reduction Z in the period.
constexpr const char* kSQLD350 =
    "select I.CODIGOIMPRESSORAFISCAL, I.CDMODELO, I.DESCRIMPRESSORAFISCAL, I.NUMEROSERIE, I.NRCAIXA from "
    "IMPRESSORAFISCAL I where I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = :pCodigoEstab and I.CDMODELO in "
    "('2E', '13', '14', '15', '16') and exists (select 1 from LCTOFISSAIREDUCAOZ Z where Z.CODIGOEMPRESA = "
    "I.CODIGOEMPRESA and Z.CODIGOESTAB = I.CODIGOESTAB and Z.CODIGOIMPRESSORAFISCAL = I.CODIGOIMPRESSORAFISCAL and "
    "Z.DATALCTOFIS between :pDataInicial and :pDataFinal) order by I.CODIGOIMPRESSORAFISCAL";

// The reductions Z of the period, narrowed to one printer at a time.
constexpr const char* kSQLD355 =
    "select Z.CODIGOIMPRESSORAFISCAL, Z.CODIGOREDUCAOZ, Z.DATALCTOFIS, Z.CONTADORREINICIOOPERACAO, "
    "Z.CONTADORREDUCAOZ, Z.CUPOMFINAL, Z.TOTALGERAL, Z.TOTALBRUTO from LCTOFISSAIREDUCAOZ Z where Z.CODIGOEMPRESA = "
    ":pCodigoEmpresa and Z.CODIGOESTAB = :pCodigoEstab and Z.DATALCTOFIS between :pDataInicial and :pDataFinal "
    "order by Z.CODIGOIMPRESSORAFISCAL, Z.CODIGOREDUCAOZ";

// One row per reduction Z of the period, ICMS rate and output entry booked from it whose origin municipality is
// known: the rate's base and ICMS, the reduction's six totals, and the entry's municipality and ticket range (an
// entry of one ticket has no last number).
constexpr const char* kSQLD365 =
    "select Z.CODIGOIMPRESSORAFISCAL, Z.CODIGOREDUCAOZ, R.ALIQICMS, coalesce(R.BASECALCULOICMS, 0) as BASE, "
    "coalesce(R.VALORICMS, 0) as ICMS, Z.VALORSUBTRIBUTICMS, Z.VALORISENTOICMS, Z.VALORNAOINCIDENCIAICMS, "
    "Z.VALORCANCELADOICMS, Z.VALORDESCONTOICMS, Z.VALORACRESCIMOICMS, M.CODIGORAIS, L.CHAVELCTOFISSAI, L.NUMERONF, "
    "coalesce(L.NUMERONFFINAL, L.NUMERONF) as NUMERONFFINAL from LCTOFISSAIREDUCAOZ Z join LCTOFISSAIREDUCAOZICMS R "
    "on R.CODIGOEMPRESA = Z.CODIGOEMPRESA and R.CODIGOREDUCAOZ = Z.CODIGOREDUCAOZ join LCTOFISSAI L on "
    "L.CODIGOEMPRESA = Z.CODIGOEMPRESA and L.CODIGOESTAB = Z.CODIGOESTAB and L.CODIGOREDUCAOZ = Z.CODIGOREDUCAOZ join "
    "MUNICIPIO M on M.SIGLAESTADO = L.SIGLAESTADOORIGEM and M.CODIGOMUNIC = L.CODIGOMUNICORIGEM where "
    "Z.CODIGOEMPRESA = :pCodigoEmpresa and Z.CODIGOESTAB = :pCodigoEstab and Z.DATALCTOFIS between :pDataInicial and "
    ":pDataFinal order by Z.CODIGOIMPRESSORAFISCAL, Z.CODIGOREDUCAOZ, R.ALIQICMS, L.NUMERONF, L.CHAVELCTOFISSAI";

// The items of the period's outputs booked from a reduction Z, by reduction, CST, CFOP, rates and fiscal history.
constexpr const char* kSQLD390 =
    "select L.CODIGOREDUCAOZ, I.CODIGOSITUACAOTRIBUT, I.CODIGOCFOP, coalesce(I.ALIQICMS, 0) as ALIQICMS, "
    "coalesce(I.ALIQISS, 0) as ALIQISS, L.CODIGOHISTFIS, cast(sum(coalesce(I.BASECALCULOICMS, 0)) as numeric(15,2)) "
    "as BASECALCULOICMS, cast(sum(coalesce(I.BASECALCULOISS, 0)) as numeric(15,2)) as BASECALCULOISS, "
    "cast(sum(coalesce(I.OUTRASICMS, 0) + coalesce(I.ISENTASICMS, 0)) as numeric(15,2)) as OUTRASISENTAS, "
    "cast(sum(coalesce(I.VALORICMS, 0)) as numeric(15,2)) as VALORICMS, cast(sum(coalesce(I.VALORISS, 0)) as "
    "numeric(15,2)) as VALORISS from LCTOFISSAIPRODUTO I join LCTOFISSAI L on L.CODIGOEMPRESA = I.CODIGOEMPRESA and "
    "L.CODIGOESTAB = I.CODIGOESTAB and L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI where L.CODIGOEMPRESA = :pCodigoEmpresa "
    "and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CODIGOREDUCAOZ "
    "is not null group by L.CODIGOREDUCAOZ, I.CODIGOSITUACAOTRIBUT, I.CODIGOCFOP, coalesce(I.ALIQICMS, 0), "
    "coalesce(I.ALIQISS, 0), L.CODIGOHISTFIS order by L.CODIGOREDUCAOZ, coalesce(I.CODIGOSITUACAOTRIBUT, -1), "
    "coalesce(I.CODIGOCFOP, -1), coalesce(I.ALIQICMS, 0), coalesce(I.ALIQISS, 0), coalesce(L.CODIGOHISTFIS, -1)";

// The reduction's totals that are not rates, in the order they are reported.
constexpr std::pair<const char*, const char*> kTotaisReducao[] = {
    {"F1", "VALORSUBTRIBUTICMS"},    {"I1", "VALORISENTOICMS"},   {"N1", "VALORNAOINCIDENCIAICMS"},
    {"Can-T", "VALORCANCELADOICMS"}, {"DT", "VALORDESCONTOICMS"}, {"AT", "VALORACRESCIMOICMS"},
};

Decimal Dec(TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? Decimal::FromInt(0) : f.AsDecimal();
}

std::string Txt(TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
}

int64_t Int(TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? 0 : f.AsInteger();
}

// An accumulated total as the printer shows it: two decimals, decimal comma, no thousands separator.
std::string ValorAcumulado(const Decimal& v) {
    std::string t = v.Rescale(2).ToPlainString();
    std::replace(t.begin(), t.end(), '.', ',');
    return t;
}

} // namespace

std::span<const ks::TRegistroModulo> RegistrosImpressorasD() {
    return kRegistrosImpressoras;
}

std::string CodigoTotalizadorAliquotaD(const Decimal& aliquota) {
    // The rate times 100 as a whole number (rates are kept with two places), its sign dropped like any "-".
    const auto m = aliquota.Rescale(2).Mantissa();
    const Decimal centesimos(m < 0 ? -m : m, 0);
    return "T" + TkDoxDPGerarSPEDFisBase::LimpaTexto(centesimos.ToPlainString(), 4, "0", "L");
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD350() {
    GetProgresso().IncProgressoParcial("D350", 0);
    for (const auto& r : kRegistrosImpressoras)
        AbrirCds(*Registro(r.componente));
    if (GetSomenteAberEncer())
        return;
    auto dados = ExecutarSQL(kSQLD350, RetornaParansEmpresaEstabDataIniFim());
    auto& q = *dados;
    auto& d350 = *Registro("CdsD350");
    for (q.First(); !q.Eof(); q.Next()) {
        GetProgresso().IncProgressoParcial("D350", 1);
        const int32_t impressora = static_cast<int32_t>(Int(q, "CODIGOIMPRESSORAFISCAL"));
        d350.Append();
        LimparCds(d350);
        d350.FieldByName("REG").SetAsString("D350");
        d350.FieldByName("COD_MOD").SetAsString(LimpaTexto(Txt(q, "CDMODELO"), 2, "0", "L"));
        d350.FieldByName("ECF_MOD").SetAsString(Txt(q, "DESCRIMPRESSORAFISCAL"));
        d350.FieldByName("ECF_FAB").SetAsString(Txt(q, "NUMEROSERIE"));
        d350.FieldByName("ECF_CX").SetAsString(Txt(q, "NRCAIXA"));
        d350.FieldByName("CODIGOIMPRESSORAFISCAL").SetAsInteger(impressora);
        d350.Post();
        PopularCdsD355(impressora);
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD355(int32_t impressora) {
    auto dados = ExecutarSQLCache(kSQLD355, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(dados); });
    auto& z = *dados;
    z.SetIndexFieldNames("CODIGOIMPRESSORAFISCAL;CODIGOREDUCAOZ");
    ks::TRangeTemporario faixa(z, {Variant(int64_t{impressora})});
    auto& d355 = *Registro("CdsD355");
    for (z.First(); !z.Eof(); z.Next()) {
        const int32_t reducao = static_cast<int32_t>(Int(z, "CODIGOREDUCAOZ"));
        d355.Append();
        LimparCds(d355);
        d355.FieldByName("REG").SetAsString("D355");
        d355.FieldByName("DT_DOC").SetAsDateTime(z.FieldByName("DATALCTOFIS").AsDateTime().DateOf());
        d355.FieldByName("CRO").SetAsInteger(Int(z, "CONTADORREINICIOOPERACAO"));
        d355.FieldByName("CRZ").SetAsInteger(Int(z, "CONTADORREDUCAOZ"));
        d355.FieldByName("NUM_COO_FIN").SetAsString(Txt(z, "CUPOMFINAL"));
        d355.FieldByName("GT_FIN").SetAsDecimal(Dec(z, "TOTALGERAL"));
        d355.FieldByName("VL_BRT").SetAsDecimal(Dec(z, "TOTALBRUTO"));
        d355.FieldByName("CODIGOIMPRESSORAFISCAL").SetAsInteger(impressora);
        d355.FieldByName("CODIGOREDUCAOZ").SetAsInteger(reducao);
        d355.Post();
        PopularCdsD365(impressora, reducao);
        PopularCdsD390(reducao);
    }
}

bool TkDoxDPGerarSPEDFisV1bD::GeraD370() const {
    // Profile B of Santa Catarina reports the totalisers without their values per municipality.
    return !(GetPerfil() == "B" && ks::UpperCase(GetUF()) == "SC");
}

void TkDoxDPGerarSPEDFisV1bD::NovoTotalizadorD365(int32_t impressora, int32_t reducao, const std::string& codigo,
                                                  const Decimal& valor, const std::string& nrTot) {
    auto& d365 = *Registro("CdsD365");
    // One line per totaliser of a reduction: the same rate or total seen again through another output entry of the
    // reduction only adds its values per municipality.
    if (d365.FindKey({Variant(int64_t{impressora}), Variant(int64_t{reducao}), Variant(codigo)}))
        return;
    d365.Append();
    LimparCds(d365);
    d365.FieldByName("REG").SetAsString("D365");
    d365.FieldByName("COD_TOT_PAR").SetAsString(codigo);
    d365.FieldByName("VLR_ACUM_TOT").SetAsString(ValorAcumulado(valor));
    if (!nrTot.empty())
        d365.FieldByName("NR_TOT").SetAsString(nrTot);
    d365.FieldByName("CODIGOIMPRESSORAFISCAL").SetAsInteger(impressora);
    d365.FieldByName("CODIGOREDUCAOZ").SetAsInteger(reducao);
    d365.Post();
}

void TkDoxDPGerarSPEDFisV1bD::NovoValorD370(int32_t impressora, int32_t reducao, const std::string& codigo,
                                            TnClientDataSet& q, const Decimal& valor, const Decimal& base,
                                            const Decimal& icms) {
    auto& d370 = *Registro("CdsD370");
    d370.Append();
    LimparCds(d370);
    d370.FieldByName("REG").SetAsString("D370");
    d370.FieldByName("CODIGOIMPRESSORAFISCAL").SetAsInteger(impressora);
    d370.FieldByName("CODIGOREDUCAOZ").SetAsInteger(reducao);
    d370.FieldByName("COD_TOT_PAR").SetAsString(codigo);
    d370.FieldByName("COD_MUN_ORIG").SetAsInteger(Int(q, "CODIGORAIS"));
    d370.FieldByName("VL_SERV").SetAsDecimal(valor);
    d370.FieldByName("QTD_BILH").SetAsInteger(Int(q, "NUMERONFFINAL") - Int(q, "NUMERONF") + 1);
    d370.FieldByName("VL_BC_ICMS").SetAsDecimal(base);
    d370.FieldByName("VL_ICMS").SetAsDecimal(icms);
    d370.Post();
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD365(int32_t impressora, int32_t reducao) {
    auto dados = ExecutarSQLCache(kSQLD365, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(dados); });
    auto& q = *dados;
    q.SetIndexFieldNames("CODIGOIMPRESSORAFISCAL;CODIGOREDUCAOZ");
    ks::TRangeTemporario faixa(q, {Variant(int64_t{impressora}), Variant(int64_t{reducao})});
    // The output entries whose reduction totals are already reported: a reduction has one row per rate and entry.
    std::set<int64_t> entradasComTotais;
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string codigo = CodigoTotalizadorAliquotaD(Dec(q, "ALIQICMS"));
        const Decimal base = Dec(q, "BASE");
        NovoTotalizadorD365(impressora, reducao, codigo, base, "1");
        if (GeraD370())
            NovoValorD370(impressora, reducao, codigo, q, base, base, Dec(q, "ICMS"));
        if (entradasComTotais.insert(Int(q, "CHAVELCTOFISSAI")).second)
            InserirValoresICMSD365D370(q);
    }
}

void TkDoxDPGerarSPEDFisV1bD::InserirValoresICMSD365D370(TnClientDataSet& q) {
    const int32_t impressora = static_cast<int32_t>(Int(q, "CODIGOIMPRESSORAFISCAL"));
    const int32_t reducao = static_cast<int32_t>(Int(q, "CODIGOREDUCAOZ"));
    const Decimal zero = Decimal::FromInt(0);
    for (const auto& [codigo, coluna] : kTotaisReducao) {
        const Decimal valor = Dec(q, coluna);
        if (!(valor > zero))
            continue;
        NovoTotalizadorD365(impressora, reducao, codigo, valor, "");
        if (GeraD370())
            NovoValorD370(impressora, reducao, codigo, q, valor, zero, zero);
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD390(int32_t reducao) {
    auto dados = ExecutarSQLCache(kSQLD390, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(dados); });
    auto& q = *dados;
    q.SetIndexFieldNames("CODIGOREDUCAOZ");
    ks::TRangeTemporario faixa(q, {Variant(int64_t{reducao})});
    auto& d390 = *Registro("CdsD390");
    const Decimal zero = Decimal::FromInt(0);
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string cst = LimpaTexto(Txt(q, "CODIGOSITUACAOTRIBUT"), 3, "0", "L");
        // A CST that does not end in a number stops the run (EConvertError).
        const int64_t tributacao = ks::StrToInt(cst.substr(cst.size() - 2));
        const bool semIcms =
            tributacao == 30 || tributacao == 40 || tributacao == 41 || tributacao == 50 || tributacao == 60;
        const Decimal base = Dec(q, "BASECALCULOICMS");
        d390.Append();
        LimparCds(d390);
        d390.FieldByName("REG").SetAsString("D390");
        d390.FieldByName("CST_ICMS").SetAsString(cst);
        d390.FieldByName("CFOP").SetAsString(Txt(q, "CODIGOCFOP").substr(0, 4));
        d390.FieldByName("VL_BC_ICMS").SetAsDecimal(semIcms ? zero : base);
        d390.FieldByName("ALIQ_ICMS").SetAsDecimal(semIcms ? zero : Dec(q, "ALIQICMS"));
        d390.FieldByName("VL_ICMS").SetAsDecimal(semIcms ? zero : Dec(q, "VALORICMS"));
        d390.FieldByName("VL_OPR").SetAsDecimal(base > zero ? base : Dec(q, "OUTRASISENTAS"));
        d390.FieldByName("VL_BC_ISSQN").SetAsDecimal(Dec(q, "BASECALCULOISS"));
        d390.FieldByName("ALIQ_ISSQN").SetAsDecimal(Dec(q, "ALIQISS"));
        d390.FieldByName("VL_ISSQN").SetAsDecimal(Dec(q, "VALORISS"));
        d390.FieldByName("COD_OBS").SetAsString(Txt(q, "CODIGOHISTFIS"));
        d390.FieldByName("CODIGOREDUCAOZ").SetAsInteger(reducao);
        d390.Post();
    }
}

} // namespace kdox
