#include "shell/fiscal/TRegistroImport.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

std::string ComLado(const std::string& nome, TLado l) {
    return StringReplace(nome, "%", l == TLado::Ent ? "ENT" : "SAI");
}

} // namespace

std::string TCampoImport::ColunaDoLado(TLado l) const {
    return ComLado(coluna.empty() ? UpperCase(nome) : coluna, l);
}

int TDescricaoImport::Indice(std::string_view nome) const {
    for (size_t i = 0; i < campos.size(); ++i)
        if (SameText(campos[i].nome, nome))
            return static_cast<int>(i);
    return -1;
}

std::string TDescricaoImport::TabelaDoLado(TLado l) const {
    return ComLado(tabela, l);
}

Variant TRegistroImport::Valor(std::string_view nome) const {
    const int i = Descricao().Indice(nome);
    if (i < 0)
        throw Exception(Descricao().classe + ": atributo " + std::string(nome) + " inexistente");
    return Descricao().campos[static_cast<size_t>(i)].ler(*this);
}

void TRegistroImport::SetValor(std::string_view nome, const Variant& v) {
    const int i = Descricao().Indice(nome);
    if (i < 0)
        throw Exception(Descricao().classe + ": atributo " + std::string(nome) + " inexistente");
    SetPropriedade(i, v);
}

void TRegistroImport::SetPropriedade(int indice, const Variant& valor) {
    Descricao().campos.at(static_cast<size_t>(indice)).escrever(*this, valor);
}

void TRegistroImport::ZerarValores() {
    for (const auto& c : Descricao().campos) {
        if (c.tipo == TTipoCampoImport::Valor)
            c.escrever(*this, Currency());
        else if (c.tipo == TTipoCampoImport::Quantidade)
            c.escrever(*this, Decimal());
    }
}

void CopiarValores(const TRegistroImport& origem, TRegistroImport& destino) {
    const auto& d = destino.Descricao();
    for (const auto& c : origem.Descricao().campos) {
        const int i = d.Indice(c.nome);
        if (i >= 0)
            d.campos[static_cast<size_t>(i)].escrever(destino, c.ler(origem));
    }
}

} // namespace ks
