// Block C, utility documents: electricity (model 06), gas (28), water (29) and NF3e (66) bills, C500 with its items
// C510, analytical rows C590 with their FCP detail C591, and the observations C595 with their adjustments C597.
#include <array>
#include <limits>
#include <string_view>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/process/Session.h"
#include "shell/process/TFamiliaPartes.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

constexpr TCampoRegistro kC500[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"IND_OPER", TFieldType::ftInteger},
    {"IND_EMIT", TFieldType::ftString, 1},
    {"COD_PART", TFieldType::ftString, 60},
    {"COD_MOD", TFieldType::ftString, 2},
    {"COD_SIT", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 3},
    {"SUB", TFieldType::ftString, 20},
    {"COD_CONS", TFieldType::ftString, 2},
    {"NUM_DOC", TFieldType::ftLargeint},
    {"DT_DOC", TFieldType::ftDate},
    {"DT_E_S", TFieldType::ftDate},
    {"VL_DOC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_FORN", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SERV_NT", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TERC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DA", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_INF", TFieldType::ftString, 6},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"TP_LIGACAO", TFieldType::ftInteger},
    {"COD_GRUPO_TENSAO", TFieldType::ftString, 2},
    {"CHV_DOCe", TFieldType::ftString, 44},
    {"FIN_DOCe", TFieldType::ftInteger},
    {"CHV_DOCe_REF", TFieldType::ftString, 44},
    {"IND_DEST", TFieldType::ftInteger},
    {"COD_MUN_DEST", TFieldType::ftString, 20},
    {"COD_CTA", TFieldType::ftString, 60},
    {"COD_MOD_DOC_REF", TFieldType::ftString, 20},
    {"HASH_DOC_REF", TFieldType::ftString, 32},
    {"SER_DOC_REF", TFieldType::ftString, 4},
    {"NUM_DOC_REF", TFieldType::ftString, 20},
    {"MES_DOC_REF", TFieldType::ftString, 20},
    // Money: the injected energy and the other deductions are subtracted from VL_DOC to the cent.
    {"ENER_INJET", TFieldType::ftFMTBcd, 0, 12, 2},
    {"OUTRAS_DED", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC510[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"NUM_ITEM", TFieldType::ftInteger},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"COD_CLASS", TFieldType::ftString, 4},
    {"QTD", TFieldType::ftFMTBcd, 0, 16, 3},
    {"UNID", TFieldType::ftString, 6},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_REC", TFieldType::ftString, 1},
    {"COD_PART", TFieldType::ftString, 60},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_CTA", TFieldType::ftString, 60},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC590[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RED_BC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_OBS", TFieldType::ftString, 10},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// The five key fields repeat the parent C590's CST, CFOP and rate, under which the writer nests the line.
constexpr TCampoRegistro kC591[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"CST", TFieldType::ftString, 3, 0, 0, kTagNaoGravar},
    {"CFOP", TFieldType::ftString, 4, 0, 0, kTagNaoGravar},
    {"ALIQ", TFieldType::ftFMTBcd, 0, 12, 2, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"VL_FCP_OP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_FCP_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC595[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_OBS", TFieldType::ftString, 10},
    {"TXT_COMPL", TFieldType::ftString, 300},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// Values as exact decimals of two places, as the source columns.
constexpr TCampoRegistro kC597[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_AJ", TFieldType::ftString, 10},
    {"DESCR_COMPL_AJ", TFieldType::ftString, 300},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUTROS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CFOP", TFieldType::ftString, 4, 0, 0, kTagNaoGravar},
};

constexpr const char* kIndiceC500 = "CHAVELCTOFIS;IND_OPER";
// A C590 (and C591) group is one CST, CFOP and rate of one document of one pass: the C500 counter restarts with
// each pass, so the direction belongs to the key.
constexpr const char* kIndiceGrupoC590 = "CHAVELCTOFIS;IND_OPER;CST_ICMS;CFOP;ALIQ_ICMS";
constexpr const char* kIndiceGrupoC591 = "CHAVELCTOFIS;IND_OPER;CST;CFOP;ALIQ";

const TDateTime kInicio2010 = TDateTime::EncodeDate(2010, 1, 1);
const TDateTime kInicio2020 = TDateTime::EncodeDate(2020, 1, 1);
const TDateTime kInicio2022 = TDateTime::EncodeDate(2022, 1, 1);

// The utility documents of one pass, grouped by identification: one row per document (its database key the smallest
// of its fiscal entries). {L} is "ENT" or "SAI", a fixed literal of this unit; every value is a parameter. The order
// makes the file the same on every driver.
std::string MontarSQLDocumentosC500(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    std::string grupo = "L.CODIGOPESSOA, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, " +
                        std::string(saida ? "" : "L.DATAEMISSAO, ") +
                        "L.DATALCTOFIS, L.CDMODELO, L.CDSITUACAO, L.EMITENTENF, C.CODIGOCONSUMO, C.TIPOLIGACAO, "
                        "C.CHAVENFREF, C.CODMODDOCREF, C.CODAUTENTICACAO, C.SERIEDOCREF, C.NUMDOCREF, C.MESDOCREF, "
                        "C.ENERGIAINJETADA, C.OUTRASDEDUCOES, C.FINALIDADEEMISSAO, L.CHAVENFE" +
                        l + ", L.CHAVENFE" + l + "REF";
    if (saida)
        grupo += ", L.CONTRIBUINTE, L.SIGLAESTADODESTINO, L.CODIGOMUNICDESTINO, L.DATAPRESTACAOSERVICO";
    auto soma = [](const std::string& coluna, const std::string& nome) {
        return ", cast(sum(" + coluna + ") as numeric(14,2)) as " + nome;
    };
    std::string sql = "select " + std::string(saida ? "1" : "0") + " as IND_EMIT, min(L.CHAVELCTOFIS" + l +
                      ") as CHAVELCTOFIS, " + grupo + ", L.CHAVENFE" + l + " as CHAVENFE, L.CHAVENFE" + l +
                      "REF as CHAVENFEREF";
    if (saida)
        sql += ", L.DATALCTOFIS as DATAEMISSAO";
    sql += ", min(C.CODIGOGRUPTENSAO) as CODIGOGRUPTENSAO" + soma("L.VALORCONTABIL", "VALORCONTABIL") +
           soma("L.VLRDESC", "VLRDESC") + soma("L.VLRABATNTRIB", "VLRABATNTRIB") + soma("L.VLRFRETE", "VLRFRETE") +
           soma("L.VLRSEGURO", "VLRSEGURO") + soma("L.VLROUTRDESP", "VLROUTRDESP") +
           soma("C.VALORTERCEIRO", "VALORTERCEIRO") + soma("C.VALORFORNECIMENTO", "VALORFORNECIMENTO") +
           soma("C.VALORSERVNAOTRIB", "VALORSERVNAOTRIB");
    sql += " from LCTOFIS" + l + " L join LCTOFIS" + l + "SPEDC500 C on C.CODIGOEMPRESA = L.CODIGOEMPRESA and " +
           "C.CODIGOESTAB = L.CODIGOESTAB and C.CHAVELCTOFIS" + l + " = L.CHAVELCTOFIS" + l +
           " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and L.CDMODELO in ('6', '28', '29', '66') group by " +
           grupo + " order by L.DATALCTOFIS, min(L.CHAVELCTOFIS" + l + ")";
    return sql;
}

