#pragma once
#include <gtest/gtest.h>

#include <string>

#include "shell/core/Errors.h"

namespace ks::test {

// Runs `action`, which must raise EConvertError with `named` in its message (the value at fault).
template <class F> void ExpectConvertErrorNaming(F&& action, const std::string& named) {
    try {
        action();
        ADD_FAILURE() << "no error; expected one naming " << named;
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
    }
}

} // namespace ks::test
