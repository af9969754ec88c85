// Reader of the canonical 44-byte WAV header: the PCM data is handed on in place.
#pragma once

#include <cstddef>
#include <cstdint>

struct vimbWaveData {
    int32_t channels = 0;           // 1 or 2
    int32_t bits = 0;               // 8 or 16
    int32_t rate = 0;               // Hz
    const uint8_t* pcm = nullptr;   // inside the file image
    uint32_t size = 0;              // bytes of whole frames
};

// True for a WAV image with "fmt " at 12 and "data" at 36, one or two channels of 8 or 16
// bits, and data that lies wholly inside the image. Anything else is refused.
bool ReadWave(const uint8_t* file, size_t size, vimbWaveData* out);
