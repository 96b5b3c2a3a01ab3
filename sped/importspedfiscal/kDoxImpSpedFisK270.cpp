#include "sped/importspedfiscal/kDoxImpSpedFisK270.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TLinhaImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

namespace kdox {

namespace {

class TImpSpedFisK275 : public TImpSpedFisKFilho {
public:
    TImpSpedFisK275(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c, const TImpSpedFisKPai& pai)
        : TImpSpedFisKFilho(a, TkDoxSpedFisBlocoKFactory::CriarRegistroK275(rs), c, pai, "K275") {}

private:
    void Preencher(const ks::TRecord& r, const TChaveLinhaK& pai, ks::TProduto*) override {
        ks::TProduto* p = Produto(r, "COD_ITEM");
        if (!p)
            return;
        auto& l = NovaLinha("SPEDFISK275");
        l.Set("DATALCTOFIS", pai.DataLctoFis).Set("CODIGOPRODUTO", p->CodigoProduto.ValueOr(0)).Set("SEQK270", pai.Seq);
        if (!r.FieldByName("QTD_COR_POS").IsNull())
            l.Set("QTDCORRECAOPOS", r.FieldByName("QTD_COR_POS").GetAsDecimal());
        if (!r.FieldByName("QTD_COR_NEG").IsNull())
            l.Set("QTDCORRECAONEG", r.FieldByName("QTD_COR_NEG").GetAsDecimal());
        // The substitute is resolved last: when its code fails, the row stays without it.
        if (ks::TProduto* s = Produto(r, "COD_INS_SUBST"))
            l.Set("CODINSUMOSUBST", s->CodigoProduto.ValueOr(0));
    }
};

} // namespace

TImpSpedFisK270::TImpSpedFisK270(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisKPai(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK270(registros), config, "K270") {
    AdicionarFilho(std::make_unique<TImpSpedFisK275>(arquivo, Registro().GetRecords(), config, *this));
}

std::optional<TChaveLinhaK> TImpSpedFisK270::Preencher(const ks::TRecord& r) {
    ks::TProduto* p = Produto(r, "COD_ITEM");
    if (!p)
        return std::nullopt;
    const int64_t produto = p->CodigoProduto.ValueOr(0);
    const std::string op = r.FieldByName("COD_OP_OS").GetAsString();
    const auto ini = Data(r, "DT_INI_AP"), fim = Data(r, "DT_FIN_AP");
    auto periodo = CondicaoEstab(ConfigImpSpedFis());
    E(periodo, "DATALCTOFIS", ks::Variant(FDataIni));
    auto cond = periodo;
    E(cond, "CODIGOPRODUTO", ks::Variant(produto));
    E(cond, "CODIGOOPOS", op.empty() ? ks::Variant() : ks::Variant(op));
    E(cond, "DATAINIAPURACAO", ini ? ks::Variant(*ini) : ks::Variant());
    E(cond, "DATAFIMAPURACAO", fim ? ks::Variant(*fim) : ks::Variant());
    if (ImportadoAntes(cond))
        return std::nullopt;
    const int64_t seq = Sequencia("SEQK270", cond, periodo);
    auto& l = NovaLinha();
    l.Set("DATALCTOFIS", FDataIni).Set("SEQK270", seq);
    l.Set("ORIGEM", ks::StrToIntDef(ks::Trim(r.FieldByName("ORIGEM").GetAsString()), 0));
    l.Set("CODIGOPRODUTO", produto);
    if (!r.FieldByName("QTD_COR_POS").IsNull())
        l.Set("QTDCORRECAOPOS", r.FieldByName("QTD_COR_POS").GetAsDecimal());
    if (!r.FieldByName("QTD_COR_NEG").IsNull())
        l.Set("QTDCORRECAONEG", r.FieldByName("QTD_COR_NEG").GetAsDecimal());
    l.Set("CODIGOOPOS", op);
    if (ini)
        l.Set("DATAINIAPURACAO", *ini);
    if (fim)
        l.Set("DATAFIMAPURACAO", *fim);
    return TChaveLinhaK{produto, FDataIni, seq, {}};
}

} // namespace kdox