// The identification filter of a document's detail rows (prefix `a`): number and species, then series and
// subseries, a blank one matching a null or empty column; the person for entries. The values are parameters
// appended in that order.
std::string FiltroDocumento(const std::string& a, const std::string& serie, const std::string& subserie,
                            bool comPessoa) {
    auto opcional = [&](const std::string& coluna, const std::string& valor, const std::string& param) {
        if (ks::Trim(valor).empty())
            return " and (" + a + "." + coluna + " is null or " + a + "." + coluna + " = '')";
        return " and " + a + "." + coluna + " = " + param;
    };
    std::string f = " and " + a + ".NUMERONF = :pNumero and " + a + ".ESPECIENF = :pEspecie" +
                    opcional("SERIENF", serie, ":pSerie") + opcional("SUBSERIENF", subserie, ":pSubSerie");
    if (comPessoa)
        f += " and " + a + ".CODIGOPESSOA = :pPessoa";
    return f;
}

void AnexarFiltro(std::vector<Variant>& p, const Variant& numero, const Variant& especie, const std::string& serie,
                  const std::string& subserie, const Variant* pessoa) {
    p.push_back(numero);
    p.push_back(especie);
    if (!ks::Trim(serie).empty())
        p.push_back(Variant(serie));
    if (!ks::Trim(subserie).empty())
        p.push_back(Variant(subserie));
    if (pessoa)
        p.push_back(*pessoa);
}

// The ICMS and ST sums of the items of every document with the document's identification, and the smallest
// product code (its account becomes the C500's).
std::string MontarSQLSomaProdutosC500(bool saida, const std::string& filtro) {
    const std::string l = saida ? "SAI" : "ENT";
    return "select cast(sum(P.BASECALCULOICMS) as numeric(14,2)) as BASECALCULOICMS, cast(sum(P.VALORICMS) as "
           "numeric(14,2)) as VALORICMS, cast(sum(P.BASECALCULOSUBTRIBUT) as numeric(14,2)) as BASECALCULOSUBTRIBUT, "
           "cast(sum(P.VALORSUBTRIBUT) as numeric(14,2)) as VALORSUBTRIBUT, min(P.CODIGOPRODUTO) as CODIGOPRODUTO "
           "from LCTOFIS" +
           l + "PRODUTO P join LCTOFIS" + l +
           " L on L.CODIGOEMPRESA = P.CODIGOEMPRESA and L.CODIGOESTAB = P.CODIGOESTAB and L.CHAVELCTOFIS" + l +
           " = P.CHAVELCTOFIS" + l +
           " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal" +
           filtro;
}

std::string MontarSQLSomaPisCofinsC500(bool saida, const std::string& filtro) {
    const std::string l = saida ? "SAI" : "ENT";
    return "select cast(sum(P.VALORPIS) as numeric(14,2)) as VALORPIS, cast(sum(P.VALORCOFINS) as numeric(14,2)) as "
           "VALORCOFINS from LCTOFIS" +
           l + "PISCOFINS P join LCTOFIS" + l +
           " L on L.CODIGOEMPRESA = P.CODIGOEMPRESA and L.CODIGOESTAB = P.CODIGOESTAB and L.CHAVELCTOFIS" + l +
           " = P.CHAVELCTOFIS" + l +
           " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal" +
           filtro;
}

// The items of one outgoing utility document with their C510 detail, PIS/COFINS and account.
std::string MontarSQLC510(const std::string& filtro) {
    return "select LP.SEQ, LP.CODIGOPRODUTO, LC.CODIGOCONSUMO, LP.QUANTIDADE, LP.UNIDADEMEDIDA, LP.VALORTOTAL, "
           "LP.VALORDESCONTO, LP.CODIGOSITUACAOTRIBUT, LP.CODIGOCFOP, LP.BASECALCULOICMS, LP.ALIQICMS, LP.VALORICMS, "
           "LP.BASECALCULOSUBTRIBUT, LP.ALIQSUBTRIBUT, LP.VALORSUBTRIBUT, ES.CODIGOPESSOA, ES.CODIGOCLASS, "
           "ES.INDRECEITA, LPC.VALORPIS, LPC.VALORCOFINS, coalesce(C.CONTACTBLIVRO, P.CONTACTB) as CONTACTB, "
           "P.REFERENPRODUTO, E.CDMODELO from LCTOFISSAIPRODUTOSPEDC510 ES join LCTOFISSAI E on E.CODIGOEMPRESA = "
           "ES.CODIGOEMPRESA and E.CODIGOESTAB = ES.CODIGOESTAB and E.CHAVELCTOFISSAI = ES.CHAVELCTOFISSAI join "
           "LCTOFISSAIPRODUTO LP on LP.CODIGOEMPRESA = ES.CODIGOEMPRESA and LP.CODIGOESTAB = ES.CODIGOESTAB and "
           "LP.CHAVELCTOFISSAI = ES.CHAVELCTOFISSAI and LP.SEQ = ES.SEQ join CFOP C on C.CODIGOEMPRESA = "
           "LP.CODIGOEMPRESA and C.CODIGOESTAB = LP.CODIGOESTAB and C.CODIGOCFOP = LP.CODIGOCFOP join "
           "LCTOFISSAISPEDC500 LC on LC.CODIGOEMPRESA = ES.CODIGOEMPRESA and LC.CODIGOESTAB = ES.CODIGOESTAB and "
           "LC.CHAVELCTOFISSAI = ES.CHAVELCTOFISSAI join PRODUTO P on P.CODIGOEMPRESA = LP.CODIGOEMPRESA and "
           "P.CODIGOPRODUTO = LP.CODIGOPRODUTO left join LCTOFISSAIPISCOFINS LPC on LPC.CODIGOEMPRESA = "
           "LP.CODIGOEMPRESA and LPC.CODIGOESTAB = LP.CODIGOESTAB and LPC.CHAVELCTOFISSAI = LP.CHAVELCTOFISSAI and "
           "LPC.CODIGOPRODUTO = LP.CODIGOPRODUTO and LPC.SEQ = LP.SEQ where ES.CODIGOEMPRESA = :pCodigoEmpresa and "
           "ES.CODIGOESTAB = :pCodigoEstab and E.DATALCTOFIS between :pDataInicial and :pDataFinal" +
           filtro + " order by E.CHAVELCTOFISSAI, LP.SEQ";
}

