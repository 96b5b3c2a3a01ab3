#include "sped/importspedfiscal/kDoxImpSpedFis1350.h"

#include <algorithm>

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TCombustivelImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TLinhaImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBloco1Factory.h"

namespace kdox {

namespace {

ks::TLinhaImport& NovaLinha(TConfigImpSpedFis& cfg, const char* tabela) {
    auto obj = std::make_unique<ks::TLinhaImport>(ks::DescricaoBomba(tabela));
    ks::TLinhaImport& l = *obj;
    l.Set("CODIGOEMPRESA", cfg.GetCodigoEmpresa()).Set("CODIGOESTAB", cfg.GetCodigoEstab());
    cfg.ImpFabrica->LstLctosCriados().push_back(std::move(obj));
    return l;
}

} // namespace

// Register 1360: a seal of the current pump.
class TImpSpedFis1360 : public TImpSpedFis {
public:
    TImpSpedFis1360(ks::TImporterFile& a, TConfigImpSpedFis& c, ks::TRecords& rs, const TImpSpedFis1350& bomba)
        : TImpSpedFis(a, c), bomba_(bomba) {
        ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1360(rs);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1360(reg); };
    }

private:
    void Processar1360(const ks::TRecord& r) {
        auto& cfg = ConfigImpSpedFis();
        const std::string lacre = r.FieldByName("NUM_LACRE").GetAsString();
        const std::string prefixo = DescricaoLinha() + "Registro 1360 Lacres da Bomba - Número do Lacre: " + lacre;
        if (ks::PegarTemRegistro(Conexao(), "SPEDFIS1360LACREBOMBA", "NUMLACRE",
                                 "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND NUMLACRE = :pLACRE",
                                 {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), lacre})) {
            if (bomba_.Importar())
                Aviso(prefixo + " - Importado Anteriormente.");
            return;
        }
        if (!FLacresProcessados.insert(lacre).second) {
            Aviso(prefixo + " - Duplicado no arquivo, registro ignorado.");
            return;
        }
        auto& l = NovaLinha(cfg, "SPEDFIS1360LACREBOMBA");
        l.Set("SEQBOMBA", bomba_.SeqAtual()).Set("NUMLACRE", lacre);
        if (!r.FieldByName("DT_APLICACAO").IsNull())
            l.Set("DTAPLICACAO", r.FieldByName("DT_APLICACAO").GetAsDateTime());
    }

    const TImpSpedFis1350& bomba_;
    std::set<std::string> FLacresProcessados;
};

// Register 1370: a nozzle of the current pump, with the product and tank it serves.
class TImpSpedFis1370 : public TImpSpedFis {
public:
    TImpSpedFis1370(ks::TImporterFile& a, TConfigImpSpedFis& c, ks::TRecords& rs, const TImpSpedFis1350& bomba)
        : TImpSpedFis(a, c), bomba_(bomba) {
        ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1370(rs);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1370(reg); };
    }

private:
    void Processar1370(const ks::TRecord& r) {
        auto& cfg = ConfigImpSpedFis();
        const int64_t bico = r.FieldByName("NUM_BICO").GetAsInteger();
        if (ks::PegarTemRegistro(Conexao(), "SPEDFIS1370BICOBOMBA", "NUMBICO",
                                 "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND SEQBOMBA = :pBOMBA AND "
                                 "NUMBICO = :pBICO",
                                 {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), bomba_.SeqAtual(), bico})) {
            if (bomba_.Importar())
                Aviso(DescricaoLinha() + "Registro 1370 Bicos da Bomba " + std::to_string(bomba_.SeqAtual()) +
                      ", Número do Bico: " + r.FieldByName("NUM_BICO").GetAsString() + " - Importado Anteriormente.");
            return;
        }
        ks::TProduto* p = cfg.Processar0200 ? cfg.Processar0200(r.FieldByName("COD_ITEM").GetAsString()) : nullptr;
        auto& l = NovaLinha(cfg, "SPEDFIS1370BICOBOMBA");
        l.Set("SEQBOMBA", bomba_.SeqAtual())
            .Set("NUMBICO", bico)
            .Set("NUMTANQUE", r.FieldByName("NUM_TANQUE").GetAsString());
        if (p)
            l.Set("CODIGOPRODUTO", p->CodigoProduto.ValueOr(0));
        std::erase(cfg.BicosImportados1320, std::to_string(bico));
    }

    const TImpSpedFis1350& bomba_;
};

