// Block C, item side: the complements of an item (C171 to C179), the pruning of own NF-e items without C176 and
// the working tables of the ST refund registers C180 to C186.
#include <algorithm>
#include <cmath>
#include <set>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

// The link fields are full integers in every complement: a document may hold more items than a small integer counts,
// and the pruning looks complements up by the item's number.
// clang-format off
#define KDOX_ITEM_CHAVES                                                                                               \
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},                                                 \
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},                                                      \
    {"NUM_ITEM", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},                                                      \
    {"REG", TFieldType::ftString, 4}
#define KDOX_ITEM_FIM                                                                                                  \
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},                                                        \
    {"Remover", TFieldType::ftBoolean, 0, 0, 0, kTagNaoGravar}
// clang-format on

constexpr TCampoRegistro kC171[] = {
    KDOX_ITEM_CHAVES,
    {"NUM_TANQUE", TFieldType::ftString, 10},
    {"QTDE", TFieldType::ftFMTBcd, 0, 12, 2},
    KDOX_ITEM_FIM,
};

constexpr TCampoRegistro kC172[] = {
    KDOX_ITEM_CHAVES,
    {"VL_BC_ISSQN", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ISSQN", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ISSQN", TFieldType::ftFMTBcd, 0, 12, 2},
    KDOX_ITEM_FIM,
};

constexpr TCampoRegistro kC173[] = {
    KDOX_ITEM_CHAVES,
    {"LOTE_MED", TFieldType::ftString, 10},
    {"QTD_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DT_FAB", TFieldType::ftDate},
    {"DT_VAL", TFieldType::ftDate},
    {"IND_MED", TFieldType::ftString, 1},
    {"TP_PROD", TFieldType::ftString, 1},
    {"VL_TAB_MAX", TFieldType::ftFMTBcd, 0, 12, 2},
    KDOX_ITEM_FIM,
};

constexpr TCampoRegistro kC174[] = {
    KDOX_ITEM_CHAVES,
    {"IND_ARM", TFieldType::ftString, 1},
    {"NUM_ARM", TFieldType::ftString, 10},
    {"DESCR_COMPL", TFieldType::ftString, 30},
    KDOX_ITEM_FIM,
};

constexpr TCampoRegistro kC175[] = {
    KDOX_ITEM_CHAVES,
    {"IND_VEIC_OPER", TFieldType::ftString, 1},
    {"CNPJ", TFieldType::ftString, 14},
    {"UF", TFieldType::ftString, 2},
    {"CHASSI_VEIC", TFieldType::ftString, 17},
    KDOX_ITEM_FIM,
};

// The fields from CHAVE_NFE_ULT_E on belong to the layouts from 2017 (VL_UNIT_RES_FCP_ST from 2019):
// ConfigurarVersaoC176 switches them.
constexpr TCampoRegistro kC176[] = {
    KDOX_ITEM_CHAVES,
    {"COD_MOD_ULT_E", TFieldType::ftString, 2},
    {"NUM_DOC_ULT_E", TFieldType::ftFMTBcd, 0, 12, 2},
    {"SER_ULT_E", TFieldType::ftString, 3},
    {"DT_ULT_E", TFieldType::ftDate},
    {"COD_PART_ULT_E", TFieldType::ftString, 10},
    {"QUANT_ULT_E", TFieldType::ftFMTBcd, 0, 15, 3},
    {"VL_UNIT_ULT_E", TFieldType::ftFMTBcd, 0, 15, 3},
    {"VL_UNIT_BC_ST", TFieldType::ftFMTBcd, 0, 15, 3},
    {"CHAVE_NFE_ULT_E", TFieldType::ftString, 44},
    {"NUM_ITEM_ULT_E", TFieldType::ftString, 3},
    {"VL_UNIT_BC_ICMS_ULT_E", TFieldType::ftFMTBcd, 0, 14, 2},
    {"ALIQ_ICMS_ULT_E", TFieldType::ftFMTBcd, 0, 5, 2},
    {"VL_UNIT_LIMITE_BC_ICMS_ULT_E", TFieldType::ftFMTBcd, 0, 14, 2},
    {"VL_UNIT_ICMS_ULT_E", TFieldType::ftFMTBcd, 0, 15, 3},
    {"ALIQ_ST_ULT_E", TFieldType::ftFMTBcd, 0, 5, 2},
    {"VL_UNIT_RES", TFieldType::ftFMTBcd, 0, 15, 3},
    {"COD_RESP_RET", TFieldType::ftString, 1},
    {"COD_MOT_RES", TFieldType::ftString, 1},
    {"CHAVE_NFE_RET", TFieldType::ftString, 44},
    {"COD_PART_NFE_RET", TFieldType::ftString, 60},
    {"SER_NFE_RET", TFieldType::ftString, 3},
    {"NUM_NFE_RET", TFieldType::ftString, 9},
    {"ITEM_NFE_RET", TFieldType::ftString, 3},
    {"COD_DA", TFieldType::ftString, 1},
    {"NUM_DA", TFieldType::ftString, 9},
    {"VL_UNIT_RES_FCP_ST", TFieldType::ftFMTBcd, 0, 14, 3},
    KDOX_ITEM_FIM,
};

constexpr const char* kCamposC176De2017[] = {"CHAVE_NFE_ULT_E",
                                             "NUM_ITEM_ULT_E",
                                             "VL_UNIT_BC_ICMS_ULT_E",
                                             "ALIQ_ICMS_ULT_E",
                                             "VL_UNIT_LIMITE_BC_ICMS_ULT_E",
                                             "VL_UNIT_ICMS_ULT_E",
                                             "ALIQ_ST_ULT_E",
                                             "VL_UNIT_RES",
                                             "COD_RESP_RET",
                                             "COD_MOT_RES",
                                             "CHAVE_NFE_RET",
                                             "COD_PART_NFE_RET",
                                             "SER_NFE_RET",
                                             "NUM_NFE_RET",
                                             "ITEM_NFE_RET",
                                             "COD_DA",
                                             "NUM_DA"};