// The observations of one utility document with the values of their adjustments: the adjustment code is the
// operation's (type 12) or, with the structured codes, the complement's own.
std::string MontarSQLC595(bool saida, bool autoCod) {
    const std::string l = saida ? "SAI" : "ENT";
    std::string sql = "select C.CODIGOOBS, C.CODIGOOPERACAOFIS, A.CODIGOAJUSTE, C.COMPLOBS, P.REFERENPRODUTO, "
                      "C.BASECALCULOCOMPL, C.ALIQCOMPL, C.VALORCOMPL, C.VALOROUTROS, C.SEQ, C.DESCRICAOCOMPL from "
                      "LCTOFIS" +
                      l + "COMPL C join LCTOFIS" + l +
                      " L on L.CODIGOEMPRESA = C.CODIGOEMPRESA and L.CODIGOESTAB = C.CODIGOESTAB and L.CHAVELCTOFIS" +
                      l + " = C.CHAVELCTOFIS" + l +
                      " left join PRODUTO P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPRODUTO = "
                      "C.CODIGOPRODUTO";
    // One adjustment per observation: the operation's adjustment of the state valid at the entry date.
    sql += autoCod ? " left join CODIGOAJUSTE A on A.CODIGOAJUSTE = C.CODIGOAJUSTE and A.DATAINICIAL <= "
                     "L.DATALCTOFIS and (A.DATAFINAL is null or A.DATAFINAL >= L.DATALCTOFIS)"
                   : " left join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS and A.TIPOAJUSTE "
                     "= 12 and A.DATAINICIAL <= L.DATALCTOFIS and (A.DATAFINAL is null or A.DATAFINAL >= "
                     "L.DATALCTOFIS) and A.SIGLAESTADO like :pUF";
    sql += " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.CHAVELCTOFIS" + l +
           " = :pChaveLctoFis and L.DATALCTOFIS between :pDataInicio and :pDataFim and L.CDMODELO in ('6', '28', "
           "'29', '66') and C.CODIGOOBS is not null order by C.SEQ";
    return sql;
}

constexpr const char* kSQLOpcaoDetalheUtilidades =
    "select GERARC591 from CFGSPEDFIS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab";

constexpr const char* kSQLContaProduto =
    "select CONTACTB from PRODUTO where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPRODUTO = :pCodigoProduto";

std::string Padded(const std::string& texto, int tamanho) {
    return TkDoxDPGerarSPEDFisBase::LimpaTexto(ks::Trim(texto), tamanho, "0", "L");
}

// The CFOP of a source column: its first four digits (the books may keep three extension digits).
std::string Cfop4(const ks::TField& f) {
    return TkDoxDPGerarSPEDFisBase::LimpaTexto(f.AsString(), 0, "", "").substr(0, 4);
}

// A decimal or null as the source gives it.
Variant DecOuNulo(const ks::TField& f) {
    return f.IsNull() ? Variant() : Variant(f.AsDecimal());
}

// Puts in edit the row of `c` (indexed by key, direction, CST, CFOP and rate) of the group of the current source
// row, or appends a cleared one with those values in the fields `campos` (CST, CFOP, rate).
void EditarGrupo(TnClientDataSet& c, TnClientDataSet& fonte, int64_t chave, int32_t ind, const char* reg,
                 const std::array<const char*, 3>& campos) {
    const std::string cst = Padded(fonte.FieldByName("CODIGOSITUACAOTRIBUT").AsString(), 3);
    const std::string cfop = Cfop4(fonte.FieldByName("CODIGOCFOP"));
    const Decimal aliq = fonte.FieldByName("ALIQICMS").AsDecimal();
    if (c.FindKey({Variant(chave), Variant(int64_t{ind}), Variant(cst), Variant(cfop), Variant(aliq)})) {
        c.Edit();
        return;
    }
    c.Append();
    ks::TnDMRegistros::LimparCds(c);
    c.FieldByName("REG").SetAsString(reg);
    c.FieldByName("IND_OPER").SetAsInteger(ind);
    c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
    c.FieldByName(campos[0]).SetAsString(cst);
    c.FieldByName(campos[1]).SetAsString(cfop);
    c.FieldByName(campos[2]).SetAsDecimal(aliq);
}

// Adds the source column `origem` to the field `campo` of the row in edit.
void Somar(TnClientDataSet& c, const char* campo, TnClientDataSet& fonte, const char* origem) {
    auto& f = c.FieldByName(campo);
    f.SetAsDecimal(f.AsDecimal() + fonte.FieldByName(origem).AsDecimal());
}

} // namespace

std::span<const TCampoRegistro> CamposUtilidades(std::string_view componente) {
    static constexpr std::pair<std::string_view, std::span<const TCampoRegistro>> kTabelas[] = {
        {"CdsC500", kC500}, {"CdsC510", kC510}, {"CdsC590", kC590},
        {"CdsC591", kC591}, {"CdsC595", kC595}, {"CdsC597", kC597},
    };
    for (const auto& [nome, campos] : kTabelas)
        if (nome == componente)
            return campos;
    throw ks::Exception("registro desconhecido: " + std::string(componente));
}

