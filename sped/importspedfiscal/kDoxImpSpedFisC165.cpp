#include "sped/importspedfiscal/kDoxImpSpedFisC165.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

namespace {

// Characters [pos, pos + 2) of `hora` as a number; 0 when missing or not numeric.
int Parte(const std::string& hora, size_t pos) {
    return pos < hora.size() ? static_cast<int>(ks::StrToIntDef(hora.substr(pos, 2), 0)) : 0;
}

} // namespace

TImpSpedFisC165::TImpSpedFisC165(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC165(registros), config, c100,
                             "Erro ao processar registro C165: ", TMovimentos::Saidas) {}

void TImpSpedFisC165::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const int64_t pessoa = cfg.Processar0150 ? cfg.Processar0150(r.FieldByName("COD_PART").GetAsString()) : 0;
    if (pessoa == 0)
        throw ks::Exception(DescricaoLinha() +
                            "Pessoa informada no registro C165 não foi encontrada no registro 0200.");
    const std::string hora = ks::Trim(r.FieldByName("HORA").GetAsString());
    const int h = Parte(hora, 0), m = Parte(hora, 2), s = Parte(hora, 4);
    if (h > 23 || m > 59 || s > 59)
        throw ks::Exception("Hora inválida: " + hora);
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiSpedC165>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisSaiSpedC165>(e);
    d.CodigoPessoa = pessoa;
    d.VeiculoIdent = r.FieldByName("VEIC_ID").GetAsString();
    d.CodigoAutori = r.FieldByName("COD_AUT").GetAsString();
    d.NumPasse = r.FieldByName("NR_PASSE").GetAsString();
    d.Hora = ks::TDateTime::EncodeDateTime(1899, 12, 30, h, m, s);
    d.Temperatura = r.FieldByName("TEMPER").GetAsString();
    d.QtdeVolume = r.FieldByName("QTD_VOL").GetAsDecimal();
    d.PesoBruto = r.FieldByName("PESO_BRT").GetAsCurrency();
    d.PesoLiquido = r.FieldByName("PESO_LIQ").GetAsCurrency();
    d.NomMotorista = r.FieldByName("NOM_MOT").GetAsString();
    const std::string cpf = ks::Trim(r.FieldByName("CPF").GetAsString());
    if (!cpf.empty())
        d.CPFMotorista = ks::FormatarInscrFederal(cpf, 1);
    d.UFPlaca = r.FieldByName("UF_ID").GetAsString();
}

} // namespace kdox
