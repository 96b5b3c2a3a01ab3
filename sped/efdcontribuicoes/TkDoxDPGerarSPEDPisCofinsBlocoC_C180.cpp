// Block C consolidations by item: C180 to C188 of the outgoing NF-e and C190 to C199 of the acquisitions with credit.
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

namespace {

using TDados = TkDoxRepositorioSPEDPisCofinsBlocoC::TDados;
using B = TkDoxDPGerarSPEDPisCofinsBlocoC;

// The consolidations: their records exist only in a run by consolidation (IndApuracao 1), while their datasets are
// loaded for every establishment.
class TnFamiliaC180 : public TnFamiliaBlocoC {
public:
    using TnFamiliaBlocoC::TnFamiliaBlocoC;

    void CriarRecords(ks::TRecord& c010) override {
        if (Bloco.IndApuracao != 1)
            return;
        CriarRecordC180(c010);
        CriarRecordC190(c010);
    }

    void Carregar() override {
        auto& repo = Bloco.GetRepositorioSpedPisCofins();
        const TnParansBlocoC saidas = Bloco.Parametros(1), entradas = Bloco.Parametros(0);
        repo.CarregarDadosC180(c180_, saidas);
        if (TemRegistros(c180_.get())) {
            repo.CarregarDadosC181_185(c181_185_, saidas);
            repo.CarregarDadosC188(c188_, saidas);
        }
        repo.CarregarDadosC190(c190_, entradas);
        if (TemRegistros(c190_.get())) {
            repo.CarregarDadosC191_195(c191_195_, entradas);
            repo.CarregarDadosC198(c198_, entradas);
            repo.CarregarDadosC199(c199_, entradas);
        }
    }

    bool TemDados() const override { return TemRegistros(c180_.get()) || TemRegistros(c190_.get()); }

    void IniciarEstab() override { totC190_ = ks::Currency(); }

    void Liberar() noexcept override {
        for (auto* d : {&c180_, &c181_185_, &c188_, &c190_, &c191_195_, &c198_, &c199_})
            d->reset();
    }

private:
    // ---- Records ----

    static void CamposConsolidacao(ks::TRecord& r, const char* dtIni, const char* dtFin) {
        r.CreateFieldToString("COD_MOD", 2)
            .CreateFieldToString(dtIni, 8)
            .CreateFieldToString(dtFin, 8)
            .CreateFieldToString("COD_ITEM", 60)
            .CreateFieldToString("COD_NCM", 8)
            .CreateFieldToString("EX_IPI", 3)
            .CreateFieldToCurrency("VL_TOT_ITEM", 15, 2)
            .CreateFieldToString("Fim", 0);
    }

    static std::unique_ptr<ks::TRecord> RecordLinhas(const std::string& nome, bool pis, int tamParticipante) {
        auto r = ks::TRecord::Padrao(nome);
        const std::string t = pis ? "PIS" : "COFINS";
        if (tamParticipante)
            r->CreateFieldToString("CNPJ_CPF_PART", tamParticipante);
        r->CreateFieldToString("CST_" + t, 2)
            .CreateFieldToString("CFOP", 4)
            .CreateFieldToCurrency("VL_ITEM", 15, 2)
            .CreateFieldToCurrency("VL_DESC", 15, 2)
            .CreateFieldToString("VL_BC_" + t, 15)
            .CreateFieldToString("ALIQ_" + t, 8)
            .CreateFieldToString("QUANT_BC_" + t, 15)
            .CreateFieldToString("ALIQ_" + t + "_QUANT", 15)
            .CreateFieldToCurrency("VL_" + t, 15, 2)
            .CreateFieldToString("COD_CTA", 60)
            .CreateFieldToString("Fim", 0);
        return r;
    }

    static std::unique_ptr<ks::TRecord> RecordProcesso(const std::string& nome, int tamanho) {
        auto r = ks::TRecord::Padrao(nome);
        r->CreateFieldToString("NUM_PROC", tamanho).CreateFieldToString("IND_PROC", 1).CreateFieldToString("Fim", 0);
        return r;
    }

