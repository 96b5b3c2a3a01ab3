#include "sped/importspedfiscal/kDoxImpSpedFisK200.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"
#include "sped/importspedfiscal/kDoxSpedFisCondicao.h"

namespace kdox {

TImpSpedFisK200::TImpSpedFisK200(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoKFactory::CriarRegistroK200(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarK200(reg); };
}

void TImpSpedFisK200::ProcessarK200(const ks::TRecord& r) {
    if (!FProcessar)
        return;
    Processar("Erro ao processar K200: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        const std::string item = r.FieldByName("COD_ITEM").GetAsString();
        ks::TProduto* produto = cfg.Processar0200 ? cfg.Processar0200(item) : nullptr;
        const std::string part = r.FieldByName("COD_PAR").GetAsString();
        const int64_t pessoa = (!ks::Trim(part).empty() && cfg.Processar0150) ? cfg.Processar0150(part) : 0;
        if (!produto)
            return;
        const ks::TDateTime data = r.FieldByName("DT_EST").GetAsDateTime().DateOf();
        const std::string indTexto = r.FieldByName("IND_EST").GetAsString();
        const int64_t ind = ks::StrToIntDef(ks::Trim(indTexto), 0);
        if (!cfg.GetDeletarAnteriores()) {
            auto cond = CondicaoEstab(cfg);
            E(cond, "DATALCTOFIS", ks::Variant(data));
            E(cond, "CODIGOPRODUTO", ks::Variant(produto->CodigoProduto.ValueOr(0)));
            E(cond, "INDICADORESTOQUE", ks::Variant(ind));
            if (pessoa != 0)
                E(cond, "CODIGOPESSOA", ks::Variant(pessoa));
            if (TemRegistroImportado(Conexao(), "SPEDFISK200", cond)) {
                Aviso(DescricaoLinha() + "SpedFisK200: Registro importado anteriormente");
                return;
            }
        }
        auto& k = cfg.ImpFabrica->Novo<ks::TSpedFisK200>();
        k.CodigoEmpresa = cfg.GetCodigoEmpresa();
        k.CodigoEstab = cfg.GetCodigoEstab();
        k.DataLctoFis = data;
        k.CodigoProduto = produto->CodigoProduto;
        k.IndicadorEstoque = ind;
        k.Seq = ++FDicProdIndicador[item + "|" + indTexto];
        k.Quantidade = r.FieldByName("QTD").GetAsDecimal();
        if (pessoa != 0)
            k.CodigoPessoa = pessoa;
    });
}

} // namespace kdox
