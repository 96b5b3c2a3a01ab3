// Block D: the observations of the transport documents (D195) with their adjustments (D197), the SP CAT 66/2018
// rows and the sub-apuração totals.
#include <algorithm>
#include <iterator>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "shell/controls/ApuracaoDIFALFCP.h"
#include "shell/controls/ControleICMSEstado.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TnClientDataSet;
using ks::Variant;

// One row of the day's adjustment source, bound by column name; the structured codes have no TIPOAJUSTE (unbound).
struct TMapD197 : ks::TnRowMap {
    ks::TFieldRef ORIGEM, CODIGOOPERACAOFIS, CODIGOAJUSTE, CODIGOCFOP, CODIGOPRODUTO, VLBCICMS, ALIQICMS, VLICMS,
        VLOUTROS, CHAVELCTOFIS, CODIGOOBS, COMPLOBS, TIPOAJUSTE, CDMODELO;
    KS_ROWMAP(TMapD197, ORIGEM, CODIGOOPERACAOFIS, CODIGOAJUSTE, CODIGOCFOP, CODIGOPRODUTO, VLBCICMS, ALIQICMS, VLICMS,
              VLOUTROS, CHAVELCTOFIS, CODIGOOBS, COMPLOBS, TIPOAJUSTE, CDMODELO)
};

// The states whose establishments report the observations of their transport documents.
constexpr const char* kEstadosD195[] = {"RS", "SC", "PR", "MS", "PA", "AL", "RN", "MG", "RJ", "MT", "RO",
                                        "ES", "SP", "DF", "AM", "AC", "TO", "RR", "AP", "GO", "MA"};

// Operation whose observations D195 never reports, and the adjustment type whose operations' observations it
// leaves out (their adjustments reach only the RS sub-apuração).
constexpr int64_t kOperacaoSemD195 = 16002;
constexpr int64_t kTipoAjusteSemD195 = 15;

// Index of the adjustment source: the range of a document's observation, then an order both drivers share (the
// query's order puts nulls apart differently on each).
constexpr const char* kIndiceAjustes = "CHAVELCTOFIS;CODIGOOBS;ORIGEM;CODIGOOPERACAOFIS;CODIGOAJUSTE;CODIGOPRODUTO;"
                                       "COMPLOBS;SEQORIGEM";

std::string Lado(int32_t ind) {
    return ind == 0 ? "ENT" : "SAI";
}

// An empty text is kept as null by the datasets: look it up as null.
Variant TextoOuNulo(const std::string& s) {
    return s.empty() ? Variant() : Variant(s);
}

// The observation rows of a direction's entries in the day window: complement rows (with their product's reference
// and code) and substitution rows, both kept, in the books' order within each document.
std::string MontarSQLD195(int32_t ind) {
    const std::string l = Lado(ind);
    const std::string k = "CHAVELCTOFIS" + l;
    auto parte = [&](const std::string& tabela, const std::string& produto, int origem) {
        return "select C.CODIGOOBS, cast(C.COMPLOBS as varchar(300)) as COMPLOBS, P.REFERENPRODUTO, " + produto +
               " as CODIGOPRODUTO, C." + k + " as CHAVELCTOFIS, " + std::to_string(origem) +
               " as ORIGEM, C.SEQ as SEQORIGEM from LCTOFIS" + l + tabela + " C join LCTOFIS" + l +
               " L on L.CODIGOEMPRESA = C.CODIGOEMPRESA and L.CODIGOESTAB = C.CODIGOESTAB and L." + k + " = C." + k +
               " left join PRODUTO P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPRODUTO = C.CODIGOPRODUTO "
               "where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between "
               ":pDataInicial and :pDataFinal and C.CODIGOOPERACAOFIS <> :pCodigoOperacao and C.CODIGOOBS is not "
               "null and L.CDMODELO in (" +
               std::string(kModelosTransporteD) +
               ") and not exists (select 1 from OPERACAOFISAJUSTE J where J.CODIGOOPERACAOFIS = "
               "C.CODIGOOPERACAOFIS and J.DATAINICIAL <= C.DATALCTOFIS and J.DATAFINAL >= C.DATALCTOFIS and "
               "J.TIPOAJUSTE = :pTipoAjuste)";
    };
    return parte("COMPL", "P.CODIGOPRODUTO", 1) + " union all " + parte("SUBTRIBUT", "C.CODIGOPRODUTO", 2) +
           " order by 5, 6, 7";
}

