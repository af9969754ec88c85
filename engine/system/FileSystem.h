// The file systems that the system object mounts: a folder on disk, or a packed archive whose
// entries are stored or packed with zlib, UCL NRV2B or bzip2. Load reads one whole file into
// a block from malloc that the caller frees; null when the file is missing or unreadable.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool IsOpen() { return false; }
    virtual char* Load(const char* name, int32_t* size) = 0;
};

class Folder final : public FileSystem {
public:
    explicit Folder(const char* path);
    bool IsOpen() override { return true; }
    // Exactly the file's length; size is left alone on failure.
    char* Load(const char* name, int32_t* size) override;

    char path[260] = {};
};

enum : int32_t {
    GRF_METHOD_ZLIB = 0,
    GRF_METHOD_NRV2B = 1,
    GRF_METHOD_BZIP2 = 2,
};

// Archive layout, little-endian: the header at 0, then count directory entries. Each entry
// is stored transformed (see GrfFileSystem's constructor and GrfWriter).
struct GrfHeader {
    uint32_t tag;  // not read
    int32_t method;
    int32_t count;
    uint8_t reserved[116];
};
static_assert(sizeof(GrfHeader) == 128);

struct GrfEntry {
    uint32_t crc;         // GrfNameCrc of the name
    uint32_t offset;      // from the start of the archive file
    uint32_t size;        // unpacked size
    uint32_t packedSize;  // 0: stored unpacked
};
static_assert(sizeof(GrfEntry) == 16);

// A loaded entry gets GRF_LOAD_SLACK bytes of room beyond its unpacked size (also the most a
// packed entry may exceed it by), and its size must fit the int32 that reports it, slack
// included: GRF_MAX_UNPACKED is the largest entry that the reader loads and the writer packs.
constexpr uint32_t GRF_LOAD_SLACK = 1024;
constexpr uint32_t GRF_MAX_UNPACKED = uint32_t(INT32_MAX) - GRF_LOAD_SLACK;

// Reflected CRC-32 (0xEDB88320) started at all ones, without the final complement, over the
// name exactly as given.
uint32_t GrfNameCrc(std::string_view name);

class GrfFileSystem final : public FileSystem {
public:
    // Reads the header and directory once; an archive that cannot be read, or whose header
    // or directory do not fit the file, finds nothing.
    explicit GrfFileSystem(const char* path);
    bool IsOpen() override { return !openFailed; }
    // The block has room for size + GRF_LOAD_SLACK bytes; the entry is checked against the file as it
    // is now, and anything short, oversized or not decoding to exactly its size gives null.
    char* Load(const char* name, int32_t* size) override;

    char path[260] = {};
    bool openFailed = false;
    int32_t method = 0;
    int32_t count = 0;
    std::vector<GrfEntry> directory;
};
