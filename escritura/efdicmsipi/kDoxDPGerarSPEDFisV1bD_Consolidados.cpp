// Block D's consolidated registers: the communication services of profile B consolidated by day (D600, D610, D690)
// and the master files of communication services (D695, D696, D697).
#include <map>
#include <string>
#include <vector>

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
#define KD_CHAVE                                                                                                       \
    { "CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar }
#define KD_VALOR(nome)                                                                                                 \
    { nome, TFieldType::ftFMTBcd, 0, 14, 2 }

constexpr TCampoRegistro kD600[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"COD_MUN", TFieldType::ftString, 7},
                                    {"SER", TFieldType::ftString, 10},
                                    {"SUB", TFieldType::ftString, 10},
                                    {"COD_CONS", TFieldType::ftString, 2},
                                    {"QTD_CONS", TFieldType::ftInteger},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    KD_VALOR("VL_DOC"),
                                    KD_VALOR("VL_DESC"),
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_SERV_NT"),
                                    KD_VALOR("VL_TERC"),
                                    KD_VALOR("VL_DA"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_PIS"),
                                    KD_VALOR("VL_COFINS"),
                                    KD_LINHA};
constexpr TCampoRegistro kD610[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_CLASS", TFieldType::ftString, 4},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    {"QTD", TFieldType::ftFMTBcd, 0, 15, 3},
                                    {"UNID", TFieldType::ftString, 6},
                                    KD_VALOR("VL_ITEM"),
                                    KD_VALOR("VL_DESC"),
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 6, 3},
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_BC_ICMS_ST"),
                                    KD_VALOR("VL_ICMS_ST"),
                                    KD_VALOR("VL_RED_BC"),
                                    KD_VALOR("VL_PIS"),
                                    KD_VALOR("VL_COFINS"),
                                    {"COD_CTA", TFieldType::ftString, 60},
                                    KD_LINHA};
constexpr TCampoRegistro kD690[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_BC_ICMS_ST"),
                                    KD_VALOR("VL_ICMS_ST"),
                                    KD_VALOR("VL_RED_BC"),
                                    {"COD_OBS", TFieldType::ftString, 10},
                                    KD_LINHA};
constexpr TCampoRegistro kD695[] = {{"Chave", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 10},
                                    {"NRO_ORD_INI", TFieldType::ftInteger},
                                    {"NRO_ORD_FIN", TFieldType::ftInteger},
                                    {"DT_DOC_INI", TFieldType::ftDateTime},
                                    {"DT_DOC_FIN", TFieldType::ftDateTime},
                                    {"NOM_MEST", TFieldType::ftString, 33},
                                    {"CHV_COD_DIG", TFieldType::ftString, 32},
                                    KD_LINHA};