// ---- Shared rules ----

bool TkDoxDPGerarSPEDFisV1bC::EhLeiaute2020() const {
    return GetDataInicial() >= kInicio2020;
}

bool TkDoxDPGerarSPEDFisV1bC::EhLeiaute2022() const {
    return GetDataInicial() >= kInicio2022;
}

void TkDoxDPGerarSPEDFisV1bC::ConfigurarCamposC500() {
    auto& c = *cdsC500_;
    for (const char* f : {"CHV_DOCe", "FIN_DOCe", "CHV_DOCe_REF", "IND_DEST", "COD_MUN_DEST", "COD_CTA"})
        c.FieldByName(f).SetTag(EhLeiaute2020() ? kTagGravar : kTagNaoGravar);
    for (const char* f :
         {"COD_MOD_DOC_REF", "HASH_DOC_REF", "SER_DOC_REF", "NUM_DOC_REF", "MES_DOC_REF", "ENER_INJET", "OUTRAS_DED"})
        c.FieldByName(f).SetTag(EhLeiaute2022() ? kTagGravar : kTagNaoGravar);
}

bool TkDoxDPGerarSPEDFisV1bC::DeveInformarCodPartC500() const {
    auto& c = *cdsC500_;
    return !(EhLeiaute2020() && c.FieldByName("COD_MOD").AsString() == "66" &&
             c.FieldByName("IND_OPER").AsInteger() == 1 && c.FieldByName("IND_DEST").AsInteger() != 1);
}

bool TkDoxDPGerarSPEDFisV1bC::DeveGerarC591() {
    if (!EhLeiaute2020())
        return false;
    if (detalheUtilidades_ < 0) {
        auto q = ExecutarSQLCache(kSQLOpcaoDetalheUtilidades, RetornaParansEmpresaEstab());
        ks::TAoSair devolver([&] { DestruirSQL(q); });
        q->First();
        detalheUtilidades_ = !q->Eof() && ks::Trim(q->FieldByName("GERARC591").AsString()) == "1" ? 1 : 0;
    }
    return detalheUtilidades_ == 1;
}

bool TkDoxDPGerarSPEDFisV1bC::DeveGerarC595(const std::string& _AModelo) {
    return (_AModelo == "06" || _AModelo == "66" || _AModelo == "28" || _AModelo == "29") && DeveGerarC591();
}

std::string TkDoxDPGerarSPEDFisV1bC::RetornaContaContabilProduto(int64_t _ACodigoProduto) {
    auto q = ExecutarSQLCache(kSQLContaProduto, {GetCodigoEmpresa(), _ACodigoProduto});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    if (q->Eof() || q->FieldByName("CONTACTB").AsInteger() == 0)
        return "";
    return std::to_string(q->FieldByName("CONTACTB").AsInteger());
}

// The observations of a pass are saved when the pass ends, whatever their number.
constexpr int kSemLimiteC595 = std::numeric_limits<int>::max();

int TkDoxDPGerarSPEDFisV1bC::LinhasC500() const {
    int n = familiaC595_ ? familiaC595_->Qtd("CdsC595") + familiaC595_->Qtd("CdsC597") : 0;
    for (const auto* ds :
         {cdsC500_.get(), cdsC510_.get(), cdsC590_.get(), cdsC591_.get(), cdsC595_.get(), cdsC597_.get()})
        n += SomaRegistro(ds);
    return n;
}

// ---- C500 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC500() {
    cdsC500_ = Registro("CdsC500");
    cdsC510_ = Registro("CdsC510");
    cdsC590_ = Registro("CdsC590");
    cdsC591_ = Registro("CdsC591");
    cdsC595_ = Registro("CdsC595");
    cdsC597_ = Registro("CdsC597");
    for (auto* ds : {cdsC500_.get(), cdsC510_.get(), cdsC590_.get(), cdsC591_.get(), cdsC595_.get(), cdsC597_.get()})
        AbrirCds(*ds);
    // A new family lets the part files of an earlier run go.
    familiaC595_.reset();
    familiaC595_ = std::make_unique<ks::TFamiliaPartes>(std::vector{cdsC595_, cdsC597_}, kSemLimiteC595);
    detalheUtilidades_ = -1;
    if (GetSomenteAberEncer())
        return;
    ConfigurarCamposC500();
    PassarUtilidades(0);
    if (GetPerfil() == "A")
        PassarUtilidades(1);
    cdsC500_->CancelRange();
}

void TkDoxDPGerarSPEDFisV1bC::PassarUtilidades(int32_t passo) {
    std::shared_ptr<TnClientDataSet> docs;
    ks::TAoSair liberar([&] { DestruirSQL(docs); });
    docs = ExecutarSQLCache(MontarSQLDocumentosC500(passo == 1), RetornaParansEmpresaEstabDataIniFim());
    int contador = 0;
    for (docs->First(); !docs->Eof(); docs->Next()) {
        ++contador;
        auto& c = *cdsC500_;
        c.Append();
        LimparCds(c);
        for (const char* f :
             {"COD_PART",     "DT_DOC",      "DT_E_S",       "VL_DOC",           "VL_DESC",         "VL_FORN",
              "VL_SERV_NT",   "VL_BC_ICMS",  "VL_ICMS",      "VL_BC_ICMS_ST",    "VL_ICMS_ST",      "VL_PIS",
              "VL_COFINS",    "VL_DA",       "TP_LIGACAO",   "COD_GRUPO_TENSAO", "CHV_DOCe",        "FIN_DOCe",
              "CHV_DOCe_REF", "IND_DEST",    "COD_MUN_DEST", "COD_CTA",          "COD_MOD_DOC_REF", "HASH_DOC_REF",
              "SER_DOC_REF",  "NUM_DOC_REF", "MES_DOC_REF",  "ENER_INJET",       "OUTRAS_DED",      "VL_TERC"})
            c.FieldByName(f).Clear();
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(contador);
        DocumentoUtilidade(*docs, passo);
    }
    SalvarCdsC595C597(std::to_string(passo));
}

