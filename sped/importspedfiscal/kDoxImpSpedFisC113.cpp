#include "sped/importspedfiscal/kDoxImpSpedFisC113.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TReferenciaImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC110.h"
#include "sped/importspedfiscal/kDoxImpSpedFisProcReferenc.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC113::TImpSpedFisC113(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100, TImpSpedFisC110& c110)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC113(registros), config, c100,
                             "Erro ao processar C113: ", TMovimentos::Ambos),
      c110_(c110) {}

void TImpSpedFisC113::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    if (cfg.CodInfCompl.empty()) {
        Erro(DescricaoLinha() +
             "Registro C110 não encontrado, o mesmo é obrigatório para a importação do C113, registro ignorado");
        return;
    }
    const std::string codPart = r.FieldByName("COD_PART").GetAsString();
    if (cfg.Movimento == 0 && cfg.Emitente == 1 && cfg.ValidarParticipanteSpedC113 && codPart != cfg.CodigoParticipante)
        return;
    c110_.RemoverLctoFisComplementar(e);
    auto ref = std::make_shared<ks::TnRegistroC113>();
    int64_t seq = 1;
    for (const auto& x : e.Referencias)
        seq += dynamic_cast<const ks::TnRegistroC113*>(x.get()) != nullptr;
    ref->CodigoEmpresa = e.CodigoEmpresa.ValueOr(cfg.GetCodigoEmpresa());
    ref->Codigoestab = e.CodigoEstab.ValueOr(cfg.GetCodigoEstab());
    ref->DataLctoFis = e.DataLctoFis;
    ref->IndMov = cfg.Movimento;
    ref->Seq = seq;
    if (cfg.Movimento != 0 || cfg.ValidarParticipanteSpedC113)
        ref->CodigoPessoaC113 = e.CodigoPessoa.ValueOr(0);
    else
        ref->CodigoPessoaC113 = cfg.Processar0150 ? cfg.Processar0150(codPart) : 0;
    ref->TipoOperacao = ks::Utf8Left(r.FieldByName("IND_OPER").GetAsString(), 1);
    ref->SerDocRef = ks::Utf8Left(ks::UpperCase(r.FieldByName("SER").GetAsString()), 4);
    ref->SubDecRef = ks::Utf8Left(r.FieldByName("SUB").GetAsString(), 3);
    ref->NumDocRef = r.FieldByName("NUM_DOC").GetAsString();
    ref->DataDocRef = r.FieldByName("DT_DOC").GetAsDateTime();
    ref->CodigoInfCompl = TImpSpedFisC110::CodigoInfCompl(cfg.CodInfCompl);
    ref->ComplInfCompl = cfg.ComplInfCompl;
    ref->CodigoPart = codPart;
    ref->NumeroLinhaArquivo = ImporterFile().LinhaAtual();
    ref->CdModelo = r.FieldByName("COD_MOD").GetAsString();
    ref->EmitenteNf = r.FieldByName("IND_EMIT").GetAsString();
    ref->ChaveNfe = r.FieldByName("CHV_DOCe").GetAsString();
    e.Referencias.push_back(ref);
    if (cfg.ImpSpedFisProcessoRefer)
        cfg.ImpSpedFisProcessoRefer->IncluirC113(std::move(ref));
}

} // namespace kdox
