// Block C items: C170 of both sides and the consolidated NFC-e lines C175 of the exits.
#include <cmath>

#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/SQLRotinas.h"
#include "shell/files/LinhaRegistro.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC_C100.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

namespace {

// The first four characters of a CFOP text as a number; 0 when they are not one.
int64_t Cfop4Digitos(const std::string& cfop) {
    return ks::StrToIntDef(cfop.substr(0, 4), 0);
}

// The PIS and COFINS bases, quantities and rates of a line: by quantity or by value. Shared by C170 and C175.
void SetarBasesPisCofins(ks::TRecord& r, bool porQuantidade, const ks::Currency& quantidade,
                         const ks::Currency& aliqPisQuant, const ks::Currency& aliqCofinsQuant,
                         const ks::Currency& basePis, const ks::Currency& aliqPis, const ks::Currency& baseCofins,
                         const ks::Currency& aliqCofins) {
    using B = TkDoxDPGerarSPEDPisCofinsBlocoC;
    if (porQuantidade) {
        r.Set("QUANT_BC_PIS", B::FormatarNumero(quantidade, 3));
        r.Set("QUANT_BC_COFINS", B::FormatarNumero(quantidade, 3));
        r.Set("ALIQ_PIS_QUANT", B::FormatarNumero(aliqPisQuant, 4));
        r.Set("ALIQ_COFINS_QUANT", B::FormatarNumero(aliqCofinsQuant, 4));
    } else {
        r.Set("VL_BC_PIS", B::FormatarNumero(basePis, 2));
        r.Set("ALIQ_PIS", B::FormatarNumero(aliqPis, 4));
        r.Set("VL_BC_COFINS", B::FormatarNumero(baseCofins, 2));
        r.Set("ALIQ_COFINS", B::FormatarNumero(aliqCofins, 4));
    }
}

} // namespace

void TnFamiliaC100::CriarRecordC170(ks::TRecord& pai, Lado& l) {
    auto rec = ks::TRecord::Padrao(l.movimento == 0 ? "C170ENT" : "C170SAI");
    rec->CreateFieldToCurrency("NUM_ITEM", 3, 0)
        .CreateFieldToString("COD_ITEM", 60)
        .CreateFieldToString("DESCR_COMPL", 255)
        .CreateFieldToCurrency("QTD", 15, 5)
        .CreateFieldToString("UNID", 6)
        .CreateFieldToCurrency("VL_ITEM", 15, 2)
        .CreateFieldToCurrency("VL_DESC", 15, 2)
        .CreateFieldToString("IND_MOV", 1)
        .CreateFieldToString("CST_ICMS", 3)
        .CreateFieldToString("CFOP", 4)
        .CreateFieldToString("COD_NAT", 10)
        .CreateFieldToCurrency("VL_BC_ICMS", 15, 2)
        .CreateFieldToCurrency("ALIQ_ICMS", 6, 2)
        .CreateFieldToCurrency("VL_ICMS", 15, 2)
        .CreateFieldToCurrency("VL_BC_ICMS_ST", 15, 2)
        .CreateFieldToCurrency("ALIQ_ST", 15, 2)
        .CreateFieldToCurrency("VL_ICMS_ST", 15, 2)
        .CreateFieldToString("IND_APUR", 1)
        .CreateFieldToString("CST_IPI", 2)
        .CreateFieldToString("COD_ENQ", 3)
        .CreateFieldToCurrency("VL_BC_IPI", 15, 2)
        .CreateFieldToCurrency("ALIQ_IPI", 6, 2)
        .CreateFieldToCurrency("VL_IPI", 15, 2)
        .CreateFieldToString("CST_PIS", 2)
        .CreateFieldToString("VL_BC_PIS", 15)
        .CreateFieldToString("ALIQ_PIS", 12)
        .CreateFieldToString("QUANT_BC_PIS", 15)
        .CreateFieldToString("ALIQ_PIS_QUANT", 15)
        .CreateFieldToCurrency("VL_PIS", 15, 2)
        .CreateFieldToString("CST_COFINS", 2)
        .CreateFieldToString("VL_BC_COFINS", 15)
        .CreateFieldToString("ALIQ_COFINS", 12)
        .CreateFieldToString("QUANT_BC_COFINS", 15)
        .CreateFieldToString("ALIQ_COFINS_QUANT", 15)
        .CreateFieldToCurrency("VL_COFINS", 15, 2)
        .CreateFieldToString("COD_CTA", 255)
        .CreateFieldToString("Fim", 0);
    auto& r = pai.AddChild(std::move(rec));
    r.OnNeedData = [this, &l](ks::TRecord& rr, bool& skip) {
        if (!l.filho || !TemLinha(l.c170.get()) || (memoria_ && !ItemDoDocumento(l))) {
            skip = true;
            return;
        }
        SetarDadosRecC170(l, rr, *l.c170);
    };
    r.OnNextRecord = [this, &l](ks::TRecord&, bool& mais) {
        if (memoria_) {
            ProximoItemMemoria(l, mais);
            return;
        }
        if (!TemLinha(l.c170.get()))
            return;
        l.c170->Next();
        mais = !l.c170->Eof();
    };
}

