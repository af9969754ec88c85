// Sequential reader over a whole binary file loaded through the system's mounts (or over
// bytes the caller keeps). Reading past the end copies only what is left; the position
// still advances, so a caller can tell afterwards whether it ran out.
#pragma once

#include <cstdint>

#include "engine/system/vimbBasic.h"

class vimbFileReader : public vimbBasic {
public:
    const uint8_t* cursor = nullptr;
    uint8_t* buffer = nullptr;  // loaded file, owned; null over borrowed bytes
    uint32_t size = 0;
    uint32_t position = 0;  // bytes asked for so far, may pass size

    vimbFileReader() = default;
    ~vimbFileReader() override { Close(); }
    vimbFileReader(const vimbFileReader&) = delete;
    vimbFileReader& operator=(const vimbFileReader&) = delete;

    // Frees what is held, then loads the named file; true when a file is held.
    bool Open(const char* name);
    // Reads bytes the caller keeps alive while reading.
    void OpenBytes(const void* data, uint32_t n);
    void Close();

    // Returns the number of bytes copied: min(n, what is left).
    uint32_t Read(void* dst, uint32_t n);
    // Whether the whole value was there.
    template <typename T>
    bool ReadValue(T& out)
    {
        return Read(&out, sizeof out) == sizeof out;
    }
    bool Overrun() const { return position > size; }
};
