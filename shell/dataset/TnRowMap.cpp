#include "shell/dataset/TnRowMap.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {

TField& TFieldRef::Field() const {
    if (!field_)
        throw EnField(name_, "Campo '" + name_ + "' não existe no conjunto de dados do mapa");
    return *field_;
}

Variant TFieldRef::Value() const {
    return Field().Value();
}
bool TFieldRef::IsNull() const {
    return Field().IsNull();
}
std::string TFieldRef::AsString() const {
    return Field().AsString();
}
int64_t TFieldRef::AsInteger() const {
    return Field().AsInteger();
}
double TFieldRef::AsFloat() const {
    return Field().AsFloat();
}
Currency TFieldRef::AsCurrency() const {
    return Field().AsCurrency();
}
Decimal TFieldRef::AsDecimal() const {
    return Field().AsDecimal();
}
TDateTime TFieldRef::AsDateTime() const {
    return Field().AsDateTime();
}
bool TFieldRef::AsBoolean() const {
    return Field().AsBoolean();
}
void TFieldRef::SetValue(const Variant& v) const {
    Field().SetValue(v);
}

void TnFieldMapper::MapearFields(TnClientDataSet& ds, TnRowMap& map) {
    std::vector<std::pair<std::string_view, TFieldRef*>> members;
    map.KsMembers(members);
    for (auto& [name, ref] : members) {
        ref->name_ = std::string(name);
        ref->field_ = ds.FindField(ref->name_);
    }
}

namespace detail {

void CollectRowMapMembers(std::vector<std::pair<std::string_view, TFieldRef*>>& out, std::string_view names,
                          std::initializer_list<TFieldRef*> refs) {
    auto it = refs.begin();
    size_t start = 0;
    while (start <= names.size() && it != refs.end()) {
        size_t end = names.find(',', start);
        if (end == std::string_view::npos)
            end = names.size();
        std::string_view n = names.substr(start, end - start);
        while (!n.empty() && (n.front() == ' ' || n.front() == '\t' || n.front() == '\n'))
            n.remove_prefix(1);
        while (!n.empty() && (n.back() == ' ' || n.back() == '\t' || n.back() == '\n'))
            n.remove_suffix(1);
        out.emplace_back(n, *it++);
        start = end + 1;
    }
}

} // namespace detail

} // namespace ks
