// Little-endian reads from a block the caller has checked is long enough.
#pragma once

#include <bit>
#include <cstdint>

inline uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline float ReadLEF32(const uint8_t* p) { return std::bit_cast<float>(ReadLE32(p)); }
