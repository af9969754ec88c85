// Feeds arbitrary bytes to the archive reader as an archive file and loads a few names.
// The first entries are keyed to those names, so every input reaches the entry checks and
// the decompressors rather than stopping at the name lookup.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/system/FileSystem.h"

namespace {

// In name order, as the packer writes them (the seed corpus was packed from these files).
const char* const kNames[] = {"a.txt", "c", "empty", "sub\\b.bin"};

char g_Scratch[512];

void RemoveScratch() { std::remove(g_Scratch); }

const char* ScratchFile()
{
    if (!g_Scratch[0]) {
        const char* dir = std::getenv("ONDRALA_BINARY_DIR");
        std::snprintf(g_Scratch, sizeof g_Scratch, "%s/fuzz_archive.%d.grf", dir ? dir : "/tmp", int(getpid()));
        std::atexit(RemoveScratch);
    }
    return g_Scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image(data, data + size);
    for (size_t i = 0; i < 4; ++i) {
        size_t at = 128 + i * 16;
        if (at + 4 > image.size()) break;
        uint32_t key = ~GrfNameCrc(kNames[i]);
        std::memcpy(&image[at], &key, 4);
    }
    std::FILE* f = std::fopen(ScratchFile(), "wb");
    if (!f) return 0;
    if (!image.empty()) std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);

    GrfFileSystem fs(ScratchFile());
    for (const char* name : kNames) {
        int32_t n = -1;
        char* block = fs.Load(name, &n);
        if (block) {
            // A success must be a whole block of the reported size.
            if (n < 0) std::abort();
            volatile char sum = 0;
            for (int32_t k = 0; k < n; ++k) sum = char(sum + block[k]);
        }
        std::free(block);
    }
    return 0;
}