    // A child over the rows of a dataset in its parent's range. The first of two children that share one dataset
    // goes back to the range's first row at its end, so the second one runs over the same rows.
    using Setar = void (TnFamiliaC180::*)(ks::TRecord&, ks::TnClientDataSet&);
    void Filho(ks::TRecord& pai, std::unique_ptr<ks::TRecord> rec, TDados* ds, Setar setar, bool voltarAoInicio) {
        auto& r = pai.AddChild(std::move(rec));
        r.OnNeedData = [this, ds, setar](ks::TRecord& rr, bool& skip) {
            if (!TemLinha(ds->get())) {
                skip = true;
                return;
            }
            (this->*setar)(rr, **ds);
        };
        r.OnNextRecord = [ds, voltarAoInicio](ks::TRecord&, bool& mais) {
            auto* d = ds->get();
            if (!TemLinha(d))
                return;
            d->Next();
            mais = !d->Eof();
            if (!mais && voltarAoInicio)
                d->First();
        };
    }

    void CriarRecordC180(ks::TRecord& c010) {
        auto rec = ks::TRecord::Padrao("C180");
        CamposConsolidacao(*rec, "DT_DOC_INI", "DT_DOC_FIN");
        rec->OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC180(r, skip); };
        rec->OnNextRecord = [this](ks::TRecord&, bool& mais) {
            if (!TemLinha(c180_.get()))
                return;
            c180_->Next();
            mais = !c180_->Eof();
        };
        auto& c180 = c010.AddChild(std::move(rec));
        Filho(c180, RecordLinhas("C181", true, 0), &c181_185_, &TnFamiliaC180::SetarDadosRecC181, true);
        Filho(c180, RecordLinhas("C185", false, 0), &c181_185_, &TnFamiliaC180::SetarDadosRecC185, false);
        Filho(c180, RecordProcesso("C188", 20), &c188_, &TnFamiliaC180::SetarDadosRecProcesso, false);
    }

    void CriarRecordC190(ks::TRecord& c010) {
        auto rec = ks::TRecord::Padrao("C190");
        CamposConsolidacao(*rec, "DT_REF_INI", "DT_REF_FIN");
        rec->OnNeedData = [this](ks::TRecord& r, bool& skip) { ProcessaRecordC190(r, skip); };
        rec->OnNextRecord = [this](ks::TRecord&, bool& mais) { mais = TemLinha(c190_.get()); };
        auto& c190 = c010.AddChild(std::move(rec));
        Filho(c190, RecordLinhas("C191", true, 14), &c191_195_, &TnFamiliaC180::SetarDadosRecC191, true);
        Filho(c190, RecordLinhas("C195", false, 60), &c191_195_, &TnFamiliaC180::SetarDadosRecC195, false);
        Filho(c190, RecordProcesso("C198", 15), &c198_, &TnFamiliaC180::SetarDadosRecProcesso, false);
        auto c199 = ks::TRecord::Padrao("C199");
        c199->CreateFieldToString("COD_DOC_IMP", 1)
            .CreateFieldToString("NUM_DOC_IMP", 15)
            .CreateFieldToCurrency("VL_PIS_IMP", 15, 2)
            .CreateFieldToCurrency("VL_COFINS_IMP", 15, 2)
            .CreateFieldToString("NUM_ACDRAW", 11)
            .CreateFieldToString("Fim", 0);
        Filho(c190, std::move(c199), &c199_, &TnFamiliaC180::SetarDadosRecC199, false);
    }

    // ---- Lines ----

    void SetarItem(ks::TRecord& r, const ks::Variant& referencia, const std::string& ncm, const std::string& exIpi,
                   const ks::Currency& total) {
        r.Set("DT_" + std::string(r.Nome() == "C180" ? "DOC" : "REF") + "_INI", DataSPED(Bloco.DataInicial));
        r.Set("DT_" + std::string(r.Nome() == "C180" ? "DOC" : "REF") + "_FIN", DataSPED(Bloco.DataFinal));
        r.Set("COD_ITEM", Bloco.CodigoItem(Texto(referencia)));
        r.Set("COD_NCM", ks::LimparStrToInteger(ncm));
        r.Set("EX_IPI", exIpi);
        r.SetValor(r.Indice("VL_TOT_ITEM"), total);
        Bloco.AddRegistro0("0200", ks::Variant(Texto(referencia)));
    }

    void ProcessaRecordC180(ks::TRecord& r, bool& skip) {
        auto* ds = c180_.get();
        if (!TemLinha(ds)) {
            skip = true;
            return;
        }
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_MOD", ks::PreencherEsquerda(ks::Trim(Texto(ds->FieldByName("CDMODELO").Value())), 2, '0'));
        SetarItem(r, ds->FieldByName("REFERENPRODUTO").Value(), Texto(ds->FieldByName("CODIGONCM").Value()),
                  Texto(ds->FieldByName("EXIPI").Value()), ds->FieldByName("VALORTOTAL").AsCurrency());
        Bloco.IncRegistros9("C180");
        const auto chave = ValoresChave(*ds, {"CODIGOPRODUTO", "CDMODELO"});
        RangeChave(c181_185_.get(), chave);
        RangeChave(c188_.get(), {chave[0]});
    }