// The CFOP of a document as its adjustments name it: the largest of its CFOP rows.
std::string CfopDocumento(const std::string& l) {
    const std::string k = "CHAVELCTOFIS" + l;
    return "(select max(F.CODIGOCFOP) from LCTOFIS" + l +
           "CFOP F where F.CODIGOEMPRESA = C.CODIGOEMPRESA and F.CODIGOESTAB = C.CODIGOESTAB and F." + k + " = C." + k +
           ")";
}

} // namespace

// ---- Sources ----

std::string TkDoxDPGerarSPEDFisV1bD::MontarSQLD197(int32_t ind) {
    const std::string l = Lado(ind);
    const std::string k = "CHAVELCTOFIS" + l;
    const std::string uf = LiteralUF(GetUF());
    const bool estrutura = UtilizaEstruturaCodigoAjuste();
    // Each part reads one kind of row (complement or substitution) with its values' columns.
    auto parte = [&](const std::string& tabela, char origem, const std::string& base, const std::string& aliq,
                     const std::string& icms, const std::string& outros) {
        const std::string documento = " join LCTOFIS" + l +
                                      " L on L.CODIGOEMPRESA = C.CODIGOEMPRESA and L.CODIGOESTAB = C.CODIGOESTAB and "
                                      "L." +
                                      k + " = C." + k;
        const std::string janela = " where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and "
                                   "C.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CDMODELO in (" +
                                   std::string(kModelosTransporteD) + ")";
        const std::string cabeca = "select '" + std::string(1, origem) + "' as ORIGEM, C.CODIGOOPERACAOFIS, ";
        if (estrutura) {
            // The code each row carries, known and in force on the row's date; every row is its own adjustment.
            return cabeca + "cast(A.CODIGOAJUSTE as varchar(22)) as CODIGOAJUSTE, " + CfopDocumento(l) +
                   " as CODIGOCFOP, C.CODIGOPRODUTO, cast(" + base + " as numeric(15,2)) as VLBCICMS, cast(" + aliq +
                   " as numeric(7,2)) as ALIQICMS, cast(" + icms + " as numeric(15,2)) as VLICMS, cast(" + outros +
                   " as numeric(15,2)) as VLOUTROS, C." + k + " as CHAVELCTOFIS, C.CODIGOOBS, C.COMPLOBS, " +
                   "L.CDMODELO, C.SEQ as SEQORIGEM from LCTOFIS" + l + tabela + " C" + documento +
                   " join CODIGOAJUSTE A on A.CODIGOAJUSTE = C.CODIGOAJUSTE and A.DATAINICIAL <= C.DATALCTOFIS and "
                   "(A.DATAFINAL is null or A.DATAFINAL >= C.DATALCTOFIS)" +
                   janela;
        }
        const std::string prefixo = origem == 'S' ? "SC" : uf;
        return cabeca + "cast({concat('" + prefixo + "', J.CODIGOAJUSTE)} as varchar(22)) as CODIGOAJUSTE, " +
               CfopDocumento(l) + " as CODIGOCFOP, C.CODIGOPRODUTO, cast(sum(" + base +
               ") as numeric(15,2)) as VLBCICMS, cast(max(" + aliq + ") as numeric(7,2)) as ALIQICMS, cast(sum(" +
               icms + ") as numeric(15,2)) as VLICMS, cast(sum(" + outros + ") as numeric(15,2)) as VLOUTROS, C." + k +
               " as CHAVELCTOFIS, C.CODIGOOBS, C.COMPLOBS, max(J.TIPOAJUSTE) as TIPOAJUSTE, max(L.CDMODELO) as "
               "CDMODELO, min(C.SEQ) as SEQORIGEM from LCTOFIS" +
               l + tabela + " C" + documento +
               " join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS" + janela +
               " and J.TIPOAJUSTE in (6, 15) and C.DATALCTOFIS between J.DATAINICIAL and J.DATAFINAL and "
               "J.SIGLAESTADO like '%" +
               uf + "%' group by C." + k +
               ", C.CODIGOOBS, C.COMPLOBS, C.CODIGOPRODUTO, C.CODIGOOPERACAOFIS, J.CODIGOAJUSTE, C.CODIGOEMPRESA, "
               "C.CODIGOESTAB";
    };
    std::string sql = parte("COMPL", 'C', "C.BASECALCULOCOMPL", "C.ALIQCOMPL", "C.VALORCOMPL", "C.VALOROUTROS");
    if (uf == "SC")
        sql += " union all " +
               parte("SUBTRIBUT", 'S', "C.BASECALCULOSUBTRIBUT", "0", "C.VALORSUBTRIBUT", "C.VALORDESPESA");
    // Key, observation, origin, operation, code (by position: an output name may also name an input column).
    return sql + " order by 10, 11, 1, 2, 3";
}

