#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

using ks::TFieldType;

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1bH";

// Register datasets, fields in line order. Tag 1: link and working fields the writer never writes; Tag 99: written
// empty when zero.
constexpr TCampoRegistro kH001[] = {
    {"REG", TFieldType::ftString, 4},
    {"IND_MOV", TFieldType::ftInteger},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kH005[] = {
    {"REG", TFieldType::ftString, 4},
    {"DT_INV", TFieldType::ftDateTime},
    {"VL_INV", TFieldType::ftFMTBcd, 0, 12, 2},
    {"MOT_INV", TFieldType::ftString, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// COD_CTA holds the ledger account code (PRODUTO.CONTACTB, a 64-bit number): 20 characters keep any such code
// whole, so block 0 finds the account it names.
constexpr TCampoRegistro kH010[] = {
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"DT_INV", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"MOT_INV", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"UNID", TFieldType::ftString, 10},
    {"QTD", TFieldType::ftFMTBcd, 0, 12, 3},
    {"VL_UNIT", TFieldType::ftFMTBcd, 0, 18, 6},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_PROP", TFieldType::ftString, 1},
    {"COD_PART", TFieldType::ftString, 60},
    {"TXT_COMPL", TFieldType::ftString, 10},
    {"COD_CTA", TFieldType::ftString, 20},
    {"VL_ITEM_IR", TFieldType::ftFMTBcd, 0, 14, 2, kTagVazioSeZero},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kH020[] = {
    {"DT_INV", TFieldType::ftDate, 0, 0, 0, kTagNaoGravar},
    {"COD_ITEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
    {"MOT_INV", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"BC_ICMS", TFieldType::ftFMTBcd, 0, 13, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 13, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// VL_ICMS_ST is an exact decimal like the column it copies: a text copy of a floating value would depend on the
// machine's number format and show binary noise.
constexpr TCampoRegistro kH030[] = {
    {"DT_INV", TFieldType::ftDate, 0, 0, 0, kTagNaoGravar},
    {"MOT_INV", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
    {"COD_ITEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"VL_ICMS_OP", TFieldType::ftFloat},
    {"VL_BC_ICMS_ST", TFieldType::ftFloat},
    {"VL_ICMS_ST", TFieldType::ftFMTBcd, 0, 18, 6},
    {"VL_FCP", TFieldType::ftFloat},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kH990[] = {
    {"REG", TFieldType::ftString, 4},
    {"QTD_LIN", TFieldType::ftInteger},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr const char* kIndiceItem = "DT_INV;MOT_INV;COD_ITEM;SEQ";

// The inventories (date and motive) of the establishment that have item rows; {COND} is the date condition. The item
// rows are tested with EXISTS rather than joined: with a join on a date range SQLite carries the range over to the
// item table and scans it once per inventory row.
constexpr const char* kSQLDatas =
    "select L.DATAINVENT, L.MOTIVOINVENTARIO from LCTOINV L where L.CODIGOEMPRESA = :pCodigoEmpresa and "
    "L.CODIGOESTAB = :pCodigoEstab {COND} and exists (select 1 from LCTOINVPROPRIEDADE P where P.CODIGOEMPRESA = "
    "L.CODIGOEMPRESA and P.CODIGOESTAB = L.CODIGOESTAB and P.DATAINVENT = L.DATAINVENT and P.MOTIVOINVENTARIO = "
    "L.MOTIVOINVENTARIO and P.CODIGOPRODUTO = L.CODIGOPRODUTO) group by L.DATAINVENT, L.MOTIVOINVENTARIO order by "
    "L.DATAINVENT, L.MOTIVOINVENTARIO";

constexpr const char* kSQLItens =
    "select L.CODIGOPRODUTO, L.MOTIVOINVENTARIO, P.SEQ, PR.UNIDADEMEDIDA, P.QUANTIDADE as QTDEESTOQUE, "
    "P.QUANTIDADE, P.PRECOUNIT, P.VALORIR, PR.REFERENPRODUTO, PR.CONTACTB, P.INDICADORPROPRIEDADE, "
    "P.CODIGOPESSOAPART from LCTOINV L join LCTOINVPROPRIEDADE P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "P.CODIGOESTAB = L.CODIGOESTAB and P.DATAINVENT = L.DATAINVENT and P.CODIGOPRODUTO = L.CODIGOPRODUTO and "
    "P.MOTIVOINVENTARIO = L.MOTIVOINVENTARIO join PRODUTO PR on PR.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "PR.CODIGOPRODUTO = L.CODIGOPRODUTO where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab "
    "and L.DATAINVENT = :pData and L.MOTIVOINVENTARIO = :pMotivoInventario order by L.DATAINVENT, "
    "L.MOTIVOINVENTARIO, L.CODIGOPRODUTO, P.SEQ, PR.UNIDADEMEDIDA";

constexpr const char* kSQLCST =
    "select L.DATAINVENT, L.CODIGOPRODUTO, L.MOTIVOINVENTARIO, L.SEQ, L.CST, L.BASECALCULO, L.VALORIMPOSTO from "
    "LCTOINVCST L where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATAINVENT = "
    ":pData and L.MOTIVOINVENTARIO <> 6 order by L.DATAINVENT, L.MOTIVOINVENTARIO, L.CODIGOPRODUTO, L.SEQ";
constexpr const char* kIndiceCST = "DATAINVENT;MOTIVOINVENTARIO;CODIGOPRODUTO;SEQ";

constexpr const char* kSQLMedias =
    "select L.VALORMEDIOICMS, L.VALORMEDIOICMSST, L.VALORMEDIOBCICMSST, L.VALORMEDIOFCP from LCTOINV L join "
    "LCTOINVPROPRIEDADE P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOESTAB = L.CODIGOESTAB and P.DATAINVENT = "
    "L.DATAINVENT and P.CODIGOPRODUTO = L.CODIGOPRODUTO and P.MOTIVOINVENTARIO = L.MOTIVOINVENTARIO where "
    "L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.CODIGOPRODUTO = :pCodigoProduto and "
    "L.DATAINVENT = :pData and L.MOTIVOINVENTARIO = 6 and P.SEQ = :pSeq";

const ks::TDateTime kInicioMotivo = ks::TDateTime::EncodeDate(2012, 7, 1); // H005 MOT_INV and H020 from here on
const ks::TDateTime kInicioH030 = ks::TDateTime::EncodeDate(2020, 1, 1);   // H030 from here on

int MesAbsoluto(ks::TDateTime d) {
    return d.Year() * 12 + (d.Month() - 1);
}

int64_t MotivoInteiro(const std::string& motivo) {
    return ks::Variant(motivo).AsIntegerDef(0);
}

std::string TituloPeriodo() {
    return "\"Período Registro Inventário\"";
}

// The module's registers, in file order.
const ks::TRegistroModulo kRegistrosModulo[] = {
    {"CdsH001", kH001},
    {"CdsH005", kH005},
    {"CdsH010", kH010, kIndiceItem},
    {"CdsH020", kH020, kIndiceItem},
    {"CdsH030", kH030, kIndiceItem},
    {"CdsH990", kH990},
};

} // namespace

TkDoxDPGerarSPEDFisV1bH::TkDoxDPGerarSPEDFisV1bH(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1bH::~TkDoxDPGerarSPEDFisV1bH() = default;

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1bH::TabelaRegistros() const {
    return kRegistrosModulo;
}

void TkDoxDPGerarSPEDFisV1bH::DeclararParametrosBloco(ks::TnpqPowerParam& p) {
    p.Add({.alias = "pGerarBlocoH",
           .caption = "Gera Registro de Inventário",
           .dicionario = std::string(ks::DICSIMNAO),
           .padrao = "0",
           .obrigatorio = true});
    p.Add({.alias = "pPeriodoH005", .caption = "H005 - Período Inventário", .dicionario = std::string(ks::DICDATA)});
    // Declared for the panel; the motive of each inventory comes from its own rows.
    p.Add({.alias = "pMotivoInventario",
           .caption = "H005 - MovitoInventário",
           .valores = "No final no período=01;Na mudança de forma de tributação da mercadoria (ICMS)=02;Na "
                      "solicitação da baixa cadastral, paralisação temporária e outras situações=03;Na alteração de "
                      "regime de pagamento – condição do contribuinte=04;Por determinação dos fiscos=05;"});
}

void TkDoxDPGerarSPEDFisV1bH::AoCriar() {
    cdsH001_ = Registro("CdsH001");
    cdsH005_ = Registro("CdsH005");
    cdsH010_ = Registro("CdsH010");
    cdsH020_ = Registro("CdsH020");
    cdsH030_ = Registro("CdsH030");
    cdsH990_ = Registro("CdsH990");
}

void TkDoxDPGerarSPEDFisV1bH::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kClasse);
}

void TkDoxDPGerarSPEDFisV1bH::ValidarDado() {
    TkDoxDPGerarSPEDFisBase::ValidarDado();
    // A text that is not a date was already refused by the panel as an invalid value; here only its absence counts.
    const auto& periodo = PowerParam().Param("pPeriodoH005");
    if (PowerParam().Param("pGerarBlocoH").AsString() == "1" && ks::Trim(periodo.AsString()).empty())
        throw ks::EnParam("pPeriodoH005", periodo.CaptionExibicao() + " deve ser informado(a).");
}

void TkDoxDPGerarSPEDFisV1bH::ExecutarModulo() {
    // The month's ICMS rows stay open between items; they are released however the run ends.
    ks::TAoSair liberar([this] { LiberarCST(); });

    avisos_.clear();
    // Opening and closing registers are emptied as well, so a second run does not repeat them.
    AbrirCds(*cdsH001_);
    AbrirCds(*cdsH990_);
    PopularCdsH001();
    PopularCdsH005();
    PopularCdsH990();
}

void TkDoxDPGerarSPEDFisV1bH::PopularCdsH001() {
    cdsH001_->Append();
    cdsH001_->FieldByName("REG").SetAsString("H001");
    cdsH001_->FieldByName("IND_MOV").SetAsInteger(1);
    cdsH001_->Post();
}

std::string TkDoxDPGerarSPEDFisV1bH::CondicaoDataInventario(ks::TDateTime periodo, ks::TDateTime dataInicial,
                                                            std::vector<ks::Variant>& params) {
    // W: the inventory month up to the inventory date; Z: December of the year before the file, without the
    // ST-control inventories (motive 6). Each placeholder's values are appended when it is used.
    auto W = [&] {
        params.insert(params.end(), {ks::Variant(periodo.StartOfMonth()), ks::Variant(periodo.DateOf())});
        return std::string(" L.DATAINVENT between :pInicioPeriodoH005 and :pPeriodoH005");
    };
    auto Z = [&] {
        const int anterior = dataInicial.Year() - 1;
        params.insert(params.end(), {ks::Variant(ks::TDateTime::EncodeDate(anterior, 12, 1)),
                                     ks::Variant(ks::TDateTime::EncodeDate(anterior, 12, 31))});
        return std::string(" L.DATAINVENT between :pInicioDezembro and :pFimDezembro and L.MOTIVOINVENTARIO <> 6 ");
    };

    const int mesP = MesAbsoluto(periodo);
    const int mesInicial = MesAbsoluto(dataInicial);
    if (dataInicial.Month() == 2) {
        if (mesP == mesInicial) {
            std::string w = W();
            return " and (((" + w + ") and (L.MOTIVOINVENTARIO <> 6) ) or  (" + Z() + ")) ";
        }
        if (mesP == mesInicial - 1) {
            std::string w = W();
            return " and ((" + w + ") or  (" + Z() + ")) ";
        }
        if (mesP == mesInicial - 2)
            return " and (" + Z() + ") ";
        throw EnH005(TituloPeriodo() + " inválido: " + periodo.ToString());
    }
    if (mesP > mesInicial)
        throw EnH005(TituloPeriodo() + " não pode ser superior ao período da data inicial: " + periodo.ToString());
    if (mesP == mesInicial - 1)
        return " and (" + W() + ")";
    return " and ((" + W() + ") and (L.MOTIVOINVENTARIO <> 6) ) ";
}

void TkDoxDPGerarSPEDFisV1bH::PopularCdsH005() {
    AbrirCds(*cdsH005_);
    AbrirCds(*cdsH010_);
    AbrirCds(*cdsH020_);
    AbrirCds(*cdsH030_);
    LiberarCST();

    if (PowerParam().Param("pGerarBlocoH").AsString() != "1")
        return;

    cdsH005_->FieldByName("MOT_INV").SetTag(GetDataInicial() < kInicioMotivo ? kTagNaoGravar : kTagGravar);

    const ks::TDateTime periodo = PowerParam().Param("pPeriodoH005").AsDate();
    std::shared_ptr<ks::TnClientDataSet> datas;
    try {
        std::vector<ks::Variant> params = RetornaParansEmpresaEstab();
        const std::string condicao = CondicaoDataInventario(periodo, GetDataInicial(), params);
        std::string sql = kSQLDatas;
        sql.replace(sql.find("{COND}"), 6, condicao);
        datas = ExecutarSQLCache(sql, params);
        if (datas->IsEmpty())
            throw EnH005("Sem dados");
    } catch (const EnH005& e) {
        GetSession().Logs().LogDebug(std::string("erro: ") + e.what());
        DestruirSQL(datas);
        // The user asked for the inventory: say why the file reports none instead of leaving it to the debug log.
        const std::string motivo = std::string(e.what()) == "Sem dados"
                                       ? "nenhum inventário encontrado para o período " + periodo.ToString()
                                       : std::string(e.what());
        avisos_.push_back("Bloco H: " + motivo + "; gerado o registro H005 sem movimento.");
        MsgTree(nullptr, avisos_.back(), 1);
        PopularCdsH005SemMovimento(periodo, "01");
        return;
    } catch (const std::exception& e) {
        GetSession().Logs().LogDebug(std::string("erro: ") + e.what());
        DestruirSQL(datas);
        throw;
    }

    auto& fData = datas->FieldByName("DATAINVENT");
    auto& fMotivo = datas->FieldByName("MOTIVOINVENTARIO");
    for (datas->First(); !datas->Eof(); datas->Next()) {
        const ks::TDateTime dtInv = fData.AsDateTime().EndOfMonth();
        const std::string motivo = ks::PreencherEsquerda(fMotivo.AsString(), 2, '0');
        const ks::Decimal valor = PopularCdsH010(dtInv, motivo);
        cdsH005_->Append();
        cdsH005_->FieldByName("REG").SetAsString("H005");
        cdsH005_->FieldByName("DT_INV").SetAsDateTime(dtInv);
        cdsH005_->FieldByName("MOT_INV").SetAsString(motivo);
        cdsH005_->FieldByName("VL_INV").SetAsDecimal(valor);
        cdsH005_->Post();
    }
    DestruirSQL(datas);
}

void TkDoxDPGerarSPEDFisV1bH::PopularCdsH005SemMovimento(ks::TDateTime data, const std::string& motivo) {
    cdsH005_->Append();
    cdsH005_->FieldByName("REG").SetAsString("H005");
    cdsH005_->FieldByName("DT_INV").SetAsDateTime(data);
    cdsH005_->FieldByName("VL_INV").SetAsDecimal(ks::Decimal::FromInt(0));
    cdsH005_->FieldByName("MOT_INV").SetAsString(motivo);
    cdsH005_->Post();
}

ks::Decimal TkDoxDPGerarSPEDFisV1bH::PopularCdsH010(ks::TDateTime data, const std::string& motivo) {
    auto itens =
        ExecutarSQLCache(kSQLItens, {GetCodigoEmpresa(), GetCodigoEstab(), data.StartOfMonth(), MotivoInteiro(motivo)});
    ks::TAoSair devolver([&] { DestruirSQL(itens); });

    const auto& d = itens->RowMap<TMapPropriedade>();
    auto& h = *cdsH010_;
    auto& fReg = h.FieldByName("REG");
    auto& fSeq = h.FieldByName("SEQ");
    auto& fMot = h.FieldByName("MOT_INV");
    auto& fDt = h.FieldByName("DT_INV");
    auto& fItem = h.FieldByName("COD_ITEM");
    auto& fUnid = h.FieldByName("UNID");
    auto& fQtd = h.FieldByName("QTD");
    auto& fUnit = h.FieldByName("VL_UNIT");
    auto& fValor = h.FieldByName("VL_ITEM");
    auto& fProp = h.FieldByName("IND_PROP");
    auto& fPart = h.FieldByName("COD_PART");
    auto& fCta = h.FieldByName("COD_CTA");
    auto& fIr = h.FieldByName("VL_ITEM_IR");

    const bool comH020 = GetDataInicial() >= kInicioMotivo && motivo != "06";
    const bool comH030 = GetDataInicial() >= kInicioH030 && motivo == "06";

    ks::Decimal total = ks::Decimal::FromInt(0);
    for (itens->First(); !itens->Eof(); itens->Next()) {
        const ks::Decimal valor = (d.PRECOUNIT.AsDecimal() * d.QUANTIDADE.AsDecimal()).Round(2);
        h.Append();
        fReg.SetAsString("H010");
        fSeq.SetValue(d.SEQ.Value());
        fMot.SetAsString(motivo);
        fDt.SetAsDateTime(data);
        fItem.SetValue(d.REFERENPRODUTO.Value());
        fUnid.SetAsString(ks::UpperCase(d.UNIDADEMEDIDA.AsString()));
        fQtd.SetValue(d.QTDEESTOQUE.Value());
        fUnit.SetValue(d.PRECOUNIT.Value());
        fValor.SetAsDecimal(valor);
        fProp.SetValue(d.INDICADORPROPRIEDADE.Value());
        fCta.SetValue(d.CONTACTB.Value());
        fIr.SetValue(d.VALORIR.Value());
        // Own goods held by the establishment name no participant.
        if (d.INDICADORPROPRIEDADE.AsInteger() != 0)
            fPart.SetValue(d.CODIGOPESSOAPART.Value());
        h.Post();
        total = total + fValor.AsDecimal();

        if (comH020)
            PopularCdsH020(data, d.CODIGOPRODUTO.AsInteger(), d.SEQ.AsInteger(), motivo);
        if (comH030)
            PopularCdsH030(data, d.CODIGOPRODUTO.AsInteger(), d.SEQ.AsInteger(), motivo);
    }
    return total;
}

void TkDoxDPGerarSPEDFisV1bH::PopularCdsH020(ks::TDateTime data, int64_t codigoProduto, int64_t seq,
                                             const std::string& motivo) {
    const ks::TDateTime mes = data.StartOfMonth();
    if (FDataCstAtual_ != mes)
        LiberarCST();
    if (!cdsDadosCST_) {
        FDataCstAtual_ = mes;
        cdsDadosCST_ = ExecutarSQLCache(kSQLCST, {GetCodigoEmpresa(), GetCodigoEstab(), mes});
        if (cdsDadosCST_->IndexFieldNames() != kIndiceCST)
            cdsDadosCST_->SetIndexFieldNames(kIndiceCST);
    }

    auto& cst = *cdsDadosCST_;
    const auto& d = cst.RowMap<TMapCST>();
    const std::vector<ks::Variant> chave = {mes, MotivoInteiro(motivo), codigoProduto, seq};
    ks::TRangeTemporario range(cst, chave);
    // The H020 rows hang under the H010 row just posted: they take its date, item and motive.
    const ks::Variant dtInv = cdsH010_->FieldByName("DT_INV").Value();
    const ks::Variant codItem = cdsH010_->FieldByName("COD_ITEM").Value();
    const ks::Variant motInv = cdsH010_->FieldByName("MOT_INV").Value();
    for (cst.First(); !cst.Eof(); cst.Next()) {
        cdsH020_->Append();
        cdsH020_->FieldByName("DT_INV").SetValue(dtInv);
        cdsH020_->FieldByName("COD_ITEM").SetValue(codItem);
        cdsH020_->FieldByName("MOT_INV").SetValue(motInv);
        cdsH020_->FieldByName("SEQ").SetAsInteger(seq);
        cdsH020_->FieldByName("REG").SetAsString("H020");
        cdsH020_->FieldByName("CST_ICMS").SetAsString(ks::PreencherEsquerda(d.CST.AsString(), 3, '0'));
        cdsH020_->FieldByName("BC_ICMS").SetValue(d.BASECALCULO.Value());
        cdsH020_->FieldByName("VL_ICMS").SetValue(d.VALORIMPOSTO.Value());
        cdsH020_->Post();
    }
}

void TkDoxDPGerarSPEDFisV1bH::PopularCdsH030(ks::TDateTime data, int64_t codigoProduto, int64_t seq,
                                             const std::string& motivo) {
    auto medias =
        ExecutarSQLCache(kSQLMedias, {GetCodigoEmpresa(), GetCodigoEstab(), codigoProduto, data.StartOfMonth(), seq});
    ks::TAoSair devolver([&] { DestruirSQL(medias); });

    medias->First();
    if (medias->Eof())
        return;
    cdsH030_->Append();
    cdsH030_->FieldByName("DT_INV").SetAsDateTime(data);
    cdsH030_->FieldByName("MOT_INV").SetAsString(motivo);
    cdsH030_->FieldByName("COD_ITEM").SetValue(cdsH010_->FieldByName("COD_ITEM").Value());
    cdsH030_->FieldByName("SEQ").SetAsInteger(seq);
    cdsH030_->FieldByName("REG").SetAsString("H030");
    cdsH030_->FieldByName("VL_ICMS_OP").SetValue(medias->FieldByName("VALORMEDIOICMS").Value());
    cdsH030_->FieldByName("VL_BC_ICMS_ST").SetValue(medias->FieldByName("VALORMEDIOBCICMSST").Value());
    cdsH030_->FieldByName("VL_ICMS_ST").SetValue(medias->FieldByName("VALORMEDIOICMSST").Value());
    cdsH030_->FieldByName("VL_FCP").SetValue(medias->FieldByName("VALORMEDIOFCP").Value());
    cdsH030_->Post();
}

void TkDoxDPGerarSPEDFisV1bH::PopularCdsH990() {
    const int linhas = SomaRegistro(cdsH005_.get()) + SomaRegistro(cdsH010_.get()) + SomaRegistro(cdsH020_.get()) +
                       SomaRegistro(cdsH030_.get()) + 2;
    cdsH990_->Append();
    cdsH990_->FieldByName("REG").SetAsString("H990");
    cdsH990_->FieldByName("QTD_LIN").SetAsInteger(linhas);
    cdsH990_->Post();

    cdsH001_->First();
    cdsH001_->Edit();
    cdsH001_->FieldByName("IND_MOV").SetAsInteger(linhas > 2 ? 0 : 1);
    cdsH001_->Post();
}

void TkDoxDPGerarSPEDFisV1bH::LiberarCST() {
    if (cdsDadosCST_)
        cdsDadosCST_->CancelRange();
    DestruirSQL(cdsDadosCST_);
    FDataCstAtual_ = ks::TDateTime();
}

void RegistrarkDoxDPGerarSPEDFisV1bH(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1bH>(registry, kClasse);
}

} // namespace kdox
