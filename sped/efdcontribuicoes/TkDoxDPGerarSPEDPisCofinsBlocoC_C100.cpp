// Block C documents: C100 of entries and exits with their complementary texts (C110), process references (C111)
// and import documents (C120).
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC_C100.h"

#include <cstdio>
#include <map>

#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/files/LinhaRegistro.h"
#include "shell/siblings/TkTalControleModalidadeFrete.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"
#include "sped/efdcontribuicoes/TnRegistros0400a0600.h"

namespace kdox {

namespace {

// The situations whose documents carry values and children.
bool SituacaoComValores(int codSit) {
    return codSit == 0 || codSit == 1 || codSit == 6 || codSit == 7 || codSit == 8;
}

void CamposC100(ks::TRecord& r) {
    r.CreateFieldToString("IND_OPER", 1)
        .CreateFieldToString("IND_EMIT", 1)
        .CreateFieldToString("COD_PART", 60)
        .CreateFieldToString("COD_MOD", 2)
        .CreateFieldToString("COD_SIT", 2)
        .CreateFieldToString("SER", 3)
        .CreateFieldToCurrency("NUM_DOC", 9, 0)
        .CreateFieldToString("CHV_NFE", 44)
        .CreateFieldToString("DT_DOC", 8)
        .CreateFieldToString("DT_E_S", 8)
        .CreateFieldToCurrency("VL_DOC", 15, 2)
        .CreateFieldToString("IND_PGTO", 1)
        .CreateFieldToCurrency("VL_DESC", 15, 2)
        .CreateFieldToCurrency("VL_ABAT_NT", 15, 2)
        .CreateFieldToCurrency("VL_MERC", 15, 2)
        .CreateFieldToString("IND_FRT", 1)
        .CreateFieldToCurrency("VL_FRT", 15, 2)
        .CreateFieldToCurrency("VL_SEG", 15, 2)
        .CreateFieldToCurrency("VL_OUT_DA", 15, 2)
        .CreateFieldToCurrency("VL_BC_ICMS", 15, 2)
        .CreateFieldToCurrency("VL_ICMS", 15, 2)
        .CreateFieldToCurrency("VL_BC_ICMS_ST", 15, 2)
        .CreateFieldToCurrency("VL_ICMS_ST", 15, 2)
        .CreateFieldToCurrency("VL_IPI", 15, 2)
        .CreateFieldToCurrency("VL_PIS", 15, 2)
        .CreateFieldToCurrency("VL_COFINS", 15, 2)
        .CreateFieldToCurrency("VL_PIS_ST", 15, 2)
        .CreateFieldToCurrency("VL_COFINS_ST", 15, 2)
        .CreateFieldToString("Fim", 0);
}

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC100(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC100>(b, false);
}

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC100Memoria(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC100>(b, true);
}

void TnFamiliaC100::CriarRecords(ks::TRecord& c010) {
    ent_.movimento = 0;
    ent_.chave = {"DATALCTOFIS", "CODIGOPESSOA", "NUMERONF", "ESPECIENF", "SERIENF", "SUBSERIENF"};
    sai_.movimento = 1;
    sai_.chave = {"DATALCTOFIS", "NUMERONF", "ESPECIENF", "SERIENF", "SUBSERIENF"};
    CriarRecordC100(c010, ent_);
    CriarRecordC100(c010, sai_);
}

void TnFamiliaC100::CriarRecordC100(ks::TRecord& c010, Lado& l) {
    const std::string lado = l.movimento == 0 ? "ENT" : "SAI";
    auto rec = ks::TRecord::Padrao("C100" + lado);
    CamposC100(*rec);
    rec->OnNeedData = [this, &l](ks::TRecord& r, bool& skip) { ProcessaRecordC100(l, r, skip); };
    rec->OnNextRecord = [this, &l](ks::TRecord&, bool& mais) {
        mais = TemLinha(l.c100.get());
        if (!mais)
            l.ultimaChave.clear();
    };
    auto& c100 = c010.AddChild(std::move(rec));
    l.recC100 = &c100;

    auto c110 = ks::TRecord::Padrao("C110" + lado);
    c110->CreateFieldToString("COD_INF", 6).CreateFieldToString("TXT_COMPL", 255).CreateFieldToString("Fim", 0);
    // The merged C110 dataset is not a TDados: its child record reads it through the side.
    auto& r110 = c100.AddChild(std::move(c110));
    r110.OnNeedData = [this, &l](ks::TRecord& r, bool& skip) {
        if (!l.filho || !TemLinha(l.c110.get())) {
            skip = true;
            return;
        }
        SetarDadosRecC110(r, *l.c110);
    };
    r110.OnNextRecord = [&l](ks::TRecord&, bool& mais) {
        if (!TemLinha(l.c110.get()))
            return;
        l.c110->Next();
        mais = !l.c110->Eof();
    };

    auto c111 = ks::TRecord::Padrao("C111" + lado);
    c111->CreateFieldToString("NUM_PROC", 20).CreateFieldToString("IND_PROC", 1).CreateFieldToString("Fim", 0);
    CriarFilho(c100, std::move(c111), l, &Lado::c111, &TnFamiliaC100::SetarDadosRecC111);
    if (l.movimento == 0) {
        auto c120 = ks::TRecord::Padrao("C120ENT");
        c120->CreateFieldToString("COD_DOC_IMP", 1)
            .CreateFieldToString("NUM_DOC_IMP", 10)
            .CreateFieldToCurrency("PIS_IMP", 15, 2)
            .CreateFieldToCurrency("COFINS_IMP", 15, 2)
            .CreateFieldToString("NUM_ACDRAW", 20)
            .CreateFieldToString("Fim", 0);
        CriarFilho(c100, std::move(c120), l, &Lado::c120, &TnFamiliaC100::SetarDadosRecC120);
    }
    CriarRecordC170(c100, l);
    if (l.movimento == 1)
        CriarRecordC175(c100, l);
}

ks::TRecord& TnFamiliaC100::CriarFilho(ks::TRecord& pai, std::unique_ptr<ks::TRecord> rec, Lado& l, TDados Lado::*ds,
                                       void (TnFamiliaC100::*setar)(ks::TRecord&, ks::TnClientDataSet&)) {
    auto& r = pai.AddChild(std::move(rec));
    r.OnNeedData = [this, &l, ds, setar](ks::TRecord& rr, bool& skip) {
        if (!l.filho || !TemLinha((l.*ds).get())) {
            skip = true;
            return;
        }
        (this->*setar)(rr, *(l.*ds));
    };
    r.OnNextRecord = [&l, ds](ks::TRecord&, bool& mais) {
        auto* d = (l.*ds).get();
        if (!TemLinha(d))
            return;
        d->Next();
        mais = !d->Eof();
    };
    return r;
}

// ---- Loading ----

void TnFamiliaC100::Carregar() {
    CarregarLado(ent_);
    CarregarLado(sai_);
}

void TnFamiliaC100::CarregarLado(Lado& l) {
    auto& repo = Bloco.GetRepositorioSpedPisCofins();
    // Without the entry option the entry side is loaded with the empty parameters: no incoming documents.
    const TnParansBlocoC p =
        (l.movimento == 0 && !Bloco.GerarC100C170Entrada) ? Bloco.ParametrosVazios(0) : Bloco.Parametros(l.movimento);
    repo.CarregarDadosC100(l.c100, p);
    l.c100->RowMap<TMapDadosC100>();
    l.iniDados = l.fimDados = ks::TDateTime();
    if (!TemRegistros(l.c100.get()))
        return;
    repo.CarregarDadosC110(l.c110Aux, p);
    MesclarC110(l);
    repo.CarregarDadosC111(l.c111, p);
    if (l.movimento == 0)
        repo.CarregarDadosC120(l.c120, p);
    CarregarItens(l, p);
}

void TnFamiliaC100::MesclarC110(Lado& l) {
    // One row per stored text arrives; the file wants one C110 per document and code, with the texts joined. The
    // rows are joined on the stored code first and only then, in the in-memory form with the file numbering 0450,
    // given their codes (in the order the documents' texts are met), so a generated code never makes a text join
    // another observation that happens to be stored under that number.
    auto& raw = *l.c110Aux;
    std::string indice;
    for (const auto& c : l.chave)
        indice += c + ";";
    indice += "CODOBS0450";
    if (!l.c110) {
        l.c110 = raw.CloneDataSet(false);
        l.c110->SetIndexFieldNames(indice);
    } else {
        l.c110->CancelRange();
        l.c110->EmptyDataSet();
    }
    auto& dst = *l.c110;
    std::vector<std::string> campos = l.chave;
    campos.push_back("CODOBS0450");
    struct Mesclada {
        std::vector<ks::Variant> valores; // the raw row's fields, in the raw dataset's order
        std::string texto;
    };
    std::vector<Mesclada> mescladas;
    std::map<std::string, size_t> porChave;
    for (raw.First(); !raw.Eof(); raw.Next()) {
        const std::string texto = ks::StringReplace(Texto(raw.FieldByName("COMPLOBS0450").Value()), "|", " ");
        const auto [it, novo] = porChave.emplace(ks::ChaveTexto(raw, campos), mescladas.size());
        if (!novo) {
            mescladas[it->second].texto += " / " + texto;
            continue;
        }
        Mesclada m;
        for (int i = 0; i < raw.FieldCount(); ++i)
            m.valores.push_back(raw.Fields(i).Value());
        m.texto = texto;
        mescladas.push_back(std::move(m));
    }
    auto& codigo = dst.FieldByName("CODOBS0450");
    auto& compl0450 = dst.FieldByName("COMPLOBS0450");
    for (const auto& m : mescladas) {
        dst.Append();
        for (int i = 0; i < raw.FieldCount(); ++i)
            if (auto* f = dst.FindField(raw.Fields(i).FieldName()))
                f->SetValue(m.valores[static_cast<size_t>(i)]);
        if (memoria_ && Bloco.REG0450)
            codigo.SetAsString(std::to_string(Bloco.CodigoInfCompl0450(m.texto)));
        compl0450.SetAsString(m.texto);
        dst.Post();
    }
    dst.First();
}

bool TnFamiliaC100::TemDados() const {
    return TemRegistros(ent_.c100.get()) || TemRegistros(sai_.c100.get());
}

void TnFamiliaC100::IniciarEstab() {
    for (Lado* l : {&ent_, &sai_}) {
        l->ultimaChave.clear();
        l->chaveDoc.clear();
        l->acc = TAcumuladoC100{};
        l->filho = false;
        l->iniDados = l->fimDados = ks::TDateTime();
    }
}

void TnFamiliaC100::Liberar() noexcept {
    for (Lado* l : {&ent_, &sai_}) {
        l->c100.reset();
        l->c110Aux.reset();
        l->c110.reset();
        l->c111.reset();
        l->c120.reset();
        l->c170.reset();
        l->c175.reset();
    }
}

// ---- Document loop ----

void TnFamiliaC100::ProcessaRecordC100(Lado& l, ks::TRecord& r, bool& skip) {
    auto* ds = l.c100.get();
    if (!TemLinha(ds)) {
        skip = true;
        return;
    }
    SetarDadosRecC100Aux(l);
    const std::string chave = ks::ChaveTexto(*ds, l.chave);
    const auto valoresChave = ValoresChave(*ds, l.chave);
    const ks::TDateTime data = ds->FieldByName("DATALCTOFIS").AsDateTime();
    ds->Next();
    if (!ds->Eof() && ks::ChaveTexto(*ds, l.chave) == chave) {
        // The document goes on in the next row.
        skip = true;
        return;
    }
    SetarDadosRecC100(l, r);
    l.chaveDoc = chave;
    if (l.filho) {
        if (ks::TkDoxDPGerarSPEDGeneratorBase::MudouPeriodo(data, l.iniDados, l.fimDados))
            RecarregarItensDia(l, data);
        RangeChave(l.c110.get(), valoresChave);
        RangeChave(l.c111.get(), valoresChave);
        RangeChave(l.c120.get(), valoresChave);
        if (!memoria_)
            RangeChave(l.c170.get(), valoresChave);
        RangeChave(l.c175.get(), valoresChave);
        if (l.movimento == 1 && !memoria_)
            SomarReceitaPisCofinsC175(l);
    }
}

void TnFamiliaC100::SetarDadosRecC100Aux(Lado& l) {
    auto& m = l.c100->RowMap<TMapDadosC100>();
    auto& a = l.acc;
    a.indEmit.assign(1, ks::Trim(m.EMITENTENF.AsString()) == "P" ? '0' : '1');
    a.codMod = ks::Trim(m.CDMODELO.AsString());
    // The converted situation decides, here as in the line: a stored 99 is a regular document.
    const std::string sit = m.CDSITUACAO.IsNull() ? "0" : std::to_string(m.CDSITUACAO.AsInteger());
    a.codSit = static_cast<int>(ks::StrToIntDef(TkDoxDPGerarSPEDPisCofinsBlocoBase::RetornarCodSituacao(sit), 0));
    a.ser = m.SERIENF.IsNull() ? "U" : ks::Trim(m.SERIENF.AsString());
    a.numDoc = m.NUMERONF.AsInteger();
    a.chvNfe = ks::Trim(m.CHAVENFE.AsString());
    if (!SituacaoComValores(a.codSit))
        return;
    // The entries' key carries a missing participant as 0: it names nobody.
    a.codPart = m.CODIGOPESSOA.IsNull() || m.CODIGOPESSOA.AsInteger() == 0 ? ks::Variant() : m.CODIGOPESSOA.Value();
    const ks::TDateTime lcto = m.DATALCTOFIS.AsDateTime();
    const ks::TDateTime emissao = m.DATAEMISSAO.IsNull() ? ks::TDateTime() : m.DATAEMISSAO.AsDateTime();
    a.dtDoc = DataSPED(emissao.Value() == 0 ? lcto : emissao);
    a.dtES = DataSPED(lcto);
    a.vlDoc += m.VALORCONTABIL.AsCurrency();
    a.indPgto = ks::Trim(m.INDPAGTO.AsString());
    a.vlDesc += m.VLRDESC.AsCurrency();
    a.vlAbatNt += m.VLRABATNTRIB.AsCurrency();
    a.vlMerc += m.VALORTOTAL.AsCurrency();
    // The in-memory form keeps the modality of the document's first regular row, the ranged one that of the last.
    if (!memoria_ || !a.temIndFrt)
        a.indFrt = ks::Trim(m.MODALIDADEFRETE.AsString());
    a.temIndFrt = true;
    a.vlFrt += m.VLRFRETE.AsCurrency();
    a.vlSeg += m.VLRSEGURO.AsCurrency();
    a.vlOutDa += m.VLROUTRDESP.AsCurrency();
    a.vlBcIcms += m.BASECALCULOICMS.AsCurrency();
    a.vlIcms += m.VALORICMS.AsCurrency();
    a.vlBcIcmsSt += m.BASECALCULOSUBTRIBUT.AsCurrency();
    a.vlIcmsSt += m.VALORSUBTRIBUT.AsCurrency();
    a.vlIpi += m.VALORIPI.AsCurrency();
    a.vlPis += m.VALORPIS.AsCurrency();
    a.vlCofins += m.VALORCOFINS.AsCurrency();
}

void TnFamiliaC100::SetarDadosRecC100(Lado& l, ks::TRecord& r) {
    const TAcumuladoC100 a = l.acc;
    l.acc = TAcumuladoC100{};
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("IND_OPER", l.movimento == 0 ? "0" : "1");
    r.Set("IND_EMIT", a.indEmit);
    const bool nfce = a.codMod == "65";
    const std::string codPart = a.codPart.IsNull() ? "" : std::to_string(a.codPart.AsIntegerDef(0));
    if (!nfce)
        r.Set("COD_PART", codPart);
    r.Set("COD_MOD", ks::PreencherEsquerda(a.codMod, 2, '0'));
    r.Set("COD_SIT", Numerico(a.codSit, 2));
    if (a.codMod == "55" || nfce)
        r.Set("SER", Numerico(ks::StrToIntDef(a.ser, 0), 3));
    else
        r.Set("SER", a.ser);
    r.SetNumero(r.Indice("NUM_DOC"), a.numDoc);
    r.Set("CHV_NFE", a.chvNfe);
    r.Set("DT_DOC", a.dtDoc);
    r.Set("DT_E_S", a.dtES);
    l.filho = SituacaoComValores(a.codSit);
    if (l.filho) {
        r.SetValor(r.Indice("VL_DOC"), a.vlDoc);
        r.Set("IND_PGTO", a.indPgto);
        r.SetValor(r.Indice("VL_DESC"), a.vlDesc);
        r.SetValor(r.Indice("VL_ABAT_NT"), a.vlAbatNt);
        r.SetValor(r.Indice("VL_MERC"), a.vlMerc);
        r.Set("IND_FRT", std::to_string(ks::TkTalControleModalidadeFrete::GetModFreteExportarConformeAno(
                             a.indFrt, Bloco.DataFinal)));
        r.SetValor(r.Indice("VL_FRT"), a.vlFrt);
        r.SetValor(r.Indice("VL_SEG"), a.vlSeg);
        r.SetValor(r.Indice("VL_OUT_DA"), a.vlOutDa);
        r.SetValor(r.Indice("VL_BC_ICMS"), a.vlBcIcms);
        r.SetValor(r.Indice("VL_ICMS"), a.vlIcms);
        r.SetValor(r.Indice("VL_BC_ICMS_ST"), a.vlBcIcmsSt);
        r.SetValor(r.Indice("VL_ICMS_ST"), a.vlIcmsSt);
        r.SetValor(r.Indice("VL_IPI"), a.vlIpi);
        r.SetValor(r.Indice("VL_PIS"), a.vlPis);
        r.SetValor(r.Indice("VL_COFINS"), a.vlCofins);
        r.SetValor(r.Indice("VL_PIS_ST"), a.vlPisSt);
        r.SetValor(r.Indice("VL_COFINS_ST"), a.vlCofinsSt);
        if (l.movimento == 1) {
            vlDocC175_ = a.vlDoc;
            vlMercC175_ = a.vlMerc;
            vlOutDaC175_ = a.vlOutDa;
        }
    }
    l.numItem = 0;
    if (!nfce && !a.codPart.IsNull())
        Bloco.AddRegistro0("0150", a.codPart);
    Bloco.IncRegistros9("C100");
}

// ---- Document children ----

void TnFamiliaC100::SetarDadosRecC110(ks::TRecord& r, ks::TnClientDataSet& ds) {
    const std::string texto = Texto(ds.FieldByName("COMPLOBS0450").Value());
    std::string codigo = ks::Trim(Texto(ds.FieldByName("CODOBS0450").Value()));
    r.Limpar();
    r.Set("REG", r.Nome());
    if (Bloco.REG0450) {
        // Codes are numbered per establishment from the joined text, so one code always means one text; the
        // in-memory form keeps the code its merge gave and only records the text as handed to 0450.
        const bool novo = !Bloco.TemInfCompl0450(texto);
        const int32_t numero = Bloco.CodigoInfCompl0450(texto);
        if (!memoria_)
            codigo = std::to_string(numero);
        if (novo) {
            auto* r0450 = dynamic_cast<TnRegistro0450*>(&Bloco.Registro0("0450"));
            if (r0450)
                r0450->GerarBloco0450_SemCod = true;
            Bloco.AddRegistro0("0450", ks::Variant(codigo + "|" + texto));
        }
    } else {
        Bloco.AddRegistro0("0450", ks::Variant(codigo));
    }
    r.Set("COD_INF", codigo);
    r.Set("TXT_COMPL", texto);
    Bloco.IncRegistros9("C110");
}

void TnFamiliaC100::SetarDadosRecC111(ks::TRecord& r, ks::TnClientDataSet& ds) {
    const std::string num = ks::Trim(Texto(ds.FieldByName("NUMPROC").Value()));
    const int ind = static_cast<int>(ds.FieldByName("INDPROCREF").Value().AsIntegerDef(0));
    const std::string indProc = TkDoxDPGerarSPEDPisCofinsBlocoBase::RetornarIndProc(ind);
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("NUM_PROC", num);
    r.Set("IND_PROC", indProc);
    // Bloco 1 files the reference under the origin the line shows.
    Bloco.AddProcReferenc(num, static_cast<int>(ks::StrToIntDef(indProc, 0)));
    Bloco.IncRegistros9("C111");
}

void TnFamiliaC100::SetarDadosRecC120(ks::TRecord& r, ks::TnClientDataSet& ds) {
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set("COD_DOC_IMP", Texto(ds.FieldByName("CDDOCIMP").Value()));
    r.Set("NUM_DOC_IMP", Texto(ds.FieldByName("NUMDOCIMP").Value()));
    r.SetValor(r.Indice("PIS_IMP"), ds.FieldByName("VLRPISIMP").AsCurrency());
    r.SetValor(r.Indice("COFINS_IMP"), ds.FieldByName("VLRCOFINSIMP").AsCurrency());
    r.Set("NUM_ACDRAW", Texto(ds.FieldByName("NUMACDRAW").Value()));
    Bloco.IncRegistros9("C120");
}

} // namespace kdox
