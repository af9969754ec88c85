/*
 * Generates sine tones, wraps them as WAV or Ogg Vorbis bytes, and measures how strong a frequency
 * is in a signal. Tone returns the interleaved layout that MakeWav takes, and ReadWavFile yields
 * the mono values and rate that ToneLevel needs. FixOggChecksums finds its page bounds through
 * OggPages, so a changed page must still parse as one. The integer helpers work low byte first,
 * whatever the host's byte order.
 */
#include "support/SoundData.h"

#include "VorbisEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace testsound {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xffff); Put16(b, v >> 16); }
void PutTag(std::vector<uint8_t>& b, const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); }
uint32_t Get16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

}  // namespace

std::vector<int16_t> Tone(int channels, int rate, double freq, double seconds, double amplitude)
{
    size_t frames = size_t(seconds * rate);
    std::vector<int16_t> v;
    v.reserve(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        // The amplitude must not exceed 1, since 32767 is the largest value that fits; 0.5 peaks
        // at about 16384.
        auto s = int16_t(std::lround(32767.0 * amplitude * std::sin(2 * std::numbers::pi * freq * double(i) / rate)));
        for (int c = 0; c < channels; ++c) v.push_back(s);
    }
    return v;
}

std::vector<uint8_t> MakeWav(int channels, int bits, int rate, const std::vector<int16_t>& values)
{
    std::vector<uint8_t> data;
    for (int16_t s : values) {
        // 8-bit WAV samples are unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        if (bits == 8) data.push_back(uint8_t((s >> 8) + 128));
        else Put16(data, uint16_t(s));
    }
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // The RIFF length leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36.
    Put32(b, uint32_t(36 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, uint32_t(channels));
    Put32(b, uint32_t(rate));
    Put32(b, uint32_t(rate * channels * bits / 8));
    Put16(b, uint32_t(channels * bits / 8));
    Put16(b, uint32_t(bits));
    PutTag(b, "data");
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<uint8_t> EncodeOggTone(int channels, int rate, double freq, double seconds, double amplitude)
{
    std::vector<float> tone(size_t(long(seconds * rate)));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(amplitude * std::sin(2 * std::numbers::pi * freq * double(i) / rate));
    // The same values in every channel.
    std::vector<const float*> planes(size_t(std::max(channels, 0)), tone.data());
    return EncodeVorbis(planes, tone.size(), rate, 0.4f, 1234);
}

// A page is a 27-byte header, a table of segment lengths and a body as long as their sum: segments
// of 255 and 10 give 27 + 2 + 265 = 294 bytes. The walk ends at the first place without "OggS" or
// with a cut-off table.
std::vector<size_t> OggPages(const std::vector<uint8_t>& b)
{
    std::vector<size_t> pages;
    for (size_t at = 0; at + 27 <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0;) {
        size_t segments = b[at + 26], body = 0;
        if (at + 27 + segments > b.size()) break;
        for (size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        pages.push_back(at);
        at += 27 + segments + body;
    }
    return pages;
}

void FixOggChecksums(std::vector<uint8_t>& b)
{
    auto pages = OggPages(b);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The last page is taken to reach the end of the file, so bytes after it would enter its
        // checksum.
        size_t at = pages[i], end = i + 1 < pages.size() ? pages[i + 1] : b.size();
        // Ogg defines the checksum over the page with its own field zeroed, so the old value must
        // go before the sum starts.
        std::memset(&b[at + 22], 0, 4);
        uint32_t crc = 0;
        for (size_t k = at; k < end; ++k) {
            crc ^= uint32_t(b[k]) << 24;
            for (int j = 0; j < 8; ++j) crc = (crc << 1) ^ (crc & 0x80000000u ? 0x04c11db7u : 0);
        }
        for (int j = 0; j < 4; ++j) b[at + 22 + j] = uint8_t(crc >> (8 * j));
    }
}

double ToneLevel(const float* x, size_t n, double rate, double freq)
{
    // A single value would make the window below divide by n - 1 = 0.
    if (n < 2) return 0;
    // Goertzel over a Hann window, so that strong tones nearby do not leak in.
    double w = 2 * std::numbers::pi * freq / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0, weight = 0;
    for (size_t i = 0; i < n; ++i) {
        double h = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1));
        weight += h;
        double s0 = x[i] * h + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude at freq, from the last two filter states. A sine of amplitude A gives a
    // magnitude of about A * weight / 2, hence the factor 2 / weight below; rounding can push the
    // power slightly under 0, so it is clamped before the root.
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / weight;
}

double ToneLevel(const std::vector<int16_t>& interleaved, int channels, double rate, double freq)
{
    std::vector<float> mono(interleaved.size() / channels);
    // Only the first channel is measured; differences in the others go unnoticed.
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = float(interleaved[i * channels]) / 32768.0f;
    return ToneLevel(mono.data(), mono.size(), rate, freq);
}

// The format chunk must come before the data chunk, which is skipped while channels is still 0. On
// failure out may already be partly changed.
bool ReadWavFile(const std::string& path, MonoSignal* out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0, tag = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t len = Get32(&b[at + 4]);
        const uint8_t* body = &b[at + 8];
        size_t avail = b.size() - at - 8;
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && avail >= 16) {
            tag = int(Get16(body));
            channels = int(Get16(body + 2));
            out->rate = int(Get32(body + 4));
            bits = int(Get16(body + 14));
            if (tag == 0xfffe && avail >= 26) tag = int(Get16(body + 24));  // extensible: sub-format
        } else if (std::memcmp(&b[at], "data", 4) == 0 && channels > 0) {
            // A stated length beyond the end of the file is cut to the bytes present, and an
            // incomplete last frame is dropped.
            size_t bytes = std::min<size_t>(len, avail);
            size_t frame = size_t(channels * bits / 8);
            // A frame size of 0 would keep the loop below from advancing.
            if (frame == 0) return false;
            out->values.clear();
            for (size_t f = 0; f + frame <= bytes; f += frame) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const uint8_t* p = body + f + size_t(c * bits / 8);
                    float v = 0;
                    if (tag == 3 && bits == 32) std::memcpy(&v, p, 4);
                    else if (bits == 16) v = float(int16_t(Get16(p))) / 32768.0f;
                    else if (bits == 8) v = float(int(p[0]) - 128) / 128.0f;
                    else return false;
                    sum += v;
                }
                // The mean keeps the mix in the range of its channels: 0.5 and -0.5 give 0.
                out->values.push_back(sum / float(channels));
            }
            return true;
        }
        // RIFF chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size_t(len) + (len & 1);
    }
    return false;
}

}  // namespace testsound
