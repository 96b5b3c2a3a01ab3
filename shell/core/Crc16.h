#pragma once
#include <cstdint>
#include <string_view>

namespace ks {

// The 16-bit CRC that origin keys of imported documents carry ("NFE 47933"): the reflected 0x8005 polynomial with
// a zero start and no final xor (CRC-16/ARC), over the bytes of `dados` as given. Keys stored by earlier imports
// were made with it, so it must never change. Safe from any thread.
uint16_t HashCRC16(std::string_view dados);

} // namespace ks