bool TnFamiliaC100::ItemDoDocumento(const Lado& l) const {
    return TemLinha(l.c170.get()) && ks::ChaveTexto(*l.c170, l.chave) == l.chaveDoc;
}

void TnFamiliaC100::ProximoItemMemoria(Lado& l, bool& mais) {
    // Items and documents come in the same order, so each document's items are the rows at the cursor that carry
    // its key: a written document consumes them line by line, one whose children are not written passes over
    // them. A row of another key is left for the document it belongs to, so a document without items never takes
    // the next one's first item.
    if (!ItemDoDocumento(l))
        return;
    l.c170->Next();
    mais = ItemDoDocumento(l);
}

void TnFamiliaC100::CriarRecordC175(ks::TRecord& pai, Lado& l) {
    auto rec = ks::TRecord::Padrao("C175");
    rec->CreateFieldToString("CFOP", 4)
        .CreateFieldToCurrency("VL_OPR", 15, 2)
        .CreateFieldToCurrency("VL_DESC", 15, 2)
        .CreateFieldToString("CST_PIS", 2)
        .CreateFieldToString("VL_BC_PIS", 15)
        .CreateFieldToString("ALIQ_PIS", 8)
        .CreateFieldToString("QUANT_BC_PIS", 15)
        .CreateFieldToString("ALIQ_PIS_QUANT", 8)
        .CreateFieldToCurrency("VL_PIS", 15, 2)
        .CreateFieldToString("CST_COFINS", 2)
        .CreateFieldToString("VL_BC_COFINS", 15)
        .CreateFieldToString("ALIQ_COFINS", 8)
        .CreateFieldToString("QUANT_BC_COFINS", 15)
        .CreateFieldToString("ALIQ_COFINS_QUANT", 8)
        .CreateFieldToCurrency("VL_COFINS", 15, 2)
        .CreateFieldToString("COD_CTA", 60)
        .CreateFieldToString("INFO_COMPL", 0)
        .CreateFieldToString("Fim", 0);
    auto& r = pai.AddChild(std::move(rec));
    r.OnNeedData = [this, &l](ks::TRecord& rr, bool& skip) {
        if (!l.filho || !TemLinha(l.c175.get())) {
            skip = true;
            return;
        }
        SetarDadosRecC175(rr, *l.c175);
    };
    r.OnNextRecord = [&l](ks::TRecord&, bool& mais) {
        if (!TemLinha(l.c175.get()))
            return;
        l.c175->Next();
        mais = !l.c175->Eof();
    };
}

void TnFamiliaC100::CarregarItens(Lado& l, const TnParansBlocoC& p) {
    // Items are held one day at a time: the first document of the loop loads its own day, so the datasets start
    // with the period's first day rather than the whole period.
    TnParansBlocoC dia = p;
    dia.DataFinal = dia.DataInicial;
    auto& repo = Bloco.GetRepositorioSpedPisCofins();
    // The in-memory form holds the items of the whole period, read once and forward.
    repo.CarregarDadosC170(l.c170, memoria_ ? p : dia);
    if (l.movimento == 1)
        repo.CarregarDadosC175(l.c175, dia);
}

void TnFamiliaC100::RecarregarItensDia(Lado& l, ks::TDateTime dia) {
    auto& repo = Bloco.GetRepositorioSpedPisCofins();
    const TnParansBlocoC p =
        (l.movimento == 0 && !Bloco.GerarC100C170Entrada) ? Bloco.ParametrosVazios(0) : Bloco.Parametros(l.movimento);
    const auto params = repo.ParametrosDia(p, dia);
    for (auto* ds : {memoria_ ? nullptr : l.c170.get(), l.c175.get()}) {
        if (!ds)
            continue;
        ds->CancelRange();
        ks::RefreshSQL(*ds, params);
    }
}

