// The sound readers over any bytes: the WAV header reader, the Ogg Vorbis decoder whole
// and streamed in buffer-sized reads with a rewind, as samples and streams use them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/system/vimbOggDecoder.h"
#include "engine/system/vimbWaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vimbWaveData wav;
    if (ReadWave(data, size, &wav)) {
        // Touch every byte handed on: it must lie inside the input.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < wav.size; ++i) sum = uint8_t(sum + wav.pcm[i]);
        if (wav.pcm < data || wav.pcm + wav.size > data + size) __builtin_trap();
    }

    vimbOggSound whole;
    if (DecodeOgg(data, size, &whole)) {
        if (whole.channels < 1 || whole.channels > 2 || whole.values.size() % size_t(whole.channels) != 0)
            __builtin_trap();
    }

    vimbOggDecoder dec;
    if (dec.Open(data, size)) {
        std::vector<int16_t> buf(8192);
        for (int pass = 0; pass < 2; ++pass) {
            for (int reads = 0; reads < 64; ++reads)
                if (dec.Read(buf.data(), int32_t(buf.size())) == 0) break;
            if (!dec.Rewind()) break;
        }
    }
    return 0;
}