void TkDoxDPGerarSPEDFisV1bC::DocumentoUtilidade(TnClientDataSet& doc, int32_t passo) {
    auto& c = *cdsC500_;
    auto col = [&](const char* nome) -> ks::TField& { return doc.FieldByName(nome); };
    const bool saida = passo == 1;
    const int64_t chave = c.FieldByName("CHAVELCTOFIS").AsInteger();
    const Variant numero = col("NUMERONF").Value();
    const Variant especie = col("ESPECIENF").Value();
    const std::string serie = col("SERIENF").AsString();
    const std::string subserie = col("SUBSERIENF").AsString();
    const Variant pessoa = col("CODIGOPESSOA").Value();

    // The detail sums of every document of the period with this identification.
    const std::string filtro = FiltroDocumento("L", serie, subserie, !saida);
    std::vector<Variant> params = RetornaParansEmpresaEstabDataIniFim();
    AnexarFiltro(params, numero, especie, serie, subserie, saida ? nullptr : &pessoa);
    auto produtos = ExecutarSQLCache(MontarSQLSomaProdutosC500(saida, filtro), params);
    ks::TAoSair liberarProdutos([&] { DestruirSQL(produtos); });
    auto pisCofins = ExecutarSQLCache(MontarSQLSomaPisCofinsC500(saida, filtro), params);
    ks::TAoSair liberarPisCofins([&] { DestruirSQL(pisCofins); });
    produtos->First();
    pisCofins->First();
    auto soma = [](TnClientDataSet& q, const char* nome) {
        return q.Eof() ? Decimal::FromInt(0) : q.FieldByName(nome).AsDecimal();
    };

    const std::string modelo = LimpaTexto(col("CDMODELO").AsString(), 2, "0", "L");
    const bool nf3e = modelo == "66";
    const bool depois2009 = GetDataInicial() >= kInicio2010;
    c.FieldByName("REG").SetAsString("C500");
    c.FieldByName("IND_OPER").SetAsInteger(col("IND_EMIT").AsInteger());
    c.FieldByName("IND_EMIT").SetAsString(col("EMITENTENF").AsString() == "P" ? "0" : "1");
    c.FieldByName("SER").SetAsString(col("NUMERONF").IsNull() ? std::string("U") : ks::Utf8Left(serie, 3));
    c.FieldByName("COD_MOD").SetAsString(modelo);
    const std::string sit = LimpaTexto(TrocarCDSituacao(col("CDSITUACAO").AsString()), 2, "0", "L");
    c.FieldByName("COD_SIT").SetAsString(sit);
    c.FieldByName("NUM_DOC").SetValue(numero);
    if (!nf3e) {
        c.FieldByName("SUB").SetAsString(subserie);
        c.FieldByName("COD_CONS").SetAsString(LimpaTexto(col("CODIGOCONSUMO").AsString(), 2, "0", "L"));
        if (depois2009 && !col("TIPOLIGACAO").IsNull() && col("TIPOLIGACAO").AsInteger() != 0)
            c.FieldByName("TP_LIGACAO").SetAsInteger(col("TIPOLIGACAO").AsInteger());
        if (depois2009 && !ks::Trim(col("CODIGOGRUPTENSAO").AsString()).empty())
            c.FieldByName("COD_GRUPO_TENSAO").SetAsString(col("CODIGOGRUPTENSAO").AsString());
    }
    if (EhLeiaute2020()) {
        if (nf3e) {
            c.FieldByName("CHV_DOCe").SetValue(col("CHAVENFE").Value());
            c.FieldByName("FIN_DOCe").SetValue(col("FINALIDADEEMISSAO").Value());
            if (col("FINALIDADEEMISSAO").AsInteger() == 2 && col("CODMODDOCREF").AsString() == "66")
                c.FieldByName("CHV_DOCe_REF").SetValue(col("CHAVENFEREF").Value());
        }
        if (saida) {
            c.FieldByName("IND_DEST").SetAsInteger(col("CONTRIBUINTE").AsInteger() == 1 ? 1 : 9);
            c.FieldByName("COD_MUN_DEST")
                .SetAsString(RetornaCodigoMunicipio(col("SIGLAESTADODESTINO").AsString(),
                                                    col("CODIGOMUNICDESTINO").Value(), ""));
        }
        if (!produtos->Eof() && !produtos->FieldByName("CODIGOPRODUTO").IsNull())
            c.FieldByName("COD_CTA").SetAsString(
                RetornaContaContabilProduto(produtos->FieldByName("CODIGOPRODUTO").AsInteger()));
    }

    // Regular documents (00, 01) carry the participant, dates and values; the others only their identification.
    const int64_t situacao = Variant(sit).AsIntegerDef(-1);
    if (situacao == 0 || situacao == 1) {
        if (DeveInformarCodPartC500())
            c.FieldByName("COD_PART").SetAsString(pessoa.IsNull() ? std::string() : pessoa.AsString());
        const bool extemporaneo =
            saida && GetUtilizaEscriDocExtemporaneo() && sit == "01" && !col("DATAPRESTACAOSERVICO").IsNull();
        c.FieldByName("DT_DOC").SetAsDateTime(
            (extemporaneo ? col("DATAPRESTACAOSERVICO") : col("DATAEMISSAO")).AsDateTime().DateOf());
        c.FieldByName("DT_E_S").SetAsDateTime(
            (extemporaneo ? col("DATAPRESTACAOSERVICO") : col("DATALCTOFIS")).AsDateTime().DateOf());
        const std::pair<const char*, const char*> valores[] = {
            {"VL_DOC", "VALORCONTABIL"},        {"VL_DESC", "VLRDESC"},       {"VL_FORN", "VALORFORNECIMENTO"},
            {"VL_SERV_NT", "VALORSERVNAOTRIB"}, {"VL_TERC", "VALORTERCEIRO"}, {"VL_DA", "VLROUTRDESP"}};
        for (const auto& [campo, fonte] : valores)
            c.FieldByName(campo).SetValue(DecOuNulo(col(fonte)));
        c.FieldByName("VL_BC_ICMS").SetAsDecimal(soma(*produtos, "BASECALCULOICMS"));
        c.FieldByName("VL_ICMS").SetAsDecimal(soma(*produtos, "VALORICMS"));
        c.FieldByName("VL_BC_ICMS_ST").SetAsDecimal(soma(*produtos, "BASECALCULOSUBTRIBUT"));
        c.FieldByName("VL_ICMS_ST").SetAsDecimal(soma(*produtos, "VALORSUBTRIBUT"));
        if (GetGeraPISCOFINS()) {
            c.FieldByName("VL_PIS").SetAsDecimal(soma(*pisCofins, "VALORPIS"));
            c.FieldByName("VL_COFINS").SetAsDecimal(soma(*pisCofins, "VALORCOFINS"));
        }
        if (EhLeiaute2022()) {
            const std::string modRef = col("CODMODDOCREF").AsString();
            c.FieldByName("COD_MOD_DOC_REF").SetAsString(modRef);
            if (modRef == "6") {
                c.FieldByName("COD_MOD_DOC_REF").SetAsString("06");
                c.FieldByName("HASH_DOC_REF").SetAsString(col("CODAUTENTICACAO").AsString());
                if (ks::Trim(col("CODAUTENTICACAO").AsString()).empty()) {
                    c.FieldByName("SER_DOC_REF").SetAsString(col("SERIEDOCREF").AsString());
                    c.FieldByName("NUM_DOC_REF").SetAsString(col("NUMDOCREF").AsString());
                    if (!col("MESDOCREF").IsNull()) {
                        int a = 0, m = 0, d = 0;
                        col("MESDOCREF").AsDateTime().DecodeDate(a, m, d);
                        c.FieldByName("MES_DOC_REF")
                            .SetAsString((m < 10 ? "0" : "") + std::to_string(m) + std::to_string(a));
                    }
                }
            } else {
                for (const char* f : {"HASH_DOC_REF", "SER_DOC_REF", "NUM_DOC_REF", "MES_DOC_REF"})
                    c.FieldByName(f).SetAsString("");
            }
            const Decimal injetada = col("ENERGIAINJETADA").AsDecimal();
            const Decimal deducoes = col("OUTRASDEDUCOES").AsDecimal();
            auto v = [&](const char* f) { return c.FieldByName(f).AsDecimal(); };
            c.FieldByName("VL_DOC").SetAsDecimal(
                (v("VL_FORN") + v("VL_DA") + v("VL_SERV_NT") + v("VL_TERC") - (v("VL_DESC") + injetada + deducoes))
                    .Round(2));
            if (injetada.Mantissa() != 0)
                c.FieldByName("ENER_INJET").SetAsDecimal(injetada);
            if (deducoes.Mantissa() != 0)
                c.FieldByName("OUTRAS_DED").SetAsDecimal(deducoes);
        }
    }
    c.Post();

    const std::string modeloBruto = col("CDMODELO").AsString();
    if (saida)
        PopularCdsC510(chave, passo, modelo, numero, especie, serie, subserie);
    PopularCdsC590(chave, passo, modeloBruto, numero, especie, serie, subserie, pessoa);
    PopularCdsC595(chave, passo, modelo, col("CHAVELCTOFIS").AsInteger());
}

