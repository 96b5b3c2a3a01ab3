#include "sped/importspedfiscal/kDoxImpSpedFisC160.h"

#include "shell/controls/ControleSPEDFis.h"
#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC160::TImpSpedFisC160(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC160(registros), config, c100,
                             "Erro ao processar registro C160: ", TMovimentos::Saidas) {}

bool TImpSpedFisC160::EhOptanteSPED() {
    if (optante_ < 0) {
        auto& cfg = ConfigImpSpedFis();
        ks::ControleSPEDFis c(Conexao());
        c.SetCodigoEmpresa(static_cast<int>(cfg.GetCodigoEmpresa()));
        c.SetCodigoEstab(static_cast<int>(cfg.GetCodigoEstab()));
        c.SetDataInicial(cfg.DataInicial);
        optante_ = c.GetEhOpetanteSPED() ? 1 : 0;
    }
    return optante_ == 1;
}

void TImpSpedFisC160::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    if (!EhOptanteSPED())
        return;
    auto& cfg = ConfigImpSpedFis();
    const std::string codPart = r.FieldByName("COD_PART").GetAsString();
    const int64_t pessoa = cfg.Processar0150 ? cfg.Processar0150(codPart) : 0;
    if (pessoa == 0 && !ks::Trim(codPart).empty())
        throw ks::Exception(DescricaoLinha() +
                            "Pessoa informada no registro C160 não foi encontrada no registro 0200.");
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiSpedC160>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisSaiSpedC160>(e);
    if (!ks::Trim(codPart).empty())
        d.CodigoPessoa = pessoa;
    d.VeiculoIdent = r.FieldByName("VEIC_ID").GetAsString();
    d.QtdeVolume = ks::Decimal::FromInt(r.FieldByName("QTD_VOL").GetAsInteger());
    d.PesoBruto = r.FieldByName("PESO_BRT").GetAsCurrency();
    d.PesoLiquido = r.FieldByName("PESO_LIQ").GetAsCurrency();
    d.UFPlaca = r.FieldByName("UF_ID").GetAsString();
}

} // namespace kdox
