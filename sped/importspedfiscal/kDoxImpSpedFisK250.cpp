#include "sped/importspedfiscal/kDoxImpSpedFisK250.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TLinhaImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

namespace kdox {

namespace {

class TImpSpedFisK255 : public TImpSpedFisKFilho {
public:
    TImpSpedFisK255(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c, const TImpSpedFisKPai& pai)
        : TImpSpedFisKFilho(a, TkDoxSpedFisBlocoKFactory::CriarRegistroK255(rs), c, pai, "K255") {}

private:
    void Preencher(const ks::TRecord& r, const TChaveLinhaK& pai, ks::TProduto*) override {
        ks::TProduto* p = Produto(r, "COD_ITEM");
        ks::TProduto* subst = Produto(r, "COD_INS_SUBST");
        if (!p)
            return;
        auto& l = NovaLinha("SPEDFISK255");
        l.Set("DATALCTOFIS", pai.DataLctoFis).Set("CODIGOPRODUTO", pai.CodigoProduto).Set("DATAPRODUCAO", pai.Data);
        if (!r.FieldByName("DT_CONS").IsNull())
            l.Set("DATACONSUMO", r.FieldByName("DT_CONS").GetAsDateTime());
        l.Set("CODIGOINSUMO", p->CodigoProduto.ValueOr(0)).Set("QUANTIDADE", r.FieldByName("QTD").GetAsDecimal());
        if (subst)
            l.Set("CODIGOINSUMOSUBSTITUIDO", subst->CodigoProduto.ValueOr(0));
    }
};

} // namespace

TImpSpedFisK250::TImpSpedFisK250(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisKPai(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK250(registros), config, "K250") {
    AdicionarFilho(std::make_unique<TImpSpedFisK255>(arquivo, Registro().GetRecords(), config, *this));
}

std::optional<TChaveLinhaK> TImpSpedFisK250::Preencher(const ks::TRecord& r) {
    ks::TProduto* p = Produto(r, "COD_ITEM");
    if (!p)
        return std::nullopt;
    const int64_t produto = p->CodigoProduto.ValueOr(0);
    const ks::TDateTime producao = r.FieldByName("DT_PROD").GetAsDateTime().DateOf();
    auto cond = CondicaoEstab(ConfigImpSpedFis());
    E(cond, "DATAPRODUCAO", ks::Variant(producao));
    E(cond, "CODIGOPRODUTO", ks::Variant(produto));
    if (ImportadoAntes(cond))
        return std::nullopt;
    // The table needs a DATALCTOFIS: a production row is dated by its production.
    NovaLinha()
        .Set("DATALCTOFIS", producao)
        .Set("DATAPRODUCAO", producao)
        .Set("CODIGOPRODUTO", produto)
        .Set("QUANTIDADE", r.FieldByName("QTD").GetAsDecimal());
    return TChaveLinhaK{produto, producao, 0, producao};
}

} // namespace kdox
