#include "sped/importspedfiscal/kDoxImpSpedFisC110.h"

#include <algorithm>

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC111.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC112.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC113.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC114.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC115.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC110::TImpSpedFisC110(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFis(arquivo, config), c100_(c100) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC110(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC110(reg); };
    filhos_.push_back(std::make_unique<TImpSpedFisC111>(arquivo, r.GetRecords(), config, c100, *this));
    filhos_.push_back(std::make_unique<TImpSpedFisC112>(arquivo, r.GetRecords(), config, c100, *this));
    filhos_.push_back(std::make_unique<TImpSpedFisC113>(arquivo, r.GetRecords(), config, c100, *this));
    filhos_.push_back(std::make_unique<TImpSpedFisC114>(arquivo, r.GetRecords(), config, c100, *this));
    filhos_.push_back(std::make_unique<TImpSpedFisC116>(arquivo, r.GetRecords(), config, c100));
    filhos_.push_back(std::make_unique<TImpSpedFisC115>(arquivo, r.GetRecords(), config, c100, *this));
}

TImpSpedFisC110::~TImpSpedFisC110() = default;

ks::Nullable<int64_t> TImpSpedFisC110::CodigoInfCompl(const std::string& codigo) {
    const std::string c = ks::Trim(codigo);
    const int64_t n = ks::StrToIntDef(c, -1);
    if (c.empty() || n < 0)
        return {};
    return n;
}

void TImpSpedFisC110::RemoverLctoFisComplementar(ks::TLctoFis& e) {
    if (!FLctoFisComplementar)
        return;
    std::erase_if(e.LctoFisComplementarList, [&](const auto& c) { return c.get() == FLctoFisComplementar; });
    FLctoFisComplementar = nullptr;
}

void TImpSpedFisC110::ProcessarC110(const ks::TRecord& r) {
    IncrementarProgresso();
    FLctoFisComplementar = nullptr;
    ks::TLctoFis* e = c100_.LctoFis();
    if (!e)
        return;
    Processar("Erro ao processar C110: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        auto aviso = [&](const std::string& texto) {
            if (cfg.Mensagens)
                cfg.Mensagens->AddInconsistencia(DescricaoLinha() + texto, cfg.CaminhoArquivo);
        };
        cfg.CodInfCompl = r.FieldByName("COD_INF").GetAsString();
        cfg.ComplInfCompl = r.FieldByName("TXT_COMPL").GetAsString();
        bool conhecido = false;
        try {
            conhecido = !cfg.Processar0450 || cfg.Processar0450(cfg.CodInfCompl);
        } catch (const ks::EAbort&) {
            throw;
        } catch (const std::exception&) {
            cfg.CodInfCompl.clear();
            cfg.ComplInfCompl.clear();
            aviso("Código da informação complementar informado no C110, Não existe no Registro 0450. Registro foi "
                  "ignorado.");
            return;
        }
        if (!conhecido)
            aviso("Descrição Complementar não informada no registro 0450, o registro foi ignorado.");
        ks::TLctoFisComplementar& c =
            e->Lado() == ks::TLado::Sai ? cfg.ImpFabrica->NovoLctoFisSaiCompl() : cfg.ImpFabrica->NovoLctoFisEntCompl();
        c.Seq = static_cast<int64_t>(e->LctoFisComplementarList.size());
        c.CodigoOperacaoFis = 1789;
        c.AliqImposto.Clear();
        if (conhecido) {
            c.ComplObs0450 = cfg.ComplInfCompl;
            c.CodObs0450 = cfg.CodInfCompl;
        }
        FLctoFisComplementar = &c;
    });
}

} // namespace kdox