constexpr TCampoRegistro kD696[] = {{"Chave", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_BC_ICMS_UF"),
                                    KD_VALOR("VL_ICMS_UF"),
                                    KD_VALOR("VL_RED_BC"),
                                    {"COD_OBS", TFieldType::ftString, 10},
                                    KD_LINHA};
// Declared for the writer and the counts; nothing fills it.
constexpr TCampoRegistro kD697[] = {{"REG", TFieldType::ftString, 4},
                                    {"UF", TFieldType::ftString, 2},
                                    KD_VALOR("VL_BC_ICMS_ST"),
                                    KD_VALOR("VL_ICMS_ST"),
                                    KD_LINHA};

#undef KD_LINHA
#undef KD_CHAVE
#undef KD_VALOR

const ks::TRegistroModulo kRegistrosConsolidados[] = {
    {"CdsD600", kD600, "SER;SUB;DT_DOC;COD_MOD;COD_MUN;COD_CONS"},
    {"CdsD610", kD610, "CHAVELCTOFIS"},
    {"CdsD690", kD690, "CHAVELCTOFIS"},
    {"CdsD695", kD695},
    {"CdsD696", kD696, "Chave"},
    {"CdsD697", kD697},
};

// An output's origin municipality and its D500 complement, for the consolidation of profile B.
constexpr const char* kJuncaoD600 =
    " left join MUNICIPIO M on M.SIGLAESTADO = L.SIGLAESTADOORIGEM and M.CODIGOMUNIC = L.CODIGOMUNICORIGEM left join "
    "LCTOFISSAISPEDD500 X on X.CODIGOEMPRESA = L.CODIGOEMPRESA and X.CODIGOESTAB = L.CODIGOESTAB and "
    "X.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI";

// The consolidation group of an output, with the same texts on every driver (no null in a group column).
constexpr const char* kGrupoD600 =
    "L.CDMODELO, L.SERIENF, coalesce(L.SUBSERIENF, '') as SUBSERIENF, L.DATALCTOFIS, coalesce(M.CODIGORAIS, 0) as "
    "CODIGORAIS, coalesce(X.CODIGOCONSUMO, '') as CODIGOCONSUMO";
constexpr const char* kGrupoD600SemNomes =
    "L.CDMODELO, L.SERIENF, coalesce(L.SUBSERIENF, ''), L.DATALCTOFIS, coalesce(M.CODIGORAIS, 0), "
    "coalesce(X.CODIGOCONSUMO, '')";

// The outputs of models 21 and 22 of the period that are consolidated: neither cancelled nor covered by a master
// file. An output with a complement is a row of its own (its items are found by the complement's key).
std::string MontarSQLD600() {
    return std::string("select ") + kGrupoD600 +
           ", L.CDSITUACAO, L.EMITENTENF, coalesce(X.CHAVELCTOFISSAI, 0) as CHAVECOMPL, "
           "cast(sum(coalesce(X.VALORTERCEIRO, 0)) as numeric(15,2)) as VALORTERCEIRO, count(*) as QTD_CONS, "
           "cast(sum(coalesce(L.VALORCONTABIL, 0)) as numeric(15,2)) as VALORCONTABIL, "
           "cast(sum(coalesce(L.VLRDESC, 0)) as numeric(15,2)) as VLRDESC, cast(sum(coalesce(L.VLRFRETE, 0)) as "
           "numeric(15,2)) as VLRFRETE, cast(sum(coalesce(L.VLROUTRDESP, 0)) as numeric(15,2)) as VLROUTRDESP from "
           "LCTOFISSAI L" +
           kJuncaoD600 +
           " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and L.CDMODELO in ('21', '22') and coalesce(L.CDSITUACAO, 0) not in (2, 3) "
           "and " +
           CondicaoForaDeArquivoMestre("L") + " group by " + kGrupoD600SemNomes +
           ", L.CDSITUACAO, L.EMITENTENF, coalesce(X.CHAVELCTOFISSAI, 0) order by L.SERIENF, "
           "coalesce(L.SUBSERIENF, ''), L.DATALCTOFIS, L.CDMODELO, L.CDSITUACAO, L.EMITENTENF, "
           "coalesce(M.CODIGORAIS, 0), coalesce(X.CODIGOCONSUMO, ''), coalesce(X.CHAVELCTOFISSAI, 0)";
}

// The CFOP or PIS/COFINS totals of each consolidation group (`tabela` is "CFOP" or "PISCOFINS", `somas` the
// summed columns). Cancelled outputs count here, as their values belong to the day; outputs of a master file do
// not, as that file reports them.
std::string MontarSQLD600Totais(const std::string& tabela, const std::vector<std::string>& somas) {
    std::string sql = std::string("select ") + kGrupoD600;
    for (const auto& s : somas)
        sql += ", cast(sum(coalesce(F." + s + ", 0)) as numeric(15,2)) as " + s;
    return sql + " from LCTOFISSAI" + tabela +
           " F join LCTOFISSAI L on L.CODIGOEMPRESA = F.CODIGOEMPRESA and L.CODIGOESTAB = F.CODIGOESTAB and "
           "L.CHAVELCTOFISSAI = F.CHAVELCTOFISSAI" +
           kJuncaoD600 +
           " where F.CODIGOEMPRESA = :pCodigoEmpresa and F.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and L.CDMODELO in ('21', '22') and " +
           CondicaoForaDeArquivoMestre("L") + " group by " + kGrupoD600SemNomes;
}

// The items of the period's outputs that have a D510 complement, grouped per output by class, product, unit, CST,
// CFOP (its first four digits), rate and account, with their own PIS and COFINS.
std::string MontarSqlD610() {
    const std::string grupo =
        "I.CHAVELCTOFISSAI, coalesce(X.CODIGOCLASS, ''), coalesce(P.REFERENPRODUTO, ''), "
        "coalesce(I.UNIDADEMEDIDA, ''), coalesce(I.CODIGOSITUACAOTRIBUT, 0), substr(cast(I.CODIGOCFOP as "
        "varchar(10)), 1, 4), coalesce(I.ALIQICMS, 0), coalesce(P.CONTACTB, 0)";
    return "select I.CHAVELCTOFISSAI, coalesce(X.CODIGOCLASS, '') as CODIGOCLASS, coalesce(P.REFERENPRODUTO, '') as "
           "REFERENPRODUTO, coalesce(I.UNIDADEMEDIDA, '') as UNIDADEMEDIDA, coalesce(I.CODIGOSITUACAOTRIBUT, 0) as "
           "CODIGOSITUACAOTRIBUT, substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4) as CODIGOCFOP, "
           "coalesce(I.ALIQICMS, 0) as ALIQICMS, coalesce(P.CONTACTB, 0) as CONTACTB, "
           "cast(sum(coalesce(I.OUTRASICMS, 0)) as numeric(15,2)) as OUTRASICMS, cast(sum(coalesce(I.QUANTIDADE, 0)) "
           "as numeric(15,3)) as QUANTIDADE, cast(sum(coalesce(I.VALORTOTAL, 0)) as numeric(15,2)) as VALORTOTAL, "
           "cast(sum(coalesce(I.VALORDESCONTO, 0)) as numeric(15,2)) as VALORDESCONTO, "
           "cast(sum(coalesce(I.BASECALCULOICMS, 0)) as numeric(15,2)) as BASECALCULOICMS, "
           "cast(sum(coalesce(I.VALORICMS, 0)) as numeric(15,2)) as VALORICMS, "
           "cast(sum(coalesce(I.BASECALCULOSUBTRIBUT, 0)) as numeric(15,2)) as BASECALCULOSUBTRIBUT, "
           "cast(sum(coalesce(I.VALORSUBTRIBUT, 0)) as numeric(15,2)) as VALORSUBTRIBUT, "
           "cast(sum(coalesce(PC.VALORPIS, 0)) as numeric(15,2)) as VALORPIS, cast(sum(coalesce(PC.VALORCOFINS, 0)) "
           "as numeric(15,2)) as VALORCOFINS from LCTOFISSAIPRODUTO I join LCTOFISSAIPRODUTOSPEDD510 X on "
           "X.CODIGOEMPRESA = I.CODIGOEMPRESA and X.CODIGOESTAB = I.CODIGOESTAB and X.CHAVELCTOFISSAI = "
           "I.CHAVELCTOFISSAI and X.SEQ = I.SEQ join LCTOFISSAI L on L.CODIGOEMPRESA = I.CODIGOEMPRESA and "
           "L.CODIGOESTAB = I.CODIGOESTAB and L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI left join PRODUTO P on "
           "P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CODIGOPRODUTO = I.CODIGOPRODUTO left join LCTOFISSAIPISCOFINS PC "
           "on PC.CODIGOEMPRESA = I.CODIGOEMPRESA and PC.CODIGOESTAB = I.CODIGOESTAB and PC.CHAVELCTOFISSAI = "
           "I.CHAVELCTOFISSAI and PC.SEQ = I.SEQ where I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = "
           ":pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CDMODELO in ('21', '22') "
           "group by " +
           grupo + " order by " + grupo;
}

// The master files of the period, in the order they were recorded.
constexpr const char* kSQLD695 =
    "select M.SEQ, M.CODIGOMODELO, M.SERIENF, M.NUMERONFINI, M.NUMERONFFIM, M.DATALCTOFISINI, M.DATALCTOFISFIM, "
    "M.ARQUIVOMESTRENFSC, M.AUTENTICARQMESTRE from LCTOFISSAISPEDD695 M where M.CODIGOEMPRESA = :pCodigoEmpresa and "
    "M.CODIGOESTAB = :pCodigoEstab and M.DATALCTOFIS between :pDataInicial and :pDataFinal order by M.SEQ";

// The items of the outputs a master file covers, by CST, CFOP (first four digits) and rate. An output that is a
// single document has no last number: its own number closes its range.
constexpr const char* kSQLD696 =
    "select coalesce(I.CODIGOSITUACAOTRIBUT, 0) as CODIGOSITUACAOTRIBUT, substr(cast(I.CODIGOCFOP as varchar(10)), "
    "1, 4) as CFOP, coalesce(I.ALIQICMS, 0) as ALIQICMS, cast(sum(coalesce(I.VALORTOTAL, 0)) as numeric(15,2)) as "
    "VALORTOTAL, cast(sum(coalesce(I.BASECALCULOICMS, 0)) as numeric(15,2)) as BASECALCULOICMS, "
    "cast(sum(coalesce(I.VALORICMS, 0)) as numeric(15,2)) as VALORICMS from LCTOFISSAIPRODUTO I join LCTOFISSAI L on "
    "L.CODIGOEMPRESA = I.CODIGOEMPRESA and L.CODIGOESTAB = I.CODIGOESTAB and L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI "
    "where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.CDMODELO = :pModelo and "
    "L.SERIENF = :pSerie and L.NUMERONF >= :pNumeroIni and coalesce(L.NUMERONFFINAL, L.NUMERONF) <= :pNumeroFim and "
    "L.DATALCTOFIS between :pDataIni and :pDataFim group by coalesce(I.CODIGOSITUACAOTRIBUT, 0), "
    "substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4), coalesce(I.ALIQICMS, 0) order by "
    "coalesce(I.CODIGOSITUACAOTRIBUT, 0), substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4), coalesce(I.ALIQICMS, 0)";

Decimal Dec(TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? Decimal::FromInt(0) : f.AsDecimal();
}

std::string Txt(TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
}

// The text key of a consolidation group on the current row of a query that has the group's columns.
std::string ChaveGrupoD600(TnClientDataSet& ds) {
    std::string k;
    for (const char* c : {"CDMODELO", "SERIENF", "SUBSERIENF", "DATALCTOFIS", "CODIGORAIS", "CODIGOCONSUMO"})
        k += Txt(ds, c) + '\x1f';
    return k;
}

} // namespace

