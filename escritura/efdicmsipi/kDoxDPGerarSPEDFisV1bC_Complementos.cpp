// The complements of a goods document (C100) of block C: interstate DIFAL/FCP totals (C101), ST for another state
// (C105), complementary information (C110) with its children C111 to C116, import (C120), ISSQN and retained taxes
// (C130), invoice and instalments (C140, C141), volumes (C160) and fuel transport (C165). The document walk calls
// them for each fiscal entry of a regular document; each hangs its rows under the C100 being built.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC_Complementos.h"
#include "shell/controls/ControleSPEDFis.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TnClientDataSet;
using ks::Variant;

// The complements' own datasets (C101, C110 and C113 are part of the paged family and opened with it).
constexpr const char* kComplementos[] = {"CdsC105", "CdsC111", "CdsC112", "CdsC114", "CdsC115", "CdsC116",
                                         "CdsC120", "CdsC130", "CdsC140", "CdsC141", "CdsC160", "CdsC165"};

// The side of a fiscal entry in table and key names: a fixed literal of this unit, never data.
std::string Lado(int32_t direcao) {
    return direcao == 0 ? "ENT" : "SAI";
}

// Replaces every "{L}" of `modelo` by the side.
std::string TextoDoLado(std::string modelo, int32_t direcao) {
    const std::string lado = Lado(direcao);
    for (size_t p; (p = modelo.find("{L}")) != std::string::npos;)
        modelo.replace(p, 3, lado);
    return modelo;
}

constexpr const char* kFiltroPeriodo = " where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and "
                                       "C.DATALCTOFIS between :pDataInicial and :pDataFinal";

// The period sources of the complements read per entry key (column CHAVELCTOFIS), by side.
enum TFonte { fC105, fC111, fC112, fC114, fC115, fC116, fC120, fC160, fC165, kQtdFontes };

std::string MontarSQLFonte(TFonte f, int32_t direcao) {
    std::string sql;
    switch (f) {
    case fC105:
        // The side's rows of the establishment, whatever their date: the first of an entry is the one written.
        sql = "select C.OPERACAO, C.SIGLAESTADO, C.CHAVELCTOFIS{L} as CHAVELCTOFIS from LCTOFIS{L}SPEDC105 C where "
              "C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab order by C.CHAVELCTOFIS{L}, C.SEQ";
        return TextoDoLado(sql, direcao);
    case fC111:
        sql = "select C.NUMPROC, P.INDPROCREF, C.CODIGOINFCOMPL, C.COMPLINFCOMPL, C.CHAVELCTOFIS{L} as CHAVELCTOFIS "
              "from LCTOFIS{L}SPEDC111 C join PROCESREFERENC P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and "
              "P.NUMPROCREF = C.NUMPROC";
        break;
    case fC112:
        sql = "select C.CODDA, C.SIGLAESTADO, C.NUMDA, C.CODAUD, C.VLDA, C.DTVCTO, C.DTPGTO, C.CODIGOINFCOMPL, "
              "C.COMPLINFCOMPL, C.CHAVELCTOFIS{L} as CHAVELCTOFIS from LCTOFIS{L}SPEDC112 C";
        break;
    case fC114:
        sql = "select C.CDMODELO, I.NUMEROSERIE, I.NRCAIXA, C.NUMERONF, C.DATADOCREF, C.CODIGOINFCOMPL, "
              "C.COMPLINFCOMPL, C.CHAVELCTOFIS{L} as CHAVELCTOFIS from LCTOFIS{L}SPEDC114 C join IMPRESSORAFISCAL I "
              "on I.CODIGOEMPRESA = C.CODIGOEMPRESA and I.CODIGOESTAB = C.CODIGOESTAB and "
              "I.CODIGOIMPRESSORAFISCAL = C.CODIGOIMPRESSORAFISCAL";
        break;
    case fC115:
        sql = "select C.CODIGOEMPRESA, C.CHAVELCTOFISSAI as CHAVELCTOFIS, C.SEQSAI, C.INDCARGA, C.TIPOINSCRCOL, "
              "C.INSCRFEDERALCOL, C.IECOL, C.SIGLAESTADO, C.CODIGOMUNICOL, C.TIPOINSCRENTG, C.INSCRFEDERALENTG, "
              "C.IEENTG, C.SIGLAESTADOENTG, C.CODIGOMUNICENTG, C.CODIGOINFCOMPL, C.COMPLINFCOMPL from "
              "LCTOFISSAISPEDC115 C" +
              std::string(kFiltroPeriodo) + " order by C.CHAVELCTOFISSAI, C.SEQSAI";
        return sql;
    case fC116:
        sql = "select C.CODIGOEMPRESA, C.CHAVELCTOFIS{L} as CHAVELCTOFIS, C.SEQ, C.DATALCTOFIS, C.CODIGOESTAB, "
              "C.NUMEROCUPOM, C.DATAEMISSAO, C.CDMODELO, C.CHAVEACESSOCUPOM, C.CODIGOINFCOMPL, C.COMPLEMENTO, "
              "E.NUMEROSERIESAT from LCTOFIS{L}SPEDC116 C join EQUIPAMENTOSAT E on E.CODIGOEMPRESA = C.CODIGOEMPRESA "
              "and E.CODIGOESTAB = C.CODIGOESTAB and E.CODIGOSAT = C.NUMEROSERIESAT";
        break;
    case fC120:
        sql = "select C.CDDOCIMP, C.NUMDOCIMP, C.VLRPISIMP, C.VLRCOFINSIMP, C.NUMACDRAW, C.CHAVELCTOFISENT as "
              "CHAVELCTOFIS from LCTOFISENTSPEDC120 C" +
              std::string(kFiltroPeriodo) + " order by C.CHAVELCTOFISENT, C.SEQ";
        return sql;
    case fC160:
        sql = "select C.CODIGOPESSOA, C.VEICULOIDENT, C.QTDEVOLUME, C.PESOBRUTO, C.PESOLIQUIDO, C.UFPLACA, "
              "C.CHAVELCTOFISSAI as CHAVELCTOFIS from LCTOFISSAISPEDC160 C" +
              std::string(kFiltroPeriodo) + " order by C.CHAVELCTOFISSAI, C.SEQ";
        return sql;
    case fC165:
        sql = "select C.CODIGOPESSOA, C.VEICULOIDENT, C.CODIGOAUTORI, C.NUMPASSE, C.HORA, C.TEMPERATURA as TEMPERAT, "
              "C.QTDEVOLUME, C.PESOBRUTO, C.PESOLIQUIDO, C.NOMMOTORISTA, C.CPFMOTORISTA, C.UFPLACA, "
              "C.CHAVELCTOFISSAI as CHAVELCTOFIS from LCTOFISSAISPEDC165 C" +
              std::string(kFiltroPeriodo) + " order by C.CHAVELCTOFISSAI, C.SEQ";
        return sql;
    case kQtdFontes:
        break;
    }
    return TextoDoLado(sql + kFiltroPeriodo + " order by C.CHAVELCTOFIS{L}, C.SEQ", direcao);
}