TnClientDataSet& TkDoxDPGerarSPEDFisV1bD::FonteObservacoesD195(int32_t ind) {
    const std::vector<Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), FDataIniD100_,
                                         FDataFimD100_,      kOperacaoSemD195, kTipoAjusteSemD195};
    if (!curDadosD195_) {
        curDadosD195_ = ExecutarSQL(MontarSQLD195(ind), params);
        curDadosD195_->SetIndexFieldNames("CHAVELCTOFIS");
    } else if (FCarregarD195_) {
        ks::RefreshSQL(*curDadosD195_, params);
        curDadosD195_->SetIndexFieldNames("CHAVELCTOFIS");
    }
    FCarregarD195_ = false;
    return *curDadosD195_;
}

TnClientDataSet& TkDoxDPGerarSPEDFisV1bD::FonteAjustesD197(int32_t ind) {
    const std::vector<Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), FDataIniD100_, FDataFimD100_};
    if (!curDadosD197_) {
        curDadosD197_ = ExecutarSQL(MontarSQLD197(ind), params);
        curDadosD197_->SetIndexFieldNames(kIndiceAjustes);
    } else if (FCarregarD197_) {
        ks::RefreshSQL(*curDadosD197_, params);
        curDadosD197_->SetIndexFieldNames(kIndiceAjustes);
    }
    FCarregarD197_ = false;
    return *curDadosD197_;
}

void TkDoxDPGerarSPEDFisV1bD::LiberarDadosD195() {
    DestruirSQL(curDadosD195_);
    DestruirSQL(curDadosD197_);
    portaria662018_.Liberar();
}

bool TkDoxDPGerarSPEDFisV1bD::GeraObservacoesD195() {
    if (!geraD195_) {
        const std::string uf = ks::UpperCase(GetUF());
        const bool estado =
            std::any_of(std::begin(kEstadosD195), std::end(kEstadosD195), [&](const char* e) { return uf == e; });
        geraD195_ = estado && ks::EhOptanteICMSProprio(GetSession().Conexao(), uf, GetCodigoEmpresa(), GetCodigoEstab(),
                                                       GetDataFinal());
    }
    return *geraD195_;
}

bool TkDoxDPGerarSPEDFisV1bD::CodigoICMSMesmoDIFA() {
    if (!FCodigoICMSMesmoDIFA_) {
        ks::ControleICMSSC sc(GetSession().Conexao());
        sc.SetCodigoEmpresa(GetCodigoEmpresa());
        sc.SetCodigoEstab(GetCodigoEstab());
        sc.SetDataOpcao(GetDataInicial());
        // Without SC options neither tax code is known: the stored codes stand.
        const int icms = sc.GetCodigoImpostoICMS();
        FCodigoICMSMesmoDIFA_ = icms != 0 && icms == sc.GetCodigoImpostoDIFA();
    }
    return *FCodigoICMSMesmoDIFA_;
}

// ---- D195 ----

void TkDoxDPGerarSPEDFisV1bD::NovoD195(int64_t chave, int32_t ind, int32_t seq, const std::string& codigo,
                                       const std::string& texto, bool forcar0460) {
    auto& d195 = *cdsD195_;
    d195.Append();
    LimparCds(d195);
    d195.FieldByName("SEQ").SetAsInteger(seq);
    d195.FieldByName("REG").SetAsString("D195");
    d195.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
    d195.FieldByName("CHAVECONTROLE").SetAsInteger(chave);
    d195.FieldByName("IND_OPER").SetAsInteger(ind);
    d195.FieldByName("COD_OBS").SetAsString(codigo);
    d195.FieldByName("TXT_COMPL").SetAsString(ks::Utf8Left(texto, 300));
    d195.FieldByName("FORCAR0460").SetAsInteger(forcar0460 ? 1 : 0);
    d195.Post();
}

