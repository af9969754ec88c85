// grfpack: packs a folder into an archive that the engine mounts as a file system.
//   grfpack [-m 0|1|2] [-s] <folder> <archive>
//   -m  method of the packed entries: 0 zlib (default), 1 UCL NRV2B, 2 bzip2
//   -s  store every entry unpacked
// Entries are named as the game asks for them: relative to the folder, lower-case, with "\"
// between the parts. Files that packing does not make smaller are stored.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/system/GrfWriter.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: grfpack [-m 0|1|2] [-s] <folder> <archive>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int32_t method = 0;
    bool storeAll = false;
    const char* folder = nullptr;
    const char* archive = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-m") && i + 1 < argc) {
            char* end = nullptr;
            method = int32_t(std::strtol(argv[++i], &end, 10));
            if (!end || *end) return Usage();
        } else if (!std::strcmp(argv[i], "-s")) {
            storeAll = true;
        } else if (argv[i][0] == '-') {
            return Usage();
        } else if (!folder) {
            folder = argv[i];
        } else if (!archive) {
            archive = argv[i];
        } else {
            return Usage();
        }
    }
    if (!folder || !archive) return Usage();

    std::string error;
    std::vector<GrfWriterEntry> entries;
    std::vector<uint8_t> image;
    if (!GrfCollectFolder(folder, &entries, &error)) {
        std::fprintf(stderr, "grfpack: %s\n", error.c_str());
        return 1;
    }
    for (GrfWriterEntry& e : entries) e.store = storeAll;
    if (!GrfBuildArchive(method, entries, &image, &error)) {
        std::fprintf(stderr, "grfpack: %s\n", error.c_str());
        return 1;
    }
    std::FILE* f = std::fopen(archive, "wb");
    bool ok = f && std::fwrite(image.data(), 1, image.size(), f) == image.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "grfpack: cannot write \"%s\"\n", archive);
        std::remove(archive);
        return 1;
    }
    std::printf("grfpack: %zu entries, %zu bytes\n", entries.size(), image.size());
    return 0;
}