// The day's DIFAL/FCP totals by entry of model 55. An incoming NF-e counts only when the establishment has an ST
// registration in the participant's state or the participant's state is the DIFAL destination.
std::string MontarSQLC101(int32_t direcao) {
    auto soma = [](const char* coluna) { return std::string("sum(coalesce(LD.") + coluna + ", 0))"; };
    std::string sql = "select L.CHAVELCTOFIS{L} as CHAVELCTOFIS, cast(" + soma("VLRICMSFCPUFDEST") +
                      " as numeric(14,2)) as VLRICMSFCPUFDEST, cast(" + soma("VLRICMSINTUFDEST") +
                      " as numeric(14,2)) as VLRICMSINTUFDEST, cast(" + soma("VLRICMSINTUFREM") +
                      " as numeric(14,2)) as VLRICMSINTUFREM from LCTOFIS{L} L join LCTOFIS{L}DIFAL LD on "
                      "LD.CODIGOEMPRESA = L.CODIGOEMPRESA and LD.CODIGOESTAB = L.CODIGOESTAB and LD.CHAVELCTOFIS{L} = "
                      "L.CHAVELCTOFIS{L} join PESSOA PE on PE.CODIGOPESSOA = L.CODIGOPESSOA where L.CODIGOEMPRESA = "
                      ":pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicio and "
                      ":pDataFim and L.CDMODELO = '55'";
    if (direcao == 0)
        sql += " and (exists (select 1 from SUBTRIBUTINSCRESTAD S where S.CODIGOEMPRESA = L.CODIGOEMPRESA and "
               "S.CODIGOESTAB = L.CODIGOESTAB and S.SIGLAESTADO = PE.SIGLAESTADO) or PE.SIGLAESTADO = "
               "LD.SIGLAESTADODEST)";
    sql += " group by L.CHAVELCTOFIS{L} having cast(" + soma("VLRICMSFCPUFDEST") + " + " + soma("VLRICMSINTUFDEST") +
           " + " + soma("VLRICMSINTUFREM") + " as numeric(18,2)) > 0 order by L.CHAVELCTOFIS{L}";
    return TextoDoLado(sql, direcao);
}

// The documents referred to by the day's notes: the note's identity (participant only for incoming notes) and the
// referred document, from the exit columns or the entry columns of each row. Null identity parts compare as zero or
// empty text, so a note without series still meets its rows.
std::string MontarSQLC113(int32_t direcao) {
    auto parte = [&](const char* lado, const char* sub) {
        std::string s = "select ";
        if (direcao == 0)
            s += "coalesce(L.CODIGOPESSOA, 0) as CODIGOPESSOAPK, ";
        else
            s += "C.CHAVELCTOFISSAI, ";
        s += "coalesce(L.NUMERONF, 0) as NUMERONFPK, coalesce(L.ESPECIENF, '') as ESPECIENFPK, coalesce(L.SERIENF, "
             "'') as SERIENFPK, coalesce(L.SUBSERIENF, '') as SUBSERIENFPK, C.EMITENTENF" +
             std::string(lado) + " as EMITENTENF, C.CODIGOPESSOA" + lado + " as CODIGOPESSOA, C.CDMODELO" + lado +
             " as CDMODELO, C.SERIENF" + lado + " as SERIENF, C.SUBSERIE" + sub + " as SUBSERIENF, C.NUMERONF" + lado +
             " as NUMERONF, C.DATALCTOFIS" + lado + " as DATALCTOFIS, C.CHAVENFE" + lado +
             " as CHAVENFE, C.CODIGOINFCOMPL, C.COMPLINFCOMPL, C.INDOPER, C.SEQ from LCTOFIS{L} L join "
             "LCTOFIS{L}SPEDC113 C on C.CODIGOEMPRESA = L.CODIGOEMPRESA and C.CODIGOESTAB = L.CODIGOESTAB and "
             "C.CHAVELCTOFIS{L} = L.CHAVELCTOFIS{L} where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = "
             ":pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and C.NUMERONF" +
             lado + " is not null";
        return s;
    };
    std::string sql = "select * from (" + parte("SAI", "SAI") + " union " + parte("ENT", "ENT") + ") X order by ";
    if (direcao == 0)
        sql += "X.CODIGOPESSOAPK, ";
    sql += "X.NUMERONFPK, X.ESPECIENFPK, X.SERIENFPK, X.SUBSERIENFPK, X.SEQ, X.NUMERONF, coalesce(X.CDMODELO, '')";
    return TextoDoLado(sql, direcao);
}

// ISSQN and retained taxes of one exit: its CFOP rows of ISS (2) and ICMS+ISS (3) tax types, summed, with its
// retained taxes.
constexpr const char* kSQLC130 =
    "select cast(sum(coalesce(LC.OUTRASIMPOSTO, 0)) as numeric(14,2)) as OUTRASIMPOSTO, "
    "cast(sum(coalesce(LC.BASECALCULOIMPOSTO, 0)) as numeric(14,2)) as BASECALCULOIMPOSTO, "
    "cast(sum(coalesce(LC.VALORIMPOSTO, 0)) as numeric(14,2)) as VALORIMPOSTO, R.BASECALCULOIRRF, R.VALORIRRF, "
    "R.BASECALCULOINSS, R.VALORINSS from LCTOFISSAICFOP LC left join LCTOFISSAIRETIDO R on R.CODIGOEMPRESA = "
    "LC.CODIGOEMPRESA and R.CODIGOESTAB = LC.CODIGOESTAB and R.CHAVELCTOFISSAI = LC.CHAVELCTOFISSAI where "
    "LC.CODIGOEMPRESA = :pCodigoEmpresa and LC.CODIGOESTAB = :pCodigoEstab and LC.DATALCTOFIS between :pDataInicial "
    "and :pDataFinal and LC.CHAVELCTOFISSAI = :pChave and LC.TIPOIMPOSTO in (2, 3) group by R.BASECALCULOIRRF, "
    "R.VALORIRRF, R.BASECALCULOINSS, R.VALORINSS";

