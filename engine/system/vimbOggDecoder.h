// Ogg Vorbis decoding from a file image in memory (stb_vorbis), as interleaved 16-bit
// values. Only mono and stereo files are accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct stb_vorbis;

class vimbOggDecoder {
public:
    vimbOggDecoder() = default;
    ~vimbOggDecoder() { Close(); }
    vimbOggDecoder(const vimbOggDecoder&) = delete;
    vimbOggDecoder& operator=(const vimbOggDecoder&) = delete;

    // The image must outlive the decoder; it is read, never copied.
    bool Open(const uint8_t* data, size_t size);
    void Close();
    bool IsOpen() const { return vorbis != nullptr; }
    int32_t Channels() const { return channels; }
    int32_t Rate() const { return rate; }
    // Frames the file says it holds (0 when it cannot tell).
    uint32_t LengthInFrames();
    // Up to maxValues interleaved values, whole frames only; the number written, 0 at the end.
    int32_t Read(int16_t* out, int32_t maxValues);
    bool Rewind();

private:
    stb_vorbis* vorbis = nullptr;
    int32_t channels = 0;
    int32_t rate = 0;
};

struct vimbOggSound {
    int32_t channels = 0;
    int32_t rate = 0;
    std::vector<int16_t> values;  // interleaved
};

// Decodes a whole file. Refuses what cannot be opened, yields no sound, or would decode
// to more than kMaxOggValues values.
constexpr size_t kMaxOggValues = size_t(32) << 20;
bool DecodeOgg(const uint8_t* data, size_t size, vimbOggSound* out);
