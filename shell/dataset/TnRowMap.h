#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"

namespace ks {

class TnClientDataSet;
class TField;

// A named handle to one field of a dataset, member of a row map. Bound (to a TField of the dataset) or unbound
// when the dataset has no field of that name. Reads and writes go to the field, that is to the dataset's current
// row; any access through an unbound handle raises EnField naming the member.
class TFieldRef {
public:
    bool Bound() const { return field_ != nullptr; }
    const std::string& MemberName() const { return name_; }
    // Raises EnField when unbound.
    TField& Field() const;

    Variant Value() const;
    bool IsNull() const;
    std::string AsString() const;
    int64_t AsInteger() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    Decimal AsDecimal() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    void SetValue(const Variant& v) const;
    void SetAsString(const std::string& v) const { SetValue(Variant(v)); }
    void SetAsInteger(int64_t v) const { SetValue(Variant(v)); }
    void SetAsFloat(double v) const { SetValue(Variant(v)); }
    void SetAsCurrency(Currency v) const { SetValue(Variant(v)); }
    void SetAsDecimal(const Decimal& v) const { SetValue(Variant(v)); }
    void SetAsDateTime(TDateTime v) const { SetValue(Variant(v)); }
    void SetAsBoolean(bool v) const { SetValue(Variant(v)); }

private:
    friend class TnFieldMapper;
    std::string name_;
    TField* field_ = nullptr;
};

// Base of row maps: a struct whose TFieldRef members are bound by name to a dataset's fields. Declare members with
// KS_ROWMAP, which lists them for the mapper:
//   struct TMapC100 : ks::TnRowMap { ks::TFieldRef CHAVELCTOFIS, COD_PART; KS_ROWMAP(TMapC100, CHAVELCTOFIS, COD_PART)
//   };
class TnRowMap {
public:
    virtual ~TnRowMap() = default;
    // The members in declaration order, paired with their names (filled by KS_ROWMAP).
    virtual void KsMembers(std::vector<std::pair<std::string_view, TFieldRef*>>& out) = 0;
};

// Binds row maps to datasets.
class TnFieldMapper {
public:
    // Binds each member of `map` to the field of `ds` with the same name (case-insensitive); a member without a
    // field is left unbound. Rebinding is allowed (members are reset first).
    static void MapearFields(TnClientDataSet& ds, TnRowMap& map);
};

namespace detail {
// Splits "A, B ,C" (the stringised member list) and pairs each name with its member.
void CollectRowMapMembers(std::vector<std::pair<std::string_view, TFieldRef*>>& out, std::string_view names,
                          std::initializer_list<TFieldRef*> refs);
template <class... R>
void CollectRowMapRefs(std::vector<std::pair<std::string_view, TFieldRef*>>& out, std::string_view names, R&... refs) {
    CollectRowMapMembers(out, names, {&refs...});
}
} // namespace detail

} // namespace ks

// Lists the TFieldRef members of a row map for TnFieldMapper. Cls names the map (documentation and a type check).
#define KS_ROWMAP(Cls, ...)                                                                                            \
public:                                                                                                                \
    void KsMembers(std::vector<std::pair<std::string_view, ::ks::TFieldRef*>>& out) override {                         \
        static_assert(std::is_base_of_v<::ks::TnRowMap, Cls>, "KS_ROWMAP: " #Cls " must derive from ks::TnRowMap");    \
        ::ks::detail::CollectRowMapRefs(out, #__VA_ARGS__, __VA_ARGS__);                                               \
    }
