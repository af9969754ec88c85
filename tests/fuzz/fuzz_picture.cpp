// Feeds arbitrary bytes to the picture readers (PNG, JPEG, BMP, TGA and DDS).
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::Picture p;
    if (platform::DecodePicture(data, size, &p)) {
        // A picture that decodes is whole: one pixel per position.
        if (p.pixels.size() != size_t(p.width) * p.height || p.width == 0 || p.height == 0) __builtin_trap();
    }
    return 0;
}
