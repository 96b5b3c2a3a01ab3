#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Nullable.h"
#include "shell/core/Variant.h"
#include "shell/files/TnRecordMapper.h"

namespace ks {

// The side of a fiscal entry: incoming (ENT tables) or outgoing (SAI tables).
enum class TLado { Ent, Sai };

// Kind of an attribute of an import record, which fixes its C++ type:
//  Inteiro: Nullable<int64_t> (codes, keys, indicators); starts null;
//  Valor: Nullable<Currency> (amounts and rates); starts at 0 in a row the factory creates;
//  Quantidade: Nullable<Decimal> (quantities and unit values, up to 6 places); starts at 0 as well;
//  Data: Nullable<TDateTime> (dates, and date and time); starts null;
//  Texto: std::string; starts empty (written as null).
enum class TTipoCampoImport { Inteiro, Valor, Quantidade, Data, Texto };

class TRegistroImport;

// One attribute of a kind of import record: its property name (mixed case, `CodigoCFOP`), its column (upper case;
// "%" stands for the side, "CHAVENFE%" being CHAVENFEENT or CHAVENFESAI), its kind, the sides whose table has the
// column, and how to read and write it on a record.
struct TCampoImport {
    std::string nome;
    std::string coluna;
    TTipoCampoImport tipo;
    bool ent = true, sai = true;
    std::function<Variant(const TRegistroImport&)> ler;             // Null when the attribute is null or empty
    std::function<void(TRegistroImport&, const Variant&)> escrever; // Null empties it; raises EConvertError

    bool NoLado(TLado l) const { return l == TLado::Ent ? ent : sai; }
    // The column on a side ("%" replaced by ENT or SAI).
    std::string ColunaDoLado(TLado l) const;
};

// The description of a kind of import record: its class name, its table ("%" for the side, "LCTOFIS%CFOP") and its
// attributes in column order. One static instance per kind; shared, immutable.
struct TDescricaoImport {
    std::string classe;
    std::string tabela;
    std::vector<TCampoImport> campos;
    // A register the company keeps once (codes, units, a product's rate): the writer inserts it only when its key is
    // not there yet, so that two documents or two files naming it never fail a batch.
    bool inserirSeAusente = false;
    // A row of its own table (stock, inventory, production) that the writer inserts as it stands.
    bool inserirLinha = false;

    // Position of the attribute of that property name (case ignored); -1 when missing.
    int Indice(std::string_view nome) const;
    std::string TabelaDoLado(TLado l) const;
};

// Builds the description of attribute `membro` of record class R; the kind follows from the member's type.
template <class R, class M>
TCampoImport CampoImport(std::string nome, M R::*membro, std::string coluna = {}, bool ent = true, bool sai = true) {
    TCampoImport c;
    if constexpr (std::is_same_v<M, Nullable<int64_t>>)
        c.tipo = TTipoCampoImport::Inteiro;
    else if constexpr (std::is_same_v<M, Nullable<Currency>>)
        c.tipo = TTipoCampoImport::Valor;
    else if constexpr (std::is_same_v<M, Nullable<Decimal>>)
        c.tipo = TTipoCampoImport::Quantidade;
    else if constexpr (std::is_same_v<M, Nullable<TDateTime>>)
        c.tipo = TTipoCampoImport::Data;
    else if constexpr (std::is_same_v<M, std::string>)
        c.tipo = TTipoCampoImport::Texto;
    else
        static_assert(sizeof(M) == 0, "tipo de atributo não suportado");
    c.coluna = std::move(coluna);
    c.nome = std::move(nome);
    c.ent = ent;
    c.sai = sai;
    c.ler = [membro](const TRegistroImport& r) -> Variant {
        const M& v = static_cast<const R&>(r).*membro;
        if constexpr (std::is_same_v<M, std::string>)
            return v.empty() ? Variant() : Variant(v);
        else
            return v.IsNull() ? Variant() : Variant(v.Value());
    };
    c.escrever = [membro](TRegistroImport& r, const Variant& v) {
        M& m = static_cast<R&>(r).*membro;
        if constexpr (std::is_same_v<M, std::string>) {
            m = v.AsString();
        } else if (v.IsNull()) {
            m.Clear();
        } else if constexpr (std::is_same_v<M, Nullable<int64_t>>) {
            m = v.AsInteger();
        } else if constexpr (std::is_same_v<M, Nullable<Currency>>) {
            m = v.AsCurrency();
        } else if constexpr (std::is_same_v<M, Nullable<Decimal>>) {
            m = v.AsDecimal();
        } else {
            m = v.AsDateTime();
        }
    };
    return c;
}

// An object the import creates and the batch writer stores: a fiscal entry, one of its rows, a product. Its
// attributes are typed members, described once per kind (Descricao) so that the writer, the record mapper and
// CopiarValores reach them by name. Owned by the factory's list, by its entry or by its writer's caller; not
// thread-safe.
class TRegistroImport : public IPropriedadesMapeaveis {
public:
    ~TRegistroImport() override = default;
    virtual const TDescricaoImport& Descricao() const = 0;

    // The value of the attribute of that property name (Null when null); raises Exception when the kind has none.
    Variant Valor(std::string_view nome) const;
    // Sets it (Null empties it); raises Exception when the kind has none, EConvertError when the value does not fit.
    void SetValor(std::string_view nome, const Variant& v);
    // Sets every amount and quantity attribute to 0 (what a new row of the factory starts with).
    void ZerarValores();

    int IndicePropriedade(std::string_view nome) const override { return Descricao().Indice(nome); }
    void SetPropriedade(int indice, const Variant& valor) override;

protected:
    TRegistroImport() = default;
};

using TListaImport = std::vector<std::unique_ptr<TRegistroImport>>;

// Copies every attribute of `origem` to the same-named attribute of `destino` (names compared without case);
// attributes that `destino` lacks are skipped.
void CopiarValores(const TRegistroImport& origem, TRegistroImport& destino);

} // namespace ks
