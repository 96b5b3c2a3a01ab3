#include "sped/relacoes/RelacFornecComum.h"

#include "shell/core/Errors.h"
#include "shell/db/TTransacaoEscopo.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnCancelamento.h"

namespace kdox {

ks::Variant ValorBanco(ks::TField& f) {
    if (f.IsNull())
        return {};
    if (f.DataType() == ks::TFieldType::ftFloat)
        return ks::Variant(f.AsInteger());
    return f.Value();
}

void GravarEmTransacao(ks::TnSQLConnection& conn, const std::function<void()>& montar) {
    try {
        ks::TTransacaoEscopo<false> t(conn, 1);
        montar();
        t.Confirmar();
    } catch (const ks::ECancelado&) {
        throw;
    } catch (const std::exception& e) {
        throw ks::Exception(std::string("Problema ao gravar os registros no Banco de Dados! Mensagem original: ") +
                            e.what());
    }
}

std::string CondicaoChave(const std::vector<std::string>& colunas, const std::vector<ks::Variant>& valores,
                          std::vector<ks::Variant>& params) {
    std::string w;
    for (size_t i = 0; i < colunas.size(); ++i) {
        if (valores[i].IsNull()) {
            w += " and " + colunas[i] + " is null";
            continue;
        }
        params.push_back(valores[i]);
        w += " and " + colunas[i] + " = :pK" + std::to_string(params.size());
    }
    return w;
}

int64_t TSequenciasRelac::Proxima(const std::vector<std::string>& colunas, const std::vector<ks::Variant>& valores) {
    std::string chave;
    for (const auto& v : valores)
        chave += (v.IsNull() ? std::string("\x01") : v.AsString()) + '\x1f';
    if (auto it = cache_.find(chave); it != cache_.end())
        return ++it->second;
    std::vector<ks::Variant> params;
    const std::string sql =
        "select max(SEQ) from " + tabela_ + " where 1 = 1" + CondicaoChave(colunas, valores, params);
    auto cur = conn_.Abrir(sql, params);
    int64_t seq = 1;
    if (cur->Proximo() && !cur->Valor(0).IsNull())
        seq = cur->Valor(0).AsInteger() + 1;
    cache_[chave] = seq;
    return seq;
}

} // namespace kdox