// The tables of the duplicates of one side: from the instalments to their duplicate, its kind of title and the
// fiscal entry. An incoming duplicate belongs to its supplier too.
std::string FromDuplicatas(int32_t direcao) {
    if (direcao == 0)
        return " from DUPLICATAENTPARCELA P join DUPLICATAENT D on D.CODIGOEMPRESA = P.CODIGOEMPRESA and "
               "D.CODIGOESTAB = P.CODIGOESTAB and D.CODIGOPESSOA = P.CODIGOPESSOA and D.CHAVEDUPLICATAENT = "
               "P.CHAVEDUPLICATAENT join DUPLICATAINDTITULO DI on DI.INDTITULO = D.INDTITULO left join LCTOFISENT L "
               "on L.CODIGOEMPRESA = D.CODIGOEMPRESA and L.CODIGOESTAB = D.CODIGOESTAB and L.CHAVELCTOFISENT = "
               "D.CHAVELCTOFISENT where D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOESTAB = :pCodigoEstab and "
               "D.DATALCTOFIS between :pDataInicial and :pDataFinal and D.CHAVELCTOFISENT = :pChave";
    return " from DUPLICATASAIPARCELA P join DUPLICATASAI D on D.CODIGOEMPRESA = P.CODIGOEMPRESA and D.CODIGOESTAB = "
           "P.CODIGOESTAB and D.CHAVEDUPLICATASAI = P.CHAVEDUPLICATASAI join DUPLICATAINDTITULO DI on DI.INDTITULO = "
           "D.INDTITULO left join LCTOFISSAI L on L.CODIGOEMPRESA = D.CODIGOEMPRESA and L.CODIGOESTAB = "
           "D.CODIGOESTAB and L.CHAVELCTOFISSAI = D.CHAVELCTOFISSAI where D.CODIGOEMPRESA = :pCodigoEmpresa and "
           "D.CODIGOESTAB = :pCodigoEstab and D.DATALCTOFIS between :pDataInicial and :pDataFinal and "
           "D.CHAVELCTOFISSAI = :pChave";
}

// One row per duplicate of the document, in the order the duplicates were stored: its number, the EFD kind of title
// (00 to 03, any other kind 99), the emitter and its instalments' count and sum.
std::string MontarSQLC140(int32_t direcao) {
    const std::string chave = direcao == 0 ? "D.CHAVEDUPLICATAENT" : "D.CHAVEDUPLICATASAI";
    return "select D.NUMERODUPLICATA, case when DI.INDTITULOSPED in ('00', '01', '02', '03') then DI.INDTITULOSPED "
           "else '99' end as INDTITULO, L.EMITENTENF, count(P.VALORPARCELA) as QTD, cast(sum(P.VALORPARCELA) as "
           "numeric(14,2)) as VALORPARCELA" +
           FromDuplicatas(direcao) + " group by " + chave +
           ", D.NUMERODUPLICATA, DI.INDTITULOSPED, L.EMITENTENF order by " + chave;
}

// Every instalment of the document's duplicates, duplicate by duplicate in stored order.
std::string MontarSQLC141(int32_t direcao) {
    const std::string chave = direcao == 0 ? "D.CHAVEDUPLICATAENT" : "D.CHAVEDUPLICATASAI";
    return "select D.NUMERODUPLICATA, P.NUMEROPARCELA, P.VALORPARCELA, P.DATAVENCIMENTO" + FromDuplicatas(direcao) +
           " order by " + chave + ", P.SEQ";
}

constexpr const char* kSQLInfComplGuardada = "select DESCRINFCOMPL from SPEDFIS0450 where CODIGOEMPRESA = "
                                             ":pCodigoEmpresa and CODIGOINFCOMPL = :pCodigo";

constexpr const char* kSQLIndicadoresProcesso = "select INDPROCREF, INDPROC from SPEDINDPROCESSO";

// The invoice number as the file keeps it: trimmed, without blanks, "-", "/" and ".", at most 10 characters.
std::string NumeroTitulo(const ks::TField& f) {
    return ks::Utf8Left(TkDoxDPGerarSPEDFisBase::LimpaTexto(ks::Trim(f.AsString()), 0, "", ""), 10);
}

// Copies each source column into its register field, converted to the field's type (null stays null).
void Copiar(TnClientDataSet& destino, TnClientDataSet& origem,
            std::initializer_list<std::pair<const char*, const char*>> campos) {
    for (const auto& [campo, coluna] : campos)
        destino.FieldByName(campo).SetValue(origem.FieldByName(coluna).Value());
}

// The text of a nullable column ("" for null).
std::string Texto(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

} // namespace

// ---- Run frame ----

void TkDoxDPGerarSPEDFisV1bC::IniciarComplementosC100() {
    for (const char* nome : kComplementos)
        AbrirCds(*Registro(nome));
    cdsC101_ = Registro("CdsC101");
    cdsC105_ = Registro("CdsC105");
    cdsC110_ = Registro("CdsC110");
    cdsC111_ = Registro("CdsC111");
    cdsC112_ = Registro("CdsC112");
    cdsC113_ = Registro("CdsC113");
    cdsC114_ = Registro("CdsC114");
    cdsC115_ = Registro("CdsC115");
    cdsC116_ = Registro("CdsC116");
    cdsC120_ = Registro("CdsC120");
    cdsC130_ = Registro("CdsC130");
    cdsC140_ = Registro("CdsC140");
    cdsC141_ = Registro("CdsC141");
    cdsC160_ = Registro("CdsC160");
    cdsC165_ = Registro("CdsC165");
    FLstInfCompl0450_.clear();
    FCodInfCompl0450_ = 1;
    FLstCabNota_.clear();
    FCabecalhoNota_ = {};
    indicadoresProcesso_.clear();
    indicadoresProcessoLidos_ = false;
    ks::ControleSPEDFis controle(GetSession().Conexao());
    controle.SetCodigoEmpresa(GetCodigoEmpresa());
    controle.SetCodigoEstab(GetCodigoEstab());
    numeracaoAuto0450_ = controle.GetNumeracaoAutomatica0450();
}

