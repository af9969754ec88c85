#include "engine/system/vimbOggDecoder.h"

#include <algorithm>
#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

bool vimbOggDecoder::Open(const uint8_t* data, size_t size)
{
    Close();
    if (!data || size == 0 || size > size_t(INT_MAX)) return false;
    int error = 0;
    vorbis = stb_vorbis_open_memory(data, int(size), &error, nullptr);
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
    if (!vorbis || maxValues < channels) return 0;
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
    values.reserve(std::min(hint, size_t(1) << 20));
    constexpr int32_t kChunk = 8192;
    for (;;) {
        size_t at = values.size();
        if (at + kChunk > kMaxOggValues) return false;
        values.resize(at + kChunk);
        int32_t got = dec.Read(values.data() + at, kChunk);
        values.resize(at + size_t(got));
        if (got == 0) break;
    }
    if (values.empty()) return false;
    out->channels = dec.Channels();
    out->rate = dec.Rate();
    out->values = std::move(values);
    return true;
}