TImpSpedFis1350::TImpSpedFis1350(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    // On the parser's own list: the file nests 1350 under 1300, and the parser finds it among the ancestors' layouts.
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1350(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1350(reg); };
    FImpSpedFis1360 = std::make_unique<TImpSpedFis1360>(arquivo, config, r.GetRecords(), *this);
    FImpSpedFis1370 = std::make_unique<TImpSpedFis1370>(arquivo, config, r.GetRecords(), *this);
}

TImpSpedFis1350::~TImpSpedFis1350() = default;

void TImpSpedFis1350::Processar1350(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro 1350...");
    Processar("Erro ao Processar 1350: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        const std::string serie = r.FieldByName("SERIE").GetAsString();
        const std::string fabricante = r.FieldByName("FABRICANTE").GetAsString();
        const std::string modelo = r.FieldByName("MODELO").GetAsString();
        const ks::Variant guardada = ks::PegarValorCampo(
            Conexao(), "SPEDFIS1350BOMBA", "SEQ",
            "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND SERIE = :pSERIE AND FABRICANTE = :pFAB AND "
            "MODELO = :pMODELO",
            {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), serie, fabricante, modelo});
        if (!guardada.IsNull()) {
            FImportar1350 = false;
            seqAtual_ = guardada.AsInteger();
            Aviso(DescricaoLinha() + "Registro 1350 Bombas - Série " + serie +
                  " - Importado Anteriormente. Os dados de Lacre e Bico serão atualizados. ");
            return;
        }
        FImportar1350 = true;
        if (FSeqBomba < 0) {
            auto cur = Conexao().Abrir(
                "SELECT MAX(SEQ) FROM SPEDFIS1350BOMBA WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB",
                {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
            FSeqBomba = (cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0) + 1;
        } else {
            ++FSeqBomba;
        }
        seqAtual_ = FSeqBomba;
        NovaLinha(cfg, "SPEDFIS1350BOMBA")
            .Set("SEQ", FSeqBomba)
            .Set("SERIE", serie)
            .Set("FABRICANTE", fabricante)
            .Set("MODELO", modelo)
            .Set("TIPO", r.FieldByName("TIPO_MEDICAO").GetAsString());
    });
}

TImpSpedFis1990::TImpSpedFis1990(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1990(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1990(reg); };
}

void TImpSpedFis1990::Processar1990(const ks::TRecord&) {
    auto& cfg = ConfigImpSpedFis();
    if (cfg.BicosImportados1320.empty())
        return;
    // The list is forgotten whatever happens, so a later file starts without it.
    std::vector<std::string> bicos = std::move(cfg.BicosImportados1320);
    cfg.BicosImportados1320.clear();
    auto cur = Conexao().Abrir("SELECT NUMBICO FROM SPEDFIS1370BICOBOMBA WHERE CODIGOEMPRESA = :pEMPRESA AND "
                               "CODIGOESTAB = :pESTAB ORDER BY NUMBICO",
                               {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
    while (cur->Proximo())
        if (!cur->Valor(0).IsNull())
            std::erase(bicos, std::to_string(cur->Valor(0).AsInteger()));
    for (const auto& b : bicos)
        Aviso("O Bico Nº " + b +
              " importado no registro 1320 não consta nos registros 1370 e nem na base de dados. "
              "Verifique.");
}

} // namespace kdox