void TkDoxDPGerarSPEDFisV1bC::LiberarComplementosC100() {
    for (auto& c : curDadosC101_)
        DestruirSQL(c);
    for (auto& c : curDadosc113_)
        DestruirSQL(c);
    for (auto& f : fontesComplemento_)
        DestruirSQL(f);
    fontesComplemento_.clear();
}

void TkDoxDPGerarSPEDFisV1bC::ConfigurarComplementosC100Versao() {
    Registro("CdsC113")->FieldByName("CHV_DOCe").SetTag(GetVersaoSPED() <= 10 ? kTagNaoGravar : kTagGravar);
}

int TkDoxDPGerarSPEDFisV1bC::LinhasComplementosC100() const {
    int linhas = 0;
    for (const char* nome : kComplementos)
        linhas += SomaRegistro(Registro(nome).get());
    return linhas;
}

bool TkDoxDPGerarSPEDFisV1bC::ComplementoBloqueado() const {
    return GetPerfil() == "C" || FModeloDctoFiscalLcto_ == "65";
}

bool TkDoxDPGerarSPEDFisV1bC::NFePropria() const {
    return FModeloDctoFiscalLcto_ == "55" && FEmitenteDctoFiscalLcto_ == "P";
}

TnClientDataSet& TkDoxDPGerarSPEDFisV1bC::FonteComplemento(int fonte, int32_t direcao) {
    if (fontesComplemento_.empty())
        fontesComplemento_.resize(static_cast<size_t>(kQtdFontes) * 2);
    auto& ds = fontesComplemento_[static_cast<size_t>(fonte) * 2 + (direcao == 0 ? 0 : 1)];
    if (!ds) {
        // Read once per side and run; each entry then takes its rows by key.
        const bool semPeriodo = fonte == fC105;
        ds = ExecutarSQLCache(MontarSQLFonte(static_cast<TFonte>(fonte), direcao),
                              semPeriodo ? RetornaParansEmpresaEstab() : RetornaParansEmpresaEstabDataIniFim(), true);
        ds->SetIndexFieldNames("CHAVELCTOFIS");
    }
    return *ds;
}

void TkDoxDPGerarSPEDFisV1bC::AppendComplemento(TnClientDataSet& ds, const char* reg, int32_t ind, int64_t chave) {
    ds.Append();
    LimparCds(ds);
    ds.FieldByName("REG").SetAsString(reg);
    ds.FieldByName("CHAVELCTOFIS").SetAsInteger(chave != 0 ? chave : cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger());
    ds.FieldByName("IND_OPER").SetAsInteger(ind);
}

// ---- Walk ----

void TkDoxDPGerarSPEDFisV1bC::PopularComplementosC100(const TMapC100& m, int32_t direcao) {
    const int64_t chave = m.CHAVE.AsInteger();
    PopularCdsC101(chave, direcao);
    PopularCdsC105(chave, direcao);
    PopularCdsC111(chave, direcao);
    PopularCdsC112(chave, direcao);
    auto texto = [](const ks::TFieldRef& f) { return f.IsNull() ? std::string() : f.AsString(); };
    FCabecalhoNota_ = {m.CODIGOPESSOA.IsNull() ? 0 : m.CODIGOPESSOA.AsInteger(),
                       m.NUMERONF.IsNull() ? 0 : m.NUMERONF.AsInteger(), texto(m.ESPECIENF), texto(m.SERIENF),
                       texto(m.SUBSERIENF)};
    PopularCdsC113(chave, direcao, FCabecalhoNota_);
    PopularCdsC114(chave, direcao);
    PopularCdsC115(chave, direcao);
    PopularCdsC116(chave, direcao);
    PopularCdsC120(chave, direcao);
    PopularCdsC130(chave, direcao);
    PopularCdsC160(chave, direcao);
    PopularCdsC165(chave, direcao);
}

void TkDoxDPGerarSPEDFisV1bC::PopularDuplicatasC100(int32_t direcao) {
    // Every entry of a merged document would find the same duplicates (they are read by the document's key): the walk
    // asks once, when the document opens.
    if (!FGerarRegDuplicata_)
        return;
    if (FModeloDctoFiscalLcto_ != "1" && FModeloDctoFiscalLcto_ != "01" && FModeloDctoFiscalLcto_ != "1A")
        return;
    const int64_t chave = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    PopularCdsC140(chave, direcao);
    PopularCdsC141(chave, direcao);
}

// ---- C101 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC101(int64_t _AChave, int32_t _AInd) {
    auto& cur = curDadosC101_[_AInd == 0 ? 0 : 1];
    if (FCarregarDadosFilhosC100_ || !cur) {
        DestruirSQL(cur);
        cur = ExecutarSQLCache(MontarSQLC101(_AInd),
                               {GetCodigoEmpresa(), GetCodigoEstab(), FDataInicialC100_, FDataInicialC100_}, true);
        cur->SetIndexFieldNames("CHAVELCTOFIS");
    }
    auto& dados = *cur;
    ks::TRangeTemporario faixa(dados, {Variant(_AChave)});
    dados.First();
    if (dados.Eof())
        return;
    auto& c = *cdsC101_;
    const int64_t chaveDocumento = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    const std::pair<const char*, const char*> valores[] = {{"VL_FCP_UF_DEST", "VLRICMSFCPUFDEST"},
                                                           {"VL_ICMS_UF_DEST", "VLRICMSINTUFDEST"},
                                                           {"VL_ICMS_UF_REM", "VLRICMSINTUFREM"}};
    ks::TIndiceTemporario indice(c, kIndiceComplementoC100);
    const bool existe = c.FindKey({Variant(chaveDocumento), Variant(int64_t{_AInd})});
    if (existe) {
        // A later entry of a merged document adds its totals.
        c.Edit();
        for (const auto& [campo, coluna] : valores)
            c.FieldByName(campo).SetAsDecimal(c.FieldByName(campo).AsDecimal() + dados.FieldByName(coluna).AsDecimal());
    } else {
        AppendComplemento(c, "C101", _AInd);
        for (const auto& [campo, coluna] : valores)
            c.FieldByName(campo).SetAsDecimal(dados.FieldByName(coluna).AsDecimal());
    }
    c.Post();
}