void TnFamiliaC100::SetarDadosRecC170(Lado& l, ks::TRecord& r, ks::TnClientDataSet& ds) {
    auto& m = ds.RowMap<TMapDadosC170>();
    ++l.numItem;
    r.Limpar();
    r.Set("REG", r.Nome());
    r.SetNumero(r.Indice("NUM_ITEM"), l.numItem);
    const std::string referencia = m.REFERENPRODUTO.AsString();
    r.Set("COD_ITEM", Bloco.CodigoItem(referencia));
    r.SetValor(r.Indice("QTD"), m.QUANTIDADE.AsCurrency());
    const std::string unid = ks::UpperCase(ks::Trim(m.UNIDADEMEDIDA.AsString()));
    r.Set("UNID", unid);
    const ks::Currency vlItem = m.VALORTOTAL.AsCurrency();
    r.SetValor(r.Indice("VL_ITEM"), vlItem);
    if (Bloco.InformarExclBCDetPisCofins) {
        const ks::Currency desc = vlItem - m.BASEPIS.AsCurrency();
        r.SetValor(r.Indice("VL_DESC"), desc.Raw() < 0 ? ks::Currency() : desc);
    } else {
        r.SetValor(r.Indice("VL_DESC"), m.VALORDESCONTO.AsCurrency());
    }
    r.Set("IND_MOV", ks::Trim(m.INDMOV.AsString()) == "1" ? "0" : "1");
    r.Set("CST_ICMS", Numerico(m.CODIGOSITUACAOTRIBUT.AsInteger(), 3));
    const std::string cfop = ks::Trim(m.CODIGOCFOP.AsString());
    r.Set("CFOP", Numerico(Cfop4Digitos(cfop), 4));
    r.Set("COD_NAT", cfop);
    r.SetValor(r.Indice("VL_BC_ICMS"), m.BASECALCULOICMS.AsCurrency());
    r.SetValor(r.Indice("ALIQ_ICMS"), m.ALIQICMS.AsCurrency());
    r.SetValor(r.Indice("VL_ICMS"), m.VALORICMS.AsCurrency());
    r.SetValor(r.Indice("VL_BC_ICMS_ST"), m.BASECALCULOSUBTRIBUT.AsCurrency());
    r.SetValor(r.Indice("ALIQ_ST"), m.ALIQSUBTRIBUT.AsCurrency());
    r.SetValor(r.Indice("VL_ICMS_ST"), m.VALORSUBTRIBUT.AsCurrency());
    if (Bloco.ApuraIPI()) {
        r.Set("IND_APUR", Bloco.PeriodoIPIMensal() ? "0" : "1");
        const std::string cstIpi = ks::Trim(m.CSTIPI.AsString());
        if (!cstIpi.empty())
            r.Set("CST_IPI", ks::PreencherEsquerda(cstIpi, 2, '0'));
    }
    r.SetValor(r.Indice("VL_BC_IPI"), m.BASECALCULOIPI.AsCurrency());
    r.SetValor(r.Indice("ALIQ_IPI"), m.ALIQIPI.AsCurrency());
    r.SetValor(r.Indice("VL_IPI"), m.VALORIPI.AsCurrency());
    const std::string cstPis = ks::Trim(m.CDSITUATRIBUTPIS.AsString());
    const std::string cstCofins = ks::Trim(m.CDSITUATRIBUTCOFINS.AsString());
    r.Set("CST_PIS", cstPis.empty() ? "" : ks::PreencherEsquerda(cstPis, 2, '0'));
    r.SetValor(r.Indice("VL_PIS"), m.VALORPIS.AsCurrency());
    r.Set("CST_COFINS", cstCofins.empty() ? "" : ks::PreencherEsquerda(cstCofins, 2, '0'));
    r.SetValor(r.Indice("VL_COFINS"), m.VALORCOFINS.AsCurrency());
    const int64_t indOper = m.INDOPER.AsInteger();
    const ks::Currency quantidadeT = m.QUANTIDADET.AsCurrency();
    const bool porQuantidade =
        (indOper == 1 && ks::StrToIntDef(cstPis, -1) == 3) || (indOper == 0 && quantidadeT.Raw() > 0);
    SetarBasesPisCofins(r, porQuantidade, quantidadeT, m.ALIQPIS.AsCurrency(), m.ALIQCOFINS.AsCurrency(),
                        m.BASEPIS.AsCurrency(), m.ALIQPIS.AsCurrency(), m.BASECOFINS.AsCurrency(),
                        m.ALIQCOFINS.AsCurrency());
    const ks::Variant conta = m.CONTACTB.Value();
    r.Set("COD_CTA", TkDoxDPGerarSPEDPisCofinsBlocoC::ContaCtbArquivo(conta));

    Bloco.AddRegistro0("0200", ks::Variant(referencia));
    Bloco.AddRegistro0("0190", ks::Variant(unid));
    Bloco.AddRegistro0("0400", ks::Variant(cfop));
    Bloco.AddRegistro0("0500", conta);
    if (Bloco.Totaliza0900(r.Valor("CST_COFINS")))
        Bloco.AddRegistro0("0900", ks::Variant(ks::VariantArray{ks::Variant(r.Nome()), ks::Variant(vlItem)}));
    Bloco.IncRegistros9("C170");
}

