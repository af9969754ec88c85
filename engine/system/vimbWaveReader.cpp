#include "engine/system/vimbWaveReader.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 44;

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

bool ReadWave(const uint8_t* file, size_t size, vimbWaveData* out)
{
    if (!file || size < kHeaderSize) return false;
    if (!Tag(file, "RIFF") || !Tag(file + 8, "WAVE") || !Tag(file + 12, "fmt ") || !Tag(file + 36, "data"))
        return false;
    int32_t channels = Read16(file + 22);
    int32_t bits = Read16(file + 34);
    uint32_t rate = Read32(file + 24);
    uint32_t dataSize = Read32(file + 40);
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return false;
    if (rate == 0 || rate > 0x7fffffffu) return false;
    // A size that runs past the file marks a damaged file: refuse it rather than read on.
    if (dataSize > size - kHeaderSize) return false;
    uint32_t frame = uint32_t(channels * bits / 8);
    dataSize -= dataSize % frame;
    if (dataSize == 0) return false;
    out->channels = channels;
    out->bits = bits;
    out->rate = int32_t(rate);
    out->pcm = file + kHeaderSize;
    out->size = dataSize;
    return true;
}