// ---- C105 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC105(int64_t _AChave, int32_t _AInd) {
    if (ComplementoBloqueado())
        return;
    auto& fonte = FonteComplemento(fC105, _AInd);
    ks::TRangeTemporario faixa(fonte, {Variant(_AChave)});
    fonte.First();
    if (fonte.Eof())
        return;
    // One C105 per document: a later entry of a merged document does not add a second.
    auto& c = *cdsC105_;
    const int64_t chaveDocumento = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    if (c.FindKey({Variant(chaveDocumento), Variant(int64_t{_AInd})}))
        return;
    AppendComplemento(c, "C105", _AInd);
    c.FieldByName("OPER").SetAsInteger(fonte.FieldByName("OPERACAO").AsInteger());
    c.FieldByName("UF").SetAsString(Texto(fonte.FieldByName("SIGLAESTADO")));
    c.Post();
}

// ---- C110 ----

int32_t TkDoxDPGerarSPEDFisV1bC::RetornarCodigoInfCompl0450(const std::string& texto) {
    auto it = FLstInfCompl0450_.find(texto);
    if (it != FLstInfCompl0450_.end())
        return it->second.CodInfCompl;
    const int32_t codigo = FCodInfCompl0450_++;
    FLstInfCompl0450_.emplace(texto, TnObservacao0450{codigo, texto});
    return codigo;
}

std::string TkDoxDPGerarSPEDFisV1bC::NumeroDoCodigoGuardado(const std::string& codigo) {
    if (!numeracaoAuto0450_ || ks::Trim(codigo).empty())
        return codigo;
    // Under automatic numbering a stored code would share its number with an automatic one: its stored text is
    // numbered like any other, so one code always means one text in 0450.
    auto q = ExecutarSQLCache(kSQLInfComplGuardada, {GetCodigoEmpresa(), Variant(codigo).AsIntegerDef(0)}, true);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    if (q->Eof() || ks::Trim(Texto(q->FieldByName("DESCRINFCOMPL"))).empty())
        return codigo;
    return std::to_string(RetornarCodigoInfCompl0450(ks::Utf8Left(Texto(q->FieldByName("DESCRINFCOMPL")), 255)));
}

std::string TkDoxDPGerarSPEDFisV1bC::CodigoInfComplFilho(const ks::TField& texto, const ks::TField& codigo) {
    // The child takes the code its C110 will have, so the writer finds it under it.
    const std::string t = Texto(texto);
    if (numeracaoAuto0450_ && !ks::Trim(t).empty())
        return std::to_string(RetornarCodigoInfCompl0450(ks::Utf8Left(t, 255)));
    return NumeroDoCodigoGuardado(Texto(codigo));
}

void TkDoxDPGerarSPEDFisV1bC::PostarFilhoC110(TnClientDataSet& ds, TnClientDataSet& fonte, const char* colunaTexto,
                                              int64_t chave, int32_t ind, bool codInf) {
    const std::string codigo = CodigoInfComplFilho(fonte.FieldByName(colunaTexto), fonte.FieldByName("CODIGOINFCOMPL"));
    const std::string texto = Texto(fonte.FieldByName(colunaTexto));
    ds.FieldByName("COD_INF").SetAsString(codigo);
    ds.FieldByName("TXT_COMPL").SetAsString(texto);
    ds.Post();
    PopularCdsC110(chave, ind, codigo, texto, codInf);
}

