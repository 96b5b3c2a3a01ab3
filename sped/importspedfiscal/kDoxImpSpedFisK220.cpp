#include "sped/importspedfiscal/kDoxImpSpedFisK220.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"
#include "sped/importspedfiscal/kDoxSpedFisCondicao.h"

namespace kdox {

TImpSpedFisK220::TImpSpedFisK220(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoKFactory::CriarRegistroK220(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarK220(reg); };
}

void TImpSpedFisK220::ProcessarK220(const ks::TRecord& r) {
    if (!FProcessar)
        return;
    Processar("Erro ao processar K220: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        const std::string itemOri = r.FieldByName("COD_ITEM_ORI").GetAsString();
        ks::TProduto* ori = cfg.Processar0200 ? cfg.Processar0200(itemOri) : nullptr;
        ks::TProduto* dest =
            cfg.Processar0200 ? cfg.Processar0200(r.FieldByName("COD_ITEM_DEST").GetAsString()) : nullptr;
        if (!ori || !dest)
            return;
        const ks::TDateTime data = r.FieldByName("DT_MOV").GetAsDateTime().DateOf();
        auto cond = CondicaoEstab(cfg);
        E(cond, "DATALCTOFIS", ks::Variant(data));
        E(cond, "CODIGOPRODUTOORI", ks::Variant(ori->CodigoProduto.ValueOr(0)));
        E(cond, "CODIGOPRODUTODEST", ks::Variant(dest->CodigoProduto.ValueOr(0)));
        if (!cfg.GetDeletarAnteriores() && TemRegistroImportado(Conexao(), "SPEDFISK220", cond)) {
            Aviso(DescricaoLinha() + "SpedFisK220: Registro importado anteriormente");
            return;
        }
        const ks::Decimal qOri = r.FieldByName("QTD_ORI").GetAsDecimal();
        const ks::Decimal qDest = r.FieldByName("QTD_DEST").GetAsDecimal();
        bool valido = true;
        for (auto [q, lado] : {std::pair{qOri, "origem"}, std::pair{qDest, "destino"}})
            if (q <= ks::Decimal()) {
                Aviso("K220 - Para o item " + itemOri + " a quantidade movimentada de " + lado +
                      " deve ser maior que zero.");
                valido = false;
            }
        if (!valido)
            return;
        auto& k = cfg.ImpFabrica->Novo<ks::TSpedFisK220>();
        k.CodigoEmpresa = cfg.GetCodigoEmpresa();
        k.CodigoEstab = cfg.GetCodigoEstab();
        k.DataLctoFis = data;
        k.CodigoProdutoOri = ori->CodigoProduto;
        k.CodigoProdutoDest = dest->CodigoProduto;
        k.Quantidade = qOri;
        k.QuantidadeDest = qDest;
    });
}

} // namespace kdox