std::span<const ks::TRegistroModulo> RegistrosConsolidadosD() {
    return kRegistrosConsolidados;
}

std::string CondicaoForaDeArquivoMestre(const std::string& l) {
    return "not exists (select 1 from LCTOFISSAISPEDD695 MA where MA.CODIGOEMPRESA = " + l +
           ".CODIGOEMPRESA and MA.CODIGOESTAB = " + l +
           ".CODIGOESTAB and MA.DATALCTOFIS between :pDataInicial and :pDataFinal and MA.SERIENF = " + l +
           ".SERIENF and MA.CODIGOMODELO = " + l + ".CDMODELO and ((" + l +
           ".NUMERONF between MA.NUMERONFINI and MA.NUMERONFFIM) or (" + l +
           ".NUMERONFFINAL between MA.NUMERONFINI and MA.NUMERONFFIM)) and " + l +
           ".DATALCTOFIS between MA.DATALCTOFISINI and MA.DATALCTOFISFIM)";
}

// ---- D600, D610, D690 ----

// The lines of the consolidation while they are built: D600 lines by group (each with its number), D610 and D690
// lines in creation order with the first line of each key, so that a document merged into an existing D600 line
// adds its items to the lines it finds, in every driver alike.
struct TkDoxDPGerarSPEDFisV1bD::TConsolidacaoD600 {
    struct TLinha {
        int64_t numero = 0;
        std::map<std::string, Variant> campos;
        std::map<std::string, Decimal> valores;
    };
    std::vector<TLinha> d610, d690;
    std::map<std::string, size_t> chaveD610, chaveD690;
    // The items of the period by complement key.
    std::shared_ptr<TnClientDataSet> itens;

