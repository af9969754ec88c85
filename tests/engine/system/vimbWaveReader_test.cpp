/*
 * Builds small WAV images in memory, alters some of them at fixed header offsets, and checks
 * whether ReadWave takes each one and what it reports. Accepted images have a plain 44-byte header
 * with the samples right behind it.
 */
#include "engine/system/vimbWaveReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/SoundData.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both setters write the low byte first, as RIFF stores numbers. The table uses the offsets 22 for
// channels, 24 for rate, 34 for bits and 40 for data size.
void Set16(Bytes& b, size_t at, uint16_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void Set32(Bytes& b, size_t at, uint32_t v) { Set16(b, at, uint16_t(v)); Set16(b, at + 2, uint16_t(v >> 16)); }

Bytes Wav(int channels, int bits, int frames = 100)
{
    // The tone length is in seconds; dividing by a double keeps 100 / 22050 from becoming 0.
    return testsound::MakeWav(channels, bits, 22050, testsound::Tone(channels, 22050, 440, frames / 22050.0));
}

struct WaveCase {
    const char* name;
    std::function<Bytes()> make;
    bool loads;
    int channels = 0, bits = 0;
    uint32_t size = 0;  // bytes of data handed on
};

TEST(WaveReader, LoadsOrRefusesHeaders)
{
    // A stereo 16-bit frame takes 4 bytes, so a data size of 399 leaves 99 whole frames, or 396
    // bytes. The size 0xfffffffe plus the 44 header bytes would wrap to 42 in 32-bit arithmetic
    // and seem to fit.
    const WaveCase cases[] = {
        {"mono 8", [] { return Wav(1, 8); }, true, 1, 8, 100},
        {"mono 16", [] { return Wav(1, 16); }, true, 1, 16, 200},
        {"stereo 8", [] { return Wav(2, 8); }, true, 2, 8, 200},
        {"stereo 16", [] { return Wav(2, 16); }, true, 2, 16, 400},
        {"trailing bytes after the data are ignored", [] { Bytes b = Wav(1, 16); b.resize(b.size() + 7); return b; },
         true, 1, 16, 200},
        {"odd size keeps whole frames", [] { Bytes b = Wav(2, 16); Set32(b, 40, 399); return b; }, true, 2, 16, 396},
        {"extra chunk before data",
         [] {
             Bytes b = Wav(1, 16);
             const uint8_t list[] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
             // Twelve bytes put in at 36 move the data chunk to 48, away from its fixed place.
             b.insert(b.begin() + 36, std::begin(list), std::end(list));
             return b;
         },
         false},
        {"data size runs past the file", [] { Bytes b = Wav(1, 16); Set32(b, 40, 201); return b; }, false},
        {"data size near 4 GB", [] { Bytes b = Wav(1, 16); Set32(b, 40, 0xfffffffeu); return b; }, false},
        {"data cut short", [] { Bytes b = Wav(1, 16); b.resize(b.size() - 1); return b; }, false},
        {"header cut short", [] { Bytes b = Wav(1, 16); b.resize(43); return b; }, false},
        {"empty data", [] { return Wav(1, 16, 0); }, false},
        {"three channels", [] { Bytes b = Wav(1, 16); Set16(b, 22, 3); return b; }, false},
        {"no channels", [] { Bytes b = Wav(1, 16); Set16(b, 22, 0); return b; }, false},
        {"24 bits", [] { Bytes b = Wav(1, 16); Set16(b, 34, 24); return b; }, false},
        {"rate 0", [] { Bytes b = Wav(1, 16); Set32(b, 24, 0); return b; }, false},
        {"not WAVE", [] { Bytes b = Wav(1, 16); std::memcpy(&b[8], "AVI ", 4); return b; }, false},
        {"not RIFF", [] { Bytes b = Wav(1, 16); std::memcpy(&b[0], "RIFX", 4); return b; }, false},
        {"empty", [] { return Bytes(); }, false},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = c.make();
        vimbWaveData w;
        ASSERT_EQ(ReadWave(b.data(), b.size(), &w), c.loads);
        if (!c.loads) continue;
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.bits, c.bits);
        EXPECT_EQ(w.rate, 22050);
        EXPECT_EQ(w.size, c.size);
        // The samples are not copied: pcm points into the input, so b has to outlive w.
        EXPECT_EQ(w.pcm, b.data() + 44);
    }
}

}  // namespace
