/*
 * Creates a uniquely named directory on construction, resolves and writes paths below it, and
 * deletes the tree on destruction. ReadDiskFile stands apart and takes a full path.
 */
#include "ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder()
{
    // Below the build tree when the test runs under CTest, so nothing is left in /tmp.
    const char* base = std::getenv("ONDRALA_BINARY_DIR");
    fs::path root = base ? fs::path(base) / "test-scratch" : fs::temp_directory_path();
    fs::create_directories(root);
    // mkdtemp replaces the six X in place, so pattern holds the real name only after the call.
    std::string pattern = (root / "scratch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // With an error code remove_all does not throw on file system errors; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ScratchFolder::operator/(const std::string& relative) const
{
    return path_ + "/" + relative;
}

void ScratchFolder::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void ScratchFolder::Write(const std::string& relative, const std::string& text) const
{
    Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadDiskFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
