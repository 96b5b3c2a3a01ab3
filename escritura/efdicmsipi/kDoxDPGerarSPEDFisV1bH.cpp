#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"

#include <algorithm>
#include <tuple>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/TnSQLConnection.h"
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

// The key fields of H020 and H030 (never written) have the types of H010's, so the writer walks them along H010's
// rows in index order.
constexpr TCampoRegistro kH020[] = {
    {"DT_INV", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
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
    {"DT_INV", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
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
    "select L.MOTIVOINVENTARIO, L.CODIGOPRODUTO, L.SEQ, L.CST, L.BASECALCULO, L.VALORIMPOSTO from "
    "LCTOINVCST L where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATAINVENT = "
    ":pData and L.MOTIVOINVENTARIO <> 6 order by L.DATAINVENT, L.MOTIVOINVENTARIO, L.CODIGOPRODUTO, L.SEQ";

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
    // The item rows go from the driver's cursor straight into H010's columns, in H010's field order.
    auto itens = GetSession().Conexao().Abrir(
        kSQLItens, {GetCodigoEmpresa(), GetCodigoEstab(), data.StartOfMonth(), MotivoInteiro(motivo)});
    enum {
        cProduto,
        cMotivo,
        cSeq,
        cUnidade,
        cEstoque,
        cQuantidade,
        cPreco,
        cValorIR,
        cReferencia,
        cConta,
        cProp,
        cPart
    };
    auto& h = *cdsH010_;
    auto& fValor = h.FieldByName("VL_ITEM");
    const bool comH020 = GetDataInicial() >= kInicioMotivo && motivo != "06";
    const bool comH030 = GetDataInicial() >= kInicioH030 && motivo == "06";
    const ks::Variant vReg("H010"), vMotivo(motivo), vData(data);
    std::vector<ks::Variant> linha;
    ks::Decimal total = ks::Decimal::FromInt(0);
    while (itens->Proximo()) {
        auto v = [&](int coluna) { return itens->Valor(coluna); };
        const ks::Variant preco = v(cPreco), prop = v(cProp), seq = v(cSeq), referencia = v(cReferencia);
        const ks::Decimal valor = (preco.AsDecimal() * v(cQuantidade).AsDecimal()).Round(2);
        // Own goods held by the establishment name no participant.
        linha = {seq,
                 vData,
                 vMotivo,
                 vReg,
                 referencia,
                 ks::Variant(ks::UpperCase(v(cUnidade).AsString())),
                 v(cEstoque),
                 preco,
                 ks::Variant(valor),
                 prop,
                 prop.AsInteger() != 0 ? v(cPart) : ks::Variant(),
                 ks::Variant(),
                 v(cConta),
                 v(cValorIR)};
        h.AppendRecord(std::move(linha));
        total = total + fValor.AsDecimal();
        const int64_t produto = v(cProduto).AsInteger();
        if (comH020)
            PopularCdsH020(data, produto, seq.AsInteger(), motivo, referencia);
        if (comH030)
            PopularCdsH030(data, produto, seq.AsInteger(), motivo);
    }
    return total;
}

void TkDoxDPGerarSPEDFisV1bH::CarregarCST(ks::TDateTime mes) {
    LiberarCST();
    auto cursor = GetSession().Conexao().Abrir(kSQLCST, {GetCodigoEmpresa(), GetCodigoEstab(), mes});
    while (cursor->Proximo()) {
        const ks::Variant motivo = cursor->Valor(0), produto = cursor->Valor(1), seq = cursor->Valor(2);
        // A row without a whole key belongs to no item.
        if (motivo.IsNull() || produto.IsNull() || seq.IsNull())
            continue;
        cst_.push_back({motivo.AsInteger(), produto.AsInteger(), seq.AsInteger(), cursor->Valor(3), cursor->Valor(4),
                        cursor->Valor(5)});
    }
    // The query orders them already; the walk needs the order of the integer keys, whatever the database's.
    auto menor = [](const TLinhaCST& a, const TLinhaCST& b) {
        return std::tie(a.motivo, a.produto, a.seq) < std::tie(b.motivo, b.produto, b.seq);
    };
    if (!std::is_sorted(cst_.begin(), cst_.end(), menor))
        std::stable_sort(cst_.begin(), cst_.end(), menor);
    FDataCstAtual_ = mes;
}

void TkDoxDPGerarSPEDFisV1bH::PopularCdsH020(ks::TDateTime data, int64_t codigoProduto, int64_t seq,
                                             const std::string& motivo, const ks::Variant& codItem) {
    const ks::TDateTime mes = data.StartOfMonth();
    if (FDataCstAtual_ != mes)
        CarregarCST(mes);
    const auto chave = std::make_tuple(MotivoInteiro(motivo), codigoProduto, seq);
    auto chaveDe = [](const TLinhaCST& l) { return std::tie(l.motivo, l.produto, l.seq); };
    // The items come in the rows' key order, so the walk only moves forward. An item whose key is not after the
    // previous one (a second inventory of the month, a repeated item) starts again where its key starts.
    if (posCST_ > 0 && chaveDe(cst_[posCST_ - 1]) >= chave)
        posCST_ =
            static_cast<size_t>(std::lower_bound(cst_.begin(), cst_.end(), chave,
                                                 [&](const TLinhaCST& l, const auto& k) { return chaveDe(l) < k; }) -
                                cst_.begin());
    while (posCST_ < cst_.size() && chaveDe(cst_[posCST_]) < chave)
        ++posCST_;
    // The H020 rows hang under the H010 row just added: they take its date, item and motive.
    const ks::Variant vData(data), vMotivo(motivo), vSeq(seq), vReg("H020");
    for (size_t i = posCST_; i < cst_.size() && chaveDe(cst_[i]) == chave; ++i) {
        const auto& l = cst_[i];
        cdsH020_->AppendRecord({vData, codItem, vMotivo, vSeq, vReg,
                                ks::Variant(ks::PreencherEsquerda(l.cst.AsString(), 3, '0')), l.base, l.valor});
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
    // Given back, not only emptied: the module lives until the file is written, and a month's rows are as many as
    // its items.
    std::vector<TLinhaCST>().swap(cst_);
    posCST_ = 0;
    FDataCstAtual_ = ks::TDateTime();
}

void RegistrarkDoxDPGerarSPEDFisV1bH(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1bH>(registry, kClasse);
}

} // namespace kdox
