#include "sped/importspedfiscal/kDoxImpSpedFisK210.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TLinhaImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

namespace kdox {

namespace {

class TImpSpedFisK215 : public TImpSpedFisKFilho {
public:
    TImpSpedFisK215(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c, const TImpSpedFisKPai& pai)
        : TImpSpedFisKFilho(a, TkDoxSpedFisBlocoKFactory::CriarRegistroK215(rs), c, pai, "K215") {}

private:
    void Preencher(const ks::TRecord& r, const TChaveLinhaK& pai, ks::TProduto*) override {
        ks::TProduto* p = Produto(r, "COD_ITEM_DES");
        if (!p)
            return;
        NovaLinha("SPEDFISK215")
            .Set("DATALCTOFIS", pai.DataLctoFis)
            .Set("CODIGOPRODUTO", p->CodigoProduto.ValueOr(0))
            .Set("QUANTIDADE", r.FieldByName("QTD_DES").GetAsDecimal())
            .Set("SEQK210", pai.Seq);
    }
};

} // namespace

TImpSpedFisK210::TImpSpedFisK210(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisKPai(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK210(registros), config, "K210") {
    AdicionarFilho(std::make_unique<TImpSpedFisK215>(arquivo, Registro().GetRecords(), config, *this));
}

std::optional<TChaveLinhaK> TImpSpedFisK210::Preencher(const ks::TRecord& r) {
    ks::TProduto* p = Produto(r, "COD_ITEM_ORI");
    if (!p)
        return std::nullopt;
    const int64_t produto = p->CodigoProduto.ValueOr(0);
    const std::string os = r.FieldByName("COD_DOC_OS").GetAsString();
    auto periodo = CondicaoEstab(ConfigImpSpedFis());
    E(periodo, "DATALCTOFIS", ks::Variant(FDataIni));
    auto cond = periodo;
    E(cond, "CODIGOPRODUTO", ks::Variant(produto));
    E(cond, "CODIGODOCOS", os.empty() ? ks::Variant() : ks::Variant(os));
    if (ImportadoAntes(cond))
        return std::nullopt;
    const int64_t seq = Sequencia("SEQK210", cond, periodo);
    auto& l = NovaLinha();
    l.Set("DATALCTOFIS", FDataIni).Set("SEQK210", seq).Set("CODIGOPRODUTO", produto);
    l.Set("QUANTIDADE", r.FieldByName("QTD_ORI").GetAsDecimal()).Set("CODIGODOCOS", os);
    if (auto d = Data(r, "DT_INI_OS"))
        l.Set("DATAINICIALOS", *d);
    if (auto d = Data(r, "DT_FIN_OS"))
        l.Set("DATAFINALOS", *d);
    return TChaveLinhaK{produto, FDataIni, seq, {}};
}

} // namespace kdox
