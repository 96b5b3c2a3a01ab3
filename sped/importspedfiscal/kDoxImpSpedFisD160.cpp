#include "sped/importspedfiscal/kDoxImpSpedFisD160.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TTransporteImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisUtil.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"

namespace kdox {

// Register D161: the collection and delivery places of the current D160's template.
class TImpSpedFisD161 : public TImpSpedFis {
public:
    TImpSpedFisD161(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisD160& d160)
        : TImpSpedFis(arquivo, config), d160_(d160) {
        ks::TRecord& r = TkDoxSpedFisBlocoDFactory::CriarRegistroD161(registros);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD161(reg); };
    }

private:
    void ProcessarD161(const ks::TRecord& r) {
        IncrementarProgresso();
        MensagemProgresso("Processando registro D161...");
        ks::TLctoFisSaiConFrete* t = d160_.LctoFisSaiConFrete();
        if (!t)
            return;
        Processar("Erro ao processar D161: ", [&] {
            auto lugar = [&](const char* inscr, const char* ie, const char* munic, ks::Nullable<int64_t>& tipo,
                             std::string& numero, std::string& inscrEstad, std::string& uf,
                             ks::Nullable<int64_t>& codigoMunic) {
                auto [k, n] = TImpSpedFisD160::Inscricao(r.FieldByName(inscr).GetAsString());
                tipo = k;
                numero = n;
                if (const TRecDadosMunic* m = d160_.Municipios().PegarDadosMunic(r.FieldByName(munic).GetAsString());
                    m && !m->SiglaEstado.empty()) {
                    uf = m->SiglaEstado;
                    codigoMunic = m->CodigoMunic;
                }
                inscrEstad = d160_.InscricaoEstadual(r.FieldByName(ie).GetAsString(), uf);
            };
            lugar("CNPJ_CPF_COL", "IE_COL", "COD_MUN_COL", t->TipoInscrCol, t->InscrFederalCol, t->IECol,
                  t->SiglaEstCol, t->CodMuniCol);
            lugar("CNPJ_CPF_ENTG", "IE_ENTG", "COD_MUN_ENTG", t->TipoInscrEntg, t->InscrFederalEntg, t->IEEntg,
                  t->SiglaEstEnt, t->CodMuniEnt);
        });
    }

    TImpSpedFisD160& d160_;
};

// Register D162: a document the consignment carries, as a copy of the template in the current entry.
class TImpSpedFisD162 : public TImpSpedFis {
public:
    TImpSpedFisD162(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisD160& d160)
        : TImpSpedFis(arquivo, config), d160_(d160) {
        ks::TRecord& r = TkDoxSpedFisBlocoDFactory::CriarRegistroD162(registros);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD162(reg); };
    }

private:
    void ProcessarD162(const ks::TRecord& r) {
        IncrementarProgresso();
        MensagemProgresso("Processando registro D162...");
        ks::TLctoFisSaiConFrete* t = d160_.LctoFisSaiConFrete();
        ks::TLctoFis* e = LctoFisAtual();
        if (!t || !e)
            return;
        Processar("Erro ao processar D162: ", [&] {
            auto c = std::make_unique<ks::TLctoFisSaiConFrete>();
            ks::CopiarValores(*t, *c);
            const std::string codMod = r.FieldByName("COD_MOD").GetAsString();
            c->CdModelo = RetornarCdModelo(codMod, false, 99);
            c->CodigoTipoDctoSintegra = RetornarCdModelo(codMod, true, 99);
            c->EspecieNF = c->CdModelo == "55" ? "NFe" : "NF";
            c->SerieNF = ks::UpperCase(r.FieldByName("SER").GetAsString());
            c->NumeroNF = r.FieldByName("NUM_DOC").GetAsInteger();
            if (!r.FieldByName("DT_DOC").IsNull())
                c->DataEmissaoNF = r.FieldByName("DT_DOC").GetAsDateTime();
            c->ValorTotalNF = r.FieldByName("VL_DOC").GetAsCurrency();
            c->VlrMerc = r.FieldByName("VL_MERC").GetAsCurrency();
            c->QtdVolume = r.FieldByName("QTD_VOL").GetAsDecimal();
            c->PesoBrt = r.FieldByName("PESO_BRT").GetAsDecimal();
            c->PesoLiq = r.FieldByName("PESO_LIQ").GetAsDecimal();
            int64_t n = 0;
            for (const auto& d : e->LctoFisDetalhes)
                n += dynamic_cast<const ks::TLctoFisSaiConFrete*>(d.get()) != nullptr;
            c->Seq = n + 1;
            e->LctoFisDetalhes.push_back(std::move(c));
        });
    }

    TImpSpedFisD160& d160_;
};

