#include <gtest/gtest.h>

#include <functional>

#include "shell/core/Currency.h"
#include "shell/core/Nullable.h"

namespace ks {
namespace {

using N = Nullable<double>;

TEST(NullableArithmetic, NullCountsAsZeroInSums) {
    struct Case {
        N a, b;
        N sum, diff;
    };
    const Case cases[] = {
        {N(), N(), N(), N()},      {N(), N(5), N(5), N(-5)}, {N(5), N(), N(5), N(5)},
        {N(2), N(3), N(5), N(-1)}, {N(0), N(), N(0), N(0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a + c.b, c.sum);
        EXPECT_EQ(c.a - c.b, c.diff);
        N acc = c.a;
        acc += c.b;
        EXPECT_EQ(acc, c.sum);
    }
    Nullable<Currency> total;
    for (int i = 0; i < 3; ++i)
        total += Currency::FromRaw(1);
    EXPECT_EQ(total.Value().Raw(), 3);
}

TEST(NullableEquality, TwoNullsAreEqualAndNullIsNotZero) {
    EXPECT_TRUE(N() == N());
    EXPECT_FALSE(N() == 0.0);
    EXPECT_TRUE(N() != 0.0);
    EXPECT_FALSE(0.0 == N());
    EXPECT_TRUE(N(0) == 0.0);
    EXPECT_FALSE(N(0) != 0.0);
    EXPECT_FALSE(N(1) == N());
    EXPECT_TRUE(N(1.5) == N(1.5));
}

TEST(NullableOrdering, NullOnEitherSideRaises) {
    const std::function<bool(const N&, const N&)> ops[] = {
        [](const N& a, const N& b) { return a < b; },
        [](const N& a, const N& b) { return a > b; },
        [](const N& a, const N& b) { return a <= b; },
        [](const N& a, const N& b) { return a >= b; },
    };
    for (const auto& op : ops) {
        for (const auto& [a, b] : {std::pair{N(), N(1)}, std::pair{N(1), N()}, std::pair{N(), N()}}) {
            try {
                op(a, b);
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Nullable: Não pode operar com valor SNull.");
            }
        }
    }
    EXPECT_THROW((void)(N() < 1.0), Exception);
    EXPECT_THROW((void)(1.0 > N()), Exception);
    EXPECT_THROW(N().Value(), Exception);
    EXPECT_TRUE(N(1) < N(2));
    EXPECT_TRUE(N(2) >= 2.0);
    EXPECT_TRUE(3.0 > N(2));
}

TEST(NullableState, AssignAndClear) {
    N n;
    EXPECT_TRUE(n.IsNull());
    EXPECT_EQ(n.ValueOr(7), 7);
    n = 0.0;
    EXPECT_TRUE(n.HasValue());
    EXPECT_EQ(n.Value(), 0);
    n.Clear();
    EXPECT_TRUE(n.IsNull());
}

} // namespace
} // namespace ks
