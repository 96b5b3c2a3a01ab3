#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"

namespace kdox {

TImpSpedFisDetalheItem::TImpSpedFisDetalheItem(ks::TImporterFile& arquivo, ks::TRecord& registro,
                                               TConfigImpSpedFis& config, std::string prefixoErro,
                                               TMovimentos movimentos, bool avancarProgresso)
    : TImpSpedFis(arquivo, config), prefixoErro_(std::move(prefixoErro)), movimentos_(movimentos),
      avancarProgresso_(avancarProgresso) {
    registro.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarLinha(reg); };
}

void TImpSpedFisDetalheItem::ProcessarLinha(const ks::TRecord& r) {
    if (avancarProgresso_)
        IncrementarProgresso();
    ks::TImpFabrica* fabrica = ConfigImpSpedFis().ImpFabrica;
    ks::TLctoFis* e = fabrica ? fabrica->LctoFis() : nullptr;
    ks::TLctoFisProduto* item = fabrica ? fabrica->LctoFisProduto() : nullptr;
    if (!e || !item)
        return;
    const bool saida = e->Lado() == ks::TLado::Sai;
    if ((movimentos_ == TMovimentos::Entradas && saida) || (movimentos_ == TMovimentos::Saidas && !saida))
        return;
    Processar(prefixoErro_, [&] { Preencher(r, *e, *item); });
}

bool TImpSpedFisDetalheItem::Vazio(const ks::TRecord& r, const char* campo) {
    return ks::Trim(r.FieldByName(campo).GetAsString()).empty();
}

bool TImpSpedFisDetalheItem::Vazios(const ks::TRecord& r, std::initializer_list<const char*> campos) {
    for (const char* c : campos)
        if (!Vazio(r, c))
            return false;
    return true;
}

void TImpSpedFisDetalheItem::CopiarValor(const ks::TRecord& r, const char* campo, ks::Nullable<ks::Decimal>& destino) {
    if (!Vazio(r, campo))
        destino = r.FieldByName(campo).GetAsDecimal();
}

void TImpSpedFisDetalheItem::CopiarValor(const ks::TRecord& r, const char* campo, ks::Nullable<int64_t>& destino) {
    if (!Vazio(r, campo))
        destino = r.FieldByName(campo).GetAsInteger();
}

} // namespace kdox