void TkDoxDPGerarSPEDFisV1bC::PopularFilhosC110(int fonte, int64_t chave, int32_t ind, TnClientDataSet& ds,
                                                const char* reg, const char* colunaTexto, bool codInf,
                                                const std::function<void(TnClientDataSet&)>& campos) {
    auto& dados = FonteComplemento(fonte, ind);
    ks::TRangeTemporario faixa(dados, {Variant(chave)});
    const int64_t chaveDocumento = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    for (dados.First(); !dados.Eof(); dados.Next()) {
        AppendComplemento(ds, reg, ind);
        campos(dados);
        PostarFilhoC110(ds, dados, colunaTexto, chaveDocumento, ind, codInf);
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC110(int64_t _AChave, int32_t _AInd, const std::string& _ACodObs,
                                             const std::string& _AComplemento, bool _CodInf) {
    if (GetPerfil() == "C")
        return;
    auto& c = *cdsC110_;
    ks::TIndiceTemporario indice(c, kIndiceC110);
    if (c.FindKey({Variant(_AChave), Variant(int64_t{_AInd}), Variant(_ACodObs)})) {
        const std::string atual = c.FieldByName("TXT_COMPL").AsString();
        const std::string novo = ks::Trim(_AComplemento);
        if (novo.empty() || atual.find(_AComplemento) != std::string::npos)
            return;
        c.Edit();
        c.FieldByName("TXT_COMPL").SetAsString(ks::Utf8Left(ks::Trim(atual) + " / " + novo, 255));
        c.Post();
        return;
    }
    const std::string texto = ks::Utf8Left(_AComplemento, 255);
    c.Append();
    LimparCds(c);
    c.FieldByName("REG").SetAsString("C110");
    c.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
    c.FieldByName("IND_OPER").SetAsInteger(_AInd);
    const bool automatico = numeracaoAuto0450_ && _CodInf && !ks::Trim(_AComplemento).empty();
    // A stored code (of a child already numbered, or kept because its text is empty) reaches 0450 through its text.
    const std::string codigo = automatico ? std::to_string(RetornarCodigoInfCompl0450(texto))
                               : _CodInf  ? NumeroDoCodigoGuardado(_ACodObs)
                                          : _ACodObs;
    c.FieldByName("COD_INF").SetAsString(codigo);
    c.FieldByName("TXT_COMPL").SetAsString(texto);
    c.Post();
}

// ---- C111 ----

std::string TkDoxDPGerarSPEDFisV1bC::ConverterIndicadorProcesso(const std::string& indicador) {
    if (!indicadoresProcessoLidos_) {
        auto q = ExecutarSQLCache(kSQLIndicadoresProcesso, {}, true);
        ks::TAoSair devolver([&] { DestruirSQL(q); });
        for (q->First(); !q->Eof(); q->Next())
            indicadoresProcesso_.emplace_back(q->FieldByName("INDPROCREF").AsString(),
                                              q->FieldByName("INDPROC").AsString());
        indicadoresProcessoLidos_ = true;
    }
    for (const auto& [guardado, arquivo] : indicadoresProcesso_)
        if (guardado == indicador)
            return arquivo;
    return indicador;
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC111(int64_t _AChave, int32_t _AInd) {
    if (ComplementoBloqueado())
        return;
    // The code is final already: the C110 keeps it.
    PopularFilhosC110(fC111, _AChave, _AInd, *cdsC111_, "C111", "COMPLINFCOMPL", false, [&](TnClientDataSet& fonte) {
        cdsC111_->FieldByName("NUM_PROC").SetAsString(ks::Utf8Left(Texto(fonte.FieldByName("NUMPROC")), 15));
        cdsC111_->FieldByName("IND_PROC")
            .SetAsString(ConverterIndicadorProcesso(Texto(fonte.FieldByName("INDPROCREF"))));
    });
}

// ---- C112 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC112(int64_t _AChave, int32_t _AInd) {
    if (ComplementoBloqueado())
        return;
    PopularFilhosC110(fC112, _AChave, _AInd, *cdsC112_, "C112", "COMPLINFCOMPL", true, [&](TnClientDataSet& fonte) {
        Copiar(*cdsC112_, fonte,
               {{"COD_DA", "CODDA"},
                {"UF", "SIGLAESTADO"},
                {"NUM_DA", "NUMDA"},
                {"COD_AUT", "CODAUD"},
                {"VL_DA", "VLDA"},
                {"DT_VCTO", "DTVCTO"},
                {"DT_PGTO", "DTPGTO"}});
    });
}

// ---- C113 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC113(int64_t _AChave, int32_t _AInd, const TnCabecalhoNota& _ACabecalhoNota) {
    (void)_AChave; // the references belong to the note, whichever of its entries asks
    const bool entrada = _AInd == 0;
    auto& cur = curDadosc113_[entrada ? 0 : 1];
    if (FCarregarDadosFilhosC100_ || !cur) {
        DestruirSQL(cur);
        cur = ExecutarSQLCache(MontarSQLC113(_AInd),
                               {GetCodigoEmpresa(), GetCodigoEstab(), FDataInicialC100_, FDataFinalC100_}, true);
        cur->SetIndexFieldNames(entrada ? "CODIGOPESSOAPK;NUMERONFPK;ESPECIENFPK;SERIENFPK;SUBSERIENFPK"
                                        : "NUMERONFPK;ESPECIENFPK;SERIENFPK;SUBSERIENFPK");
    }
    if (ComplementoBloqueado())
        return;
    auto& dados = *cur;
    std::vector<Variant> nota;
    if (entrada)
        nota.emplace_back(_ACabecalhoNota.CodigoPessoa);
    nota.emplace_back(_ACabecalhoNota.NumeroNF);
    nota.emplace_back(_ACabecalhoNota.EspecieNF);
    nota.emplace_back(_ACabecalhoNota.SerieNF);
    nota.emplace_back(_ACabecalhoNota.SubSerieNF);
    ks::TRangeTemporario faixa(dados, nota);
    dados.First();
    if (dados.Eof())
        return;
    // The note's references are written once, under the first of its documents to ask.
    std::string identidade = std::to_string(_AInd);
    if (entrada)
        identidade += "|" + std::to_string(_ACabecalhoNota.CodigoPessoa);
    identidade += "|" + std::to_string(_ACabecalhoNota.NumeroNF) + "|" + _ACabecalhoNota.EspecieNF + "|" +
                  _ACabecalhoNota.SerieNF + "|" + _ACabecalhoNota.SubSerieNF;
    if (!FLstCabNota_.insert(identidade).second)
        return;

    auto& c = *cdsC113_;
    const int64_t chaveDocumento = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    for (; !dados.Eof(); dados.Next()) {
        AppendComplemento(c, "C113", _AInd);
        const std::string modelo = Texto(dados.FieldByName("CDMODELO"));
        c.FieldByName("INDOPER").SetValue(dados.FieldByName("INDOPER").Value());
        c.FieldByName("IND_EMIT").SetAsString(Texto(dados.FieldByName("EMITENTENF")) == "P" ? "0" : "1");
        // An NFC-e names no participant.
        c.FieldByName("COD_PART")
            .SetAsString(modelo == "65" ? std::string() : Texto(dados.FieldByName("CODIGOPESSOA")));
        c.FieldByName("COD_MOD").SetAsString(LimpaTexto(modelo, 2, "0", "L"));
        c.FieldByName("SER").SetAsString(Texto(dados.FieldByName("SERIENF")));
        c.FieldByName("SUB").SetAsString(Texto(dados.FieldByName("SUBSERIENF")));
        c.FieldByName("NUM_DOC").SetAsString(Texto(dados.FieldByName("NUMERONF")));
        c.FieldByName("DT_DOC").SetValue(dados.FieldByName("DATALCTOFIS").Value());
        c.FieldByName("CHV_DOCe").SetAsString(Texto(dados.FieldByName("CHAVENFE")));
        PostarFilhoC110(c, dados, "COMPLINFCOMPL", chaveDocumento, _AInd, true);
    }
}

// ---- C114 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC114(int64_t _AChave, int32_t _AInd) {
    if (ComplementoBloqueado())
        return;
    auto& c = *cdsC114_;
    PopularFilhosC110(fC114, _AChave, _AInd, c, "C114", "COMPLINFCOMPL", true, [&](TnClientDataSet& fonte) {
        c.FieldByName("COD_MOD").SetAsString(LimpaTexto(Texto(fonte.FieldByName("CDMODELO")), 2, "0", "L"));
        Copiar(c, fonte,
               {{"ECF_FAB", "NUMEROSERIE"}, {"ECF_CX", "NRCAIXA"}, {"NUM_DOC", "NUMERONF"}, {"DT_DOC", "DATADOCREF"}});
    });
}

