/*
 * Builds a packed archive in memory from the files of a folder. GrfCollectFolder reads the files
 * into entries and sorts them by name; GrfBuildArchive then lays out header and directory, packs
 * each body where that helps, appends it and fills its directory slot. Nothing here writes the
 * image to disk.
 */
#include "engine/system/GrfWriter.h"

#include <bzlib.h>
#include <ucl/ucl.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/system/FileSystem.h"

namespace {

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

bool Pack(int32_t method, const std::vector<uint8_t>& in, std::vector<uint8_t>* out)
{
    // Keeps n below 2^31, so the worst-case sizes computed below, at most n + n / 8 + 256, fit 32
    // bits.
    if (in.size() > UINT32_MAX / 2) return false;
    uint32_t n = uint32_t(in.size());
    switch (method) {
    case GRF_METHOD_ZLIB: {
        uLongf len = compressBound(n);
        out->resize(len);
        if (compress2(out->data(), &len, in.data(), n, 9) != Z_OK) return false;
        out->resize(len);
        return true;
    }
    case GRF_METHOD_NRV2B: {
        static const bool ready = ucl_init() == UCL_E_OK;
        if (!ready) return false;
        // Room for data that grows when packed: 800 bytes get 800 + 100 + 256 = 1156. The
        // compressor then sets len to the real size and out is cut to it.
        ucl_uint len = n + n / 8 + 256;
        out->resize(len);
        if (ucl_nrv2b_99_compress(in.data(), n, out->data(), &len, nullptr, 10, nullptr, nullptr) != UCL_E_OK)
            return false;
        out->resize(len);
        return true;
    }
    case GRF_METHOD_BZIP2: {
        unsigned int len = n + n / 100 + 600;
        out->resize(len);
        std::vector<uint8_t> src(in);  // the bzip2 interface takes a mutable source
        if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out->data()), &len,
                                     reinterpret_cast<char*>(src.data()), n, 9, 0, 0) != BZ_OK)
            return false;
        out->resize(len);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

std::string GrfEntryName(std::string_view relativePath)
{
    std::string s(relativePath);
    for (char& c : s) {
        // "Gfx/Fish.PNG" becomes "gfx\fish.png". Only ASCII letters change case, the same ones
        // that VimbFileState::Load lowers in the names it is asked for.
        if (c == '/') c = '\\';
        else if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return s;
}

bool GrfBuildArchive(int32_t method, const std::vector<GrfWriterEntry>& entries, std::vector<uint8_t>* out,
                     std::string* error)
{
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (method < GRF_METHOD_ZLIB || method > GRF_METHOD_BZIP2) return fail("unknown method " + std::to_string(method));
    if (entries.size() > (UINT32_MAX - sizeof(GrfHeader)) / sizeof(GrfEntry)) return fail("too many entries");

    // Header and directory are reserved up front, so the first body starts at 128 + 16 * count.
    // Bytes not written below, such as the tag, stay 0.
    std::vector<uint8_t> image(sizeof(GrfHeader) + entries.size() * sizeof(GrfEntry), 0);
    PutU32(&image[4], uint32_t(method));
    PutU32(&image[8], uint32_t(entries.size()));

    std::set<uint32_t> crcs;
    std::vector<uint8_t> packed;
    for (size_t i = 0; i < entries.size(); ++i) {
        const GrfWriterEntry& e = entries[i];
        uint32_t crc = GrfNameCrc(e.name);
        // The reader finds entries by CRC alone and takes the first match, so a second name with
        // the same CRC could not be reached.
        if (!crcs.insert(crc).second) return fail("two entries share the name CRC of \"" + e.name + "\"");
        if (e.data.size() > GRF_MAX_UNPACKED) return fail("\"" + e.name + "\" is too large");

        bool usePacked = false;
        if (!e.store && !e.data.empty()) {  // nothing is smaller than an empty file
            if (!Pack(method, e.data, &packed)) return fail("packing \"" + e.name + "\" failed");
            // A packed size equal to the CRC would be stored as 0, which reads as "stored".
            usePacked = packed.size() < e.data.size() && uint32_t(packed.size()) != crc;
        }
        const std::vector<uint8_t>& body = usePacked ? packed : e.data;
        if (image.size() + body.size() > UINT32_MAX) return fail("the archive would pass 4 GiB");

        // w points into image and dies with the insert below, which may reallocate, so the slot is
        // filled first. The offset is the image's size before the insert: with two entries 128 +
        // 32 = 160 for the first, and 170 for the second if the first body has 10 bytes.
        uint8_t* w = &image[sizeof(GrfHeader) + i * sizeof(GrfEntry)];
        PutU32(w, ~crc);
        PutU32(w + 4, uint32_t(image.size()) ^ crc);
        PutU32(w + 8, uint32_t(e.data.size()) ^ crc);
        PutU32(w + 12, usePacked ? uint32_t(body.size()) ^ crc : 0);
        image.insert(image.end(), body.begin(), body.end());
    }
    *out = std::move(image);
    return true;
}

bool GrfCollectFolder(const std::string& folder, std::vector<GrfWriterEntry>* out, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = "\"" + folder + "\" is not a folder";
        return false;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) {
        if (error) *error = "cannot list \"" + folder + "\": " + ec.message();
        return false;
    }
    out->clear();
    for (const fs::path& p : files) {
        GrfWriterEntry e;
        e.name = GrfEntryName(fs::relative(p, folder, ec).generic_string());
        // VimbFileState::Load refuses names above 255 characters, so a longer one could not be
        // loaded from the archive.
        if (ec || e.name.empty() || e.name.size() > 255) {
            if (error) *error = "cannot name \"" + p.string() + "\" (names are at most 255 characters)";
            return false;
        }
        std::ifstream in(p, std::ios::binary);
        e.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            if (error) *error = "cannot read \"" + p.string() + "\"";
            return false;
        }
        out->push_back(std::move(e));
    }
    // Directory iteration has no fixed order; sorting makes the same files give the same order in
    // the archive.
    std::sort(out->begin(), out->end(), [](const GrfWriterEntry& a, const GrfWriterEntry& b) { return a.name < b.name; });
    return true;
}
