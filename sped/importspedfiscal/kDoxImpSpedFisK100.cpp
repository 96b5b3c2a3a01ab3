#include "sped/importspedfiscal/kDoxImpSpedFisK100.h"

#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK200.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK210.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK220.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK230.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK250.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK260.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK270.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK280.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK290.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK300.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

namespace kdox {

TImpSpedFisK100::TImpSpedFisK100(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoKFactory::CriarRegistroK100(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarK100(reg); };
    FSpedFisK200 = std::make_unique<TImpSpedFisK200>(arquivo, r.GetRecords(), config);
    FSpedFisK210 = std::make_unique<TImpSpedFisK210>(arquivo, r.GetRecords(), config);
    FSpedFisK220 = std::make_unique<TImpSpedFisK220>(arquivo, r.GetRecords(), config);
    FSpedFisK230 = std::make_unique<TImpSpedFisK230>(arquivo, r.GetRecords(), config);
    FSpedFisK250 = std::make_unique<TImpSpedFisK250>(arquivo, r.GetRecords(), config);
    FSpedFisK260 = std::make_unique<TImpSpedFisK260>(arquivo, r.GetRecords(), config);
    FSpedFisK270 = std::make_unique<TImpSpedFisK270>(arquivo, r.GetRecords(), config);
    FSpedFisK280 = std::make_unique<TImpSpedFisK280>(arquivo, r.GetRecords(), config);
    FSpedFisK290 = std::make_unique<TImpSpedFisK290>(arquivo, r.GetRecords(), config);
    FSpedFisK300 = std::make_unique<TImpSpedFisK300>(arquivo, r.GetRecords(), config);
}

TImpSpedFisK100::~TImpSpedFisK100() = default;

void TImpSpedFisK100::Ligar(bool estoque, bool producao) {
    FSpedFisK200->SetProcessar(estoque);
    FSpedFisK280->SetProcessar(estoque);
    FSpedFisK210->SetProcessar(producao);
    FSpedFisK220->SetProcessar(producao);
    FSpedFisK230->SetProcessar(producao);
    FSpedFisK250->SetProcessar(producao);
    FSpedFisK260->SetProcessar(producao);
    FSpedFisK270->SetProcessar(producao);
    FSpedFisK290->SetProcessar(producao);
    FSpedFisK300->SetProcessar(producao);
}

void TImpSpedFisK100::ExcluirAnteriores(ks::TDateTime ini, ks::TDateTime fim) {
    if (!periodosExcluidos_.emplace(ini.Value(), fim.Value()).second)
        return;
    const auto& cfg = ConfigImpSpedFis();
    // Only the tables whose lines this option imports.
    static const char* const estoque[] = {"SPEDFISK200", "SPEDFISK280"};
    static const char* const producao[] = {"SPEDFISK210", "SPEDFISK215", "SPEDFISK220", "SPEDFISK230", "SPEDFISK235",
                                           "SPEDFISK250", "SPEDFISK255", "SPEDFISK260", "SPEDFISK265", "SPEDFISK270",
                                           "SPEDFISK275", "SPEDFISK290", "SPEDFISK291", "SPEDFISK292", "SPEDFISK300",
                                           "SPEDFISK301", "SPEDFISK302"};
    auto excluir = [&](const char* tabela) {
        Conexao().Executar(std::string("DELETE FROM ") + tabela +
                               " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND DATALCTOFIS BETWEEN "
                               ":pINI AND :pFIM",
                           {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), ini, fim});
    };
    for (const char* t : estoque)
        excluir(t);
    if (cfg.ImportaRegK == 2)
        for (const char* t : producao)
            excluir(t);
}

void TImpSpedFisK100::ProcessarK100(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto& lista = cfg.ImpFabrica->LstLctosCriados();
    if (static_cast<int>(lista.size()) > cfg.LimiteBD && cfg.Gravar)
        cfg.Gravar(lista);
    const ks::TDateTime ini = r.FieldByName("DT_INI").GetAsDateTime(), fim = r.FieldByName("DT_FIN").GetAsDateTime();
    const bool noPeriodo = ini >= cfg.DataInicial && fim <= cfg.DataFinal;
    if (noPeriodo && cfg.ImportaRegK != 0) {
        const ks::TDateTime dataIni = ini.StartOfMonth().DateOf();
        if (cfg.GetDeletarAnteriores() && (cfg.ImportaRegK == 1 || cfg.ImportaRegK == 2))
            ExcluirAnteriores(dataIni, fim);
        if (cfg.ImportaRegK == 1) {
            Ligar(true, false);
            FSpedFisK280->SetDataIni(dataIni);
        } else if (cfg.ImportaRegK == 2) {
            Ligar(true, true);
            FSpedFisK210->SetDataIni(dataIni);
            FSpedFisK230->SetDataIni(dataIni);
            FSpedFisK260->SetDataIni(dataIni);
            FSpedFisK270->SetDataIni(dataIni);
            FSpedFisK280->SetDataIni(dataIni);
            FSpedFisK290->SetDataIni(dataIni);
            FSpedFisK300->SetDataIni(dataIni);
        }
        return;
    }
    Ligar(false, false);
    if (!noPeriodo)
        Erro(DescricaoLinha() + "Registro K100 fora do período sendo importado, registros serão ignorados.");
}

} // namespace kdox