    void ProcessaRecordC190(ks::TRecord& r, bool& skip) {
        auto* ds = c190_.get();
        if (!TemLinha(ds)) {
            skip = true;
            return;
        }
        // Consecutive rows of one product make one line: the codes of its last row and the sum of the values.
        ncmC190_ = Texto(ds->FieldByName("CODIGONCM").Value());
        exIpiC190_ = Texto(ds->FieldByName("EXIPI").Value());
        totC190_ += ds->FieldByName("VALORTOTAL").AsCurrency();
        const auto produto = ValoresChave(*ds, {"CODIGOPRODUTO", "REFERENPRODUTO", "EXIPI", "CODIGONCM"});
        ds->Next();
        if (!ds->Eof() && ds->FieldByName("CODIGOPRODUTO").AsInteger() == produto[0].AsIntegerDef(-1)) {
            skip = true;
            return;
        }
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_MOD", "55");
        SetarItem(r, produto[1], ncmC190_, exIpiC190_, totC190_);
        Bloco.IncRegistros9("C190");
        totC190_ = ks::Currency();
        RangeChave(c191_195_.get(), {produto[0]});
        RangeChave(c198_.get(), {produto[0]});
        RangeChave(c199_.get(), produto);
    }

    // The common part of C181/C185 and C191/C195. `porQuantidade` decides between the quantity and the value base;
    // `valor` gives the contribution of the line.
    void SetarLinha(ks::TRecord& r, ks::TnClientDataSet& ds, bool pis, bool porQuantidade, const ks::Currency& valor) {
        const std::string t = pis ? "PIS" : "COFINS";
        const std::string cst =
            ks::Trim(Texto(ds.FieldByName(pis ? "CDSITUATRIBUTPIS" : "CDSITUATRIBUTCOFINS").Value()));
        r.Set("CST_" + t, cst.empty() ? "" : ks::PreencherEsquerda(cst, 2, '0'));
        r.Set("CFOP", Numerico(ks::StrToIntDef(ks::Trim(Texto(ds.FieldByName("CODIGOCFOP").Value())), 0), 4));
        r.SetValor(r.Indice("VL_ITEM"), ds.FieldByName("VALORTOTAL").AsCurrency());
        if (Bloco.InformarExclBCDetPisCofins) {
            const ks::Currency d =
                ds.FieldByName("RECEITAPISCOFINS").AsCurrency() - ds.FieldByName("BASECALCULOPISCOFINS").AsCurrency();
            r.SetValor(r.Indice("VL_DESC"), d.Raw() < 0 ? -d : d);
        } else {
            r.SetValor(r.Indice("VL_DESC"), ds.FieldByName("VALORDESCONTO").AsCurrency());
        }
        const ks::Currency quantidade = ds.FieldByName("QUANTIDADE").AsCurrency();
        const ks::Currency aliq = ds.FieldByName(pis ? "ALIQPIS" : "ALIQCOFINS").AsCurrency();
        if (porQuantidade) {
            if (quantidade.Raw() > 0)
                r.Set("QUANT_BC_" + t, B::FormatarNumero(quantidade, 3));
            if (aliq.Raw() > 0)
                r.Set("ALIQ_" + t + "_QUANT", B::FormatarNumero(aliq, 4));
        } else {
            r.Set("VL_BC_" + t, B::FormatarNumero(ds.FieldByName("BASECALCULOPISCOFINS").AsCurrency(), 2));
            r.Set("ALIQ_" + t, B::FormatarNumero(aliq, 4));
        }
        r.SetValor(r.Indice("VL_" + t), valor);
        const ks::Variant conta = ds.FieldByName("CONTACTB").Value();
        r.Set("COD_CTA", B::ContaCtbArquivo(conta));
        Bloco.AddRegistro0("0500", conta);
    }