// ---- C510 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC510(int64_t _AChave, int32_t _AInd, const std::string& _ACodigoModelo,
                                             const Variant& _ANumeroNF, const Variant& _AEspecieNF,
                                             const std::string& _ASerieNF, const std::string& _ASubSerieNF) {
    if (_ACodigoModelo == "66")
        return;
    std::vector<Variant> params = RetornaParansEmpresaEstabDataIniFim();
    AnexarFiltro(params, _ANumeroNF, _AEspecieNF, _ASerieNF, _ASubSerieNF, nullptr);
    auto itens = ExecutarSQLCache(MontarSQLC510(FiltroDocumento("E", _ASerieNF, _ASubSerieNF, false)), params);
    ks::TAoSair liberar([&] { DestruirSQL(itens); });
    auto& c = *cdsC510_;
    int numItem = 0;
    for (itens->First(); !itens->Eof(); itens->Next()) {
        auto col = [&](const char* nome) -> ks::TField& { return itens->FieldByName(nome); };
        c.Append();
        LimparCds(c);
        for (const char* f :
             {"VL_BC_ICMS", "VL_BC_ICMS_ST", "VL_COFINS", "VL_DESC", "VL_ICMS", "VL_ICMS_ST", "VL_ITEM", "VL_PIS"})
            c.FieldByName(f).Clear();
        c.FieldByName("REG").SetAsString("C510");
        c.FieldByName("IND_OPER").SetAsInteger(_AInd);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
        c.FieldByName("NUM_ITEM").SetAsInteger(++numItem);
        c.FieldByName("COD_ITEM").SetAsString(col("REFERENPRODUTO").AsString());
        const std::string cdModelo = ks::Trim(col("CDMODELO").AsString());
        if (cdModelo != "28" && cdModelo != "29")
            c.FieldByName("COD_CLASS").SetAsString(col("CODIGOCLASS").AsString());
        // The quantity keeps its decimals (a fraction of a kWh is still consumption).
        c.FieldByName("QTD").SetAsDecimal(col("QUANTIDADE").AsDecimal().Round(3));
        c.FieldByName("UNID").SetAsString(col("UNIDADEMEDIDA").AsString());
        c.FieldByName("VL_ITEM").SetValue(DecOuNulo(col("VALORTOTAL")));
        c.FieldByName("VL_DESC").SetValue(DecOuNulo(col("VALORDESCONTO")));
        c.FieldByName("CST_ICMS").SetAsString(Padded(col("CODIGOSITUACAOTRIBUT").AsString(), 3));
        c.FieldByName("CFOP").SetAsString(Cfop4(col("CODIGOCFOP")));
        c.FieldByName("VL_BC_ICMS").SetValue(DecOuNulo(col("BASECALCULOICMS")));
        c.FieldByName("ALIQ_ICMS").SetValue(DecOuNulo(col("ALIQICMS")));
        c.FieldByName("VL_ICMS").SetValue(DecOuNulo(col("VALORICMS")));
        c.FieldByName("VL_BC_ICMS_ST").SetValue(DecOuNulo(col("BASECALCULOSUBTRIBUT")));
        c.FieldByName("ALIQ_ST").SetValue(DecOuNulo(col("ALIQSUBTRIBUT")));
        c.FieldByName("VL_ICMS_ST").SetValue(DecOuNulo(col("VALORSUBTRIBUT")));
        c.FieldByName("IND_REC").SetAsString(
            col("INDRECEITA").IsNull() ? std::string() : std::to_string(col("INDRECEITA").AsInteger()));
        c.FieldByName("COD_PART")
            .SetAsString(col("CODIGOPESSOA").IsNull() ? std::string() : col("CODIGOPESSOA").AsString());
        if (GetGeraPISCOFINS()) {
            c.FieldByName("VL_PIS").SetValue(DecOuNulo(col("VALORPIS")));
            c.FieldByName("VL_COFINS").SetValue(DecOuNulo(col("VALORCOFINS")));
        }
        // A product without an account names none (never account "0").
        if (!col("CONTACTB").IsNull() && col("CONTACTB").AsInteger() != 0)
            c.FieldByName("COD_CTA").SetAsString(std::to_string(col("CONTACTB").AsInteger()));
        c.Post();
    }
}