// IPI seals (per document) or, in PE from 2019, the PRODEPE code of an item: ConfigurarVersaoC177 switches.
constexpr TCampoRegistro kC177[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_SELO_IPI", TFieldType::ftString, 6},
    {"QT_SELO_IPI", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"COD_INF_ITEM", TFieldType::ftString, 8},
    {"NUM_ITEM", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    KDOX_ITEM_FIM,
};

constexpr TCampoRegistro kC178[] = {
    KDOX_ITEM_CHAVES,
    {"CL_ENQ", TFieldType::ftString, 5},
    {"VL_UNID", TFieldType::ftFMTBcd, 0, 12, 2},
    {"QUANT_PAD", TFieldType::ftFMTBcd, 0, 14, 3},
    KDOX_ITEM_FIM,
};

constexpr TCampoRegistro kC179[] = {
    KDOX_ITEM_CHAVES,
    {"BC_ST_ORIG_DEST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ICMS_ST_REP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ICMS_ST_COMPL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"BC_RET", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ICMS_RET", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

#undef KDOX_ITEM_CHAVES
#undef KDOX_ITEM_FIM

// The ST refund registers are filled by the fiscal module's builder, which gives their layout; the module holds the
// links to their item (C180, C181) or document (C185, C186).
constexpr TCampoRegistro kC18x[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"NUM_ITEM", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    // The item the row refers to, which block 0 lists in 0200.
    {"COD_ITEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// Not a register: the documents that may need C180-C186 rows, handed with the item working table to the refund
// builder.
constexpr TCampoRegistro kCabC18x[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"NUMERONF", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SERIENF", TFieldType::ftString, 4, 0, 0, kTagNaoGravar},
    {"CODIGOPESSOA", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"DATAEMISSAO", TFieldType::ftDate, 0, 0, 0, kTagNaoGravar},
};

constexpr const char* kIndiceItem = "CHAVELCTOFIS;IND_OPER;NUM_ITEM";
constexpr const char* kIndiceDocumento = "CHAVELCTOFIS;IND_OPER";

const TDateTime kInicio2017 = TDateTime::EncodeDate(2017, 1, 1);
const TDateTime kInicio2019Itens = TDateTime::EncodeDate(2019, 1, 1);

// The slots of the period sources of the complements (FonteComplemento). Every source names the fiscal entry's key
// CHAVELCTOFIS and is read by (CHAVELCTOFIS, SEQ); "ENT"/"SAI" are fixed literals of this unit, every value a
// parameter.
enum TFonteItem : int {
    kFonteC171,
    kFonteC173Ent,
    kFonteC173Sai,
    kFonteC174,
    kFonteC175Ent,
    kFonteC175Sai,
    kFonteC176Ent,
    kFonteC176Sai,
    kFonteC177Selos,
    kFonteC179,
};

std::string Lado(int32_t ind) {
    return ind == 0 ? "ENT" : "SAI";
}

std::string FiltroPeriodo(const std::string& alias) {
    return " where " + alias + ".CODIGOEMPRESA = :pCodigoEmpresa and " + alias + ".CODIGOESTAB = :pCodigoEstab and " +
           alias + ".DATALCTOFIS between :pDataInicial and :pDataFinal";
}

std::string MontarSQLC171(int32_t) {
    return "select C.CHAVELCTOFISENT as CHAVELCTOFIS, C.SEQ, C.NUMTANQUE, C.QTDVOLUME from LCTOFISENTPRODUTOSPEDC171 "
           "C" +
           FiltroPeriodo("C") + " order by C.CHAVELCTOFISENT, C.SEQ, C.NUMTANQUE";
}

std::string MontarSQLC173(int32_t ind) {
    const std::string l = Lado(ind);
    return "select C.CHAVELCTOFIS" + l +
           " as CHAVELCTOFIS, C.SEQ, C.LOTEMEDIC, C.QTDITEM, C.DATAFAB, C.DATAVAL, C.INDICMEDIC, P.TIPOMEDICAMENTO, "
           "C.VLRTABMAX from LCTOFIS" +
           l + "PRODUTOSPEDC173 C join PRODUTO P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPRODUTO = C.ITEM" +
           FiltroPeriodo("C") + " order by C.CHAVELCTOFIS" + l + ", C.SEQ, C.LOTEMEDIC";
}

std::string MontarSQLC174(int32_t) {
    return "select C.CHAVELCTOFISSAI as CHAVELCTOFIS, C.SEQ, C.INDARM, C.NUMARM, C.DESCRCOMPL from "
           "LCTOFISSAIPRODUTOSPEDC174 C" +
           FiltroPeriodo("C") + " order by C.CHAVELCTOFISSAI, C.SEQ, C.NUMARM";
}

std::string MontarSQLC175(int32_t ind) {
    const std::string l = Lado(ind);
    return "select C.CHAVELCTOFIS" + l +
           " as CHAVELCTOFIS, C.SEQ, C.INDICTIPOOPER, C.CNPJ, C.SIGLAESTADO, C.CHASSI from LCTOFIS" + l +
           "PRODUTOSPEDC175 C" + FiltroPeriodo("C") + " order by C.CHAVELCTOFIS" + l + ", C.SEQ, C.CHASSI";
}

std::string MontarSQLC179(int32_t) {
    return "select C.CHAVELCTOFISSAI as CHAVELCTOFIS, C.SEQ, C.BASECALCSUBTRIBORIGDEST, C.VALORICMSSUBTRIBREP, "
           "C.VALORICMSSUBTRIBCOMPL, C.BASECALCRET, C.VALORICMSRET from LCTOFISSAIPRODUTOSPEDC179 C" +
           FiltroPeriodo("C") + " order by C.CHAVELCTOFISSAI, C.SEQ";
}

// The IPI seals of the outgoing entries of the period, one row per entry and seal code.
std::string MontarSQLC177Selos(int32_t) {
    return "select I.CHAVELCTOFISSAI as CHAVELCTOFIS, P.CODSELOIPI, cast(sum(I.QTDESELOIPI) as integer) as "
           "QTDESELOIPI from LCTOFISSAIPRODUTO I join PRODUTO P on P.CODIGOEMPRESA = I.CODIGOEMPRESA and "
           "P.CODIGOPRODUTO = I.CODIGOPRODUTO" +
           FiltroPeriodo("I") +
           " and I.QTDESELOIPI > 0 and P.CODSELOIPI is not null and P.CODSELOIPI <> '' group by I.CHAVELCTOFISSAI, "
           "P.CODSELOIPI order by I.CHAVELCTOFISSAI, P.CODSELOIPI";
}

} // namespace

std::span<const TCampoRegistro> TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem(std::string_view componente) {
    const std::pair<std::string_view, std::span<const TCampoRegistro>> tabelas[] = {
        {"CdsC171", kC171}, {"CdsC172", kC172}, {"CdsC173", kC173}, {"CdsC174", kC174}, {"CdsC175", kC175},
        {"CdsC176", kC176}, {"CdsC177", kC177}, {"CdsC178", kC178}, {"CdsC179", kC179}, {"cdsCabC18x", kCabC18x},
        {"cdsC180", kC18x}, {"cdsC181", kC18x}, {"cdsC185", kC18x}, {"cdsC186", kC18x}};
    for (const auto& [nome, campos] : tabelas)
        if (ks::SameText(std::string(nome), std::string(componente)))
            return campos;
    return {};
}

// ---- Layouts ----

void TkDoxDPGerarSPEDFisV1bC::ConfigurarVersaoC176() {
    auto& c = *Registro("CdsC176");
    for (const char* campo : kCamposC176De2017)
        c.FieldByName(campo).SetTag(GetDataInicial() < kInicio2017 ? kTagNaoGravar : kTagGravar);
    c.FieldByName("VL_UNIT_RES_FCP_ST").SetTag(GetDataInicial() < kInicio2019Itens ? kTagNaoGravar : kTagGravar);
}

bool TkDoxDPGerarSPEDFisV1bC::C177PorItem() const {
    return EhPEAPartir2019();
}

void TkDoxDPGerarSPEDFisV1bC::ConfigurarVersaoC177() {
    auto& c = *Registro("CdsC177");
    const bool porItem = C177PorItem();
    c.FieldByName("COD_INF_ITEM").SetTag(porItem ? kTagGravar : kTagNaoGravar);
    c.FieldByName("COD_SELO_IPI").SetTag(porItem ? kTagNaoGravar : kTagGravar);
    c.FieldByName("QT_SELO_IPI").SetTag(porItem ? kTagNaoGravar : kTagGravar);
    c.SetIndexFieldNames(porItem ? kIndiceItem : kIndiceDocumento);
}

// ---- Run ----

void TkDoxDPGerarSPEDFisV1bC::IniciarItensC100() {
    for (auto& ds : fontesItens_)
        DestruirSQL(ds);
    for (const char* nome : {"CdsC171", "CdsC172", "CdsC173", "CdsC174", "CdsC175", "CdsC176", "CdsC177", "CdsC178",
                             "CdsC179", "cdsCabC18x", "cdsC180", "cdsC181", "cdsC185", "cdsC186"})
        AbrirCds(*Registro(nome));
    itensRemovidos_.clear();
    ConfigurarVersaoC177();
    FCdsC170Temp_.reset();
    if (FDeveGerarRegistrosC18XSpedFis_) {
        FCdsC170Temp_ = std::make_unique<TnClientDataSet>("FCdsC170Temp");
        auto& d = FCdsC170Temp_->FieldDefs();
        d.Add("CHAVELCTOFIS", TFieldType::ftFloat);
        for (const char* campo : {"IND_OPER", "SEQ", "C170_NUM_ITEM", "GEROUC18X", "PRODUTO"})
            d.Add(campo, TFieldType::ftInteger);
        FCdsC170Temp_->CreateDataSet();
        FCdsC170Temp_->SetIndexFieldNames("CHAVELCTOFIS;IND_OPER;SEQ;PRODUTO");
    }
    FGer170Excl_ = std::make_unique<TnGerenciadorC170Excluidos>(*cdsC170_, GetSession().TempDir());
    if (C177PorItem())
        CarregarDadosC177();
}

void TkDoxDPGerarSPEDFisV1bC::FinalizarItensC100() {
    for (auto& ds : fontesItens_)
        DestruirSQL(ds);
    DestruirSQL(curDadosC177_);
    DestruirSQL(curDadosTipoIncentivoProdepSefII_);
    FCdsC170Temp_.reset();
    FGer170Excl_.reset();
}

TnClientDataSet& TkDoxDPGerarSPEDFisV1bC::FonteItem(int fonte, std::string (*sql)(int32_t), int32_t ind,
                                                    const char* indice) {
    // Asked once per item and complement: the text is built and the query run only the first time in the run.
    auto& ds = fontesItens_.at(static_cast<size_t>(fonte));
    if (!ds) {
        ds = ExecutarSQLCache(sql(ind), RetornaParansEmpresaEstabDataIniFim());
        ds->SetIndexFieldNames(indice);
    }
    return *ds;
}

void TkDoxDPGerarSPEDFisV1bC::PopularComplementosC170(const TMapC170& m, int64_t _AChave, int32_t _AInd) {
    const int32_t seq = static_cast<int32_t>(m.SEQ.AsInteger());
    if (FCdsC170Temp_) {
        FCdsC170Temp_->AppendRecord({Variant(static_cast<double>(cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger())),
                                     Variant(int64_t{_AInd}), Variant(int64_t{seq}), Variant(int64_t{FSeq170_}),
                                     Variant(int64_t{0}), Variant(m.CODIGOPRODUTO.AsInteger())});
    }
    if (GetPerfil() == "C" || FModeloDctoFiscalLcto_ == "65")
        return;
    if (FModeloDctoFiscalLcto_ != "55" || _AInd == 0) {
        PopularCdsC171(_AChave, _AInd, seq);
        if (_AInd != 0)
            PopularCdsC172(_AChave, _AInd, FSeq170_, m.BASECALCULOISS.AsDecimal(), m.ALIQISS.AsDecimal(),
                           m.VALORISS.AsDecimal());
        PopularCdsC173(_AChave, _AInd, seq);
        PopularCdsC174(_AChave, _AInd, seq);
        PopularCdsC175(_AChave, _AInd, seq);
        PopularCdsC176(_AChave, _AInd, seq);
        PopularCdsC179(_AChave, _AInd, seq);
    } else {
        PopularCdsC176(_AChave, _AInd, seq);
    }
    PopularCdsC178(_AChave, _AInd, FSeq170_, m.CLASSENQIPI.IsNull() ? std::string() : m.CLASSENQIPI.AsString(),
                   m.VALORUNITARIO.AsDecimal(), m.QUANTIDADE.AsDecimal());
    if (EhPEAPartir2019())
        PopularCdsC177PorEstado(_AChave, _AInd, seq);
}

namespace {

// Appends a complement row tied to the current item: the document's key, the direction and the item's number;
// `Remover` on until the process finds the document still has items.
void NovaLinhaComplemento(TnClientDataSet& c, const char* reg, int64_t chaveDocumento, int32_t ind, int32_t numItem) {
    c.Append();
    TkDoxDPGerarSPEDFisBase::LimparCds(c);
    c.FieldByName("REG").SetAsString(reg);
    c.FieldByName("CHAVELCTOFIS").SetAsInteger(chaveDocumento);
    c.FieldByName("IND_OPER").SetAsInteger(ind);
    c.FieldByName("NUM_ITEM").SetAsInteger(numItem);
    if (auto* remover = c.FindField("Remover"))
        remover->SetAsBoolean(true);
}

std::string Texto(TnClientDataSet& q, const char* campo) {
    const auto& f = q.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
}

// Calls `f` on each row of a period source that belongs to one item (fiscal entry `chave`, sequence `seq`); the
// restriction is lifted afterwards, also on failure.
template <class F> void ParaCadaLinhaDoItem(TnClientDataSet& fonte, int64_t chave, int32_t seq, F&& f) {
    ks::TRangeTemporario faixa(fonte, {Variant(chave), Variant(int64_t{seq})});
    for (fonte.First(); !fonte.Eof(); fonte.Next())
        f();
}

} // namespace

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC171(int64_t _AChave, int32_t _AInd, int32_t _ASeq) {
    if (_AInd == 1)
        return;
    auto& q = FonteItem(kFonteC171, MontarSQLC171, _AInd);
    auto& c = *cdsC171_;
    const int64_t doc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    ParaCadaLinhaDoItem(q, _AChave, _ASeq, [&] {
        NovaLinhaComplemento(c, "C171", doc, _AInd, FSeq170_);
        c.FieldByName("NUM_TANQUE").SetAsString(Texto(q, "NUMTANQUE"));
        c.FieldByName("QTDE").SetAsDecimal(q.FieldByName("QTDVOLUME").AsDecimal());
        c.Post();
    });
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC172(int64_t /*_AChave*/, int32_t _AInd, int32_t _ASeq,
                                             const Decimal& _AVL_BC_ISSQN, const Decimal& _AALIQ_ISSQN,
                                             const Decimal& _AVL_ISSQN) {
    const Decimal zero = Decimal::FromInt(0);
    if (_AVL_BC_ISSQN == zero && _AALIQ_ISSQN == zero && _AVL_ISSQN == zero)
        return;
    auto& c = *cdsC172_;
    NovaLinhaComplemento(c, "C172", cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger(), _AInd, _ASeq);
    c.FieldByName("VL_BC_ISSQN").SetAsDecimal(_AVL_BC_ISSQN);
    c.FieldByName("ALIQ_ISSQN").SetAsDecimal(_AALIQ_ISSQN);
    c.FieldByName("VL_ISSQN").SetAsDecimal(_AVL_ISSQN);
    c.Post();
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC173(int64_t _AChave, int32_t _AInd, int32_t _ASeq) {
    if (!OpcaoC173())
        return;
    auto& q = FonteItem(_AInd == 0 ? kFonteC173Ent : kFonteC173Sai, MontarSQLC173, _AInd);
    auto& c = *cdsC173_;
    const int64_t doc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    auto ouZero = [](const std::string& t) { return ks::Trim(t).empty() ? std::string("0") : t; };
    ParaCadaLinhaDoItem(q, _AChave, _ASeq, [&] {
        NovaLinhaComplemento(c, "C173", doc, _AInd, FSeq170_);
        c.FieldByName("LOTE_MED").SetAsString(Texto(q, "LOTEMEDIC"));
        c.FieldByName("QTD_ITEM").SetAsDecimal(q.FieldByName("QTDITEM").AsDecimal());
        c.FieldByName("DT_FAB").SetValue(q.FieldByName("DATAFAB").Value());
        c.FieldByName("DT_VAL").SetValue(q.FieldByName("DATAVAL").Value());
        c.FieldByName("IND_MED").SetAsString(ouZero(Texto(q, "INDICMEDIC")));
        c.FieldByName("TP_PROD").SetAsString(ouZero(Texto(q, "TIPOMEDICAMENTO")));
        c.FieldByName("VL_TAB_MAX").SetAsDecimal(q.FieldByName("VLRTABMAX").AsDecimal());
        c.Post();
    });
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC174(int64_t _AChave, int32_t _AInd, int32_t _ASeq) {
    if (_AInd == 0)
        return;
    auto& q = FonteItem(kFonteC174, MontarSQLC174, _AInd);
    auto& c = *cdsC174_;
    const int64_t doc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    ParaCadaLinhaDoItem(q, _AChave, _ASeq, [&] {
        NovaLinhaComplemento(c, "C174", doc, _AInd, FSeq170_);
        c.FieldByName("IND_ARM").SetAsString(Texto(q, "INDARM"));
        c.FieldByName("NUM_ARM").SetAsString(Texto(q, "NUMARM"));
        c.FieldByName("DESCR_COMPL").SetAsString(Texto(q, "DESCRCOMPL"));
        c.Post();
    });
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC175(int64_t _AChave, int32_t _AInd, int32_t _ASeq) {
    auto& q = FonteItem(_AInd == 0 ? kFonteC175Ent : kFonteC175Sai, MontarSQLC175, _AInd);
    auto& c = *cdsC175_;
    const int64_t doc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    ParaCadaLinhaDoItem(q, _AChave, _ASeq, [&] {
        NovaLinhaComplemento(c, "C175", doc, _AInd, FSeq170_);
        c.FieldByName("IND_VEIC_OPER").SetAsString(Texto(q, "INDICTIPOOPER"));
        c.FieldByName("CNPJ").SetAsString(RetornoCNPJCPF(q.FieldByName("CNPJ").Value(), 1));
        c.FieldByName("UF").SetAsString(Texto(q, "SIGLAESTADO"));
        c.FieldByName("CHASSI_VEIC").SetAsString(Texto(q, "CHASSI"));
        c.Post();
    });
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC176(int32_t _AInd) {
    // An outgoing item refers to the incoming entry it came from; an incoming one (a return) to the outgoing entry.
    const bool saida = _AInd != 0;
    const std::string s = saida ? "SAI" : "ENT";
    const std::string l = saida ? "ENT" : "SAI";
    return "select S.CHAVELCTOFIS" + s + " as CHAVELCTOFIS, S.SEQ, S.SEQ" + l +
           " as SEQENTSAI, L.CDMODELO, L.NUMERONF, L.SERIENF, L.DATALCTOFIS, L.CODIGOPESSOA, S.QTDE, S.VALOR, "
           "S.BASECALC, S.VALORUNITRESSARCFCP, S.CHAVENFE, S.VLRUNITBCICMSREMETENTE, S.ALIQICMS, "
           "S.VLRUNITBCICMSRETENCAO, S.VLRUNITCREDITOICMS, S.ALIQICMSST, S.VLRUNITICMSSTRESSARC, S.RESPRETICMSST, "
           "S.MOTIVORESSARC, S.CHAVENFESUBS, S.CODIGOPARTICRETICMSST, S.SERIERETICMSST, S.NUMERORETICMSST, "
           "S.SEQPRODUTORETICMSST, S.CODIGODOCARRECADACAO, S.NUMERODOCARRECADACAO from LCTOFIS" +
           s + "PRODUTOSPEDC176 S join LCTOFIS" + l + " L on L.CODIGOEMPRESA = S.CODIGOEMPRESA and L.CHAVELCTOFIS" + l +
           " = S.CHAVELCTOFIS" + l + FiltroPeriodo("S") + " order by S.CHAVELCTOFIS" + s + ", S.SEQ, S.CHAVELCTOFIS" +
           l + ", S.SEQ" + l;
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC176(int64_t _AChave, int32_t _AInd, int32_t _ASeq) {
    auto& q = FonteItem(_AInd == 0 ? kFonteC176Ent : kFonteC176Sai, MontarSQLC176, _AInd);
    auto& c = *cdsC176_;
    const int64_t doc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    ParaCadaLinhaDoItem(q, _AChave, _ASeq, [&] {
        NovaLinhaComplemento(c, "C176", doc, _AInd, FSeq170_);
        auto dec = [&](const char* campo) { return Variant(q.FieldByName(campo).AsDecimal()); };
        auto set = [&](const char* campo, const Variant& v) { c.FieldByName(campo).SetValue(v); };
        set("COD_MOD_ULT_E", Variant(LimpaTexto(Texto(q, "CDMODELO"), 2, "0", "L")));
        set("NUM_DOC_ULT_E", dec("NUMERONF"));
        set("SER_ULT_E", Variant(LimpaTexto(Texto(q, "SERIENF"), 3, " ", "R")));
        set("DT_ULT_E", q.FieldByName("DATALCTOFIS").Value());
        set("COD_PART_ULT_E", Variant(LimpaTexto(Texto(q, "CODIGOPESSOA"), 0, "", "")));
        set("QUANT_ULT_E", dec("QTDE"));
        set("VL_UNIT_ULT_E", dec("VALOR"));
        set("VL_UNIT_BC_ST", dec("BASECALC"));
        set("VL_UNIT_RES_FCP_ST", dec("VALORUNITRESSARCFCP"));
        set("CHAVE_NFE_ULT_E", Variant(Texto(q, "CHAVENFE")));
        set("NUM_ITEM_ULT_E", Variant(Texto(q, "SEQENTSAI")));
        set("VL_UNIT_BC_ICMS_ULT_E", dec("VLRUNITBCICMSREMETENTE"));
        set("ALIQ_ICMS_ULT_E", dec("ALIQICMS"));
        set("VL_UNIT_LIMITE_BC_ICMS_ULT_E", dec("VLRUNITBCICMSRETENCAO"));
        set("VL_UNIT_ICMS_ULT_E", dec("VLRUNITCREDITOICMS"));
        set("ALIQ_ST_ULT_E", dec("ALIQICMSST"));
        set("VL_UNIT_RES", dec("VLRUNITICMSSTRESSARC"));
        set("COD_RESP_RET", Variant(Texto(q, "RESPRETICMSST")));
        set("COD_MOT_RES", Variant(Texto(q, "MOTIVORESSARC")));
        set("CHAVE_NFE_RET", Variant(Texto(q, "CHAVENFESUBS")));
        set("COD_PART_NFE_RET", Variant(Texto(q, "CODIGOPARTICRETICMSST")));
        set("SER_NFE_RET", Variant(Texto(q, "SERIERETICMSST")));
        set("NUM_NFE_RET", Variant(Texto(q, "NUMERORETICMSST")));
        set("ITEM_NFE_RET", Variant(Texto(q, "SEQPRODUTORETICMSST")));
        set("COD_DA", Variant(Texto(q, "CODIGODOCARRECADACAO")));
        set("NUM_DA", Variant(Texto(q, "NUMERODOCARRECADACAO")));
        c.Post();
    });
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC177(int64_t _AChave, int32_t _AInd) {
    if (C177PorItem() || _AInd != 1 || (FModeloDctoFiscalLcto_ == "55" && FEmitenteDctoFiscalLcto_ == "P") ||
        GetPerfil() == "C" || FModeloDctoFiscalLcto_ == "65")
        return;
    auto& q = FonteItem(kFonteC177Selos, MontarSQLC177Selos, _AInd, "CHAVELCTOFIS;CODSELOIPI");
    auto& c = *cdsC177_;
    const int64_t doc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    ks::TRangeTemporario faixa(q, {Variant(_AChave)});
    for (q.First(); !q.Eof(); q.Next()) {
        NovaLinhaComplemento(c, "C177", doc, _AInd, 0);
        c.FieldByName("COD_SELO_IPI").SetAsString(Texto(q, "CODSELOIPI"));
        c.FieldByName("QT_SELO_IPI").SetAsDecimal(q.FieldByName("QTDESELOIPI").AsDecimal());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC178(int64_t /*_AChave*/, int32_t _AInd, int32_t _ASeq,
                                             const std::string& _ACLASSENQIPI, const Decimal& _AVALORUNITARIO,
                                             const Decimal& _AQUANTIDADE) {
    if (!DeveGerarC178(_AInd, ks::Trim(_ACLASSENQIPI)))
        return;
    auto& c = *cdsC178_;
    NovaLinhaComplemento(c, "C178", cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger(), _AInd, _ASeq);
    c.FieldByName("CL_ENQ").SetAsString(ks::Trim(_ACLASSENQIPI));
    c.FieldByName("VL_UNID").SetAsDecimal(_AVALORUNITARIO);
    c.FieldByName("QUANT_PAD").SetAsDecimal(_AQUANTIDADE);
    c.Post();
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC179(int64_t _AChave, int32_t _AInd, int32_t _ASeq) {
    if (_AInd != 1 || (FModeloDctoFiscalLcto_ == "55" && FEmitenteDctoFiscalLcto_ == "P"))
        return;
    auto& q = FonteItem(kFonteC179, MontarSQLC179, _AInd);
    auto& c = *cdsC179_;
    const int64_t doc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    ParaCadaLinhaDoItem(q, _AChave, _ASeq, [&] {
        NovaLinhaComplemento(c, "C179", doc, _AInd, FSeq170_);
        for (const auto& [campo, coluna] :
             {std::pair{"BC_ST_ORIG_DEST", "BASECALCSUBTRIBORIGDEST"}, std::pair{"ICMS_ST_REP", "VALORICMSSUBTRIBREP"},
              std::pair{"ICMS_ST_COMPL", "VALORICMSSUBTRIBCOMPL"}, std::pair{"BC_RET", "BASECALCRET"},
              std::pair{"ICMS_RET", "VALORICMSRET"}})
            c.FieldByName(campo).SetAsDecimal(q.FieldByName(coluna).AsDecimal());
        c.Post();
    });
}

// ---- C177 of Pernambuco (PRODEPE) ----

// The newest benefit configuration period of the establishment's incentive type not after the period's start
// (sub-apuração 2 for type 4, any other for the other types); the empty date when there is none.
TDateTime TkDoxDPGerarSPEDFisV1bC::PeriodoProdepe() {
    const int tipo = TipoIncentivo();
    const std::string sql = std::string("select max(PERIODO) as PERIODO from CFGPRODUTOPRODEPESEFII where "
                                        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and PERIODO "
                                        "<= :pDataInicial and TIPOINCENTIVO = :pTipo and SUBAPURACAOBENEFICIO ") +
                            (tipo == 4 ? "= 2" : "<> 2") +
                            " group by SUBAPURACAOBENEFICIO order by SUBAPURACAOBENEFICIO";
    auto q = ExecutarSQLCache(sql, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf(), int64_t{tipo}});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    if (q->Eof() || q->FieldByName("PERIODO").IsNull())
        return TDateTime();
    return q->FieldByName("PERIODO").AsDateTime().DateOf();
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLIncentivoProdepe() {
    // Establishments of types 1 and 5 may have items whose CFOP is not configured; the others only configured ones.
    const int tipo = TipoIncentivo();
    const std::string juncaoCfop = tipo == 1 || tipo == 5 ? " left join" : " join";
    std::string sql;
    for (const auto& [lado, origem] : {std::pair{"ENT", "1"}, std::pair{"SAI", "2"}}) {
        const std::string l = lado;
        const std::string k = "CHAVELCTOFIS" + l;
        if (!sql.empty())
            sql += " union all ";
        sql += std::string("select '") + origem + "' as ORIGEM, L.CODIGOEMPRESA, L.CODIGOESTAB, L." + k +
               " as CHAVELCTOFIS, L.SEQ, CP.TIPOINCENTIVO, CP.SUBAPURACAOBENEFICIO, PES.CODIGOATIVFEDERAL, "
               "L.CODIGOCFOP, CP.PERCENTUAL, CI.CODIGOCFOP as CFGNATUREZA, CP.CODIGOPRODUTO from LCTOFIS" +
               l + "PRODUTO L join LCTOFIS" + l + " LP on LP.CODIGOEMPRESA = L.CODIGOEMPRESA and LP." + k + " = L." +
               k +
               " join PESSOA PES on PES.CODIGOPESSOA = LP.CODIGOPESSOA join PRODUTO PRO on PRO.CODIGOEMPRESA = "
               "L.CODIGOEMPRESA and PRO.CODIGOPRODUTO = L.CODIGOPRODUTO" +
               juncaoCfop +
               " CFOPIMPOSTOPRODEPSEFII CI on CI.CODIGOCFOP = L.CODIGOCFOP and CI.CODIGOEMPRESA = L.CODIGOEMPRESA and "
               "CI.CODIGOESTAB = L.CODIGOESTAB left join CFGPRODUTOPRODEPESEFII CP on CP.CODIGOPRODUTO = "
               "L.CODIGOPRODUTO and CP.CODIGOEMPRESA = L.CODIGOEMPRESA and CP.CODIGOESTAB = L.CODIGOESTAB and "
               "CP.TIPOMOVIMENTO = " +
               origem + " and CP.PERIODO = :pPeriodo" + FiltroPeriodo("L") + " and exists (select 1 from LCTOFIS" + l +
               "CFOP F where F.CODIGOEMPRESA = L.CODIGOEMPRESA and F.CODIGOESTAB = L.CODIGOESTAB and F." + k + " = L." +
               k + " and F.CODIGOCFOP = L.CODIGOCFOP) group by L.CODIGOEMPRESA, L.CODIGOESTAB, L." + k +
               ", L.SEQ, CP.TIPOINCENTIVO, CP.SUBAPURACAOBENEFICIO, PES.CODIGOATIVFEDERAL, L.CODIGOCFOP, "
               "CP.PERCENTUAL, CI.CODIGOCFOP, CP.CODIGOPRODUTO";
    }
    return sql;
}

void TkDoxDPGerarSPEDFisV1bC::CarregarDadosC177() {
    // The period is bound first: it is the first parameter of the text.
    curDadosC177_ =
        ExecutarSQLCache(MontarSQLIncentivoProdepe(), {PeriodoProdepe(), GetCodigoEmpresa(), GetCodigoEstab(),
                                                       GetDataInicial().DateOf(), GetDataFinal().DateOf()});
    curDadosC177_->SetIndexFieldNames("ORIGEM;CHAVELCTOFIS;SEQ");
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC177PorEstado(int64_t _AChave, int32_t _AInd, int32_t _ASeq) {
    if (ks::UpperCase(GetUF()) == "PE")
        PopularCdsC177PE(_AChave, _AInd, _ASeq);
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC177PE(int64_t _AChave, int32_t _AInd, int32_t _ASeq) {
    if (!curDadosC177_ || !TemBeneficioProdepe())
        return;
    auto& q = *curDadosC177_;
    auto& c = *cdsC177_;
    const int64_t doc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    const int tipo = TipoIncentivo();
    ks::TRangeTemporario faixa(
        q, {Variant(std::string(_AInd == 0 ? "1" : "2")), Variant(_AChave), Variant(int64_t{_ASeq})});
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName("SUBAPURACAOBENEFICIO").AsInteger() == 0 && tipo == 5)
            continue;
        NovaLinhaComplemento(c, "C177", doc, _AInd, FSeq170_);
        c.FieldByName("COD_INF_ITEM").SetAsString("PE" + MontarCodInfItemPE());
        c.Post();
    }
}

namespace {
std::string DoisDigitos(int64_t n) {
    const std::string t = std::to_string(n);
    return t.size() >= 2 ? t : std::string(2 - t.size(), '0') + t;
}
} // namespace

std::string TkDoxDPGerarSPEDFisV1bC::MontarCodInfItemPE() {
    auto& q = *curDadosC177_;
    const int64_t subApuracao = q.FieldByName("SUBAPURACAOBENEFICIO").AsInteger();
    const int64_t s = subApuracao == 0 ? 1 : subApuracao;
    if (subApuracao == 1) {
        // The first sub-apuração has fixed codes by the establishment's incentive type.
        const int tipo = TipoIncentivo();
        if (tipo == 4)
            return DoisDigitos(tipo) + "0201";
        if (tipo == 1)
            return DoisDigitos(tipo) + "0301";
        return "000100";
    }
    const std::string indicador = GetIndicadorEspIncentivo(
        static_cast<int>(s), q.FieldByName("ORIGEM").AsString() == "1" ? 1 : 2, q.FieldByName("PERCENTUAL").AsFloat(),
        !q.FieldByName("CFGNATUREZA").IsNull(), !q.FieldByName("CODIGOPRODUTO").IsNull());
    return DoisDigitos(q.FieldByName("TIPOINCENTIVO").AsInteger()) + DoisDigitos(s) + indicador;
}

std::string TkDoxDPGerarSPEDFisV1bC::GetIndicadorEspIncentivo(int _ASubApuracaoBenef, int _AMovimento,
                                                              double _APercentual, bool _ATemCFGNatureza,
                                                              bool _ATemCFGProduto) {
    if (_ASubApuracaoBenef == 1 || _APercentual == 0)
        return "00";
    switch (TipoIncentivo()) {
    case 1:
        if (_ATemCFGNatureza && _ATemCFGProduto)
            return "02";
        return _ATemCFGProduto ? "01" : "00";
    case 4: {
        auto& q = *curDadosC177_;
        if (_AMovimento == 1)
            return LimpaTexto(Texto(q, "CODIGOATIVFEDERAL"), 0, "", "").substr(0, 2) == "46" ? "01" : "02";
        return Texto(q, "CODIGOCFOP").substr(0, 1) == "5" ? "01" : "02";
    }
    case 5:
        return _ATemCFGProduto ? "02" : "00";
    default:
        return "";
    }
}

// ---- Pruning of own NF-e items ----

bool TkDoxDPGerarSPEDFisV1bC::LocalizarC177DoItem() {
    auto& c177 = *cdsC177_;
    if (!ks::SameText(c177.IndexFieldNames(), kIndiceItem))
        return false;
    auto& c170 = *cdsC170_;
    return c177.FindKey({c170.FieldByName("CHAVELCTOFIS").Value(), c170.FieldByName("IND_OPER").Value(),
                         c170.FieldByName("NUM_ITEM").Value()});
}

void TkDoxDPGerarSPEDFisV1bC::RemoverC177DoItem() {
    if (LocalizarC177DoItem())
        cdsC177_->Delete();
}

// The other complements of a removed item go with it: left behind, C990 would count lines the writer never
// writes under an item that is no longer there.
void TkDoxDPGerarSPEDFisV1bC::RemoverComplementosDoItem(const TChaveItem& item) {
    const std::vector<Variant> chave = {Variant(std::get<0>(item)), Variant(std::get<1>(item)),
                                        Variant(std::get<2>(item))};
    for (auto* ds : {cdsC171_.get(), cdsC172_.get(), cdsC173_.get(), cdsC174_.get(), cdsC175_.get(), cdsC178_.get(),
                     cdsC179_.get()}) {
        ks::TIndiceTemporario indice(*ds, kIndiceItem);
        ks::TRangeTemporario faixa(*ds, chave);
        ds->First();
        while (!ds->Eof())
            ds->Delete();
    }
}

void TkDoxDPGerarSPEDFisV1bC::RemoverC170SemC176(int64_t _AChave, int32_t _AInd) {
    auto& c176 = *cdsC176_;
    auto& c170 = *cdsC170_;
    ks::TIndiceTemporario indiceC176(c176, kIndiceItem);
    ks::TIndiceTemporario indiceC170(c170, kIndiceItem);
    const bool prodepe = EhPEAPartir2019() && TemBeneficioProdepe();
    // Only the items of the document being closed: those of other documents of the same part are not its to judge.
    ks::TRangeTemporario faixa(c170, {Variant(_AChave), Variant(int64_t{_AInd})});
    c170.First();
    while (!c170.Eof()) {
        const bool temC176 = c176.FindKey({c170.FieldByName("CHAVELCTOFIS").Value(),
                                           c170.FieldByName("IND_OPER").Value(), c170.FieldByName("NUM_ITEM").Value()});
        if (temC176 || (prodepe && LocalizarC177DoItem())) {
            c170.Next();
            continue;
        }
        RemoverC177DoItem();
        const TChaveItem item{c170.FieldByName("CHAVELCTOFIS").AsInteger(), c170.FieldByName("IND_OPER").AsInteger(),
                              c170.FieldByName("NUM_ITEM").AsInteger()};
        // An item may still come back for C180-C186: its complements wait for the end of the run.
        if (FDeveGerarRegistrosC18XSpedFis_)
            itensRemovidos_.push_back(item);
        else
            RemoverComplementosDoItem(item);
        if (FGer170Excl_)
            FGer170Excl_->AdicionarRegistroC170();
        c170.Delete();
    }
}

// ---- C18x headers ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsCabC18x() {
    auto& cab = *cdsCabC18x_;
    auto& c100 = *cdsC100_;
    const Variant chave = c100.FieldByName("CHAVELCTOFIS").Value();
    const Variant numero = c100.FieldByName("NUM_DOC").Value();
    const Variant pessoa(Variant(c100.FieldByName("COD_PART").AsString()).AsIntegerDef(0));
    if (cab.FindKey({chave, numero, pessoa}))
        return;
    cab.Append();
    cab.FieldByName("DATAEMISSAO").SetValue(c100.FieldByName("DT_DOC").Value());
    cab.FieldByName("SERIENF").SetAsString(c100.FieldByName("SER").AsString());
    cab.FieldByName("CHAVELCTOFIS").SetValue(chave);
    cab.FieldByName("NUMERONF").SetValue(numero);
    cab.FieldByName("CODIGOPESSOA").SetValue(pessoa);
    cab.Post();
}

} // namespace kdox

namespace kdox {

// ---- C180 to C186 ----

namespace {

// Without the fiscal module's refund builder nothing is filled and no item is asked back.
class TRepositorioRessarcC18XVazio : public IRepositorioRessarcC18X {
public:
    void CarregarImportacao(TnClientDataSet&, TnClientDataSet&, TnClientDataSet&, TnClientDataSet&, TnClientDataSet&,
                            TnClientDataSet&) override {}
    std::vector<std::string> Mensagens() const override { return {}; }
    void GravarValoresAcumulados() override {}
    void ProcessarC186Substituto(TnClientDataSet&) override {}
    int TipoSubstituicao() const override { return 0; }
};

} // namespace

std::unique_ptr<IRepositorioRessarcC18X> TkDoxDPGerarSPEDFisV1bC::CriarRepositorioC18X() {
    if (fabricaRessarcC18X_)
        return fabricaRessarcC18X_(GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(),
                                   ks::UpperCase(GetUF()) == "RJ");
    return std::make_unique<TRepositorioRessarcC18XVazio>();
}

void TkDoxDPGerarSPEDFisV1bC::ConcluirC18X() {
    if (FDeveGerarRegistrosC18XSpedFis_ && FCdsC170Temp_)
        CarregarRegistrosC18X();
    if (FDeveGerarRegistrosC186SpedFis_)
        CriarRepositorioC18X()->ProcessarC186Substituto(*Registro("cdsC186"));
}

void TkDoxDPGerarSPEDFisV1bC::CarregarRegistrosC18X() {
    auto repositorio = CriarRepositorioC18X();
    repositorio->CarregarImportacao(*Registro("cdsC180"), *Registro("cdsC181"), *Registro("cdsC185"),
                                    *Registro("cdsC186"), *FCdsC170Temp_, *cdsCabC18x_);
    for (const auto& aviso : repositorio->Mensagens())
        AdicionarAviso(aviso);
    repositorio->GravarValoresAcumulados();
    const auto devolvidos = RestaurarC170GeradoresC18X(repositorio->TipoSubstituicao());
    for (const auto& item : itensRemovidos_)
        if (!devolvidos.count(item))
            RemoverComplementosDoItem(item);
    itensRemovidos_.clear();
}

std::set<TkDoxDPGerarSPEDFisV1bC::TChaveItem>
TkDoxDPGerarSPEDFisV1bC::RestaurarC170GeradoresC18X(int tipoSubstituicao) {
    std::set<TChaveItem> devolvidos;
    if (tipoSubstituicao != 2 || !FGer170Excl_ || !FCdsC170Temp_)
        return devolvidos;
    std::set<TChaveItem> geradores;
    auto& temp = *FCdsC170Temp_;
    for (temp.First(); !temp.Eof(); temp.Next())
        if (temp.FieldByName("GEROUC18X").AsInteger() == 1)
            geradores.insert({std::llround(temp.FieldByName("CHAVELCTOFIS").AsFloat()),
                              temp.FieldByName("IND_OPER").AsInteger(), temp.FieldByName("C170_NUM_ITEM").AsInteger()});
    if (geradores.empty())
        return devolvidos;

    auto& c170 = *cdsC170_;
    auto parteDoArquivo = [&](const std::string& nome) {
        for (size_t i = 0; i < c170.Parts().size(); ++i)
            if ((c170.PartFolder() / c170.Parts()[i].fileName).string() == nome)
                return static_cast<int>(i);
        return -1;
    };
    int carregada = -1;
    for (bool ok = FGer170Excl_->LigarModoIteracao(); ok; ok = FGer170Excl_->Next()) {
        auto& excluidos = FGer170Excl_->Iteracao();
        for (excluidos.First(); !excluidos.Eof(); excluidos.Next()) {
            const TChaveItem item{excluidos.FieldByName("CHAVELCTOFIS").AsInteger(),
                                  excluidos.FieldByName("IND_OPER").AsInteger(),
                                  excluidos.FieldByName("NUM_ITEM").AsInteger()};
            if (!geradores.count(item))
                continue;
            const int parte = parteDoArquivo(Texto(excluidos, "NOMEARQUIVO"));
            if (parte < 0)
                continue;
            if (parte != carregada) {
                if (carregada >= 0)
                    c170.RegravarParte(carregada);
                c170.CarregarParte(parte);
                carregada = parte;
            }
            c170.Append();
            CopiarCamposPorNome(excluidos, c170);
            c170.Post();
            devolvidos.insert(item);
        }
    }
    if (carregada >= 0)
        c170.RegravarParte(carregada);
    c170.EmptyDataSet();
    return devolvidos;
}

} // namespace kdox