    // Appends `linhas` to `ds` as register `reg`; PIS and COFINS (where the register has them) stay empty unless
    // the run reports them.
    static void Gravar(TnClientDataSet& ds, const char* reg, const std::vector<TLinha>& linhas, bool pisCofins) {
        for (const auto& l : linhas) {
            ds.Append();
            LimparCds(ds);
            ds.FieldByName("CHAVELCTOFIS").SetAsInteger(l.numero);
            ds.FieldByName("REG").SetAsString(reg);
            for (const auto& [campo, v] : l.campos)
                ds.FieldByName(campo).SetValue(v);
            for (const auto& [campo, v] : l.valores)
                ds.FieldByName(campo).SetAsDecimal(v);
            if (!pisCofins)
                for (const char* campo : {"VL_PIS", "VL_COFINS"})
                    if (auto* f = ds.FindField(campo))
                        f->Clear();
            ds.Post();
        }
    }
};

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD600() {
    GetProgresso().IncProgressoParcial("D600", 0);
    auto& d600 = *Registro("CdsD600");
    for (const char* nome : {"CdsD600", "CdsD610", "CdsD690"})
        AbrirCds(*Registro(nome));
    if (GetPerfil() != "B")
        return;

    auto linhas = ExecutarSQLCache(MontarSQLD600(), RetornaParansEmpresaEstabDataIniFim());
    auto cfops = ExecutarSQLCache(
        MontarSQLD600Totais("CFOP", {"BASECALCULOIMPOSTO", "ISENTASIMPOSTO", "OUTRASIMPOSTO", "VALORIMPOSTO"}),
        RetornaParansEmpresaEstabDataIniFim());
    auto pisCofins = ExecutarSQLCache(MontarSQLD600Totais("PISCOFINS", {"VALORPIS", "VALORCOFINS"}),
                                      RetornaParansEmpresaEstabDataIniFim());
    TConsolidacaoD600 c;
    c.itens = ExecutarSQLCache(MontarSqlD610(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] {
        DestruirSQL(linhas);
        DestruirSQL(cfops);
        DestruirSQL(pisCofins);
        DestruirSQL(c.itens);
    });
    c.itens->SetIndexFieldNames("CHAVELCTOFISSAI");

    // Each group's totals, read once.
    std::map<std::string, std::map<std::string, Decimal>> totais;
    for (auto* q : {cfops.get(), pisCofins.get()})
        for (q->First(); !q->Eof(); q->Next()) {
            auto& t = totais[ChaveGrupoD600(*q)];
            for (const char* s :
                 {"BASECALCULOIMPOSTO", "ISENTASIMPOSTO", "OUTRASIMPOSTO", "VALORIMPOSTO", "VALORPIS", "VALORCOFINS"})
                if (q->FindField(s))
                    t[s] = Dec(*q, s);
        }

    std::vector<TConsolidacaoD600::TLinha> d600s;
    std::map<std::string, size_t> porGrupo;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        GetProgresso().IncProgressoParcial("D600", 1);
        const std::string grupo = ChaveGrupoD600(*linhas);
        const std::string codCons = LimpaTexto(Txt(*linhas, "CODIGOCONSUMO"), 2, "0", "L");
        auto [it, novo] = porGrupo.try_emplace(grupo, d600s.size());
        if (novo) {
            TConsolidacaoD600::TLinha l;
            l.numero = static_cast<int64_t>(d600s.size()) + 1;
            l.campos["QTD_CONS"] = Variant(int64_t{0});
            l.campos["COD_MOD"] = Variant(Txt(*linhas, "CDMODELO"));
            const int64_t rais = linhas->FieldByName("CODIGORAIS").AsInteger();
            l.campos["COD_MUN"] = Variant(rais ? std::to_string(rais) : std::string());
            l.campos["SER"] = Variant(Txt(*linhas, "SERIENF"));
            l.campos["SUB"] = Variant(Txt(*linhas, "SUBSERIENF"));
            l.campos["COD_CONS"] = Variant(codCons);
            l.campos["DT_DOC"] = linhas->FieldByName("DATALCTOFIS").Value();
            auto& t = totais[grupo];
            l.valores["VL_SERV_NT"] = t["ISENTASIMPOSTO"] + t["OUTRASIMPOSTO"];
            l.valores["VL_BC_ICMS"] = t["BASECALCULOIMPOSTO"];
            l.valores["VL_ICMS"] = t["VALORIMPOSTO"];
            l.valores["VL_PIS"] = t["VALORPIS"];
            l.valores["VL_COFINS"] = t["VALORCOFINS"];
            d600s.push_back(std::move(l));
        }
        auto& l = d600s[it->second];
        auto somar = [&](const char* campo, const Decimal& v) { l.valores[campo] = l.valores[campo] + v; };
        somar("VL_DOC", Dec(*linhas, "VALORCONTABIL"));
        somar("VL_SERV", Dec(*linhas, "VALORCONTABIL"));
        somar("VL_DESC", Dec(*linhas, "VLRDESC"));
        somar("VL_TERC", Dec(*linhas, "VALORTERCEIRO"));
        somar("VL_DA", Dec(*linhas, "VLROUTRDESP"));
        l.campos["QTD_CONS"] = Variant(l.campos["QTD_CONS"].AsInteger() + linhas->FieldByName("QTD_CONS").AsInteger());
        PopularCdsD610(c, l.numero, linhas->FieldByName("CHAVECOMPL").AsInteger(), !novo);
    }

    TConsolidacaoD600::Gravar(d600, "D600", d600s, GetGeraPISCOFINS());
    TConsolidacaoD600::Gravar(*Registro("CdsD610"), "D610", c.d610, GetGeraPISCOFINS());
    TConsolidacaoD600::Gravar(*Registro("CdsD690"), "D690", c.d690, true);
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD610(TConsolidacaoD600& c, int64_t numero, int64_t chaveComplemento,
                                             bool agrupar) {
    if (chaveComplemento == 0)
        return;
    auto& item = *c.itens;
    ks::TRangeTemporario faixa(item, {Variant(chaveComplemento)});
    for (item.First(); !item.Eof(); item.Next()) {
        const std::string codClass = Txt(item, "CODIGOCLASS");
        const std::string codItem = Txt(item, "REFERENPRODUTO");
        const std::string cst = LimpaTexto(Txt(item, "CODIGOSITUACAOTRIBUT"), 3, "0", "L");
        const std::string cfop = Txt(item, "CODIGOCFOP");
        const Decimal aliq = Dec(item, "ALIQICMS");
        const std::string chave = codItem + '\x1f' + cst + '\x1f' + cfop + '\x1f' + aliq.ToString() + '\x1f' +
                                  codClass + '\x1f' + std::to_string(numero);
        // Each item carries its own quantity, reduced base, PIS and COFINS, so lines that merge items add what each
        // brings.
        const std::map<std::string, Decimal> valores = {
            {"QTD", Dec(item, "QUANTIDADE")},        {"VL_ITEM", Dec(item, "VALORTOTAL")},
            {"VL_DESC", Dec(item, "VALORDESCONTO")}, {"VL_BC_ICMS", Dec(item, "BASECALCULOICMS")},
            {"VL_ICMS", Dec(item, "VALORICMS")},     {"VL_RED_BC", Dec(item, "OUTRASICMS")},
            {"VL_PIS", Dec(item, "VALORPIS")},       {"VL_COFINS", Dec(item, "VALORCOFINS")}};
        auto existente = c.chaveD610.find(chave);
        if (agrupar && existente != c.chaveD610.end()) {
            auto& alvo = c.d610[existente->second];
            for (const auto& [campo, v] : valores)
                alvo.valores[campo] = alvo.valores[campo] + v;
        } else {
            TConsolidacaoD600::TLinha l;
            l.numero = numero;
            const int64_t conta = item.FieldByName("CONTACTB").AsInteger();
            l.campos = {{"COD_CLASS", Variant(codClass)},
                        {"COD_ITEM", Variant(codItem)},
                        {"UNID", Variant(ks::UpperCase(Txt(item, "UNIDADEMEDIDA")))},
                        {"CST_ICMS", Variant(cst)},
                        {"CFOP", Variant(cfop)},
                        {"ALIQ_ICMS", Variant(aliq)},
                        {"COD_CTA", Variant(conta ? std::to_string(conta) : std::string())}};
            l.valores = valores;
            l.valores["VL_BC_ICMS_ST"] = Decimal::FromInt(0);
            l.valores["VL_ICMS_ST"] = Decimal::FromInt(0);
            c.chaveD610.try_emplace(chave, c.d610.size());
            c.d610.push_back(std::move(l));
        }
        PopularCdsD690(c, numero, item);
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD690(TConsolidacaoD600& c, int64_t numero, TnClientDataSet& item) {
    const std::string cst = LimpaTexto(Txt(item, "CODIGOSITUACAOTRIBUT"), 3, "0", "L");
    const std::string cfop = Txt(item, "CODIGOCFOP");
    const Decimal aliq = Dec(item, "ALIQICMS");
    const std::string chave = std::to_string(numero) + '\x1f' + cst + '\x1f' + cfop + '\x1f' + aliq.ToString();
    auto [it, novo] = c.chaveD690.try_emplace(chave, c.d690.size());
    if (novo) {
        TConsolidacaoD600::TLinha l;
        l.numero = numero;
        l.campos = {{"CST_ICMS", Variant(cst)}, {"CFOP", Variant(cfop)}, {"ALIQ_ICMS", Variant(aliq)}};
        c.d690.push_back(std::move(l));
    }
    auto& l = c.d690[it->second];
    auto somar = [&](const char* campo, const char* coluna) {
        l.valores[campo] = l.valores[campo] + Dec(item, coluna);
    };
    somar("VL_OPR", "VALORTOTAL");
    somar("VL_BC_ICMS", "BASECALCULOICMS");
    somar("VL_ICMS", "VALORICMS");
    somar("VL_BC_ICMS_ST", "BASECALCULOSUBTRIBUT");
    somar("VL_ICMS_ST", "VALORSUBTRIBUT");
    somar("VL_RED_BC", "OUTRASICMS");
}

// ---- D695, D696 ----

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD695() {
    GetProgresso().IncProgressoParcial("D695", 0);
    for (const char* nome : {"CdsD695", "CdsD696", "CdsD697"})
        AbrirCds(*Registro(nome));
    if (GetPerfil() == "C")
        return;
    auto arquivos = ExecutarSQLCache(kSQLD695, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] {
        DestruirSQL(arquivos);
        DestruirSQL(curDadosD696_);
    });
    auto& d695 = *Registro("CdsD695");
    int32_t numero = 0;
    for (arquivos->First(); !arquivos->Eof(); arquivos->Next()) {
        ++numero;
        d695.Append();
        LimparCds(d695);
        d695.FieldByName("Chave").SetAsInteger(numero);
        d695.FieldByName("REG").SetAsString("D695");
        d695.FieldByName("COD_MOD").SetAsString(Txt(*arquivos, "CODIGOMODELO"));
        d695.FieldByName("SER").SetAsString(Txt(*arquivos, "SERIENF"));
        d695.FieldByName("NRO_ORD_INI").SetValue(arquivos->FieldByName("NUMERONFINI").Value());
        d695.FieldByName("NRO_ORD_FIN").SetValue(arquivos->FieldByName("NUMERONFFIM").Value());
        d695.FieldByName("DT_DOC_INI").SetValue(arquivos->FieldByName("DATALCTOFISINI").Value());
        d695.FieldByName("DT_DOC_FIN").SetValue(arquivos->FieldByName("DATALCTOFISFIM").Value());
        d695.FieldByName("NOM_MEST").SetAsString(Txt(*arquivos, "ARQUIVOMESTRENFSC"));
        d695.FieldByName("CHV_COD_DIG").SetAsString(Txt(*arquivos, "AUTENTICARQMESTRE"));
        d695.Post();
        PopularCdsD696(numero, *arquivos);
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD696(int32_t numero, TnClientDataSet& arquivo) {
    DestruirSQL(curDadosD696_);
    curDadosD696_ = ExecutarSQLCache(
        kSQLD696, {GetCodigoEmpresa(), GetCodigoEstab(), arquivo.FieldByName("CODIGOMODELO").Value(),
                   arquivo.FieldByName("SERIENF").Value(), arquivo.FieldByName("NUMERONFINI").Value(),
                   arquivo.FieldByName("NUMERONFFIM").Value(), arquivo.FieldByName("DATALCTOFISINI").Value(),
                   arquivo.FieldByName("DATALCTOFISFIM").Value()});
    auto& q = *curDadosD696_;
    auto& d696 = *Registro("CdsD696");
    for (q.First(); !q.Eof(); q.Next()) {
        d696.Append();
        LimparCds(d696);
        d696.FieldByName("Chave").SetAsInteger(numero);
        d696.FieldByName("REG").SetAsString("D696");
        d696.FieldByName("CST_ICMS").SetAsString(LimpaTexto(Txt(q, "CODIGOSITUACAOTRIBUT"), 3, "0", "L"));
        d696.FieldByName("CFOP").SetAsString(Txt(q, "CFOP"));
        d696.FieldByName("ALIQ_ICMS").SetAsDecimal(Dec(q, "ALIQICMS"));
        d696.FieldByName("VL_OPR").SetAsDecimal(Dec(q, "VALORTOTAL"));
        d696.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(q, "BASECALCULOICMS"));
        d696.FieldByName("VL_ICMS").SetAsDecimal(Dec(q, "VALORICMS"));
        for (const char* campo : {"VL_BC_ICMS_UF", "VL_ICMS_UF", "VL_RED_BC"})
            d696.FieldByName(campo).SetAsDecimal(Decimal::FromInt(0));
        d696.Post();
    }
}

} // namespace kdox
