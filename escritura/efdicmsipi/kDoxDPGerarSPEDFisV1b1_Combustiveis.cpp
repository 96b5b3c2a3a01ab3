// Block 1 fuel movements: 1300 per fuel and day, 1310 per tank, 1320 per nozzle, and the pumps (1350) of those
// nozzles with their seals (1360) and nozzles (1370).
#include <algorithm>
#include <span>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TIndiceTemporario.h"

namespace kdox {

namespace {

constexpr const char* kSQL1300 =
    "select P.REFERENPRODUTO, L.DATALCTOFIS, cast(sum(L.ESTQABERT) as numeric(14,3)) as ESTQABERT, "
    "cast(sum(L.VOLENTR) as numeric(14,3)) as VOLENTR, cast(sum(L.VOLDISP) as numeric(14,3)) as VOLDISP, "
    "cast(sum(L.VOLSAIDA) as numeric(14,3)) as VOLSAIDA, cast(sum(L.ESTQESCR) as numeric(14,3)) as ESTQESCR, "
    "cast(sum(L.VLAJPERDA) as numeric(14,3)) as VLAJPERDA, cast(sum(L.VLAJGANHO) as numeric(14,3)) as VLAJGANHO, "
    "cast(sum(L.FECHFISICO) as numeric(14,3)) as FECHFISICO from LCTOFISSPED1310MOVCOMBUST L join PRODUTO P on "
    "P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOPRODUTO = L.CODIGOPRODUTO where L.CODIGOEMPRESA = "
    ":pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal "
    "group by P.REFERENPRODUTO, L.DATALCTOFIS order by L.DATALCTOFIS, P.REFERENPRODUTO";

constexpr const char* kSQL1310 =
    "select P.REFERENPRODUTO, L.IDMOVCOMBUST, L.DATALCTOFIS, L.NUMTANQUE, L.ESTQABERT, L.VOLENTR, L.VOLDISP, "
    "L.VOLSAIDA, L.ESTQESCR, L.VLAJPERDA, L.VLAJGANHO, L.FECHFISICO, L.CAPARMAZ from LCTOFISSPED1310MOVCOMBUST L "
    "join PRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOPRODUTO = L.CODIGOPRODUTO where "
    "L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial "
    "and :pDataFinal order by L.IDMOVCOMBUST";

constexpr const char* kSQL1320 =
    "select L.IDMOVCOMBUST, V.NUMBICO, V.NRINTERV, V.MOTINTERV, V.NOMINTERV, V.CNPJINTERV, V.CPFINTERV, "
    "V.VALFECHA, V.VALABERT, V.VOLAFERI, V.VOLVENDAS, B.SEQBOMBA from LCTOFISSPED1310MOVCOMBUST L join "
    "LCTOFISSPED1320VOLVENDA V on V.IDMOVCOMBUST = L.IDMOVCOMBUST join SPEDFIS1370BICOBOMBA B on B.CODIGOEMPRESA "
    "= L.CODIGOEMPRESA and B.CODIGOESTAB = L.CODIGOESTAB and B.NUMBICO = V.NUMBICO where L.CODIGOEMPRESA = "
    ":pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal "
    "order by L.IDMOVCOMBUST, V.NUMBICO, B.SEQBOMBA";

// {BOMBAS}: one bound placeholder per pump of the list.
constexpr const char* kSQL1350 =
    "select SEQ, SERIE, FABRICANTE, MODELO, TIPO from SPEDFIS1350BOMBA where CODIGOEMPRESA = :pCodigoEmpresa and "
    "CODIGOESTAB = :pCodigoEstab and SEQ in ({BOMBAS}) order by SEQ";
constexpr const char* kSQL1360 =
    "select NUMLACRE, DTAPLICACAO, SEQBOMBA from SPEDFIS1360LACREBOMBA where CODIGOEMPRESA = :pCodigoEmpresa and "
    "CODIGOESTAB = :pCodigoEstab and SEQBOMBA in ({BOMBAS})";
constexpr const char* kSQL1370 =
    "select B.NUMBICO, P.REFERENPRODUTO, B.NUMTANQUE, B.SEQBOMBA from SPEDFIS1370BICOBOMBA B join PRODUTO P on "
    "P.CODIGOEMPRESA = B.CODIGOEMPRESA and P.CODIGOPRODUTO = B.CODIGOPRODUTO where B.CODIGOEMPRESA = "
    ":pCodigoEmpresa and B.CODIGOESTAB = :pCodigoEstab and B.SEQBOMBA in ({BOMBAS})";

std::string ComBombas(std::string sql, const std::string& filtro) {
    sql.replace(sql.find("{BOMBAS}"), 8, filtro);
    return sql;
}

// A register field and the query column it copies (the module's TCopia).
using TCopia = std::pair<const char*, const char*>;

#define KD_QUANTIDADES_1300                                                                                            \
    {"ESTQ_ABERT", "ESTQABERT"}, {"VOL_ENTR", "VOLENTR"}, {"VOL_DISP", "VOLDISP"}, {"VOL_SAIDAS", "VOLSAIDA"},         \
        {"ESTQ_ESCR", "ESTQESCR"}, {"VAL_AJ_PERDA", "VLAJPERDA"}, {"VAL_AJ_GANHO", "VLAJGANHO"}, {                     \
        "FECH_FISICO", "FECHFISICO"                                                                                    \
    }

constexpr TCopia k1300[] = {{"COD_ITEM", "REFERENPRODUTO"}, {"DT_FECH", "DATALCTOFIS"}, KD_QUANTIDADES_1300};
constexpr TCopia k1310[] = {
    {"COD_ITEM", "REFERENPRODUTO"}, {"DT_FECH", "DATALCTOFIS"}, {"IDMOVCOMBUST", "IDMOVCOMBUST"},
    {"NUM_TANQUE", "NUMTANQUE"},    KD_QUANTIDADES_1300,        {"CAPARMAZ", "CAPARMAZ"}};
constexpr TCopia k1350[] = {
    {"SERIE", "SERIE"}, {"FABRICANTE", "FABRICANTE"}, {"MODELO", "MODELO"}, {"TIPO_MEDICAO", "TIPO"}, {"Seq", "SEQ"}};
constexpr TCopia k1360[] = {{"NUM_LACRE", "NUMLACRE"}, {"DT_APLICACAO", "DTAPLICACAO"}, {"Seq", "SEQBOMBA"}};
constexpr TCopia k1370[] = {
    {"NUM_BICO", "NUMBICO"}, {"COD_ITEM", "REFERENPRODUTO"}, {"NUM_TANQUE", "NUMTANQUE"}, {"Seq", "SEQBOMBA"}};

#undef KD_QUANTIDADES_1300

} // namespace

void TkDoxDPGerarSPEDFisV1b1::PopularCds1300() {
    GetProgresso().IncProgressoParcial("1300...");
    CopiarLinhas(*cds1300_, "1300", kSQL1300, RetornaParansEmpresaEstabDataIniFim(), k1300);
    PopularCds1310();
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1310() {
    CopiarLinhas(*cds1310_, "1310", kSQL1310, RetornaParansEmpresaEstabDataIniFim(), k1310);
    PopularCds1320();
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1320() {
    AbrirCds(*cds1320_);
    FLst1350Bomba.clear();
    auto vendas = ExecutarSQLCache(kSQL1320, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(vendas); });
    auto& d = *cds1320_;
    ks::TIndiceTemporario indice(d, "IDMOVCOMBUST;NUM_BICO");
    auto& v = *vendas;
    for (v.First(); !v.Eof(); v.Next()) {
        const double id = v.FieldByName("IDMOVCOMBUST").AsFloat();
        const ks::Variant bico = v.FieldByName("NUMBICO").Value();
        // A nozzle registered in two pumps gives one 1320; both pumps are reported.
        if (!d.FindKey({ks::Variant(id), bico})) {
            d.Append();
            LimparCds(d);
            d.FieldByName("REG").SetAsString("1320");
            d.FieldByName("IDMOVCOMBUST").SetAsFloat(id);
            d.FieldByName("NUM_BICO").SetValue(bico);
            d.FieldByName("NR_INTERV").SetValue(v.FieldByName("NRINTERV").Value());
            d.FieldByName("MOT_INTERV").SetValue(v.FieldByName("MOTINTERV").Value());
            d.FieldByName("NOM_INTERV").SetValue(v.FieldByName("NOMINTERV").Value());
            d.FieldByName("CNPJ_INTERV").SetAsString(ks::LimparStrToInteger(v.FieldByName("CNPJINTERV").AsString()));
            d.FieldByName("CPF_INTERV").SetAsString(ks::LimparStrToInteger(v.FieldByName("CPFINTERV").AsString()));
            d.FieldByName("VAL_FECHA").SetValue(v.FieldByName("VALFECHA").Value());
            d.FieldByName("VAL_ABERT").SetValue(v.FieldByName("VALABERT").Value());
            d.FieldByName("VOL_AFERI").SetValue(v.FieldByName("VOLAFERI").Value());
            d.FieldByName("VOL_VENDAS").SetValue(v.FieldByName("VOLVENDAS").Value());
            d.Post();
        }
        const int64_t bomba = v.FieldByName("SEQBOMBA").AsInteger();
        if (std::find(FLst1350Bomba.begin(), FLst1350Bomba.end(), bomba) == FLst1350Bomba.end())
            FLst1350Bomba.push_back(bomba);
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1350() {
    GetProgresso().IncProgressoParcial("1350...");
    if (FLst1350Bomba.empty())
        return;
    std::vector<int32_t> bombas;
    for (int64_t b : FLst1350Bomba)
        bombas.push_back(static_cast<int32_t>(b));
    std::vector<ks::Variant> params = RetornaParansEmpresaEstab();
    const std::string filtro = GetFiltroOperacao(bombas, params);
    CopiarLinhas(*cds1350_, "1350", ComBombas(kSQL1350, filtro), params, k1350);
    PopularCds1360(filtro, params);
    PopularCds1370(filtro, params);
    FLst1350Bomba.clear();
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1360(const std::string& filtro, const std::vector<ks::Variant>& params) {
    CopiarLinhas(*cds1360_, "1360", ComBombas(kSQL1360, filtro), params, k1360);
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1370(const std::string& filtro, const std::vector<ks::Variant>& params) {
    CopiarLinhas(*cds1370_, "1370", ComBombas(kSQL1370, filtro), params, k1370);
}

} // namespace kdox
