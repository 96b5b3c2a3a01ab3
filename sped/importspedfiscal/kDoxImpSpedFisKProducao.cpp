#include "sped/importspedfiscal/kDoxImpSpedFisKProducao.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TLinhaImport.h"

namespace kdox {

namespace {

ks::TProduto* ProdutoDoItem(TConfigImpSpedFis& cfg, const ks::TRecord& r, const char* campo) {
    const std::string cod = r.FieldByName(campo).GetAsString();
    if (ks::Trim(cod).empty() || !cfg.Processar0200)
        return nullptr;
    return cfg.Processar0200(cod);
}

ks::TLinhaImport& Linha(TConfigImpSpedFis& cfg, const std::string& tabela) {
    auto obj = std::make_unique<ks::TLinhaImport>(ks::DescricaoSpedFisK(tabela));
    ks::TLinhaImport& l = *obj;
    l.Set("CODIGOEMPRESA", cfg.GetCodigoEmpresa()).Set("CODIGOESTAB", cfg.GetCodigoEstab());
    cfg.ImpFabrica->LstLctosCriados().push_back(std::move(obj));
    return l;
}

} // namespace

TImpSpedFisKFilho::TImpSpedFisKFilho(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                                     const TImpSpedFisKPai& pai, std::string reg, bool produtoAntes)
    : TImpSpedFis(arquivo, config), pai_(pai), reg_(std::move(reg)), produtoAntes_(produtoAntes) {
    registro.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& r, bool&) { ProcessarLinha(r); };
}

void TImpSpedFisKFilho::ProcessarLinha(const ks::TRecord& r) {
    if (!FProcessar || !pai_.Atual())
        return;
    const TChaveLinhaK pai = *pai_.Atual();
    ks::TProduto* produto = nullptr;
    if (produtoAntes_) {
        produto = Produto(r, "COD_ITEM");
        if (!produto)
            return;
    }
    Processar("Erro ao processar " + reg_ + ": ", [&] { Preencher(r, pai, produto); });
}

ks::TProduto* TImpSpedFisKFilho::Produto(const ks::TRecord& r, const char* campo) {
    return ProdutoDoItem(ConfigImpSpedFis(), r, campo);
}

ks::TLinhaImport& TImpSpedFisKFilho::NovaLinha(const char* tabela) {
    return Linha(ConfigImpSpedFis(), tabela);
}

TImpSpedFisKPai::TImpSpedFisKPai(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                                 std::string reg)
    : TImpSpedFis(arquivo, config), registro_(registro), reg_(std::move(reg)), tabela_("SPEDFIS" + reg_) {
    registro.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& r, bool&) { ProcessarLinha(r); };
}

TImpSpedFisKPai::~TImpSpedFisKPai() = default;

void TImpSpedFisKPai::SetProcessar(bool v) {
    FProcessar = v;
    atual_.reset();
    for (auto& f : filhos_)
        f->SetProcessar(v);
}

void TImpSpedFisKPai::ProcessarLinha(const ks::TRecord& r) {
    if (!FProcessar)
        return;
    // Until this line makes its row, the child lines that follow belong to none.
    atual_.reset();
    Processar("Erro ao processar " + reg_ + ": ", [&] { atual_ = Preencher(r); });
}

bool TImpSpedFisKPai::ImportadoAntes(const TCondicaoSQL& condicao) {
    if (ConfigImpSpedFis().GetDeletarAnteriores() || !TemRegistroImportado(Conexao(), tabela_, condicao))
        return false;
    for (auto& f : filhos_)
        f->SetProcessar(false);
    Aviso(DescricaoLinha() + "SpedFis" + reg_ + ": Registro importado anteriormente");
    return true;
}

int64_t TImpSpedFisKPai::Sequencia(const char* coluna, const TCondicaoSQL& condicao, const TCondicaoSQL& periodo) {
    const ks::Variant anterior = ValorImportado(Conexao(), tabela_, coluna, condicao);
    if (!anterior.IsNull() && anterior.AsInteger() != 0)
        return anterior.AsInteger();
    FSeq = FSeq > 0 ? FSeq + 1 : ProximoNumero(Conexao(), tabela_, coluna, periodo);
    return FSeq;
}

ks::TProduto* TImpSpedFisKPai::Produto(const ks::TRecord& r, const char* campo) {
    return ProdutoDoItem(ConfigImpSpedFis(), r, campo);
}

ks::TLinhaImport& TImpSpedFisKPai::NovaLinha() {
    return Linha(ConfigImpSpedFis(), tabela_);
}

std::optional<ks::TDateTime> TImpSpedFisKPai::Data(const ks::TRecord& r, const char* campo) {
    if (ks::Trim(r.FieldByName(campo).GetAsString()).empty())
        return std::nullopt;
    return r.FieldByName(campo).GetAsDateTime().DateOf();
}

} // namespace kdox
