#pragma once
#include <compare>
#include <optional>

#include "shell/core/Errors.h"

namespace ks {

// An optional number: either null (never assigned) or a value. The attributes of imported entries are kept this
// way so that an importer that never assigns a field leaves it empty while one that assigns 0 writes 0.
//
// Rules:
//  - a sum or difference counts a null side as 0; only null + null (or null - null) stays null;
//  - == and != : two nulls are equal; a null never equals a value (so "== 0" holds only for a present 0 and
//    "!= 0" holds for a null);
//  - an ordering test (<, >, <=, >=) with a null on either side raises
//    ks::Exception("Nullable: Não pode operar com valor SNull."), and so does Value() on a null.
// T is an arithmetic type, Currency or Decimal. A plain value type.
template <class T> class Nullable {
public:
    Nullable() = default;
    Nullable(T v) : v_(v) {}

    bool IsNull() const { return !v_.has_value(); }
    bool HasValue() const { return v_.has_value(); }
    // The value; raises ks::Exception on a null.
    T Value() const {
        if (!v_)
            ThrowNull();
        return *v_;
    }
    // The value, or `def` when null.
    T ValueOr(T def) const { return v_ ? *v_ : def; }
    void Clear() { v_.reset(); }

    Nullable& operator=(T v) {
        v_ = v;
        return *this;
    }
    Nullable& operator+=(const Nullable& o) { return *this = *this + o; }
    Nullable& operator-=(const Nullable& o) { return *this = *this - o; }

    friend Nullable operator+(const Nullable& a, const Nullable& b) {
        if (a.IsNull() && b.IsNull())
            return {};
        return Nullable(a.ValueOr(T{}) + b.ValueOr(T{}));
    }
    friend Nullable operator-(const Nullable& a, const Nullable& b) {
        if (a.IsNull() && b.IsNull())
            return {};
        return Nullable(a.ValueOr(T{}) - b.ValueOr(T{}));
    }

    friend bool operator==(const Nullable& a, const Nullable& b) {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() && b.IsNull();
        return *a.v_ == *b.v_;
    }
    friend bool operator==(const Nullable& a, const T& b) { return a.v_ && *a.v_ == b; }

    friend auto operator<=>(const Nullable& a, const Nullable& b) {
        if (a.IsNull() || b.IsNull())
            ThrowNull();
        return std::compare_three_way{}(*a.v_, *b.v_);
    }
    friend auto operator<=>(const Nullable& a, const T& b) {
        if (a.IsNull())
            ThrowNull();
        return std::compare_three_way{}(*a.v_, b);
    }

private:
    [[noreturn]] static void ThrowNull() { throw Exception("Nullable: Não pode operar com valor SNull."); }

    std::optional<T> v_;
};

} // namespace ks
