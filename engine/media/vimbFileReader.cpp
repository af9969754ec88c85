/*
 * Copies bytes in sequence out of a loaded file or a borrowed block, with position counting
 * requests and cursor counting bytes delivered.
 */
#include "engine/media/vimbFileReader.h"

#include <cstring>

bool vimbFileReader::Open(const char* name)
{
    Close();
    if (!name) return false;
    int32_t n = 0;
    buffer = reinterpret_cast<uint8_t*>(system->LoadFile(name, &n));
    if (!buffer) return false;
    cursor = buffer;
    size = n > 0 ? uint32_t(n) : 0;
    return true;
}

void vimbFileReader::OpenBytes(const void* data, uint32_t n)
{
    Close();
    cursor = static_cast<const uint8_t*>(data);
    size = data ? n : 0;
}

void vimbFileReader::Close()
{
    if (buffer) system->FreeFile(buffer);
    buffer = nullptr;
    cursor = nullptr;
    size = 0;
    position = 0;
}

uint32_t vimbFileReader::Read(void* dst, uint32_t n)
{
    if (!cursor) return 0;
    uint32_t old = position;
    // Stops at the maximum instead of wrapping. With size 10 and position 8, asking for 4 copies 2
    // and leaves position at 12, so Overrun reports true.
    position = (uint64_t(position) + n > UINT32_MAX) ? UINT32_MAX : position + n;
    if (old >= size) return 0;
    uint32_t got = n < size - old ? n : size - old;
    if (got) std::memcpy(dst, cursor, got);
    cursor += got;
    return got;
}
