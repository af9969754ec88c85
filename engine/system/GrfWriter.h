// Writes packed archives that GrfFileSystem reads: used by the grfpack tool and by tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GrfWriterEntry {
    std::string name;  // as LoadFile will ask for it (see GrfEntryName)
    std::vector<uint8_t> data;
    bool store = false;  // keep unpacked even when packing would make it smaller
};

// A path relative to the packed folder as LoadFile asks for it: lower-case, "\" separators.
std::string GrfEntryName(std::string_view relativePath);

// The archive image: header, directory, then the entries' data in order. An entry is packed
// with the method unless marked store, and stays packed only when that made it smaller.
// False, with the reason in error, for an unknown method, a failing compressor, two names
// with the same CRC or an archive past 4 GiB.
bool GrfBuildArchive(int32_t method, const std::vector<GrfWriterEntry>& entries, std::vector<uint8_t>* out,
                     std::string* error);

// Every regular file below folder (a disk path), named with GrfEntryName, in name order.
bool GrfCollectFolder(const std::string& folder, std::vector<GrfWriterEntry>* out, std::string* error);