// ---- C115 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC115(int64_t _AChave, int32_t _AInd) {
    if (_AInd == 0 || NFePropria() || ComplementoBloqueado())
        return;
    auto& c = *cdsC115_;
    // A municipality the tables cannot map (and no default) is written empty rather than stopping the run.
    auto municipio = [&](TnClientDataSet& fonte, const char* uf, const char* codigo, const char* campo) {
        const std::string cod =
            RetornaCodigoMunicipio(Texto(fonte.FieldByName(uf)), fonte.FieldByName(codigo).Value(), GetMunicPadrao());
        const Variant v = Variant(cod).AsIntegerDef(0) == 0 ? Variant() : Variant(Variant(cod).AsIntegerDef(0));
        c.FieldByName(campo).SetValue(v);
    };
    PopularFilhosC110(fC115, _AChave, _AInd, c, "C115", "COMPLINFCOMPL", true, [&](TnClientDataSet& fonte) {
        c.FieldByName("IND_CARGA").SetValue(fonte.FieldByName("INDCARGA").Value());
        c.FieldByName("CNPJ_COL").SetAsString(RetornoCNPJCPF(fonte.FieldByName("INSCRFEDERALCOL").Value(), 1));
        c.FieldByName("IE_COL").SetAsString(Texto(fonte.FieldByName("IECOL")));
        c.FieldByName("CPF_COL").SetAsString(RetornoCNPJCPF(fonte.FieldByName("INSCRFEDERALCOL").Value(), 2));
        municipio(fonte, "SIGLAESTADO", "CODIGOMUNICOL", "COD_MUN_COL");
        c.FieldByName("CNPJ_ENTG").SetAsString(RetornoCNPJCPF(fonte.FieldByName("INSCRFEDERALENTG").Value(), 1));
        c.FieldByName("IE_ENTG").SetAsString(Texto(fonte.FieldByName("IEENTG")));
        c.FieldByName("CPF_ENTG").SetAsString(RetornoCNPJCPF(fonte.FieldByName("INSCRFEDERALENTG").Value(), 2));
        municipio(fonte, "SIGLAESTADOENTG", "CODIGOMUNICENTG", "COD_MUN_ENTG");
    });
}

// ---- C116 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC116(int64_t _AChave, int32_t _AInd) {
    // The line is written only under its C110, which profile C leaves out: built there, it would be counted and
    // never written.
    if (GetPerfil() == "C")
        return;
    auto& c = *cdsC116_;
    PopularFilhosC110(fC116, _AChave, _AInd, c, "C116", "COMPLEMENTO", true, [&](TnClientDataSet& fonte) {
        c.FieldByName("COD_MOD").SetAsString(LimpaTexto(Texto(fonte.FieldByName("CDMODELO")), 2, "0", "L"));
        c.FieldByName("NR_SAT").SetAsString(LimpaTexto(Texto(fonte.FieldByName("NUMEROSERIESAT")), 9, "0", "L"));
        Copiar(c, fonte, {{"CHV_CFE", "CHAVEACESSOCUPOM"}, {"NUM_CFE", "NUMEROCUPOM"}, {"DT_DOC", "DATAEMISSAO"}});
    });
}

// ---- C120 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC120(int64_t _AChave, int32_t _AInd) {
    if (_AInd == 1 || ComplementoBloqueado())
        return;
    auto& fonte = FonteComplemento(fC120, _AInd);
    ks::TRangeTemporario faixa(fonte, {Variant(_AChave)});
    auto& c = *cdsC120_;
    const bool comDrawback = GetDataInicial() > TDateTime::EncodeDate(2009, 12, 31);
    for (fonte.First(); !fonte.Eof(); fonte.Next()) {
        AppendComplemento(c, "C120", _AInd);
        Copiar(c, fonte,
               {{"COD_DOC_IMP", "CDDOCIMP"},
                {"NUM_DOC_IMP", "NUMDOCIMP"},
                {"PIS_IMP", "VLRPISIMP"},
                {"COFINS_IMP", "VLRCOFINSIMP"}});
        if (comDrawback)
            c.FieldByName("NUM_ACDRAW").SetAsString(Texto(fonte.FieldByName("NUMACDRAW")));
        if (!GetGeraPISCOFINS()) {
            c.FieldByName("PIS_IMP").Clear();
            c.FieldByName("COFINS_IMP").Clear();
        }
        c.Post();
    }
}

// ---- C130 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC130(int64_t _AChave, int32_t _AInd) {
    if (_AInd == 0 || NFePropria() || ComplementoBloqueado())
        return;
    auto q = ExecutarSQLCache(kSQLC130, RetornaParansEmpresaEstabDataIniFim(_AChave), true);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& c = *cdsC130_;
    const std::pair<const char*, const char*> valores[] = {
        {"VL_SERV_NT", "OUTRASIMPOSTO"}, {"VL_BC_ISSQN", "BASECALCULOIMPOSTO"},
        {"VL_ISSQN", "VALORIMPOSTO"},    {"VL_BC_IRRF", "BASECALCULOIRRF"},
        {"VL_IRRF", "VALORIRRF"},        {"VL_BC_PREV", "BASECALCULOINSS"},
        {"VL_PREV", "VALORINSS"}};
    for (q->First(); !q->Eof(); q->Next()) {
        AppendComplemento(c, "C130", _AInd);
        for (const auto& [campo, coluna] : valores)
            c.FieldByName(campo).SetAsDecimal(q->FieldByName(coluna).AsDecimal());
        c.Post();
    }
}

