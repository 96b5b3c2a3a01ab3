#pragma once
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Text.h"
#include "shell/core/Variant.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {

// One column of the table a table editor or consult shows: its name, type, size, caption and whether it is
// required.
struct TCampoTabela {
    const char* nome;
    TFieldType tipo;
    int tamanho = 0;
    const char* rotulo = "";
    bool obrigatorio = false;
};

// Base of the table editors (PegarTipoObjeto 1) and consults (2): one client dataset over one table, with the
// selections of the module's menu entry ("CODIGOEMPRESA;CODIGOESTAB") read from the panel items "pCodigoEmpresa" and
// "pCodigoEstab", and, for editors, record-by-record changes checked for required fields and key. There is no form:
// Executar opens the dataset and lists how many rows it holds; callers edit through Inserir/Alterar/Excluir.
// Owned by the Session's manager; not thread-safe.
class TnDMClientDataSet : public TnDMPowerParam {
public:
    explicit TnDMClientDataSet(Session& session);

    // 1 register (editor), 2 consult.
    virtual int PegarTipoObjeto() const = 0;
    // The key, as field names joined by ";".
    virtual std::string ChavePrimaria() const = 0;
    // The table read and written (an identifier of the subclass's own).
    virtual std::string Tabela() const = 0;
    // The columns, in dataset order.
    virtual std::span<const TCampoTabela> Campos() const = 0;
    // The ORDER BY of the dataset's query (column names joined by ", "); empty: the key.
    virtual std::string Ordem() const { return {}; }
    // The selections the module requires ("CODIGOEMPRESA;CODIGOESTAB"), matched against the columns of the table;
    // empty: none.
    virtual std::string Selecoes() const { return {}; }

    void DataModuleCreate() override;
    // Opens the dataset (AbrirDados) and adds "<n> registro(s)" to the tree.
    void Executar() override;

    // Reads the table into the dataset under the selections; returns it. Raises EDatabaseError.
    virtual TnClientDataSet& AbrirDados();
    // The dataset (open after AbrirDados; empty before).
    TnClientDataSet& Dados() { return *dados_; }

    // Editors only (others raise Exception "Operação não permitida em consulta."): adds a row with the given
    // values (the selections fill their columns when not given); changes the row of key `chave` (values in key
    // order) with `valores`, the key itself not changeable; removes the row of that key. Each checks required
    // fields ("Campo obrigatório <rótulo ou nome> não preenchido!"), a key already used on insert
    // ("Registro já existe!") and a missing row on change or removal ("Registro não encontrado!"), writes in
    // transaction 1 and reopens the dataset.
    void Inserir(const std::map<std::string, Variant, CaseInsensitiveLess>& valores);
    void Alterar(const std::vector<Variant>& chave, const std::map<std::string, Variant, CaseInsensitiveLess>& valores);
    void Excluir(const std::vector<Variant>& chave);

    // Reopens every live instance of class `className` whose company selection is `empresa` (0: any) in the
    // Session; does nothing when none is open. Returns how many were refreshed.
    static int AtualizarDM(Session& session, std::string_view className, int64_t empresa = 0);

protected:
    // The value of a selection column, from the panel; null when the panel has no such item or it is empty.
    Variant ValorSelecao(std::string_view coluna) const;

private:
    std::vector<std::string> Chave() const;
    void ChecarEditor() const;
    std::shared_ptr<TnClientDataSet> dados_;
};

} // namespace ks
