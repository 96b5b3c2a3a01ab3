#include "sped/importspedfiscal/kDoxImpSpedFisK260.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TLinhaImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

namespace kdox {

namespace {

class TImpSpedFisK265 : public TImpSpedFisKFilho {
public:
    TImpSpedFisK265(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c, const TImpSpedFisKPai& pai)
        : TImpSpedFisKFilho(a, TkDoxSpedFisBlocoKFactory::CriarRegistroK265(rs), c, pai, "K265") {}

private:
    void Preencher(const ks::TRecord& r, const TChaveLinhaK& pai, ks::TProduto*) override {
        ks::TProduto* p = Produto(r, "COD_ITEM");
        if (!p)
            return;
        auto& l = NovaLinha("SPEDFISK265");
        l.Set("DATALCTOFIS", pai.DataLctoFis).Set("CODIGOPRODUTO", p->CodigoProduto.ValueOr(0)).Set("SEQK260", pai.Seq);
        // A quantity the line leaves empty stays empty, not 0.
        l.Set("QTDCONSUMIDA", r.FieldByName("QTD_CONS").IsNull()
                                  ? ks::Variant()
                                  : ks::Variant(r.FieldByName("QTD_CONS").GetAsDecimal()));
        l.Set("QTDRETORNADA",
              r.FieldByName("QTD_RET").IsNull() ? ks::Variant() : ks::Variant(r.FieldByName("QTD_RET").GetAsDecimal()));
    }
};

} // namespace

TImpSpedFisK260::TImpSpedFisK260(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisKPai(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK260(registros), config, "K260") {
    AdicionarFilho(std::make_unique<TImpSpedFisK265>(arquivo, Registro().GetRecords(), config, *this));
}

std::optional<TChaveLinhaK> TImpSpedFisK260::Preencher(const ks::TRecord& r) {
    ks::TProduto* p = Produto(r, "COD_ITEM");
    if (!p)
        return std::nullopt;
    const int64_t produto = p->CodigoProduto.ValueOr(0);
    const std::string op = r.FieldByName("COD_OP_OS").GetAsString();
    auto periodo = CondicaoEstab(ConfigImpSpedFis());
    E(periodo, "DATALCTOFIS", ks::Variant(FDataIni));
    auto cond = periodo;
    E(cond, "CODIGOPRODUTO", ks::Variant(produto));
    E(cond, "CODIGOOPOS", op.empty() ? ks::Variant() : ks::Variant(op));
    if (ImportadoAntes(cond))
        return std::nullopt;
    const int64_t seq = Sequencia("SEQK260", cond, periodo);
    auto& l = NovaLinha();
    l.Set("DATALCTOFIS", FDataIni).Set("SEQK260", seq).Set("CODIGOPRODUTO", produto);
    l.Set("DATASAIDA", r.FieldByName("DT_SAIDA").GetAsDateTime().DateOf());
    l.Set("QUANTIDADESAI", r.FieldByName("QTD_SAIDA").GetAsDecimal());
    if (auto d = Data(r, "DT_RET"))
        l.Set("DATARETORNO", *d);
    if (!r.FieldByName("QTD_RET").IsNull())
        l.Set("QUANTIDADERET", r.FieldByName("QTD_RET").GetAsDecimal());
    l.Set("CODIGOOPOS", op);
    return TChaveLinhaK{produto, FDataIni, seq, {}};
}

} // namespace kdox