// ---- C590 and C591 ----

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC590(int32_t _AInd, const std::string& _ASerieNF,
                                                   const std::string& _ASubSerieNF, const std::string& _AModelo) {
    if (_AInd != 0 && _AInd != 1)
        return "";
    const std::string l = _AInd == 1 ? "SAI" : "ENT";
    const std::string k = "CHAVELCTOFIS" + l;
    std::string filtro = FiltroDocumento("LA", _ASerieNF, _ASubSerieNF, _AInd == 0);
    if (!_AModelo.empty())
        filtro += " and LA.CDMODELO = :pModelo";
    // The FCP row of an item is the item's (same SEQ): joined by the document alone it would repeat every item once
    // per FCP row of the document.
    return "select SB.CODIGOOBS, PE.CODIGOSITUACAOTRIBUT, PE.CODIGOCFOP, PE.ALIQICMS, cast(sum(PE.VALORTOTAL) as "
           "numeric(14,2)) as VALORTOTAL, cast(sum(PE.BASECALCULOICMS) as numeric(14,2)) as BASECALCULOICMS, "
           "cast(sum(PE.VALORICMS) as numeric(14,2)) as VALORICMS, cast(sum(PE.BASECALCULOSUBTRIBUT) as "
           "numeric(14,2)) as BASECALCULOSUBTRIBUT, cast(sum(PE.VALORSUBTRIBUT) as numeric(14,2)) as VALORSUBTRIBUT, "
           "cast(sum(PE.OUTRASICMS) as numeric(14,2)) as OUTRASICMS, cast(sum(PE.ISENTASICMS) as numeric(14,2)) as "
           "ISENTASICMS, cast(sum(C191.VALORFCPICMS) as numeric(14,2)) as VALORFCPICMS, cast(sum(C191.VALORFCPST) "
           "as numeric(14,2)) as VALORFCPST, LA.CODIGOHISTFIS from LCTOFIS" +
           l + "PRODUTO PE join LCTOFIS" + l +
           " LA on LA.CODIGOEMPRESA = PE.CODIGOEMPRESA and LA.CODIGOESTAB = PE.CODIGOESTAB and LA." + k + " = PE." + k +
           " left join LCTOFIS" + l +
           "SPEDC191 C191 on C191.CODIGOEMPRESA = PE.CODIGOEMPRESA and C191.CODIGOESTAB = PE.CODIGOESTAB and C191." +
           k + " = PE." + k + " and C191.SEQ = PE.SEQ left join LCTOFIS" + l +
           "SUBTRIBUT SB on SB.CODIGOEMPRESA = PE.CODIGOEMPRESA and SB.CODIGOESTAB = PE.CODIGOESTAB and SB." + k +
           " = PE." + k +
           " and SB.CODIGOPRODUTO = PE.CODIGOPRODUTO and SB.SEQ = PE.SEQ where PE.CODIGOEMPRESA = :pCodigoEmpresa "
           "and PE.CODIGOESTAB = :pCodigoEstab and PE.DATALCTOFIS between :pDataInicial and :pDataFinal" +
           filtro +
           " group by PE.CODIGOSITUACAOTRIBUT, PE.CODIGOCFOP, PE.ALIQICMS, LA.CODIGOHISTFIS, SB.CODIGOOBS order by "
           "PE.CODIGOSITUACAOTRIBUT, PE.CODIGOCFOP, PE.ALIQICMS, coalesce(LA.CODIGOHISTFIS, 0), "
           "coalesce(SB.CODIGOOBS, '')";
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC590(int64_t _AChave, int32_t _AInd, const std::string& /*_ACodigoModelo*/,
                                             const Variant& _ANumeroNF, const Variant& _AEspecieNF,
                                             const std::string& _ASerieNF, const std::string& _ASubSerieNF,
                                             const Variant& _ACodigoPessoa) {
    std::vector<Variant> params = RetornaParansEmpresaEstabDataIniFim();
    AnexarFiltro(params, _ANumeroNF, _AEspecieNF, _ASerieNF, _ASubSerieNF, _AInd == 0 ? &_ACodigoPessoa : nullptr);
    auto fonte = ExecutarSQLCache(MontarSQLC590(_AInd, _ASerieNF, _ASubSerieNF, ""), params);
    ks::TAoSair liberar([&] { DestruirSQL(fonte); });
    auto& c = *cdsC590_;
    {
        ks::TIndiceTemporario indice(c, kIndiceGrupoC590);
        for (fonte->First(); !fonte->Eof(); fonte->Next()) {
            auto& f = *fonte;
            EditarGrupo(c, f, _AChave, _AInd, "C590", {"CST_ICMS", "CFOP", "ALIQ_ICMS"});
            Somar(c, "VL_OPR", f, "VALORTOTAL");
            Somar(c, "VL_BC_ICMS", f, "BASECALCULOICMS");
            Somar(c, "VL_BC_ICMS_ST", f, "BASECALCULOSUBTRIBUT");
            Somar(c, "VL_ICMS_ST", f, "VALORSUBTRIBUT");
            c.FieldByName("VL_ICMS").SetAsDecimal(
                (c.FieldByName("VL_ICMS").AsDecimal() + f.FieldByName("VALORICMS").AsDecimal()).Round(2));
            const int64_t cstNum = Variant(ks::Trim(f.FieldByName("CODIGOSITUACAOTRIBUT").AsString())).AsIntegerDef(-1);
            if (cstNum == 20 || cstNum == 70)
                c.FieldByName("VL_RED_BC")
                    .SetAsDecimal(f.FieldByName("OUTRASICMS").AsDecimal() + f.FieldByName("ISENTASICMS").AsDecimal());
            c.FieldByName("COD_OBS").SetValue(f.FieldByName("CODIGOOBS").Value());
            c.Post();
        }
    }
    PopularCdsC591(_AChave, _AInd, _ANumeroNF, _AEspecieNF, _ASerieNF, _ASubSerieNF, _ACodigoPessoa);
    ExcluirC591Zerados();
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC591(int64_t _AChave, int32_t _AInd, const Variant& _ANumeroNF,
                                             const Variant& _AEspecieNF, const std::string& _ASerieNF,
                                             const std::string& _ASubSerieNF, const Variant& _ACodigoPessoa) {
    if (!DeveGerarC591())
        return;
    std::vector<Variant> params = RetornaParansEmpresaEstabDataIniFim();
    AnexarFiltro(params, _ANumeroNF, _AEspecieNF, _ASerieNF, _ASubSerieNF, _AInd == 0 ? &_ACodigoPessoa : nullptr);
    params.push_back(Variant("66"));
    auto fonte = ExecutarSQLCache(MontarSQLC590(_AInd, _ASerieNF, _ASubSerieNF, "66"), params);
    ks::TAoSair liberar([&] { DestruirSQL(fonte); });
    auto& c = *cdsC591_;
    ks::TIndiceTemporario indice(c, kIndiceGrupoC591);
    for (fonte->First(); !fonte->Eof(); fonte->Next()) {
        EditarGrupo(c, *fonte, _AChave, _AInd, "C591", {"CST", "CFOP", "ALIQ"});
        const std::string cst = c.FieldByName("CST").AsString();
        const std::string fim = cst.substr(cst.size() - 2);
        if (fim == "00" || fim == "20")
            Somar(c, "VL_FCP_OP", *fonte, "VALORFCPICMS");
        else if (fim == "10")
            Somar(c, "VL_FCP_ST", *fonte, "VALORFCPST");
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::ExcluirC591Zerados() {
    auto& c = *cdsC591_;
    const Decimal zero = Decimal::FromInt(0);
    c.First();
    while (!c.Eof()) {
        if (c.FieldByName("VL_FCP_OP").AsDecimal() == zero && c.FieldByName("VL_FCP_ST").AsDecimal() == zero)
            c.Delete();
        else
            c.Next();
    }
}

// ---- C595 and C597 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC595(int64_t _AChave, int32_t _AInd, const std::string& _ACodigoModelo,
                                             int64_t _AChaveLcto) {
    // Only the observations booked with the document: São Paulo's derived CAT 66/2018 rows are not built here.
    if (!DeveGerarC595(_ACodigoModelo))
        return;
    const bool autoCod = UtilizaEstruturaCodigoAjuste();
    std::vector<Variant> params;
    if (!autoCod)
        params.push_back(Variant("%" + GetUF() + "%"));
    params.push_back(Variant(GetCodigoEmpresa()));
    params.push_back(Variant(GetCodigoEstab()));
    params.push_back(Variant(_AChaveLcto));
    params.push_back(Variant(GetDataInicial()));
    params.push_back(Variant(GetDataFinal()));
    auto fonte = ExecutarSQLCache(MontarSQLC595(_AInd == 1, autoCod), params);
    ks::TAoSair liberar([&] { DestruirSQL(fonte); });
    auto& c = *cdsC595_;
    for (fonte->First(); !fonte->Eof(); fonte->Next()) {
        const int32_t seq = static_cast<int32_t>(fonte->FieldByName("SEQ").AsInteger());
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C595");
        c.FieldByName("IND_OPER").SetAsInteger(_AInd);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
        c.FieldByName("SEQ").SetAsInteger(seq);
        c.FieldByName("COD_OBS").SetAsString(fonte->FieldByName("CODIGOOBS").AsString());
        c.FieldByName("TXT_COMPL").SetAsString(fonte->FieldByName("COMPLOBS").AsString());
        c.Post();
        PopularCdsC597(_AChave, _AInd, seq, *fonte);
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC597(int64_t _AChave, int32_t _AInd, int32_t _ASeq, TnClientDataSet& fonte) {
    auto col = [&](const char* nome) -> ks::TField& { return fonte.FieldByName(nome); };
    auto& c = *cdsC597_;
    c.Append();
    LimparCds(c);
    const std::string codigo = ks::Trim(col("CODIGOAJUSTE").AsString());
    if (!codigo.empty())
        c.FieldByName("COD_AJ").SetAsString(UtilizaEstruturaCodigoAjuste() ? codigo : GetUF() + codigo);
    c.FieldByName("REG").SetAsString("C597");
    c.FieldByName("IND_OPER").SetAsInteger(_AInd);
    c.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
    c.FieldByName("SEQ").SetAsInteger(_ASeq);
    c.FieldByName("DESCR_COMPL_AJ")
        .SetAsString(
            (col("CODIGOOPERACAOFIS").AsInteger() == 122600 ? col("DESCRICAOCOMPL") : col("COMPLOBS")).AsString());
    c.FieldByName("COD_ITEM").SetAsString(col("REFERENPRODUTO").AsString());
    c.FieldByName("VL_BC_ICMS").SetAsDecimal(col("BASECALCULOCOMPL").AsDecimal());
    c.FieldByName("ALIQ_ICMS").SetAsDecimal(col("ALIQCOMPL").AsDecimal());
    c.FieldByName("VL_ICMS").SetAsDecimal(col("VALORCOMPL").AsDecimal());
    c.FieldByName("VL_OUTROS").SetAsDecimal(col("VALOROUTROS").AsDecimal());
    c.Post();
}

void TkDoxDPGerarSPEDFisV1bC::SalvarCdsC595C597(const std::string& sufixo) {
    // An adjustment never comes without its observation: a pass without observations saves nothing.
    if (SomaRegistro(cdsC595_.get()) == 0)
        return;
    familiaC595_->DefinirPastas(GetSession());
    familiaC595_->Descarregar(sufixo);
}

} // namespace kdox