void TnFamiliaC100::SomarReceitaPisCofinsC175(Lado& l) {
    ratearDespesasC175_ = false;
    auto* ds = l.c175.get();
    if (!TemRegistros(ds))
        return;
    ks::Currency soma;
    auto& m = ds->RowMap<TMapDadosC175>();
    for (ds->First(); !ds->Eof(); ds->Next())
        soma += m.RECEITAPISCOFINS.AsCurrency();
    ds->First();
    ratearDespesasC175_ = (soma - vlMercC175_).Raw() > 0;
}

ks::Currency TnFamiliaC100::CalcularRateioDespesasAcessoriasC175(const ks::Currency& valor) const {
    if (vlOutDaC175_.Raw() <= 0 || !ratearDespesasC175_)
        return ks::Currency();
    // A document without a total apportions nothing rather than dividing by zero.
    if (vlDocC175_.Raw() == 0)
        return ks::Currency();
    return ks::Currency::FromDouble(ks::Dividir(valor.ToDouble(), vlDocC175_.ToDouble()) * vlOutDaC175_.ToDouble());
}

void TnFamiliaC100::SetarDadosRecC175(ks::TRecord& r, ks::TnClientDataSet& ds) {
    auto& m = ds.RowMap<TMapDadosC175>();
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("CFOP", Numerico(Cfop4Digitos(ks::Trim(m.CODIGOCFOP.AsString())), 4));
    const ks::Currency receita = m.RECEITAPISCOFINS.AsCurrency();
    const ks::Currency vlOpr = receita - CalcularRateioDespesasAcessoriasC175(receita);
    r.SetValor(r.Indice("VL_OPR"), vlOpr);
    if (Bloco.InformarExclBCDetPisCofins) {
        const ks::Currency d = receita - m.BASECALCULOPISCOFINS.AsCurrency();
        r.SetValor(r.Indice("VL_DESC"), d.Raw() < 0 ? ks::Currency() - d : d);
    } else {
        r.SetValor(r.Indice("VL_DESC"), m.VALORDESCONTO.AsCurrency());
    }
    const std::string cstPis = ks::PreencherEsquerda(ks::Trim(m.CDSITUATRIBUTPIS.AsString()), 2, '0');
    const std::string cstCofins = ks::PreencherEsquerda(ks::Trim(m.CDSITUATRIBUTCOFINS.AsString()), 2, '0');
    r.Set("CST_PIS", cstPis);
    r.Set("CST_COFINS", cstCofins);
    const ks::Currency quantidade = m.QUANTIDADE.AsCurrency();
    const ks::Currency base = m.BASECALCULOPISCOFINS.AsCurrency();
    SetarBasesPisCofins(r, quantidade.Raw() > 0, quantidade, m.ALIQPISQUANT.AsCurrency(),
                        m.ALIQCOFINSQUANT.AsCurrency(), base, m.ALIQPIS.AsCurrency(), base, m.ALIQCOFINS.AsCurrency());
    r.SetValor(r.Indice("VL_PIS"), m.VALORPIS.AsCurrency());
    r.SetValor(r.Indice("VL_COFINS"), m.VALORCOFINS.AsCurrency());
    const ks::Variant conta = m.CONTACTB.Value();
    r.Set("COD_CTA", TkDoxDPGerarSPEDPisCofinsBlocoC::ContaCtbArquivo(conta));
    Bloco.AddRegistro0("0500", conta);
    if (Bloco.Totaliza0900(cstCofins))
        Bloco.AddRegistro0("0900", ks::Variant(ks::VariantArray{ks::Variant("C175"), ks::Variant(vlOpr)}));
    Bloco.IncRegistros9("C175");
}

} // namespace kdox
