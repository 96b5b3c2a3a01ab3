#include "shell/fiscal/TLinhaImport.h"

#include "shell/core/Errors.h"

namespace ks {

TLinhaImport::TLinhaImport(const TDescricaoImport& descricao)
    : descricao_(descricao), valores_(descricao.campos.size()) {}

TLinhaImport& TLinhaImport::SetTexto(std::string_view coluna, const std::string& texto) {
    const int i = descricao_.Indice(coluna);
    if (i < 0)
        throw Exception(descricao_.classe + ": atributo " + std::string(coluna) + " inexistente");
    valores_[static_cast<size_t>(i)] = Variant(texto);
    return *this;
}

TDescricaoImport DescricaoLinha(const std::string& tabela,
                                const std::vector<std::pair<std::string, TTipoCampoImport>>& colunas) {
    TDescricaoImport d{"TLinha" + tabela, tabela, {}};
    d.inserirLinha = true;
    for (size_t i = 0; i < colunas.size(); ++i) {
        TCampoImport c;
        c.nome = colunas[i].first;
        c.coluna = colunas[i].first;
        c.tipo = colunas[i].second;
        c.ler = [i](const TRegistroImport& r) { return static_cast<const TLinhaImport&>(r).valores_[i]; };
        c.escrever = [i, tipo = c.tipo](TRegistroImport& r, const Variant& v) {
            Variant& destino = static_cast<TLinhaImport&>(r).valores_[i];
            if (v.IsNull()) {
                destino = Variant();
                return;
            }
            switch (tipo) {
            case TTipoCampoImport::Inteiro:
                destino = v.AsInteger();
                break;
            case TTipoCampoImport::Valor:
                destino = v.AsCurrency();
                break;
            case TTipoCampoImport::Quantidade:
                destino = v.AsDecimal();
                break;
            case TTipoCampoImport::Data:
                destino = v.AsDateTime();
                break;
            case TTipoCampoImport::Texto: {
                const std::string s = v.AsString();
                destino = s.empty() ? Variant() : Variant(s);
                break;
            }
            }
        };
        d.campos.push_back(std::move(c));
    }
    return d;
}

} // namespace ks
