#include "sped/importspedfiscal/kDoxImpSpedFisK290.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TLinhaImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

namespace kdox {

namespace {

// K291 (an item produced) and K292 (an input consumed): the product and its quantity beside the K290 row.
class TImpSpedFisK291 : public TImpSpedFisKFilho {
public:
    TImpSpedFisK291(ks::TImporterFile& a, ks::TRecord& registro, TConfigImpSpedFis& c, const TImpSpedFisKPai& pai,
                    const char* reg, const char* tabela, const char* colunaQuantidade)
        : TImpSpedFisKFilho(a, registro, c, pai, reg, true), tabela_(tabela), colunaQuantidade_(colunaQuantidade) {}

private:
    void Preencher(const ks::TRecord& r, const TChaveLinhaK& pai, ks::TProduto* p) override {
        NovaLinha(tabela_)
            .Set("DATALCTOFIS", pai.DataLctoFis)
            .Set("CODIGOPRODUTO", p->CodigoProduto.ValueOr(0))
            .Set("SEQK290", pai.Seq)
            .Set(colunaQuantidade_, r.FieldByName("QTD").GetAsDecimal());
    }
    const char* tabela_;
    const char* colunaQuantidade_;
};

} // namespace

TImpSpedFisK290::TImpSpedFisK290(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisKPai(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK290(registros), config, "K290") {
    ks::TRecords& filhos = Registro().GetRecords();
    AdicionarFilho(std::make_unique<TImpSpedFisK291>(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK291(filhos),
                                                     config, *this, "K291", "SPEDFISK291", "QTDPRODUCAOACABADA"));
    AdicionarFilho(std::make_unique<TImpSpedFisK291>(arquivo, TkDoxSpedFisBlocoKFactory::CriarRegistroK292(filhos),
                                                     config, *this, "K292", "SPEDFISK292", "QTDCONSUMIDA"));
}

std::optional<TChaveLinhaK> TImpSpedFisK290::Preencher(const ks::TRecord& r) {
    const std::string op = r.FieldByName("COD_DOC_OP").GetAsString();
    auto periodo = CondicaoEstab(ConfigImpSpedFis());
    E(periodo, "DATALCTOFIS", ks::Variant(FDataIni));
    auto cond = periodo;
    E(cond, "CODIGOOPOS", op.empty() ? ks::Variant() : ks::Variant(op));
    if (ImportadoAntes(cond))
        return std::nullopt;
    const int64_t seq = Sequencia("SEQK290", cond, periodo);
    auto& l = NovaLinha();
    l.Set("DATALCTOFIS", FDataIni).Set("SEQK290", seq).Set("CODIGOOPOS", op);
    l.Set("DATAINICIALORDEMPRODUCAO", r.FieldByName("DT_INI_OP").GetAsDateTime().DateOf());
    if (const ks::TDateTime fim = r.FieldByName("DT_FIN_OP").GetAsDateTime(); !fim.IsEmpty())
        l.Set("DATAFINALORDEMPRODUCAO", fim.DateOf());
    return TChaveLinhaK{0, FDataIni, seq, {}};
}

} // namespace kdox
