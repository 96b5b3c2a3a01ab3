#include <gtest/gtest.h>

#include "shell/core/Crc16.h"

namespace ks {
namespace {

TEST(Crc16, MatchesTheKnownCheckValues) {
    // The published check value of the algorithm, plus cases that tell it apart from its relatives (a 0xFFFF start
    // would give 0x4B37 for "123456789", the unreflected one 0xFEE8).
    EXPECT_EQ(HashCRC16("123456789"), 0xBB3D);
    EXPECT_EQ(HashCRC16(""), 0x0000);
    EXPECT_EQ(HashCRC16("A"), 0x30C0);
    EXPECT_NE(HashCRC16("11123NFE101/03/2024"), HashCRC16("11124NFE101/03/2024"));
}

} // namespace
} // namespace ks
