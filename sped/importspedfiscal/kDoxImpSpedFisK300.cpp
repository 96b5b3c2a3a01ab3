#include "sped/importspedfiscal/kDoxImpSpedFisK300.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TLinhaImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

namespace kdox {

namespace {

// K301 (an item produced) and K302 (an input consumed): the product and its quantity beside the K300 row.
class TImpSpedFisK301 : public TImpSpedFisKFilho {
public:
    TImpSpedFisK301(ks::TImporterFile& a, ks::TRecord& registro, TConfigImpSpedFis& c, const TImpSpedFisKPai& pai,
                    const char* reg, const char* tabela)
        : TImpSpedFisKFilho(a, registro, c, pai, reg, true), tabela_(tabela) {}

private:
    void Preencher(const ks::TRecord& r, const TChaveLinhaK& pai, ks::TProduto* p) override {
        NovaLinha(tabela_)
            .Set("DATALCTOFIS", pai.DataLctoFis)
            .Set("CODIGOPRODUTO", p->CodigoProduto.ValueOr(0))
            .Set("DATARECONHECPROD", pai.Data)
            .Set("QTDE", r.FieldByName("QTD").GetAsDecimal());
    }
    const char* tabela_;
};

} // namespace

TImpSpedFisK300::TImpSpedFisK300(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisKPai(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK300(registros), config, "K300") {
    ks::TRecords& filhos = Registro().GetRecords();
    AdicionarFilho(std::make_unique<TImpSpedFisK301>(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK301(filhos),
                                                     config, *this, "K301", "SPEDFISK301"));
    AdicionarFilho(std::make_unique<TImpSpedFisK301>(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK302(filhos),
                                                     config, *this, "K302", "SPEDFISK302"));
}

std::optional<TChaveLinhaK> TImpSpedFisK300::Preencher(const ks::TRecord& r) {
    const ks::TDateTime producao = r.FieldByName("DT_PROD").GetAsDateTime().DateOf();
    auto cond = CondicaoEstab(ConfigImpSpedFis());
    E(cond, "DATALCTOFIS", ks::Variant(FDataIni));
    E(cond, "DATARECONHECPROD", ks::Variant(producao));
    if (ImportadoAntes(cond))
        return std::nullopt;
    NovaLinha().Set("DATALCTOFIS", FDataIni).Set("DATARECONHECPROD", producao);
    return TChaveLinhaK{0, FDataIni, 0, producao};
}

} // namespace kdox