    // C181 and C185: the contribution is computed from the base or the quantity; CST 03 goes by quantity.
    void SetarSaida(ks::TRecord& r, ks::TnClientDataSet& ds, bool pis) {
        r.Limpar();
        r.Set("REG", r.Nome());
        const bool porQuantidade =
            ks::StrToIntDef(ks::Trim(Texto(ds.FieldByName("CDSITUATRIBUTPIS").Value())), -1) == 3;
        const ks::Currency aliq = ds.FieldByName(pis ? "ALIQPIS" : "ALIQCOFINS").AsCurrency();
        const ks::Currency valor =
            porQuantidade
                ? ks::Currency::FromDouble(ds.FieldByName("QUANTIDADE").AsCurrency().ToDouble() * aliq.ToDouble())
                : ks::Currency::FromDouble(ds.FieldByName("BASECALCULOPISCOFINS").AsCurrency().ToDouble() *
                                           aliq.ToDouble() / 100);
        SetarLinha(r, ds, pis, porQuantidade, valor);
        if (!pis && Bloco.Totaliza0900(r.Valor("CST_COFINS")))
            Bloco.AddRegistro0("0900",
                               ks::Variant(ks::VariantArray{ks::Variant("C185"),
                                                            ks::Variant(ds.FieldByName("VALORTOTAL").AsCurrency())}));
        Bloco.IncRegistros9(r.Nome());
    }
    void SetarDadosRecC181(ks::TRecord& r, ks::TnClientDataSet& ds) { SetarSaida(r, ds, true); }
    void SetarDadosRecC185(ks::TRecord& r, ks::TnClientDataSet& ds) { SetarSaida(r, ds, false); }

    // C191 and C195: the contribution as the books hold it; the PIS CST decides the base of both.
    void SetarEntrada(ks::TRecord& r, ks::TnClientDataSet& ds, bool pis) {
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("CNPJ_CPF_PART", ks::LimparStrToInscricaoFederal(Texto(ds.FieldByName("INSCRFEDERAL").Value())));
        const int64_t indOper = ds.FieldByName("INDOPER").Value().AsIntegerDef(0);
        const int64_t cstPis = ks::StrToIntDef(ks::Trim(Texto(ds.FieldByName("CDSITUATRIBUTPIS").Value())), -1);
        const bool porQuantidade =
            (indOper == 1 && cstPis == 3) || (indOper == 0 && ds.FieldByName("QUANTIDADE").AsCurrency().Raw() > 0);
        SetarLinha(r, ds, pis, porQuantidade, ds.FieldByName(pis ? "VALORPIS" : "VALORCOFINS").AsCurrency());
        Bloco.IncRegistros9(r.Nome());
    }
    void SetarDadosRecC191(ks::TRecord& r, ks::TnClientDataSet& ds) { SetarEntrada(r, ds, true); }
    void SetarDadosRecC195(ks::TRecord& r, ks::TnClientDataSet& ds) { SetarEntrada(r, ds, false); }

    // C188 and C198.
    void SetarDadosRecProcesso(ks::TRecord& r, ks::TnClientDataSet& ds) {
        const std::string num = ks::Trim(Texto(ds.FieldByName("NUMPROCREF").Value()));
        const ks::Variant ind = ds.FieldByName("INDPROCREF").Value();
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("NUM_PROC", num);
        r.Set("IND_PROC", ind.IsNull() ? "" : std::to_string(ind.AsIntegerDef(0)));
        Bloco.IncRegistros9(r.Nome());
        Bloco.AddProcReferenc(num, static_cast<int>(ind.AsIntegerDef(0)));
    }

    void SetarDadosRecC199(ks::TRecord& r, ks::TnClientDataSet& ds) {
        r.Limpar();
        r.Set("REG", r.Nome());
        r.Set("COD_DOC_IMP", Texto(ds.FieldByName("CDDOCIMP").Value()));
        r.Set("NUM_DOC_IMP", Texto(ds.FieldByName("NUMDOCIMP").Value()));
        r.SetValor(r.Indice("VL_PIS_IMP"), ds.FieldByName("VLRPISIMP").AsCurrency());
        r.SetValor(r.Indice("VL_COFINS_IMP"), ds.FieldByName("VLRCOFINSIMP").AsCurrency());
        r.Set("NUM_ACDRAW", Texto(ds.FieldByName("NUMACDRAW").Value()));
        Bloco.IncRegistros9("C199");
    }

    TDados c180_, c181_185_, c188_, c190_, c191_195_, c198_, c199_;
    // "C190Aux": the item being accumulated.
    std::string ncmC190_, exIpiC190_;
    ks::Currency totC190_;
};

} // namespace

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC180(TkDoxDPGerarSPEDPisCofinsBlocoC& b) {
    return std::make_unique<TnFamiliaC180>(b);
}

} // namespace kdox
