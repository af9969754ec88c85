/*
 * Reads whole files into malloc blocks, either straight from a folder on disk or out of a packed
 * archive. The archive's constructor decodes the directory into memory and closes the file again;
 * a later Load looks the name up by its CRC, reopens the archive by path, copies or unpacks the
 * bytes and checks the result's length. The constructor settles path, method and openFailed, and
 * Load relies on them without changing them.
 */
#include "engine/system/FileSystem.h"

#include <bzlib.h>
#include <ucl/ucl.h>
#include <zlib.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/system/vimbBytes.h"
#include "engine/system/vimbPath.h"
#include "platform/win32_files.h"

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> t = {};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Eight shifts, one per bit, reduce each byte value. For i = 128 seven shifts bring c to 1
        // and the eighth gives 0xEDB88320, so t[128] is the polynomial itself.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

void CopyPath(char (&dst)[260], const char* src)
{
    // A null or overlong path becomes the empty string instead of a cut one, which could name
    // another file; the callers test path[0] for it.
    if (!src || std::strlen(src) >= sizeof dst) {
        dst[0] = 0;
        return;
    }
    std::strcpy(dst, src);
}

bool FileLength(std::FILE* f, uint64_t* length)
{
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    long n = std::ftell(f);
    // Back to the start, because the archive constructor reads the header next without a seek of
    // its own.
    if (n < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
    *length = uint64_t(n);
    return true;
}

bool UclUncompress(uint8_t* dst, uint32_t* dstLength, const uint8_t* src, uint32_t srcLength)
{
    static const bool ready = ucl_init() == UCL_E_OK;
    if (!ready) return false;
    // The checking decoder: packed data is outside input and must never write past dst.
    ucl_uint n = *dstLength;
    int r = ucl_nrv2b_decompress_safe_8(src, srcLength, dst, &n, nullptr);
    *dstLength = n;
    return r == UCL_E_OK;
}

bool Uncompress(int32_t method, uint8_t* dst, uint32_t* dstLength, uint8_t* src, uint32_t srcLength)
{
    switch (method) {
    case GRF_METHOD_ZLIB: {
        uLongf n = *dstLength;
        int r = uncompress(dst, &n, src, srcLength);
        *dstLength = uint32_t(n);
        return r == Z_OK;
    }
    case GRF_METHOD_NRV2B:
        return UclUncompress(dst, dstLength, src, srcLength);
    case GRF_METHOD_BZIP2: {
        unsigned int n = *dstLength;
        int r = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(dst), &n, reinterpret_cast<char*>(src),
                                           srcLength, 1, 0);
        *dstLength = n;
        return r == BZ_OK;
    }
    default:
        return false;
    }
}

}  // namespace

uint32_t GrfNameCrc(std::string_view name)
{
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : name) c = kCrcTable[(c ^ uint8_t(ch)) & 0xFF] ^ (c >> 8);
    return c;
}

// ---- Folder ----------------------------------------------------------------------------------

Folder::Folder(const char* p)
{
    CopyPath(path, p);
}

char* Folder::Load(const char* name, int32_t* size)
{
    if (!name || !path[0]) return nullptr;
    const char* file = JoinPath(path, name);
    if (!*file) return nullptr;
    return platform::ReadWholeFile(file, size);
}

// ---- GrfFileSystem ---------------------------------------------------------------------------

GrfFileSystem::GrfFileSystem(const char* p)
{
    CopyPath(path, p);
    std::FILE* f = path[0] ? platform::OpenFile(path, "rb") : nullptr;
    if (!f) {
        openFailed = true;
        return;
    }
    uint64_t length = 0;
    uint8_t header[sizeof(GrfHeader)];
    bool ok = FileLength(f, &length) && std::fread(header, 1, sizeof header, f) == sizeof header;
    if (ok) {
        method = int32_t(ReadLE32(header + 4));
        count = int32_t(ReadLE32(header + 8));
        // The count is checked against the file's length before anything is allocated for it. The
        // product is 64-bit: 0x10000000 entries of 16 bytes would wrap to 0 in 32 bits.
        ok = method >= GRF_METHOD_ZLIB && method <= GRF_METHOD_BZIP2 && count >= 0 &&
             sizeof(GrfHeader) + uint64_t(count) * sizeof(GrfEntry) <= length;
    }
    std::vector<uint8_t> raw;
    if (ok) {
        raw.resize(size_t(count) * sizeof(GrfEntry));
        ok = std::fread(raw.data(), 1, raw.size(), f) == raw.size();
    }
    std::fclose(f);
    if (!ok) {
        openFailed = true;
        count = 0;
        return;
    }
    // Each entry is kept xor-ed with its CRC, the CRC itself complemented.
    directory.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* w = raw.data() + size_t(i) * sizeof(GrfEntry);
        // Undoing the complement gives the CRC, which is also the key for the other fields. A
        // packed size of 0 is kept as 0, since it marks an entry stored unpacked.
        uint32_t key = ~ReadLE32(w);
        uint32_t packed = ReadLE32(w + 12);
        directory[size_t(i)] = {key, ReadLE32(w + 4) ^ key, ReadLE32(w + 8) ^ key, packed ? packed ^ key : 0};
    }
}

char* GrfFileSystem::Load(const char* name, int32_t* size)
{
    if (openFailed || !name) return nullptr;
    uint32_t crc = GrfNameCrc(name);
    const GrfEntry* e = nullptr;
    for (const GrfEntry& d : directory) {
        if (d.crc == crc) {
            e = &d;
            break;
        }
    }
    // The size limit is tested first, so that adding the slack cannot overflow in the second test;
    // the second also keeps packedSize within the buffer allocated for it below.
    if (!e || e->size > GRF_MAX_UNPACKED || e->packedSize > e->size + GRF_LOAD_SLACK) return nullptr;

    std::FILE* f = platform::OpenFile(path, "rb");
    if (!f) return nullptr;
    uint64_t length = 0;
    uint32_t stored = e->packedSize ? e->packedSize : e->size;
    char* out = nullptr;
    uint8_t* packed = nullptr;
    bool ok = FileLength(f, &length) && uint64_t(e->offset) + stored <= length &&
              std::fseek(f, long(e->offset), SEEK_SET) == 0;
    if (ok) {
        out = static_cast<char*>(std::malloc(size_t(e->size) + GRF_LOAD_SLACK));
        ok = out != nullptr;
    }
    uint32_t produced = e->size;
    if (ok && !e->packedSize) {
        ok = std::fread(out, 1, e->size, f) == e->size;
    } else if (ok) {
        packed = static_cast<uint8_t*>(std::malloc(size_t(e->size) + GRF_LOAD_SLACK));
        ok = packed && std::fread(packed, 1, e->packedSize, f) == e->packedSize;
        // The decoder is offered the slack as well, so data that unpacks to too much is noticed:
        // an entry of size 100 that yields 110 bytes fits the room of 1124 but fails the
        // comparison.
        produced = e->size + GRF_LOAD_SLACK;
        ok = ok && Uncompress(method, reinterpret_cast<uint8_t*>(out), &produced, packed, e->packedSize) &&
             produced == e->size;
        std::free(packed);
    }
    std::fclose(f);
    if (!ok) {
        std::free(out);
        return nullptr;
    }
    if (size) *size = int32_t(produced);
    return out;
}
