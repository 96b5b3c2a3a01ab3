// Block C, the coupons of SAT equipment (CF-e SAT, model 59): per coupon for profile A (C800 with its analytical
// rows C850, observations C855 and adjustments C857), per equipment and day for profile B (C860 with C890, the
// observations C895 and adjustments C897). C870 is declared and always empty.
#include <string_view>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

// The coupon keys are 64-bit integers in every register of the family, so the writer's links compare like with
// like.
constexpr TCampoRegistro kC800[] = {
    {"ChaveLctoFis", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_MOD", TFieldType::ftString, 2},
    {"COD_SIT", TFieldType::ftString, 2},
    {"NUM_CFE", TFieldType::ftLargeint},
    {"DT_DOC", TFieldType::ftDate},
    {"VL_CFE", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CNPJ_CPF", TFieldType::ftString, 14},
    {"NR_SAT", TFieldType::ftString, 9},
    {"CHV_CFE", TFieldType::ftString, 44},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_MERC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUT_DA", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
};

constexpr TCampoRegistro kC850[] = {
    {"ChaveLctoFis", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftInteger},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 6, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_OBS", TFieldType::ftString, 6},
};

// FORCAR0460 1: the observation code reaches register 0460.
constexpr TCampoRegistro kC855[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_OBS", TFieldType::ftString, 10},
    {"TXT_COMPL", TFieldType::ftString, 255},
    {"FORCAR0460", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"LINHATXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC857[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_AJ", TFieldType::ftString, 10},
    {"DESCR_COMPL_AJ", TFieldType::ftString, 310},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUTROS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC860[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_MOD", TFieldType::ftString, 2},
    {"NR_SAT", TFieldType::ftString, 9},
    {"DT_DOC", TFieldType::ftDateTime},
    {"DOC_INI", TFieldType::ftLargeint},
    {"DOC_FIM", TFieldType::ftLargeint},
    {"SEQC860", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC870[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftInteger},
    {"UNID", TFieldType::ftString, 6},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"SEQC860", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC890[] = {
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"NR_SAT", TFieldType::ftString, 9, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftInteger},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 6, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_OBS", TFieldType::ftString, 6},
};

constexpr TCampoRegistro kC895[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"NR_SAT", TFieldType::ftString, 9, 0, 0, kTagNaoGravar},
    {"DT_DOC", TFieldType::ftDate, 0, 0, 0, kTagNaoGravar},
    {"COD_OBS", TFieldType::ftString, 10},
    {"TXT_COMPL", TFieldType::ftString, 255},
    {"FORCAR0460", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"LINHATXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// Values as exact decimals of two places, as the source columns.
constexpr TCampoRegistro kC897[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_AJ", TFieldType::ftString, 10},
    {"DESCR_COMPL_AJ", TFieldType::ftString, 300},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"DT_DOC", TFieldType::ftDate, 0, 0, 0, kTagNaoGravar},
    {"NR_SAT", TFieldType::ftString, 9, 0, 0, kTagNaoGravar},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUTROS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr const char* kIndiceC850 = "ChaveLctoFis;CST_ICMS;CFOP;ALIQ_ICMS";
constexpr const char* kIndiceC857 = "CHAVELCTOFIS;IND_OPER;SEQ;COD_AJ;COD_ITEM;ALIQ_ICMS";
constexpr const char* kIndiceC897 = "CHAVELCTOFIS;SEQ;COD_AJ;COD_ITEM";

const TDateTime kFim2022 = TDateTime::EncodeDate(2022, 12, 31);
const TDateTime kInicio2023 = TDateTime::EncodeDate(2023, 1, 1);

// Every source reads the coupons (model 59) of the period: company, establishment, first and last day.
constexpr const char* kFiltroCupons = " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and "
                                      "L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CDMODELO = '59'";
constexpr const char* kJoinSAT = " join EQUIPAMENTOSAT S on S.CODIGOEMPRESA = L.CODIGOEMPRESA and S.CODIGOESTAB = "
                                 "L.CODIGOESTAB and S.CODIGOSAT = L.CODIGOSAT";
constexpr const char* kJoinItens = " join LCTOFISSAIPRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOESTAB "
                                   "= L.CODIGOESTAB and P.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI";

std::string GetSQLC800() {
    return std::string("select L.CHAVELCTOFISSAI, L.CDMODELO, L.CDSITUACAO, L.NUMERONF, L.DATALCTOFIS, "
                       "L.VALORCONTABIL, L.CHAVENFESAI, L.VLRDESC, L.VLROUTRDESP, D.INSCRFEDERAL, S.NUMEROSERIESAT, "
                       "L.CANCELADA, cast(sum(C.VALORPIS) as numeric(14,2)) as VALORPIS, cast(sum(C.VALORCOFINS) as "
                       "numeric(14,2)) as VALORCOFINS, cast(sum(P.VALORTOTAL) as numeric(14,2)) as VLRPRODUTOS, "
                       "cast(sum(P.VALORICMS) as numeric(14,2)) as VALORICMS from LCTOFISSAI L") +
           kJoinSAT + " left" + kJoinItens +
           " left join LCTOFISSAIPISCOFINS C on C.CODIGOEMPRESA = P.CODIGOEMPRESA and C.CODIGOESTAB = P.CODIGOESTAB "
           "and C.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI and C.CODIGOPRODUTO = P.CODIGOPRODUTO and C.SEQ = P.SEQ left "
           "join LCTOFISSAIDETPESSOACUPOM D on D.CODIGOEMPRESA = L.CODIGOEMPRESA and D.CODIGOESTAB = L.CODIGOESTAB "
           "and D.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI" +
           kFiltroCupons +
           " group by L.CHAVELCTOFISSAI, L.CDMODELO, L.CDSITUACAO, L.NUMERONF, L.DATALCTOFIS, L.VALORCONTABIL, "
           "L.CHAVENFESAI, L.VLRDESC, L.VLROUTRDESP, D.INSCRFEDERAL, S.NUMEROSERIESAT, L.CANCELADA order by "
           "L.CHAVELCTOFISSAI";
}

std::string GetSQLC850() {
    return std::string("select P.CHAVELCTOFISSAI, P.CODIGOSITUACAOTRIBUT, P.CODIGOCFOP, P.ALIQICMS, "
                       "cast(sum(P.VALORDESPESA) as numeric(14,2)) as VALORDESPESA, cast(sum(P.VALORDESCONTO) as "
                       "numeric(14,2)) as VALORDESCONTO, cast(sum(P.VALORTOTAL) as numeric(14,2)) as VALORTOTAL, "
                       "cast(sum(P.BASECALCULOICMS) as numeric(14,2)) as BASECALCULOICMS, cast(sum(P.VALORICMS) as "
                       "numeric(14,2)) as VALORICMS from LCTOFISSAI L") +
           kJoinItens + kFiltroCupons +
           " group by P.CHAVELCTOFISSAI, P.CODIGOSITUACAOTRIBUT, P.CODIGOCFOP, P.ALIQICMS order by "
           "P.CHAVELCTOFISSAI, P.CODIGOSITUACAOTRIBUT, P.CODIGOCFOP, P.ALIQICMS";
}

// The observations of the coupons (complements and substitution rows), left out those of operations 1779 and 1528
// and those whose operation has an exclusion (adjustment kind 15) valid at the date. `comSAT` adds the entry date
// and the SAT serial (C895).
std::string MontarSQLObservacoesSAT(bool comSAT) {
    auto parte = [&](const char* tabela, const char* produto) {
        std::string s = std::string("select L.CODIGOOBS, case when trim(L.COMPLOBS) = '' then null else L.COMPLOBS "
                                    "end as COMPLOBS, P.REFERENPRODUTO, ") +
                        produto + " as CODIGOPRODUTO, L.CHAVELCTOFISSAI";
        if (comSAT)
            s += ", L.DATALCTOFIS, E.NUMEROSERIESAT";
        s += std::string(" from ") + tabela +
             " L join LCTOFISSAI S on S.CODIGOEMPRESA = L.CODIGOEMPRESA and S.CODIGOESTAB = L.CODIGOESTAB and "
             "S.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI and S.CDMODELO = '59'";
        if (comSAT)
            s += " join EQUIPAMENTOSAT E on E.CODIGOEMPRESA = S.CODIGOEMPRESA and E.CODIGOESTAB = S.CODIGOESTAB and "
                 "E.CODIGOSAT = S.CODIGOSAT";
        s += " left join PRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOPRODUTO = L.CODIGOPRODUTO where "
             "L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
             ":pDataInicial and :pDataFinal and L.CODIGOOBS is not null and L.CODIGOOPERACAOFIS not in (1779, 1528) "
             "and not exists (select 1 from OPERACAOFISAJUSTE J where J.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS and "
             "J.TIPOAJUSTE = 15 and J.DATAINICIAL <= L.DATALCTOFIS and J.DATAFINAL >= L.DATALCTOFIS)";
        return s;
    };
    return parte("LCTOFISSAICOMPL", "P.CODIGOPRODUTO") + " union all " +
           parte("LCTOFISSAISUBTRIBUT", "L.CODIGOPRODUTO") + " order by 5, 1, 2";
}

std::string GetSQLC860() {
    return std::string("select L.CDMODELO, S.NUMEROSERIESAT, L.DATALCTOFIS, min(L.NUMERONF) as NUMERONF, "
                       "max(L.NUMERONFFINAL) as NUMERONFFINAL from LCTOFISSAI L") +
           kJoinSAT + kJoinItens + kFiltroCupons +
           " group by L.CDMODELO, S.NUMEROSERIESAT, L.DATALCTOFIS order by S.NUMEROSERIESAT, L.DATALCTOFIS, "
           "min(L.NUMERONF)";
}

std::string GetSQLC890() {
    return std::string("select S.NUMEROSERIESAT, L.DATALCTOFIS, P.CODIGOSITUACAOTRIBUT, P.CODIGOCFOP, P.ALIQICMS, "
                       "sum(P.VALORDESPESA) as VALORDESPESA, sum(P.VALORDESCONTO) as VALORDESCONTO, "
                       "sum(P.VALORTOTAL) as VALORTOTAL, sum(P.BASECALCULOICMS) as BASECALCULOICMS, "
                       "sum(P.VALORICMS) as VALORICMS from LCTOFISSAI L") +
           kJoinItens + kJoinSAT + kFiltroCupons +
           " group by P.CODIGOSITUACAOTRIBUT, P.CODIGOCFOP, P.ALIQICMS, L.DATALCTOFIS, S.NUMEROSERIESAT order by "
           "S.NUMEROSERIESAT, L.DATALCTOFIS, P.CODIGOSITUACAOTRIBUT, P.CODIGOCFOP, P.ALIQICMS";
}

// The adjustments of the structured codes of one coupon (its observations' own codes), for C857 and, with the SAT
// serial and the date, for C897. Parameters: company, establishment, period, coupon.
std::string MontarSQLAjustesAutoCod(bool comSAT) {
    std::string s = "select C.CHAVELCTOFISSAI, C.CODIGOPRODUTO, C.CODIGOOBS, C.COMPLOBS, C.CODIGOOPERACAOFIS, "
                    "C.BASECALCULOCOMPL as VLBCICMS, C.ALIQCOMPL as ALIQICMS, C.VALORCOMPL as VLICMS, "
                    "C.VALOROUTROS as VLOUTROS, C.CODIGOAJUSTE";
    if (comSAT)
        s += ", S.DATALCTOFIS, E.NUMEROSERIESAT";
    s += " from LCTOFISSAICOMPL C join LCTOFISSAI S on S.CODIGOEMPRESA = C.CODIGOEMPRESA and S.CODIGOESTAB = "
         "C.CODIGOESTAB and S.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI and S.CDMODELO = '59'";
    if (comSAT)
        s += " join EQUIPAMENTOSAT E on E.CODIGOEMPRESA = S.CODIGOEMPRESA and E.CODIGOESTAB = S.CODIGOESTAB and "
             "E.CODIGOSAT = S.CODIGOSAT";
    return s + " where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS "
               "between :pDataInicial and :pDataFinal and C.CHAVELCTOFISSAI = :pChave and C.CODIGOAJUSTE is not null "
               "and C.CODIGOAJUSTE <> '' order by C.CHAVELCTOFISSAI, C.CODIGOPRODUTO, C.CODIGOOBS, C.COMPLOBS, C.SEQ";
}

// The operations whose observations count in the general loaders, by state; none: every operation.
std::vector<int32_t> OperacoesAjusteSAT(const std::string& uf) {
    std::vector<int32_t> r;
    if (uf == "AL") {
        for (int32_t op = 5795; op <= 5870; op += 5)
            r.push_back(op);
    } else if (uf == "MS") {
        r = {50300,  50305,  50310,  50315,  50320,  50325,  50330,  50335,  50340,  50345,  50350,  50355,  50360,
             50365,  50370,  50375,  50380,  50385,  50390,  50395,  50500,  50500,  50505,  50510,  50515,  50520,
             50525,  50530,  50535,  50540,  50545,  50550,  50555,  50560,  50565,  50570,  50575,  50580,  50585,
             50590,  50595,  50600,  50605,  50610,  50615,  50620,  50625,  50630,  50367,  50301,  50302,  50366,
             50368,  50611,  50612,  50650,  53288,  50495,  50517,  50541,  50562,  122790, 122795, 122800, 122805,
             122810, 122815, 122820, 122825, 122830, 122835, 122840, 122845, 122850, 122855, 122860, 122865, 122870,
             122875, 122880, 122885, 122890, 122895, 122900, 122905, 122910, 122915, 122920, 122925, 122930, 122935,
             122970, 122940, 122945, 122950, 122960, 122965};
    }
    return r;
}

// The complement of an observation as the observation steps hand it on: blank reads as empty, at most 255
// characters.
std::string Complemento(const ks::TField& f) {
    const std::string t = f.AsString();
    return ks::Trim(t).empty() ? std::string() : ks::Utf8Left(t, 255);
}

std::string CodigoObs(const ks::TField& f) {
    return TkDoxDPGerarSPEDFisBase::LimpaTexto(f.AsString(), 0, "", "");
}

// One adjustment of a SAT observation added to C857 or C897 (`c`, on its index): the row of key `chave` is found
// and accumulated, or appended with values starting at 0; base, ICMS and other values add up, the rate is the last
// one's; the identification (`identificacao`, field and value) is written over.
void AcumularAjusteSAT(TnClientDataSet& c, const char* indice, const std::vector<Variant>& chave,
                       const std::vector<std::pair<const char*, Variant>>& identificacao, const Decimal& base,
                       const Decimal& aliquota, const Decimal& icms, const Decimal& outros) {
    ks::TIndiceTemporario indiceTemporario(c, indice);
    if (c.FindKey(std::span<const Variant>(chave))) {
        c.Edit();
    } else {
        c.Append();
        for (const char* f : {"VL_BC_ICMS", "VL_ICMS", "VL_OUTROS"})
            c.FieldByName(f).SetAsDecimal(Decimal::FromInt(0));
    }
    for (const auto& [campo, valor] : identificacao)
        c.FieldByName(campo).SetValue(valor);
    auto somar = [&](const char* campo, const Decimal& v) {
        c.FieldByName(campo).SetAsDecimal(c.FieldByName(campo).AsDecimal() + v);
    };
    somar("VL_BC_ICMS", base);
    c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliquota);
    somar("VL_ICMS", icms);
    somar("VL_OUTROS", outros);
    c.Post();
}

} // namespace

std::span<const TCampoRegistro> CamposSAT(std::string_view componente) {
    static constexpr std::pair<std::string_view, std::span<const TCampoRegistro>> kTabelas[] = {
        {"CdsC800", kC800}, {"CdsC850", kC850}, {"CdsC855", kC855}, {"CdsC857", kC857}, {"CdsC860", kC860},
        {"CdsC870", kC870}, {"CdsC890", kC890}, {"CdsC895", kC895}, {"CdsC897", kC897},
    };
    for (const auto& [nome, campos] : kTabelas)
        if (nome == componente)
            return campos;
    throw ks::Exception("registro desconhecido: " + std::string(componente));
}

int TkDoxDPGerarSPEDFisV1bC::LinhasC800() const {
    int n = 0;
    for (const auto* ds : {cdsC800_.get(), cdsC850_.get(), cdsC855_.get(), cdsC857_.get(), cdsC860_.get(),
                           cdsC870_.get(), cdsC890_.get(), cdsC895_.get(), cdsC897_.get()})
        n += SomaRegistro(ds);
    return n;
}

// ---- C800 family (profile A) ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC800() {
    cdsC800_ = Registro("CdsC800");
    cdsC850_ = Registro("CdsC850");
    cdsC855_ = Registro("CdsC855");
    cdsC857_ = Registro("CdsC857");
    for (auto* ds : {cdsC800_.get(), cdsC850_.get(), cdsC855_.get(), cdsC857_.get()})
        AbrirCds(*ds);
    if (GetSomenteAberEncer() || GetPerfil() != "A")
        return;
    std::shared_ptr<TnClientDataSet> q;
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    q = ExecutarSQLCache(GetSQLC800(), RetornaParansEmpresaEstabDataIniFim());
    auto& c = *cdsC800_;
    const bool comCnpj = !(GetDataInicial() > kFim2022);
    for (q->First(); !q->Eof(); q->Next()) {
        auto col = [&](const char* nome) -> ks::TField& { return q->FieldByName(nome); };
        c.Append();
        c.FieldByName("ChaveLctoFis").SetAsInteger(col("CHAVELCTOFISSAI").AsInteger());
        c.FieldByName("REG").SetAsString("C800");
        c.FieldByName("COD_MOD").SetAsString(col("CDMODELO").AsString());
        c.FieldByName("COD_SIT").SetAsString(LimpaTexto(TrocarCDSituacao(col("CDSITUACAO").AsString()), 2, "0", "L"));
        c.FieldByName("NUM_CFE").SetValue(col("NUMERONF").Value());
        if (comCnpj)
            c.FieldByName("CNPJ_CPF").SetAsString(LimpaTexto(col("INSCRFEDERAL").AsString(), 0, "", ""));
        c.FieldByName("NR_SAT").SetAsString(col("NUMEROSERIESAT").AsString());
        c.FieldByName("CHV_CFE").SetAsString(col("CHAVENFESAI").AsString());
        if (ks::Trim(col("CANCELADA").AsString()) != "1") {
            c.FieldByName("DT_DOC").SetAsDateTime(col("DATALCTOFIS").AsDateTime().DateOf());
            const std::pair<const char*, const char*> valores[] = {
                {"VL_CFE", "VALORCONTABIL"}, {"VL_PIS", "VALORPIS"},     {"VL_COFINS", "VALORCOFINS"},
                {"VL_DESC", "VLRDESC"},      {"VL_MERC", "VLRPRODUTOS"}, {"VL_OUT_DA", "VLROUTRDESP"},
                {"VL_ICMS", "VALORICMS"}};
            for (const auto& [campo, fonte] : valores)
                c.FieldByName(campo).SetValue(col(fonte).IsNull() ? Variant() : Variant(col(fonte).AsDecimal()));
            c.FieldByName("VL_PIS_ST").SetAsDecimal(Decimal::FromInt(0));
            c.FieldByName("VL_COFINS_ST").SetAsDecimal(Decimal::FromInt(0));
        }
        c.Post();
    }
    DestruirSQL(q);
    PopularCdsC850();
    if (GetDataInicial() >= kInicio2023)
        PopularCdsC855();
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC850() {
    std::shared_ptr<TnClientDataSet> q;
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    q = ExecutarSQLCache(GetSQLC850(), RetornaParansEmpresaEstabDataIniFim());
    auto& c = *cdsC850_;
    ks::TIndiceTemporario indice(c, kIndiceC850);
    for (q->First(); !q->Eof(); q->Next()) {
        auto col = [&](const char* nome) -> ks::TField& { return q->FieldByName(nome); };
        const int64_t chave = col("CHAVELCTOFISSAI").AsInteger();
        const int64_t cfop = Variant(CodigoObs(col("CODIGOCFOP")).substr(0, 4)).AsIntegerDef(0);
        const std::string cst = LimpaTexto(ks::Trim(col("CODIGOSITUACAOTRIBUT").AsString()), 3, "0", "L");
        const Decimal aliq = col("ALIQICMS").AsDecimal();
        const Decimal opr =
            col("VALORTOTAL").AsDecimal() - col("VALORDESCONTO").AsDecimal() + col("VALORDESPESA").AsDecimal();
        if (c.FindKey({Variant(chave), Variant(cst), Variant(cfop), Variant(aliq)})) {
            c.Edit();
            auto somar = [&](const char* campo, const Decimal& v) {
                c.FieldByName(campo).SetAsDecimal(c.FieldByName(campo).AsDecimal() + v);
            };
            somar("VL_OPR", opr);
            somar("VL_BC_ICMS", col("BASECALCULOICMS").AsDecimal());
            somar("VL_ICMS", col("VALORICMS").AsDecimal());
        } else {
            c.Append();
            c.FieldByName("ChaveLctoFis").SetAsInteger(chave);
            c.FieldByName("REG").SetAsString("C850");
            c.FieldByName("CST_ICMS").SetAsString(cst);
            c.FieldByName("CFOP").SetAsInteger(cfop);
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
            c.FieldByName("VL_OPR").SetAsDecimal(opr);
            c.FieldByName("VL_BC_ICMS").SetAsDecimal(col("BASECALCULOICMS").AsDecimal());
            c.FieldByName("VL_ICMS").SetAsDecimal(col("VALORICMS").AsDecimal());
        }
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC855() {
    PopularObservacoesSAT(false);
}

// The observations of the period's coupons, numbered by one sequence over the whole period (not per coupon), each
// handed to its adjustment loader: C855 and C857 per coupon, or C895 and C897 per equipment and day.
void TkDoxDPGerarSPEDFisV1bC::PopularObservacoesSAT(bool c895) {
    std::shared_ptr<TnClientDataSet> q;
    ks::TAoSair liberar([&] {
        DestruirSQL(q);
        DestruirSQL(curAjustesSAT_);
    });
    DestruirSQL(curAjustesSAT_);
    q = ExecutarSQLCache(MontarSQLObservacoesSAT(c895), RetornaParansEmpresaEstabDataIniFim());
    auto& c = c895 ? *cdsC895_ : *cdsC855_;
    int32_t seq = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        auto col = [&](const char* nome) -> ks::TField& { return q->FieldByName(nome); };
        const int64_t chave = col("CHAVELCTOFISSAI").AsInteger();
        const std::string codObs = CodigoObs(col("CODIGOOBS"));
        const std::string complemento = Complemento(col("COMPLOBS"));
        c.Append();
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("REG").SetAsString(c895 ? "C895" : "C855");
        c.FieldByName("IND_OPER").SetAsInteger(1);
        c.FieldByName("SEQ").SetAsInteger(++seq);
        c.FieldByName("COD_OBS").SetAsString(codObs);
        c.FieldByName("TXT_COMPL").SetAsString(complemento);
        if (c895) {
            c.FieldByName("NR_SAT").SetAsString(col("NUMEROSERIESAT").AsString());
            c.FieldByName("DT_DOC").SetAsDateTime(col("DATALCTOFIS").AsDateTime().DateOf());
        }
        c.FieldByName("FORCAR0460").SetAsInteger(1);
        c.Post();
        const std::string produto = col("CODIGOPRODUTO").AsString();
        const std::string referencia = col("REFERENPRODUTO").AsString();
        codObsTexto_ = codObs;
        ks::TAoSair esquecer([&] { codObsTexto_.clear(); });
        const int64_t codigo = Variant(codObs).AsIntegerDef(0);
        const std::string& item = referencia.empty() ? produto : referencia;
        if (c895)
            ProcessarC897(chave, seq, codigo, produto, item, complemento);
        else
            ProcessarC857(chave, seq, codigo, produto, item, complemento);
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC857(int64_t _AChave, const Decimal& _ABaseIcms, const Decimal& _AAliqIcms,
                                             const Decimal& _AVlrIcms, const Decimal& _AVlrOut, int32_t _ASeq,
                                             const std::string& _ACodAjuste, const std::string& _ADescrAjuste,
                                             const std::string& _ACodItem) {
    std::vector<Variant> chave = {Variant(_AChave), Variant(int64_t{1}), Variant(int64_t{_ASeq}), Variant(_ACodAjuste)};
    if (!_ACodItem.empty())
        chave.push_back(Variant(_ACodItem));
    AcumularAjusteSAT(*cdsC857_, kIndiceC857, chave,
                      {{"CHAVELCTOFIS", Variant(_AChave)},
                       {"REG", Variant("C857")},
                       {"IND_OPER", Variant(int64_t{1})},
                       {"SEQ", Variant(int64_t{_ASeq})},
                       {"COD_AJ", Variant(_ACodAjuste)},
                       {"DESCR_COMPL_AJ", Variant(_ADescrAjuste)},
                       {"COD_ITEM", Variant(_ACodItem)}},
                      _ABaseIcms, _AAliqIcms, _AVlrIcms, _AVlrOut);
    SomarSubApuracao(_ACodAjuste, _AVlrIcms);
}

// ---- C860 family (profile B) ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC860() {
    cdsC860_ = Registro("CdsC860");
    cdsC870_ = Registro("CdsC870");
    cdsC890_ = Registro("CdsC890");
    cdsC895_ = Registro("CdsC895");
    cdsC897_ = Registro("CdsC897");
    for (auto* ds : {cdsC860_.get(), cdsC870_.get(), cdsC890_.get(), cdsC895_.get(), cdsC897_.get()})
        AbrirCds(*ds);
    if (GetSomenteAberEncer() || GetPerfil() != "B")
        return;
    std::shared_ptr<TnClientDataSet> q;
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    q = ExecutarSQLCache(GetSQLC860(), RetornaParansEmpresaEstabDataIniFim());
    auto& c = *cdsC860_;
    for (q->First(); !q->Eof(); q->Next()) {
        auto col = [&](const char* nome) -> ks::TField& { return q->FieldByName(nome); };
        c.Append();
        c.FieldByName("REG").SetAsString("C860");
        c.FieldByName("COD_MOD").SetAsString(col("CDMODELO").AsString());
        c.FieldByName("NR_SAT").SetAsString(col("NUMEROSERIESAT").AsString());
        c.FieldByName("DT_DOC").SetAsDateTime(col("DATALCTOFIS").AsDateTime().DateOf());
        c.FieldByName("DOC_INI").SetValue(col("NUMERONF").Value());
        c.FieldByName("DOC_FIM").SetValue(col("NUMERONFFINAL").Value());
        c.FieldByName("SEQC860").SetAsInteger(FSEQC860_++);
        c.Post();
    }
    DestruirSQL(q);
    PopularCdsC890();
    if (GetDataInicial() >= kInicio2023)
        PopularCdsC895();
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC890() {
    std::shared_ptr<TnClientDataSet> q;
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    q = ExecutarSQLCache(GetSQLC890(), RetornaParansEmpresaEstabDataIniFim());
    auto& c = *cdsC890_;
    for (q->First(); !q->Eof(); q->Next()) {
        auto col = [&](const char* nome) -> ks::TField& { return q->FieldByName(nome); };
        c.Append();
        c.FieldByName("REG").SetAsString("C890");
        c.FieldByName("CST_ICMS")
            .SetAsString(LimpaTexto(ks::Trim(col("CODIGOSITUACAOTRIBUT").AsString()), 3, "0", "L"));
        c.FieldByName("CFOP").SetAsInteger(Variant(CodigoObs(col("CODIGOCFOP")).substr(0, 4)).AsIntegerDef(0));
        c.FieldByName("ALIQ_ICMS").SetAsDecimal(col("ALIQICMS").AsDecimal());
        c.FieldByName("VL_OPR").SetAsDecimal(col("VALORTOTAL").AsDecimal() - col("VALORDESCONTO").AsDecimal() +
                                             col("VALORDESPESA").AsDecimal());
        c.FieldByName("VL_BC_ICMS").SetAsDecimal(col("BASECALCULOICMS").AsDecimal());
        c.FieldByName("VL_ICMS").SetAsDecimal(col("VALORICMS").AsDecimal());
        c.FieldByName("DT_DOC").SetAsDateTime(col("DATALCTOFIS").AsDateTime().DateOf());
        c.FieldByName("NR_SAT").SetAsString(col("NUMEROSERIESAT").AsString());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC895() {
    PopularObservacoesSAT(true);
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC897(int64_t _AChave, const Decimal& _ABaseIcms, const Decimal& _AAliqIcms,
                                             const Decimal& _AVlrIcms, const Decimal& _AVlrOut, int32_t _ASeq,
                                             const std::string& _ACodAjuste, const std::string& _ADescrAjuste,
                                             const std::string& _ACodItem, const std::string& _ANroSat,
                                             TDateTime _ADataLcto) {
    std::vector<Variant> chave = {Variant(_AChave), Variant(int64_t{_ASeq}), Variant(_ACodAjuste)};
    if (!_ACodItem.empty())
        chave.push_back(Variant(_ACodItem));
    AcumularAjusteSAT(*cdsC897_, kIndiceC897, chave,
                      {{"CHAVELCTOFIS", Variant(_AChave)},
                       {"REG", Variant("C897")},
                       {"IND_OPER", Variant(int64_t{1})},
                       {"NR_SAT", Variant(_ANroSat)},
                       {"DT_DOC", Variant(_ADataLcto.DateOf())},
                       {"SEQ", Variant(int64_t{_ASeq})},
                       {"COD_AJ", Variant(_ACodAjuste)},
                       {"DESCR_COMPL_AJ", Variant(_ADescrAjuste)},
                       {"COD_ITEM", Variant(_ACodItem)}},
                      _ABaseIcms, _AAliqIcms, _AVlrIcms, _AVlrOut);
    SomarSubApuracao(_ACodAjuste, _AVlrIcms);
}

// ---- Adjustment loaders ----

void TkDoxDPGerarSPEDFisV1bC::ProcessarC857(int64_t _AChave, int32_t _ASeq, int64_t _ACodObs,
                                            const std::string& _ACodItem, const std::string& _ARefProduto,
                                            const std::string& _ACompleObs) {
    CarregarAjustesSAT(false, UtilizaEstruturaCodigoAjuste(), _AChave, _ASeq, _ACodObs, _ACodItem, _ARefProduto,
                       _ACompleObs);
}

void TkDoxDPGerarSPEDFisV1bC::ProcessarC897(int64_t _AChave, int32_t _ASeq, int64_t _ACodObs,
                                            const std::string& _ACodItem, const std::string& _ARefProduto,
                                            const std::string& _ACompleObs) {
    CarregarAjustesSAT(true, UtilizaEstruturaCodigoAjuste(), _AChave, _ASeq, _ACodObs, _ACodItem, _ARefProduto,
                       _ACompleObs);
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLAjustesCFeSAT(std::span<const int32_t> operacoes,
                                                            const std::string& condicao, std::vector<Variant>& params,
                                                            bool comSAT) {
    // The state reaches the text as a parameter: once as the prefix of the code, once as the pattern the
    // adjustment's states must match.
    params = {Variant(GetUF()),          Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()),
              Variant(GetDataInicial()), Variant(GetDataFinal()),     Variant("%" + GetUF() + "%")};
    std::string s = "select C.CHAVELCTOFISSAI, C.CODIGOOPERACAOFIS, C.BASECALCULOCOMPL as VLBCICMS, C.ALIQCOMPL as "
                    "ALIQICMS, C.VALORCOMPL as VLICMS, C.VALOROUTROS as VLOUTROS, C.CODIGOOBS, C.COMPLOBS, "
                    "cast(:pUF as varchar(2)) || J.CODIGOAJUSTE as CODIGOAJUSTE, C.CODIGOPRODUTO";
    if (comSAT)
        s += ", S.DATALCTOFIS, E.NUMEROSERIESAT";
    s += " from LCTOFISSAICOMPL C join LCTOFISSAI S on (C.CODIGOEMPRESA = S.CODIGOEMPRESA and C.CODIGOESTAB = "
         "S.CODIGOESTAB and C.CHAVELCTOFISSAI = S.CHAVELCTOFISSAI and S.CDMODELO = '59')";
    if (comSAT)
        s += " join EQUIPAMENTOSAT E on (E.CODIGOEMPRESA = S.CODIGOEMPRESA and E.CODIGOESTAB = S.CODIGOESTAB and "
             "E.CODIGOSAT = S.CODIGOSAT)";
    s += " join OPERACAOFISAJUSTE J on (J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS) where C.CODIGOEMPRESA = "
         ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and :pDataFinal "
         "and J.TIPOAJUSTE = 8 and J.DATAINICIAL <= C.DATALCTOFIS and J.DATAFINAL >= C.DATALCTOFIS and "
         "J.SIGLAESTADO like :pUFPadrao";
    if (!operacoes.empty())
        s += " and C.CODIGOOPERACAOFIS in (" + GetFiltroOperacao(operacoes, params) + ") ";
    if (!condicao.empty())
        s += condicao;
    return s + " order by C.CHAVELCTOFISSAI, C.CODIGOPRODUTO, C.CODIGOOBS, C.COMPLOBS, C.SEQ";
}

void TkDoxDPGerarSPEDFisV1bC::CarregarAjustesSAT(bool c897, bool autoCod, int64_t _AChave, int32_t _ASeq,
                                                 int64_t _ACodObs, const std::string& _ACodItem,
                                                 const std::string& _ARefProduto, const std::string& _ACompleObs) {
    std::shared_ptr<TnClientDataSet> q;
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    if (autoCod) {
        q = ExecutarSQLCache(MontarSQLAjustesAutoCod(c897), RetornaParansEmpresaEstabDataIniFim(_AChave), true);
    } else {
        // The operations' adjustments of the whole period: read once by the observation step, then only ranged.
        if (!curAjustesSAT_) {
            std::vector<Variant> params;
            const auto operacoes = OperacoesAjusteSAT(ks::UpperCase(GetUF()));
            const std::string sql = MontarSQLAjustesCFeSAT(operacoes, "", params, c897);
            curAjustesSAT_ = ExecutarSQLCache(sql, params, true);
        }
        q = curAjustesSAT_;
    }
    ks::TIndiceTemporario indice(*q, "CHAVELCTOFISSAI");
    ks::TRangeTemporario faixa(*q, {Variant(_AChave)});
    // The rows of this observation: the same product, code and complement. Codes compare as the observation
    // steps stripped them (a code that is not a number is told apart by its text), complements as they hand them
    // on.
    for (q->First(); !q->Eof(); q->Next()) {
        auto col = [&](const char* nome) -> ks::TField& { return q->FieldByName(nome); };
        if (col("CODIGOPRODUTO").AsString() != _ACodItem || Complemento(col("COMPLOBS")) != _ACompleObs)
            continue;
        const std::string codObs = CodigoObs(col("CODIGOOBS"));
        if (codObsTexto_.empty() ? Variant(codObs).AsIntegerDef(0) != _ACodObs : codObs != codObsTexto_)
            continue;
        auto dec = [&](const char* nome) { return col(nome).AsDecimal(); };
        const std::string codigo = ks::Utf8Left(ks::Trim(col("CODIGOAJUSTE").AsString()), 10);
        if (c897)
            PopularCdsC897(_AChave, dec("VLBCICMS"), dec("ALIQICMS"), dec("VLICMS"), dec("VLOUTROS"), _ASeq, codigo,
                           _ACompleObs, _ARefProduto, col("NUMEROSERIESAT").AsString(),
                           col("DATALCTOFIS").AsDateTime());
        else
            PopularCdsC857(_AChave, dec("VLBCICMS"), dec("ALIQICMS"), dec("VLICMS"), dec("VLOUTROS"), _ASeq, codigo,
                           _ACompleObs, _ARefProduto);
    }
}

} // namespace kdox
