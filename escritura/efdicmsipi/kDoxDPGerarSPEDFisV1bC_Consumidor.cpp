// Block C consumer documents: sales of model 02 notes (C300 to C390).
#include <algorithm>
#include <iterator>
#include <string_view>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

// ---- Register datasets, fields in line order (Tag 1: link and working fields the writer never writes) ----

constexpr TCampoRegistro kC300[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_MOD", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 10},
    {"SUB", TFieldType::ftString, 10},
    {"NUM_DOC_INI", TFieldType::ftFMTBcd, 0, 12, 2},
    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DT_DOC", TFieldType::ftDateTime},
    {"VL_DOC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_CTA", TFieldType::ftString, 10},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC310[] = {
    {"REG", TFieldType::ftString, 4},
    {"NUM_DOC_CANC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 4, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC320[] = {
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 5, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RED_BC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_OBS", TFieldType::ftString, 10},
    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 2, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC321[] = {
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"CST_ICMS", TFieldType::ftString, 3, 0, 0, kTagNaoGravar},
    {"CFOP", TFieldType::ftString, 4, 0, 0, kTagNaoGravar},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 5, 2, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftFMTBcd, 0, 12, 3},
    {"UNID", TFieldType::ftString, 10},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 2, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC350[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"SER", TFieldType::ftString, 2},
    {"SUB_SER", TFieldType::ftString, 20},
    {"NUM_DOC", TFieldType::ftString, 20},
    {"DT_DOC", TFieldType::ftDateTime},
    {"CNPJ_CPF", TFieldType::ftString, 14},
    {"VL_MERC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DOC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 15, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 15, 2},
    {"COD_CTA", TFieldType::ftString, 20},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// The working fields after VL_DESC carry each item's tax situation and amounts to its C390 group.
constexpr TCampoRegistro kC370[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"NUM_ITEM", TFieldType::ftInteger},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftInteger},
    {"UNID", TFieldType::ftString, 20},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 15, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CODIGOSITUACAOTRIBUT", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar},
    {"CODIGOCFOP", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"ALIQICMS", TFieldType::ftFMTBcd, 0, 7, 2, kTagNaoGravar},
    {"VALORTOTAL", TFieldType::ftFMTBcd, 0, 15, 2, kTagNaoGravar},
    {"BASECALCULOICMS", TFieldType::ftFMTBcd, 0, 15, 2, kTagNaoGravar},
    {"VALORICMS", TFieldType::ftFMTBcd, 0, 15, 2, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC390[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 5, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RED_BC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_OBS", TFieldType::ftString, 10},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

struct TTabelaConsumidor {
    std::string_view componente;
    std::span<const TCampoRegistro> campos;
};

constexpr TTabelaConsumidor kTabelasConsumidor[] = {
    {"CdsC300", kC300}, {"CdsC310", kC310}, {"CdsC320", kC320}, {"CdsC321", kC321},
    {"CdsC350", kC350}, {"CdsC370", kC370}, {"CdsC390", kC390},
};

// ---- Queries (every value a parameter; NUMERONFFINAL of a single note may be empty and then is the note) ----

constexpr const char* kSQLC300 =
    "select LS.CHAVELCTOFISSAI, LS.NUMERONF, coalesce(LS.NUMERONFFINAL, LS.NUMERONF) as NUMERONFFINAL, LS.SERIENF, "
    "LS.SUBSERIENF, LS.DATALCTOFIS, LS.CDMODELO, LS.VALORCONTABIL, sum(LPC.VALORPIS) as SOMAPIS, "
    "sum(LPC.VALORCOFINS) as SOMACOFINS from LCTOFISSAI LS left join LCTOFISSAIPISCOFINS LPC on LS.CODIGOEMPRESA = "
    "LPC.CODIGOEMPRESA and LS.CHAVELCTOFISSAI = LPC.CHAVELCTOFISSAI where LS.CODIGOEMPRESA = :pCodigoEmpresa and "
    "LS.CODIGOESTAB = :pCodigoEstab and LS.DATALCTOFIS between :pDataInicial and :pDataFinal and LS.CDMODELO in "
    "('2', '02') group by LS.CHAVELCTOFISSAI, LS.NUMERONF, LS.NUMERONFFINAL, LS.SERIENF, LS.SUBSERIENF, "
    "LS.DATALCTOFIS, LS.CDMODELO, LS.VALORCONTABIL order by coalesce(LS.SERIENF, ''), LS.DATALCTOFIS, "
    "LS.CDMODELO, coalesce(LS.SUBSERIENF, ''), LS.NUMERONF, LS.CHAVELCTOFISSAI";

constexpr const char* kSQLC310 =
    "select LS.NUMERONF from LCTOFISSAI LS where LS.CODIGOEMPRESA = :pCodigoEmpresa and LS.CODIGOESTAB = "
    ":pCodigoEstab and LS.DATALCTOFIS between :pDataInicial and :pDataFinal and LS.CANCELADA <> '0' and "
    "LS.CDMODELO in ('2', '02') and LS.NUMERONF >= :pNumeroNF and coalesce(LS.NUMERONFFINAL, LS.NUMERONF) <= "
    ":pNumeroNFFinal order by LS.NUMERONF";

constexpr const char* kSQLC320 =
    "select SUBSTR(cast(LP.CODIGOCFOP as varchar(10)), 1, 4) as CODIGOCFOP, LP.ALIQICMS, sum(LP.VALORTOTAL) as "
    "VALORTOTAL, sum(LP.BASECALCULOICMS) as BASECALCULOICMS, sum(LP.VALORICMS) as VALORICMS, sum(LP.VALORTOTAL - "
    "LP.BASECALCULOICMS) as VALORREDUC, LP.CODIGOSITUACAOTRIBUT, LP.DATALCTOFIS from LCTOFISSAIPRODUTO LP join "
    "LCTOFISSAI S on S.CODIGOEMPRESA = LP.CODIGOEMPRESA and S.CHAVELCTOFISSAI = LP.CHAVELCTOFISSAI and "
    "S.CODIGOESTAB = LP.CODIGOESTAB where LP.CODIGOEMPRESA = :pCodigoEmpresa and LP.CODIGOESTAB = :pCodigoEstab and "
    "LP.DATALCTOFIS between :pDataInicial and :pDataFinal and S.CDMODELO in ('2', '02') and S.NUMERONF >= "
    ":pNumeroNF and coalesce(S.NUMERONFFINAL, S.NUMERONF) <= :pNumeroNFFinal group by SUBSTR(cast(LP.CODIGOCFOP as "
    "varchar(10)), 1, 4), LP.CODIGOSITUACAOTRIBUT, LP.ALIQICMS, LP.DATALCTOFIS order by SUBSTR(cast(LP.CODIGOCFOP "
    "as varchar(10)), 1, 4), LP.CODIGOSITUACAOTRIBUT, LP.ALIQICMS, LP.DATALCTOFIS";

// The CFOP, rate and tax situation of the C320 row are bound values, not spliced text.
constexpr const char* kSQLC321 =
    "select PE.CODIGOPRODUTO, sum(PE.QUANTIDADE) as QUANTIDADE, PE.UNIDADEMEDIDA, sum(PE.VALORTOTAL) as VALORTOTAL, "
    "sum(PE.VALORDESCONTO) as VL_DESC, sum(PE.BASECALCULOICMS) as BASECALCULOICMS, sum(PE.VALORICMS) as VALORICMS, "
    "SUBSTR(cast(PE.CODIGOCFOP as varchar(10)), 1, 4) as CODIGOCFOP, PE.ALIQICMS, sum(LPC.VALORPIS) as VALORPIS, "
    "sum(LPC.VALORCOFINS) as VALORCOFINS, PE.DATALCTOFIS, P.REFERENPRODUTO from LCTOFISSAIPRODUTO PE left join "
    "LCTOFISSAI LCTOS on PE.CODIGOEMPRESA = LCTOS.CODIGOEMPRESA and PE.CHAVELCTOFISSAI = LCTOS.CHAVELCTOFISSAI left "
    "join LCTOFISSAIPISCOFINS LPC on PE.CODIGOEMPRESA = LPC.CODIGOEMPRESA and PE.CHAVELCTOFISSAI = "
    "LPC.CHAVELCTOFISSAI and PE.CODIGOPRODUTO = LPC.CODIGOPRODUTO and PE.SEQ = LPC.SEQ join PRODUTO P on "
    "PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CODIGOPRODUTO = P.CODIGOPRODUTO where PE.CODIGOEMPRESA = "
    ":pCodigoEmpresa and PE.CODIGOESTAB = :pCodigoEstab and PE.DATALCTOFIS between :pDataInicial and :pDataFinal "
    "and LCTOS.CDMODELO in ('2', '02') and LCTOS.NUMERONF >= :pNumeroNF and coalesce(LCTOS.NUMERONFFINAL, "
    "LCTOS.NUMERONF) <= :pNumeroNFFinal and SUBSTR(cast(PE.CODIGOCFOP as varchar(10)), 1, 4) = :pCfop and "
    "PE.ALIQICMS = :pAliq and PE.CODIGOSITUACAOTRIBUT = :pCst group by PE.CODIGOPRODUTO, PE.UNIDADEMEDIDA, "
    "SUBSTR(cast(PE.CODIGOCFOP as varchar(10)), 1, 4), PE.ALIQICMS, PE.DATALCTOFIS, P.REFERENPRODUTO order by "
    "P.REFERENPRODUTO, PE.CODIGOPRODUTO, PE.UNIDADEMEDIDA";

// One row per note: the account of a note whose products carry several is the lowest of them (a row per account
// would repeat the note's value and items). A note whose cancellation flag is empty is not cancelled.
constexpr const char* kSQLC350 =
    "select S.SERIENF, S.SUBSERIENF, S.NUMERONF, S.DATALCTOFIS, S.VALORCONTABIL, S.VLRDESC, cast(sum(PC.VALORPIS) as "
    "numeric(14,2)) as VALORPIS, cast(sum(PC.VALORCOFINS) as numeric(14,2)) as VALORCOFINS, min(PRO.CONTACTB) as "
    "CONTACTB, S.CHAVELCTOFISSAI, P.INSCRFEDERAL from LCTOFISSAI S left join LCTOFISSAIPISCOFINS PC on "
    "S.CODIGOEMPRESA = PC.CODIGOEMPRESA and S.CHAVELCTOFISSAI = PC.CHAVELCTOFISSAI left join PRODUTO PRO on "
    "PC.CODIGOEMPRESA = PRO.CODIGOEMPRESA and PC.CODIGOPRODUTO = PRO.CODIGOPRODUTO left join PESSOA P on "
    "S.CODIGOPESSOA = P.CODIGOPESSOA where S.CODIGOEMPRESA = :pCodigoEmpresa and S.CODIGOESTAB = :pCodigoEstab and "
    "S.DATALCTOFIS between :pDataInicial and :pDataFinal and S.CDMODELO in ('2', '02') and coalesce(S.CANCELADA, "
    "'0') <> '1' group by S.SERIENF, S.SUBSERIENF, S.NUMERONF, S.DATALCTOFIS, S.VALORCONTABIL, S.VLRDESC, "
    "S.CHAVELCTOFISSAI, P.INSCRFEDERAL order by S.DATALCTOFIS, S.NUMERONF, S.CHAVELCTOFISSAI";

constexpr const char* kSQLC370 =
    "select L.SEQ, L.CODIGOPRODUTO, L.QUANTIDADE, L.UNIDADEMEDIDA, L.VALORUNITARIO, L.VALORDESCONTO, "
    "L.CODIGOSITUACAOTRIBUT, L.CODIGOCFOP, L.ALIQICMS, L.VALORTOTAL, L.BASECALCULOICMS, L.VALORICMS, "
    "P.REFERENPRODUTO from LCTOFISSAIPRODUTO L join PRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "P.CODIGOPRODUTO = L.CODIGOPRODUTO where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab "
    "and L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CHAVELCTOFISSAI = :pChave order by L.SEQ";

// ---- Small rules ----

// An empty text is stored as null, so a key of an empty text looks for null.
Variant TextoChave(const std::string& s) {
    return s.empty() ? Variant() : Variant(s);
}

std::string Texto(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

// The two digits after the origin digit of a CST ("060" -> "60"); "" when it is shorter.
std::string TributacaoCST(const std::string& cst) {
    return cst.size() >= 3 ? cst.substr(1, 2) : std::string();
}

// Reduced base: the part of the value outside the base is the reduction.
bool CSTReducaoBase(const std::string& cst) {
    const std::string t = TributacaoCST(cst);
    return t == "20" || t == "70";
}

// Whether a federal registration (CNPJ or CPF, formatted or not) holds any digit.
bool TemInscricao(const std::string& inscricao) {
    return std::any_of(inscricao.begin(), inscricao.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

Decimal Dec(const ks::TField& f) {
    return f.IsNull() ? Decimal::FromInt(0) : f.AsDecimal();
}

// Without PIS/COFINS in the file their values are written empty.
void LimparPisCofins(TnClientDataSet& ds, bool geraPisCofins) {
    if (geraPisCofins)
        return;
    ds.FieldByName("VL_PIS").Clear();
    ds.FieldByName("VL_COFINS").Clear();
}

void Somar(ks::TField& f, const Decimal& v) {
    f.SetAsDecimal(Dec(f) + v);
}

} // namespace

std::span<const TCampoRegistro> TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor(std::string_view componente) {
    for (const auto& t : kTabelasConsumidor)
        if (ks::SameText(t.componente, componente))
            return t.campos;
    throw ks::Exception("Registro desconhecido: " + std::string(componente));
}

int TkDoxDPGerarSPEDFisV1bC::LinhasConsumidor() const {
    int n = 0;
    for (const char* nome : {"CdsC300", "CdsC310", "CdsC320", "CdsC321", "CdsC350", "CdsC370", "CdsC390"})
        n += SomaRegistro(Registro(nome).get());
    return n;
}

// ---- C300: daily summaries of model 02 notes ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC300() {
    for (const char* nome : {"CdsC300", "CdsC310", "CdsC320", "CdsC321"})
        AbrirCds(*Registro(nome));
    if (GetSomenteAberEncer() || GetPerfil() == "A")
        return;
    auto& c = *Registro("CdsC300");
    auto q = ExecutarSQLCache(kSQLC300, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& notas = *q;
    const auto& fNumero = notas.FieldByName("NUMERONF");
    const auto& fFinal = notas.FieldByName("NUMERONFFINAL");
    const auto& fSerie = notas.FieldByName("SERIENF");
    const auto& fSub = notas.FieldByName("SUBSERIENF");
    const auto& fData = notas.FieldByName("DATALCTOFIS");
    const auto& fModelo = notas.FieldByName("CDMODELO");
    struct TChaveFaixa {
        std::string serie, modelo, sub;
        TDateTime data;
        bool operator==(const TChaveFaixa&) const = default;
    };
    auto chaveLinha = [&] {
        return TChaveFaixa{Texto(fSerie), LimpaTexto(Texto(fModelo), 2, "0", "L"), Texto(fSub),
                           fData.AsDateTime().DateOf()};
    };

    int64_t inicioFaixa = -1;
    notas.First();
    while (!notas.Eof()) {
        const TChaveFaixa chave = chaveLinha();
        const int64_t numero = fNumero.AsInteger();
        const int64_t final = fFinal.AsInteger();
        if (c.FindKey({TextoChave(chave.serie), Variant(chave.data), TextoChave(chave.modelo), TextoChave(chave.sub),
                       Variant(Decimal::FromInt(numero - 1))})) {
            c.Edit();
        } else {
            c.Append();
            LimparCds(c);
            inicioFaixa = numero;
            c.FieldByName("NUM_DOC_INI").SetAsDecimal(Decimal::FromInt(numero));
        }
        c.FieldByName("REG").SetAsString("C300");
        c.FieldByName("COD_MOD").SetAsString(chave.modelo);
        c.FieldByName("SER").SetAsString(chave.serie);
        c.FieldByName("SUB").SetAsString(chave.sub);
        c.FieldByName("NUM_DOC_FIN").SetAsDecimal(Decimal::FromInt(final));
        c.FieldByName("DT_DOC").SetAsDateTime(chave.data);
        Somar(c.FieldByName("VL_DOC"), Dec(notas.FieldByName("VALORCONTABIL")));
        Somar(c.FieldByName("VL_PIS"), Dec(notas.FieldByName("SOMAPIS")));
        Somar(c.FieldByName("VL_COFINS"), Dec(notas.FieldByName("SOMACOFINS")));
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.Post();

        notas.Next();
        // The range goes on only with the next number of the same series, day, model and sub-series: any other
        // row closes it, so every range gets its cancelled notes and its summary.
        const bool continua = !notas.Eof() && fNumero.AsInteger() == final + 1 && chaveLinha() == chave;
        if (!continua) {
            PopularCdsC310(chave.data, inicioFaixa, final);
            PopularCdsC320(chave.data, inicioFaixa, final);
        }
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC310(TDateTime _AData, int64_t _ANumerNF, int64_t _ANumeroNFFinal) {
    auto& c = *Registro("CdsC310");
    auto q =
        ExecutarSQLCache(kSQLC310, {GetCodigoEmpresa(), GetCodigoEstab(), _AData, _AData, _ANumerNF, _ANumeroNFFinal});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C310");
        c.FieldByName("NUM_DOC_CANC").SetAsDecimal(Decimal::FromInt(q->FieldByName("NUMERONF").AsInteger()));
        c.FieldByName("NUM_DOC_FIN").SetAsDecimal(Decimal::FromInt(_ANumeroNFFinal));
        c.FieldByName("DT_DOC").SetAsDateTime(_AData);
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC320(TDateTime _AData, int64_t _ANumerNF, int64_t _ANumeroNFFinal) {
    if (GetSomenteAberEncer())
        return;
    auto& c = *Registro("CdsC320");
    auto q =
        ExecutarSQLCache(kSQLC320, {GetCodigoEmpresa(), GetCodigoEstab(), _AData, _AData, _ANumerNF, _ANumeroNFFinal});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string cst = LimpaTexto(Texto(q->FieldByName("CODIGOSITUACAOTRIBUT")), 3, "0", "L");
        const std::string cfop = Texto(q->FieldByName("CODIGOCFOP"));
        const Decimal aliq = Dec(q->FieldByName("ALIQICMS"));
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C320");
        c.FieldByName("CST_ICMS").SetAsString(cst);
        c.FieldByName("CFOP").SetAsString(LimpaTexto(cfop.substr(0, 4), 0, "", ""));
        c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
        c.FieldByName("VL_OPR").SetAsDecimal(Dec(q->FieldByName("VALORTOTAL")));
        c.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(q->FieldByName("BASECALCULOICMS")));
        c.FieldByName("VL_ICMS").SetAsDecimal(Dec(q->FieldByName("VALORICMS")));
        c.FieldByName("VL_RED_BC")
            .SetAsDecimal(CSTReducaoBase(cst) ? Dec(q->FieldByName("VALORREDUC")) : Decimal::FromInt(0));
        c.FieldByName("NUM_DOC_FIN").SetAsDecimal(Decimal::FromInt(_ANumeroNFFinal));
        c.FieldByName("DT_DOC").SetAsDateTime(_AData);
        c.FieldByName("COD_OBS").Clear();
        c.Post();
        PopularCdsC321(cst, cfop, aliq, _AData, _ANumerNF, _ANumeroNFFinal);
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC321(const std::string& _ACST, const std::string& _ACFOP, const Decimal& _AAliq,
                                             TDateTime _AData, int64_t _ANumeroNF, int64_t _ANumeroNFFinal) {
    if (GetPerfil() == "C")
        return;
    auto& c = *Registro("CdsC321");
    auto q = ExecutarSQLCache(kSQLC321, {GetCodigoEmpresa(), GetCodigoEstab(), _AData, _AData, _ANumeroNF,
                                         _ANumeroNFFinal, _ACFOP, _AAliq, Variant(_ACST).AsIntegerDef(0)});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C321");
        c.FieldByName("COD_ITEM").SetAsString(Texto(q->FieldByName("REFERENPRODUTO")));
        c.FieldByName("QTD").SetAsDecimal(Dec(q->FieldByName("QUANTIDADE")));
        c.FieldByName("UNID").SetAsString(ks::UpperCase(LimpaTexto(Texto(q->FieldByName("UNIDADEMEDIDA")), 0, "", "")));
        c.FieldByName("VL_ITEM").SetAsDecimal(Dec(q->FieldByName("VALORTOTAL")));
        c.FieldByName("VL_DESC").SetAsDecimal(Dec(q->FieldByName("VL_DESC")));
        c.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(q->FieldByName("BASECALCULOICMS")));
        c.FieldByName("VL_ICMS").SetAsDecimal(Dec(q->FieldByName("VALORICMS")));
        c.FieldByName("VL_PIS").SetAsDecimal(Dec(q->FieldByName("VALORPIS")));
        c.FieldByName("VL_COFINS").SetAsDecimal(Dec(q->FieldByName("VALORCOFINS")));
        c.FieldByName("CST_ICMS").SetAsString(_ACST);
        c.FieldByName("CFOP").SetAsString(LimpaTexto(_ACFOP.substr(0, 4), 0, "", ""));
        c.FieldByName("ALIQ_ICMS").SetAsDecimal(_AAliq);
        c.FieldByName("DT_DOC").SetAsDateTime(q->FieldByName("DATALCTOFIS").AsDateTime().DateOf());
        c.FieldByName("NUM_DOC_FIN").SetAsDecimal(Decimal::FromInt(_ANumeroNFFinal));
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.Post();
    }
}

// ---- C350: model 02 notes one by one ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC350() {
    for (const char* nome : {"CdsC350", "CdsC370", "CdsC390"})
        AbrirCds(*Registro(nome));
    if (GetSomenteAberEncer() || GetPerfil() != "A")
        return;
    auto& c = *Registro("CdsC350");
    auto q = ExecutarSQLCache(kSQLC350, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        const int64_t chave = q->FieldByName("CHAVELCTOFISSAI").AsInteger();
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C350");
        c.FieldByName("IND_OPER").SetAsInteger(1);
        // The series is not carried.
        c.FieldByName("SER").Clear();
        c.FieldByName("SUB_SER").SetAsString(Texto(q->FieldByName("SUBSERIENF")));
        c.FieldByName("NUM_DOC").SetAsString(Texto(q->FieldByName("NUMERONF")));
        c.FieldByName("DT_DOC").SetAsDateTime(q->FieldByName("DATALCTOFIS").AsDateTime().DateOf());
        const std::string inscricao = Texto(q->FieldByName("INSCRFEDERAL"));
        if (TemInscricao(inscricao))
            c.FieldByName("CNPJ_CPF").SetAsString(LimpaTexto(inscricao, 0, "", ""));
        c.FieldByName("VL_MERC").SetAsDecimal(Decimal::FromInt(0));
        c.FieldByName("VL_DOC").SetAsDecimal(Dec(q->FieldByName("VALORCONTABIL")));
        c.FieldByName("VL_DESC").SetAsDecimal(Dec(q->FieldByName("VLRDESC")));
        c.FieldByName("VL_PIS").SetAsDecimal(Dec(q->FieldByName("VALORPIS")));
        c.FieldByName("VL_COFINS").SetAsDecimal(Dec(q->FieldByName("VALORCOFINS")));
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.FieldByName("COD_CTA").SetAsString(Texto(q->FieldByName("CONTACTB")));
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.Post();
        PopularCdsC370(chave, 1);
        PopularCdsC390(chave, 1);
    }
    Registro("CdsC370")->SetIndexFieldNames("CHAVELCTOFIS;IND_OPER");
    Registro("CdsC390")->SetIndexFieldNames("CHAVELCTOFIS;IND_OPER");
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC370(int64_t _AChave, int32_t _AInd) {
    auto& c = *Registro("CdsC370");
    auto q = ExecutarSQLCache(kSQLC370, RetornaParansEmpresaEstabDataIniFim(_AChave));
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
        c.FieldByName("IND_OPER").SetAsInteger(_AInd);
        c.FieldByName("REG").SetAsString("C370");
        c.FieldByName("NUM_ITEM").SetAsInteger(q->FieldByName("SEQ").AsInteger());
        c.FieldByName("COD_ITEM").SetAsString(Texto(q->FieldByName("REFERENPRODUTO")));
        // The register holds whole quantities: a fraction is rounded, half away from zero.
        c.FieldByName("QTD").SetAsInteger(static_cast<int64_t>(Dec(q->FieldByName("QUANTIDADE")).Round(0).Trunc()));
        c.FieldByName("UNID").SetAsString(ks::UpperCase(Texto(q->FieldByName("UNIDADEMEDIDA"))));
        c.FieldByName("VL_ITEM").SetAsDecimal(Dec(q->FieldByName("VALORTOTAL")));
        c.FieldByName("VL_DESC").SetAsDecimal(Dec(q->FieldByName("VALORDESCONTO")));
        for (const char* campo :
             {"CODIGOSITUACAOTRIBUT", "CODIGOCFOP", "ALIQICMS", "VALORTOTAL", "BASECALCULOICMS", "VALORICMS"})
            c.FieldByName(campo).SetValue(q->FieldByName(campo).Value());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC390(int64_t _AChave, int32_t _AInd) {
    auto& itens = *Registro("CdsC370");
    auto& c = *Registro("CdsC390");
    ks::TIndiceTemporario indiceItens(itens, "CHAVELCTOFIS;IND_OPER");
    ks::TRangeTemporario faixa(itens, {Variant(_AChave), Variant(int64_t{_AInd})});
    c.SetIndexFieldNames("CHAVELCTOFIS;IND_OPER;CST_ICMS;CFOP;ALIQ_ICMS");
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const std::string cfop = LimpaTexto(Texto(itens.FieldByName("CODIGOCFOP")).substr(0, 4), 0, "", "");
        const std::string cst = LimpaTexto(Texto(itens.FieldByName("CODIGOSITUACAOTRIBUT")), 3, "0", "L");
        const Decimal aliq = Dec(itens.FieldByName("ALIQICMS"));
        if (c.FindKey({Variant(_AChave), Variant(int64_t{_AInd}), Variant(cst), Variant(cfop), Variant(aliq)})) {
            c.Edit();
        } else {
            c.Append();
            LimparCds(c);
            c.FieldByName("REG").SetAsString("C390");
            c.FieldByName("IND_OPER").SetAsInteger(_AInd);
            c.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
            c.FieldByName("CST_ICMS").SetAsString(cst);
            c.FieldByName("CFOP").SetAsString(cfop);
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
            c.FieldByName("COD_OBS").Clear();
        }
        const Decimal total = Dec(itens.FieldByName("VALORTOTAL"));
        const Decimal base = Dec(itens.FieldByName("BASECALCULOICMS"));
        Somar(c.FieldByName("VL_OPR"), total);
        Somar(c.FieldByName("VL_BC_ICMS"), base);
        Somar(c.FieldByName("VL_ICMS"), Dec(itens.FieldByName("VALORICMS")));
        // What the reduced base leaves out of the value, as C320 reports it; a discount is no reduction.
        if (CSTReducaoBase(cst))
            Somar(c.FieldByName("VL_RED_BC"), total - base);
        c.Post();
    }
}

} // namespace kdox
