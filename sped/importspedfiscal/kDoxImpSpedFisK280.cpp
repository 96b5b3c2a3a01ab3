#include "sped/importspedfiscal/kDoxImpSpedFisK280.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"
#include "sped/importspedfiscal/kDoxSpedFisCondicao.h"

namespace kdox {

TImpSpedFisK280::TImpSpedFisK280(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoKFactory::CriarRegistroK280(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarK280(reg); };
}

void TImpSpedFisK280::ProcessarK280(const ks::TRecord& r) {
    if (!FProcessar)
        return;
    Processar("Erro ao processar K280: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        ks::TProduto* produto =
            cfg.Processar0200 ? cfg.Processar0200(r.FieldByName("COD_ITEM").GetAsString()) : nullptr;
        const std::string part = r.FieldByName("COD_PART").GetAsString();
        const int64_t pessoa = (!ks::Trim(part).empty() && cfg.Processar0150) ? cfg.Processar0150(part) : 0;
        if (!produto)
            return;
        const ks::TDateTime estoque = r.FieldByName("DT_EST").GetAsDateTime().DateOf();
        const int64_t ind = ks::StrToIntDef(ks::Trim(r.FieldByName("IND_EST").GetAsString()), 0);
        auto cond = CondicaoEstab(cfg);
        E(cond, "DATALCTOFIS", ks::Variant(FDataIni));
        E(cond, "DATAESTOQUE", ks::Variant(estoque));
        E(cond, "INDICADORESTOQUE", ks::Variant(ind));
        E(cond, "CODIGOPRODUTO", ks::Variant(produto->CodigoProduto.ValueOr(0)));
        E(cond, "CODIGOPESSOA", pessoa != 0 ? ks::Variant(pessoa) : ks::Variant());
        if (!cfg.GetDeletarAnteriores() && TemRegistroImportado(Conexao(), "SPEDFISK280", cond)) {
            Aviso(DescricaoLinha() + "SpedFisK280: Registro importado anteriormente");
            return;
        }
        auto& k = cfg.ImpFabrica->Novo<ks::TSpedFisK280>();
        k.CodigoEmpresa = cfg.GetCodigoEmpresa();
        k.CodigoEstab = cfg.GetCodigoEstab();
        k.DataLctoFis = FDataIni;
        k.CodigoProduto = produto->CodigoProduto;
        k.DataEstoque = estoque;
        k.IndicadorEstoque = ind;
        if (pessoa != 0)
            k.CodigoPessoa = pessoa;
        if (!r.FieldByName("QTD_COR_POS").IsNull())
            k.QtdCorrecaoPos = r.FieldByName("QTD_COR_POS").GetAsDecimal();
        else
            k.QtdCorrecaoPos.Clear();
        if (!r.FieldByName("QTD_COR_NEG").IsNull())
            k.QtdCorrecaoNeg = r.FieldByName("QTD_COR_NEG").GetAsDecimal();
        else
            k.QtdCorrecaoNeg.Clear();
    });
}

} // namespace kdox
