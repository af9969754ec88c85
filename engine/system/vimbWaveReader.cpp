/*
 * Checks the fixed-layout header of a WAV image in memory and describes its sample data by a
 * pointer into that same image, which must therefore outlive the result.
 */
#include "engine/system/vimbWaveReader.h"

#include <cstring>

#include "engine/system/vimbBytes.h"

namespace {

constexpr size_t kHeaderSize = 44;

bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

bool ReadWave(const uint8_t* file, size_t size, vimbWaveData* out)
{
    // This bound makes the fixed header offsets below readable and keeps size - kHeaderSize from
    // wrapping.
    if (!file || size < kHeaderSize) return false;
    if (!Tag(file, "RIFF") || !Tag(file + 8, "WAVE") || !Tag(file + 12, "fmt ") || !Tag(file + 36, "data"))
        return false;
    int32_t channels = ReadLE16(file + 22);
    int32_t bits = ReadLE16(file + 34);
    uint32_t rate = ReadLE32(file + 24);
    uint32_t dataSize = ReadLE32(file + 40);
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return false;
    if (rate == 0 || rate > 0x7fffffffu) return false;
    // A size that runs past the file marks a damaged file: refuse it rather than read on.
    if (dataSize > size - kHeaderSize) return false;
    uint32_t frame = uint32_t(channels * bits / 8);
    // Drops a trailing partial frame: 16-bit stereo has 4-byte frames, so 1003 bytes become 1000.
    dataSize -= dataSize % frame;
    if (dataSize == 0) return false;
    out->channels = channels;
    out->bits = bits;
    out->rate = int32_t(rate);
    out->pcm = file + kHeaderSize;
    out->size = dataSize;
    return true;
}
