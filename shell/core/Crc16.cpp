#include "shell/core/Crc16.h"

namespace ks {

uint16_t HashCRC16(std::string_view dados) {
    uint16_t crc = 0;
    for (unsigned char c : dados) {
        crc ^= c;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

} // namespace ks