void TkDoxDPGerarSPEDFisV1bD::NovoD197(int64_t chave, int32_t ind, int32_t seq, const std::string& codigo,
                                       const std::string& descricao) {
    auto& d197 = *cdsD197_;
    d197.Append();
    LimparCds(d197);
    d197.FieldByName("CHAVECONTROLE").SetAsInteger(chave);
    d197.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
    d197.FieldByName("IND_OPER").SetAsInteger(ind);
    d197.FieldByName("SEQ").SetAsInteger(seq);
    d197.FieldByName("REG").SetAsString("D197");
    d197.FieldByName("COD_AJ").SetAsString(codigo);
    d197.FieldByName("DESCR_COMPL_AJ").SetAsString(ks::Utf8Left(descricao, 310));
    d197.FieldByName("COD_ITEM").SetAsString("");
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD195(int64_t chave, int32_t ind, const ks::TnCabecalhoNota& cabecalho) {
    if (!GeraObservacoesD195())
        return;
    auto& obs = FonteObservacoesD195(ind);
    auto& d195 = *cdsD195_;
    int32_t seq = 0;
    ks::TRangeTemporario faixa(obs, {Variant(chave)});
    for (obs.First(); !obs.Eof(); obs.Next()) {
        const Variant codObs = obs.FieldByName("CODIGOOBS").Value();
        const std::string codigo = LimpaTexto(codObs.AsString(), 0, "", "L");
        // A code the document already reported adds nothing, not even its adjustments.
        if (d195.FindKey({Variant(chave), Variant(int64_t{ind}), Variant(chave), TextoOuNulo(codigo)}))
            continue;
        const std::string compl_ = obs.FieldByName("COMPLOBS").AsString();
        NovoD195(chave, ind, ++seq, codigo, compl_, false);
        PopularCdsD197(chave, ind, seq, codObs, compl_, obs.FieldByName("CODIGOPRODUTO").Value(),
                       obs.FieldByName("REFERENPRODUTO").AsString());
    }
    GerarD195Portaria662018(chave, ind, seq, cabecalho);
}

// ---- D197 ----

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD197(int64_t chave, int32_t ind, int32_t seq, const Variant& codObs,
                                             const std::string& complObs, const Variant& codProduto,
                                             const std::string& referProduto) {
    if (codObs.IsNull())
        return;
    auto& fonte = FonteAjustesD197(ind);
    const auto& m = fonte.RowMap<TMapD197>();
    const std::string uf = ks::UpperCase(GetUF());
    const std::string produto =
        !ks::Trim(referProduto).empty() ? referProduto : (codProduto.IsNull() ? std::string() : codProduto.AsString());
    auto& d197 = *cdsD197_;
    const Decimal zero = Decimal::FromInt(0);
    ks::TRangeTemporario faixa(fonte, {Variant(chave), TextoOuNulo(codObs.AsString())});
    for (fonte.First(); !fonte.Eof(); fonte.Next()) {
        const bool tipo15 = m.TIPOAJUSTE.Bound() && !m.TIPOAJUSTE.IsNull() && m.TIPOAJUSTE.AsInteger() == 15;
        // An adjustment of another product of the document belongs to that product's observation.
        if (!m.CODIGOPRODUTO.IsNull() && !tipo15 &&
            (codProduto.IsNull() || m.CODIGOPRODUTO.AsInteger() != codProduto.AsInteger()))
            continue;
        const std::string original = ks::Trim(m.CODIGOAJUSTE.AsString());
        std::string codigo = original;
        const int64_t operacao = m.CODIGOOPERACAOFIS.Value().AsIntegerDef(0);
        const int64_t cfop = m.CODIGOCFOP.Value().AsIntegerDef(0);
        if (uf == "SC" && CodigoICMSMesmoDIFA()) {
            if (!codigosFixosSC_)
                codigosFixosSC_ = CodigosAjusteFixosSC(GetSession().Conexao());
            for (const auto& [op, fixo] : *codigosFixosSC_)
                if (op == operacao)
                    codigo = uf + fixo;
        } else if (uf == "PR") {
            if (cfop == 5103 || cfop == 5104 || cfop == 6103 || cfop == 6104)
                codigo = "PR20000001";
            else if (cfop == 5929 || cfop == 6929)
                codigo = "PR20000002";
        }
        codigo = ks::Utf8Left(codigo, 10);

        NovoD197(chave, ind, seq, codigo, complObs);
        // Only a document of the old model "7" names the item it adjusts.
        std::string item;
        if (m.CDMODELO.AsString() == "7") {
            item = produto;
            if ((uf == "SC" || uf == "PA") && FModeloDctoFiscalLcto_ == "55" && FEmitenteDctoFiscalLcto_ == "P")
                item.clear();
        }
        d197.FieldByName("COD_ITEM").SetAsString(item);
        const Decimal icms = m.VLICMS.IsNull() ? zero : m.VLICMS.AsDecimal();
        const Decimal outros = m.VLOUTROS.IsNull() ? zero : m.VLOUTROS.AsDecimal();
        // Informative codes ("9" at the 3rd character in MG, at the 4th in RN) carry their value as other values.
        const bool informativo = (uf == "MG" && codigo.size() > 2 && codigo[2] == '9') ||
                                 (uf == "RN" && codigo.size() > 3 && codigo[3] == '9');
        if (informativo || (uf == "SC" && m.ORIGEM.AsString() == "C") || uf == "RO" || uf == "SP")
            d197.FieldByName("VL_OUTROS").SetAsDecimal(uf == "RN" ? outros + icms : outros);
        if (uf == "RS" && original == "RS99993030")
            d197.FieldByName("VL_OUTROS_FORMAT").SetAsString(outros == zero ? "0" : "1");
        if (!informativo) {
            d197.FieldByName("VL_BC_ICMS").SetAsDecimal(m.VLBCICMS.IsNull() ? zero : m.VLBCICMS.AsDecimal());
            d197.FieldByName("ALIQ_ICMS").SetAsDecimal(m.ALIQICMS.IsNull() ? zero : m.ALIQICMS.AsDecimal());
            d197.FieldByName("VL_ICMS").SetAsDecimal(icms);
        }
        d197.Post();
        AcumularSubApuracao(codigo, icms);
    }
}

// ---- SP CAT 66/2018 ----

void TkDoxDPGerarSPEDFisV1bD::GerarD195Portaria662018(int64_t chave, int32_t ind, int32_t seq,
                                                      const ks::TnCabecalhoNota& cabecalho) {
    auto& handler = portaria662018_.Handler<TnPortaria662018IcmsSPHandlerBlocoD>(GetSession().Conexao());
    const auto req = TnPortaria662018IcmsSPPasse::Pedido(*this, FDataIniD100_, FDataFimD100_, chave, ind, cabecalho);
    if (!handler.DeveGerar(req))
        return;
    const auto resp = handler.CalcularTotais(req);

    auto& d195 = *cdsD195_;
    auto& d197 = *cdsD197_;
    for (const auto& o : resp.LstX195) {
        // The document's own observations come first: the answer only opens a document without any, and its
        // adjustments join the document's last observation when that one has none.
        if (!d195.FindKey({Variant(chave), Variant(int64_t{ind})}))
            NovoD195(chave, ind, ++seq, o.COD_OBS, o.TXT_COMPL, true);
        if (d197.FindKey({Variant(chave), Variant(int64_t{ind})}))
            continue;
        for (const auto& l : o.LstX197) {
            NovoD197(chave, ind, seq, l.COD_AJ, l.DESCR_COMPL_AJ);
            d197.FieldByName("VL_BC_ICMS").SetAsDecimal(Decimal::FromInt(0));
            d197.FieldByName("ALIQ_ICMS").SetAsDecimal(Decimal::FromDouble(l.ALIQ_ICMS, 2));
            d197.FieldByName("VL_ICMS").SetAsDecimal(Decimal::FromDouble(l.VL_ICMS, 2));
            d197.FieldByName("VL_OUTROS").SetAsDecimal(Decimal::FromDouble(l.VL_OUTROS, 2));
            d197.Post();
        }
    }
}

// ---- Sub-apuração ----

void TkDoxDPGerarSPEDFisV1bD::AcumularSubApuracao(const std::string& codigo, const Decimal& valor) {
    kdox::AcumularSubApuracao(*Registro("CdsSubApuracao"), codigo, valor);
}

void TkDoxDPGerarSPEDFisV1bD::AcumularSubApuracaoRS(int64_t chave, int32_t ind) {
    if (UtilizaEstruturaCodigoAjuste())
        return;
    auto& fonte = FonteAjustesD197(ind);
    const auto& m = fonte.RowMap<TMapD197>();
    ks::TRangeTemporario faixa(fonte, {Variant(chave)});
    for (fonte.First(); !fonte.Eof(); fonte.Next())
        if (!m.TIPOAJUSTE.IsNull() && m.TIPOAJUSTE.AsInteger() == kTipoAjusteSemD195)
            AcumularSubApuracao(ks::Trim(m.CODIGOAJUSTE.AsString()),
                                m.VLICMS.IsNull() ? Decimal::FromInt(0) : m.VLICMS.AsDecimal());
}

} // namespace kdox
