// Sound test data made in the test: tones as WAV images and as Ogg Vorbis files, a
// reader of WAV files as written by an output device, and a tone detector.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsound {

// A sine tone as interleaved 16-bit frames, the same in every channel.
std::vector<int16_t> Tone(int channels, int rate, double freq, double seconds, double amplitude = 0.5);

// A canonical 44-byte-header WAV image of 16-bit values (converted when bits is 8).
std::vector<uint8_t> MakeWav(int channels, int bits, int rate, const std::vector<int16_t>& values);

// An Ogg Vorbis file of a sine tone, encoded with libvorbis.
std::vector<uint8_t> EncodeOggTone(int channels, int rate, double freq, double seconds, double amplitude = 0.5);

// Offsets of the pages of an Ogg file, and a rewrite of every page's checksum after the
// test has changed a page on purpose.
std::vector<size_t> OggPages(const std::vector<uint8_t>& file);
void FixOggChecksums(std::vector<uint8_t>& file);

// Amplitude of the given frequency in a run of mono values (Goertzel), about the sine's
// amplitude for a pure tone, near 0 when the tone is absent.
double ToneLevel(const float* x, size_t n, double rate, double freq);
double ToneLevel(const std::vector<int16_t>& interleaved, int channels, double rate, double freq);

// A PCM WAV file of any layout (chunks walked), mixed down to mono floats in -1..1.
struct MonoSignal {
    int rate = 0;
    std::vector<float> values;
};
bool ReadWavFile(const std::string& path, MonoSignal* out);

}  // namespace testsound
