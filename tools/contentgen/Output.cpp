/*
 * Registers and writes the made files. A maker first passes its relative path to Claim, which
 * checks and records it and returns the full path, then gives that path and its bytes to
 * WriteBytes. The list of files is shared between threads, so Claim holds the lock while it
 * searches and extends it.
 */
#include "Output.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

const char* const kMountFolders[8] = {"data", "sound", "script", "levels", "image", "lang", "font", "fsdata"};

void Bytes::F32(float f)
{
    // Copies the bit pattern, not the value: 1.0f is 0x3F800000 and is written as 00 00 80 3F.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    U32(u);
}

std::string Output::Claim(const std::string& rel, const ManifestNode& from, int w, int h)
{
    auto where = [&]() { return from.file + ":" + std::to_string(from.line); };
    size_t slash = rel.find('/');
    std::string folder = rel.substr(0, slash);
    bool known = false;
    for (const char* m : kMountFolders)
        known |= folder == m;
    if (slash == std::string::npos || !known || rel.find('/', slash + 1) != std::string::npos)
        Fail("%s: \"%s\" must be <mount folder>/<file name>", where().c_str(), rel.c_str());
    for (char c : rel)
        if (c >= 'A' && c <= 'Z')
            Fail("%s: file names are lower case: \"%s\"", where().c_str(), rel.c_str());
    // The game asks for files by name alone, in whichever folder they lie.
    std::string name = rel.substr(slash + 1);
    // Search and push_back need the same hold, or two makers could both find a name free.
    std::lock_guard<std::mutex> hold(lock);
    for (const MadeFile& f : files)
        if (f.path.substr(f.path.find('/') + 1) == name)
            Fail("%s: \"%s\" is made twice (also as %s)", where().c_str(), name.c_str(), f.path.c_str());
    files.push_back({rel, w, h});
    std::filesystem::path full = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(full.parent_path());
    return full.string();
}

void Output::WriteBytes(const std::string& full, const std::vector<uint8_t>& bytes)
{
    std::ofstream o(full, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Also catches a failed open, since the write then leaves the stream failed.
    if (!o)
        Fail("cannot write %s", full.c_str());
}
