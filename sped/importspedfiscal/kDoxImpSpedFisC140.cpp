#include "sped/importspedfiscal/kDoxImpSpedFisC140.h"

#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC140::TImpSpedFisC140(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisC140(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC140(registros), config, c100) {}

TImpSpedFisC140::TImpSpedFisC140(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, registro, config, c100, "Erro ao processar C140: ", TMovimentos::Ambos),
      c141_(std::make_unique<TImpSpedFisC141>(arquivo, registro.GetRecords(), config, c100)) {}

TImpSpedFisC140::~TImpSpedFisC140() = default;

void TImpSpedFisC140::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    std::string numero = ks::Trim(r.FieldByName("NUM_TIT").GetAsString());
    if (numero.empty() && !e.NumeroNF.IsNull())
        numero = std::to_string(e.NumeroNF.Value());
    const std::string indTit = ks::Trim(r.FieldByName("IND_TIT").GetAsString());
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisDetalhe<ks::TDuplicata>(e.Lado());
    d.CodigoPessoa = e.CodigoPessoa;
    d.NumeroDuplicata = ks::PreencherEsquerda(numero, 25);
    // The EFD generation reads the number from the column of 20 characters.
    d.NumeroTitulo = numero.substr(0, 20);
    d.SerieDuplicata = e.SerieNF;
    d.IndTitulo = ks::StrToIntDef(indTit.empty() ? "00" : indTit, 0);
    d.CodigoUsuario = e.CodigoUsuario;
    d.DataHoraLctoFis = ks::TDateTime::Now();
    d.OrigemDado = 3;
}

TImpSpedFisC141::TImpSpedFisC141(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC141(registros), config, c100,
                             "Erro ao processar C141: ", TMovimentos::Ambos) {}

void TImpSpedFisC141::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    ks::TDuplicata* duplicata = nullptr;
    for (auto it = e.LctoFisDetalhes.rbegin(); it != e.LctoFisDetalhes.rend() && !duplicata; ++it)
        duplicata = dynamic_cast<ks::TDuplicata*>(it->get());
    if (!duplicata)
        return;
    auto parcela = std::make_unique<ks::TDuplicataParcela>();
    parcela->ZerarValores();
    parcela->NumeroParcela = ks::StrToIntDef(ks::Trim(r.FieldByName("NUM_PARC").GetAsString()), 0);
    parcela->ValorParcela = r.FieldByName("VL_PARC").GetAsCurrency();
    if (!r.FieldByName("DT_VCTO").IsNull())
        parcela->DataVencimento = r.FieldByName("DT_VCTO").GetAsDateTime();
    parcela->Situacao = 1;
    if (e.Lado() == ks::TLado::Sai)
        parcela->ValorParcelaSai = parcela->ValorParcela;
    duplicata->Parcelas.push_back(std::move(parcela));
}

} // namespace kdox
