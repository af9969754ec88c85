/*
 * Checks an Ogg Vorbis image and decodes it to 16-bit values. Open measures the intact run of
 * pages, tests the first two header packets gathered on the way, and gives stb_vorbis only that
 * run. Read then delivers values until it returns 0. DecodeOgg drives both for a whole file and
 * fills its result only on success.
 */
#include "engine/system/vimbOggDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <climits>

#include "engine/system/vimbBytes.h"

#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

// stb_vorbis trusts its input: it does not check page checksums, and a comment header
// whose counts run past the packet makes it free memory it never allocated. So the image
// is checked first and only its intact part is handed over.
namespace {

// Table-driven CRC, highest bit first, starting at 0 and with no final inversion, as Ogg pages
// require.
uint32_t OggCrc(const uint8_t* p, size_t n)
{
    // Built once, on the first call.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int j = 0; j < 8; ++j) r = (r << 1) ^ (r & 0x80000000u ? 0x04c11db7u : 0);
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        // The checksum field itself counts as zero.
        uint8_t b = i >= 22 && i < 26 ? 0 : p[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xff];
    }
    return crc;
}

// Walks the whole pages with good checksums from the start; collects the first two
// packets (the identification and comment headers) on the way.
size_t IntactPages(const uint8_t* data, size_t size, std::vector<uint8_t>* packets, int* complete)
{
    size_t at = 0;
    *complete = 0;
    // 27 bytes is the fixed part of a page header. Since at never passes size, the subtraction
    // cannot wrap.
    while (size - at >= 27 && std::memcmp(data + at, "OggS", 4) == 0 && data[at + 4] == 0) {
        size_t segments = data[at + 26];
        // The segment table must lie inside the image before its entries are summed.
        if (size - at - 27 < segments) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[at + 27 + i];
        // Two segments of 255 and 10 bytes give a body of 265 and a page of 27 + 2 + 265 = 294
        // bytes.
        size_t length = 27 + segments + body;
        // The first cut or damaged page ends the walk, and at stays on its start, which is the
        // intact length.
        if (size - at < length || OggCrc(data + at, length) != ReadLE32(data + at + 22)) break;
        const uint8_t* p = data + at + 27 + segments;
        for (size_t i = 0; i < segments && *complete < 2; ++i) {
            uint8_t lace = data[at + 27 + i];
            packets[*complete].insert(packets[*complete].end(), p, p + lace);
            p += lace;
            // A lace of 255 means the packet goes on, possibly in the next page. Laces 255 and 45
            // make one packet of 300 bytes; a packet of exactly 255 is closed by a lace of 0.
            if (lace < 255) ++*complete;
        }
        at += length;
    }
    return at;
}

bool IdentificationSound(const std::vector<uint8_t>& p)
{
    if (p.size() < 30 || p[0] != 1 || std::memcmp(&p[1], "vorbis", 6) != 0) return false;
    // One byte holds both block sizes as powers of two: 0xB8 gives 8 and 11, so 256 and 2048
    // samples.
    int blockSmall = p[28] & 15, blockLarge = p[28] >> 4;
    return ReadLE32(&p[7]) == 0 && p[11] >= 1 && ReadLE32(&p[12]) > 0 && blockSmall >= 6 && blockLarge <= 13 &&
           blockSmall <= blockLarge && (p[29] & 1);
}

bool CommentSound(const std::vector<uint8_t>& p)
{
    if (p.size() < 7 + 8 || p[0] != 3 || std::memcmp(&p[1], "vorbis", 6) != 0) return false;
    size_t at = 7;
    // Compares with what is left rather than adding to at, so a huge length from the file cannot
    // overflow the test.
    auto take = [&](size_t n) {
        if (p.size() - at < n) return false;
        at += n;
        return true;
    };
    uint32_t vendor = ReadLE32(&p[at]);
    if (!take(4) || !take(vendor) || !take(4)) return false;
    uint32_t count = ReadLE32(&p[at - 4]);
    // Each comment needs at least its 4-byte length, so 100 remaining bytes allow at most 25
    // comments.
    if (count > (p.size() - at) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (p.size() - at < 4) return false;
        uint32_t len = ReadLE32(&p[at]);
        if (!take(4) || !take(len)) return false;
    }
    return true;
}

}  // namespace

bool vimbOggDecoder::Open(const uint8_t* data, size_t size)
{
    // Closing first means that a refused image leaves the decoder closed, not on the previous
    // sound.
    Close();
    // The upper limit is there because stb_vorbis takes the length as an int.
    if (!data || size == 0 || size > size_t(INT_MAX)) return false;
    std::vector<uint8_t> headers[2];
    int complete = 0;
    size_t intact = IntactPages(data, size, headers, &complete);
    if (complete < 2 || !IdentificationSound(headers[0]) || !CommentSound(headers[1])) return false;
    int error = 0;
    vorbis = stb_vorbis_open_memory(data, int(intact), &error, nullptr);
    if (!vorbis) return false;
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    // Our buffers and OpenAL formats carry one or two channels only.
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0 || info.sample_rate > unsigned(INT_MAX)) {
        Close();
        return false;
    }
    channels = info.channels;
    rate = int32_t(info.sample_rate);
    return true;
}

void vimbOggDecoder::Close()
{
    if (vorbis) stb_vorbis_close(vorbis);
    vorbis = nullptr;
    channels = 0;
    rate = 0;
}

uint32_t vimbOggDecoder::LengthInFrames()
{
    return vorbis ? stb_vorbis_stream_length_in_samples(vorbis) : 0;
}

int32_t vimbOggDecoder::Read(int16_t* out, int32_t maxValues)
{
    // Testing vorbis first also keeps the remainder below from dividing by the 0 channels of a
    // closed decoder.
    if (!vorbis || maxValues < channels) return 0;
    // Rounds down to whole frames: 8191 values in stereo become 8190. The call returns frames,
    // hence the multiplication after it.
    int frames = stb_vorbis_get_samples_short_interleaved(vorbis, channels, out, maxValues - maxValues % channels);
    return frames > 0 ? frames * channels : 0;
}

bool vimbOggDecoder::Rewind()
{
    return vorbis && stb_vorbis_seek_start(vorbis) != 0;
}

bool DecodeOgg(const uint8_t* data, size_t size, vimbOggSound* out)
{
    vimbOggDecoder dec;
    if (!dec.Open(data, size)) return false;
    std::vector<int16_t> values;
    // The length is only a hint: a damaged file may claim anything.
    size_t hint = size_t(dec.LengthInFrames()) * size_t(dec.Channels());
    // Reserves at most about a million values up front; longer sounds grow the vector as they
    // decode.
    values.reserve(std::min(hint, size_t(1) << 20));
    constexpr int32_t kChunk = 8192;
    for (;;) {
        size_t at = values.size();
        // Tested before growing, so the vector never exceeds the limit.
        if (at + kChunk > kMaxOggValues) return false;
        values.resize(at + kChunk);
        int32_t got = dec.Read(values.data() + at, kChunk);
        // Cuts the chunk back to what was really written; at the end of the sound that removes it
        // whole.
        values.resize(at + size_t(got));
        if (got == 0) break;
    }
    if (values.empty()) return false;
    out->channels = dec.Channels();
    out->rate = dec.Rate();
    out->values = std::move(values);
    return true;
}