TImpSpedFisD160::TImpSpedFisD160(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config), municipios_(std::make_unique<TCacheMunicEstado>(Conexao())) {
    ks::TRecord& r = TkDoxSpedFisBlocoDFactory::CriarRegistroD160(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD160(reg); };
    FImpSpedFisD161 = std::make_unique<TImpSpedFisD161>(arquivo, r.GetRecords(), config, *this);
    FImpSpedFisD162 = std::make_unique<TImpSpedFisD162>(arquivo, r.GetRecords(), config, *this);
}

TImpSpedFisD160::~TImpSpedFisD160() = default;

std::pair<int64_t, std::string> TImpSpedFisD160::Inscricao(const std::string& texto) {
    const std::string t = ks::Trim(texto);
    if (t.empty())
        return {1, {}};
    return t.size() > 11 ? std::pair<int64_t, std::string>{2, ks::FormatarInscrFederal(t, 2)}
                         : std::pair<int64_t, std::string>{1, ks::FormatarInscrFederal(t, 1)};
}

std::string TImpSpedFisD160::InscricaoEstadual(const std::string& texto, const std::string& uf) {
    const std::string t = ks::Trim(texto);
    if (t.empty() || ks::UpperCase(t) == "ISENTO")
        return {};
    return ks::FormatarConteudoMascara(t, municipios_->PegarMascInscrEstad(uf));
}

void TImpSpedFisD160::ProcessarD160(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro D160...");
    // A D160 that makes no template must not leave the previous one to its D161 and D162 lines.
    FLctoFisSaiConFrete.reset();
    ks::TLctoFis* e = LctoFisAtual();
    if (!e || ConfigImpSpedFis().Movimento == 0)
        return;
    Processar("Erro ao processar D160: ", [&] {
        auto t = std::make_unique<ks::TLctoFisSaiConFrete>();
        t->ZerarValores();
        int64_t n = 0;
        for (const auto& d : e->LctoFisDetalhes)
            n += dynamic_cast<const ks::TLctoFisSaiConFrete*>(d.get()) != nullptr;
        t->Seq = n;
        t->Despacho = r.FieldByName("DESPACHO").GetAsString();

        const int64_t munOri = r.FieldByName("COD_MUN_ORI").GetAsInteger();
        const TRecDadosMunic* ori = munOri != 0 ? municipios_->PegarDadosMunic(std::to_string(munOri)) : nullptr;
        if (munOri != 0 && (!ori || ori->SiglaEstado.empty()))
            throw ks::Exception("Município com código RAIS " + std::to_string(munOri) + " não cadastrado");
        if (munOri == 9999999) {
            t->TipoInscr = 4;
        } else {
            auto [k, numero] = Inscricao(r.FieldByName("CNPJ_CPF_REM").GetAsString());
            t->TipoInscr = k;
            t->InscrFederal = numero;
        }
        if (ori)
            t->SiglaEstado = ori->SiglaEstado;
        if (munOri != 9999999)
            t->InscrEstad = InscricaoEstadual(r.FieldByName("IE_REM").GetAsString(), t->SiglaEstado);

        const int64_t munDest = r.FieldByName("COD_MUN_DEST").GetAsInteger();
        const TRecDadosMunic* dest = munDest != 0 ? municipios_->PegarDadosMunic(std::to_string(munDest)) : nullptr;
        if (munDest == 9999999) {
            t->TipoInscrDest = 4;
        } else {
            auto [k, numero] = Inscricao(r.FieldByName("CNPJ_CPF_DEST").GetAsString());
            t->TipoInscrDest = k;
            t->InscrFederalDest = numero;
        }
        if (dest) {
            t->SiglaEstadoDest = dest->SiglaEstado;
            if (dest->CodigoMunic != 0)
                t->CodigoMunicipioDest = dest->CodigoMunic;
        }
        if (munDest != 9999999)
            t->InscrEstadDest = InscricaoEstadual(r.FieldByName("IE_DEST").GetAsString(), t->SiglaEstadoDest);
        FLctoFisSaiConFrete = std::move(t);
    });
}

} // namespace kdox