// ---- C140, C141 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC140(int64_t _AChave, int32_t _AInd) {
    if (NFePropria() || ComplementoBloqueado())
        return;
    auto q = ExecutarSQLCache(MontarSQLC140(_AInd), RetornaParansEmpresaEstabDataIniFim(_AChave), true);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& c = *cdsC140_;
    for (q->First(); !q->Eof(); q->Next()) {
        const Decimal valor = q->FieldByName("VALORPARCELA").AsDecimal();
        const int64_t parcelas = q->FieldByName("QTD").AsInteger();
        if (c.FindKey({Variant(_AChave), Variant(int64_t{_AInd})})) {
            // One invoice per document: a further title adds its value and its instalments, whose C141 lines go under
            // this invoice.
            c.Edit();
            c.FieldByName("VL_TIT").SetAsDecimal(c.FieldByName("VL_TIT").AsDecimal() + valor);
            c.FieldByName("QTD_PARC").SetAsInteger(c.FieldByName("QTD_PARC").AsInteger() + parcelas);
            c.Post();
            continue;
        }
        AppendComplemento(c, "C140", _AInd, _AChave);
        c.FieldByName("IND_EMIT").SetAsString(Texto(q->FieldByName("EMITENTENF")) == "P" ? "0" : "1");
        c.FieldByName("DESC_TIT").SetAsString("");
        c.FieldByName("NUM_TIT").SetAsString(NumeroTitulo(q->FieldByName("NUMERODUPLICATA")));
        c.FieldByName("IND_TIT").SetAsString(Texto(q->FieldByName("INDTITULO")));
        c.FieldByName("QTD_PARC").SetAsInteger(parcelas);
        c.FieldByName("VL_TIT").SetAsDecimal(valor);
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC141(int64_t _AChave, int32_t _AInd) {
    if (NFePropria() || ComplementoBloqueado())
        return;
    auto& fatura = *cdsC140_;
    if (!fatura.FindKey({Variant(_AChave), Variant(int64_t{_AInd})}))
        return;
    const std::string numeroFatura = fatura.FieldByName("NUM_TIT").AsString();
    auto q = ExecutarSQLCache(MontarSQLC141(_AInd), RetornaParansEmpresaEstabDataIniFim(_AChave), true);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& c = *cdsC141_;
    ks::TIndiceTemporario indice(c, "CHAVELCTOFIS;IND_OPER;TITULO;NUM_PARC");
    std::string tituloAnterior;
    int64_t contador = 0;
    bool primeiro = true;
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string titulo = NumeroTitulo(q->FieldByName("NUMERODUPLICATA"));
        // Unnumbered instalments are numbered in order within their title.
        if (primeiro || titulo != tituloAnterior)
            contador = 0;
        primeiro = false;
        tituloAnterior = titulo;
        const int64_t numero =
            q->FieldByName("NUMEROPARCELA").IsNull() ? 0 : q->FieldByName("NUMEROPARCELA").AsInteger();
        contador = numero != 0 ? numero : contador + 1;
        const Decimal valor = q->FieldByName("VALORPARCELA").AsDecimal();
        if (c.FindKey({Variant(_AChave), Variant(int64_t{_AInd}), Variant(titulo), Variant(contador)})) {
            // The same instalment stored twice is one line.
            c.Edit();
            c.FieldByName("VL_PARC").SetAsDecimal(c.FieldByName("VL_PARC").AsDecimal() + valor);
            c.Post();
            continue;
        }
        AppendComplemento(c, "C141", _AInd, _AChave);
        c.FieldByName("NUM_TIT").SetAsString(numeroFatura);
        c.FieldByName("TITULO").SetAsString(titulo);
        c.FieldByName("NUM_PARC").SetAsInteger(contador);
        c.FieldByName("DT_VCTO").SetValue(q->FieldByName("DATAVENCIMENTO").Value());
        c.FieldByName("VL_PARC").SetAsDecimal(valor);
        c.Post();
    }
}

// ---- C160, C165 ----

namespace {
// What the volumes (C160) and the fuel transport (C165) share.
constexpr std::initializer_list<std::pair<const char*, const char*>> kVolumes = {
    {"COD_PART", "CODIGOPESSOA"}, {"VEIC_ID", "VEICULOIDENT"}, {"QTD_VOL", "QTDEVOLUME"},
    {"PESO_BRT", "PESOBRUTO"},    {"PESO_LIQ", "PESOLIQUIDO"}, {"UF_ID", "UFPLACA"}};
} // namespace

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC160(int64_t _AChave, int32_t _AInd) {
    if (_AInd == 0 || NFePropria() || ComplementoBloqueado())
        return;
    auto& fonte = FonteComplemento(fC160, _AInd);
    ks::TRangeTemporario faixa(fonte, {Variant(_AChave)});
    auto& c = *cdsC160_;
    for (fonte.First(); !fonte.Eof(); fonte.Next()) {
        AppendComplemento(c, "C160", _AInd);
        Copiar(c, fonte, kVolumes);
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC165(int64_t _AChave, int32_t _AInd) {
    if (_AInd == 0 || NFePropria() || ComplementoBloqueado())
        return;
    auto& fonte = FonteComplemento(fC165, _AInd);
    ks::TRangeTemporario faixa(fonte, {Variant(_AChave)});
    auto& c = *cdsC165_;
    for (fonte.First(); !fonte.Eof(); fonte.Next()) {
        AppendComplemento(c, "C165", _AInd);
        Copiar(c, fonte, kVolumes);
        Copiar(c, fonte,
               {{"COD_AUT", "CODIGOAUTORI"},
                {"NR_PASSE", "NUMPASSE"},
                {"TEMPER", "TEMPERAT"},
                {"NOM_MOT", "NOMMOTORISTA"}});
        const auto& hora = fonte.FieldByName("HORA");
        if (!hora.IsNull()) {
            int h = 0, mi = 0, se = 0, ms = 0;
            hora.AsDateTime().DecodeTime(h, mi, se, ms);
            char texto[16];
            std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", h, mi, se);
            c.FieldByName("HORA").SetAsString(ks::LimparStrToInteger(texto));
        }
        c.FieldByName("CPF").SetAsString(LimpaTexto(Texto(fonte.FieldByName("CPFMOTORISTA")), 0, "", ""));
        c.Post();
    }
}

} // namespace kdox
