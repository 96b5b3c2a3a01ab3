#include "sped/importspedfiscal/kDoxImpSpedFisK230.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK235.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"
#include "sped/importspedfiscal/kDoxSpedFisCondicao.h"

namespace kdox {

TImpSpedFisK230::TImpSpedFisK230(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoKFactory::CriarRegistroK230(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarK230(reg); };
    FSpedFisK235 = std::make_unique<TImpSpedFisK235>(arquivo, r.GetRecords(), config, *this);
}

TImpSpedFisK230::~TImpSpedFisK230() = default;

void TImpSpedFisK230::SetProcessar(bool v) {
    FProcessar = v;
    FSpedFisK235->SetProcessar(v);
    atual_.reset();
}

void TImpSpedFisK230::ProcessarK230(const ks::TRecord& r) {
    if (!FProcessar)
        return;
    // Until this line stores its order, its inputs belong to none.
    atual_.reset();
    Processar("Erro ao processar K230: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        ks::TProduto* produto =
            cfg.Processar0200 ? cfg.Processar0200(r.FieldByName("COD_ITEM").GetAsString()) : nullptr;
        if (!produto)
            return;
        std::string ordem = r.FieldByName("COD_DOC_OP").GetAsString();
        if (ks::Trim(ordem).empty())
            ordem.assign(1, '0');
        const int64_t codigo = produto->CodigoProduto.ValueOr(0);
        auto cond = CondicaoEstab(cfg);
        E(cond, "DATALCTOFIS", ks::Variant(FDataIni));
        E(cond, "CODIGOORDEMPRODUCAO", ks::Variant(ordem));
        E(cond, "CODIGOPRODUTO", ks::Variant(codigo));
        if (!cfg.GetDeletarAnteriores() && TemRegistroImportado(Conexao(), "SPEDFISK230", cond)) {
            FSpedFisK235->SetProcessar(false);
            Aviso(DescricaoLinha() + "SpedFisK230: Registro importado anteriormente");
            return;
        }
        auto& k = cfg.ImpFabrica->Novo<ks::TSpedFisK230>();
        k.CodigoEmpresa = cfg.GetCodigoEmpresa();
        k.CodigoEstab = cfg.GetCodigoEstab();
        k.DataLctoFis = FDataIni;
        k.CodigoOrdemProducao = ordem;
        k.CodigoProduto = codigo;
        if (const ks::TDateTime d = r.FieldByName("DT_INI_OP").GetAsDateTime(); !d.IsEmpty())
            k.DataInicioOrdemProducao = d;
        if (const ks::TDateTime d = r.FieldByName("DT_FIN_OP").GetAsDateTime(); !d.IsEmpty())
            k.DataFimOrdemProducao = d;
        k.Quantidade = r.FieldByName("QTD_ENC").GetAsDecimal();
        atual_ = TOrdemProducaoK230{codigo, ordem, FDataIni};
    });
}

} // namespace kdox
