/*
 * Locates the generated game folders on disk and reads files through the game's own mounts. The
 * build paths hang off one folder, taken from the environment when set and else worked out from
 * the running program's place. AllFiles works on plain disk paths, while MountedGame goes through
 * the system object and unmounts before it gives up its reference.
 */
#include "ContentFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/system/c_VIMB.h"

namespace fs = std::filesystem;

namespace content {

const char* const kMounts[8] = {"data", "sound", "script", "levels", "image", "lang", "font", "fsdata"};

namespace {

// CTest sets both folders; run by hand, the test program finds them from where it lies
// (build/tests/test_tools) and from this file.
std::string BinaryDir()
{
    if (const char* v = std::getenv("ONDRALA_BINARY_DIR"))
        return v;
    std::error_code ec;
    // From build/tests/test_tools the two parent_path calls drop the program and "tests", leaving
    // build.
    return fs::canonical("/proc/self/exe", ec).parent_path().parent_path().string();
}

}  // namespace

std::string GameDir() { return BinaryDir() + "/game"; }
std::string UnpackedDir() { return BinaryDir() + "/game-unpacked"; }
std::string GeneratorPath() { return BinaryDir() + "/tools/contentgen/contentgen"; }

std::string SourceDir()
{
    if (const char* v = std::getenv("ONDRALA_SOURCE_DIR"))
        return v;
    return fs::path(__FILE__).parent_path().parent_path().parent_path().string();
}

std::vector<std::string> AllFiles()
{
    std::vector<std::string> out;
    for (const std::string& root : {GameDir(), UnpackedDir()}) {
        std::error_code ec;
        // With ec, a root that cannot be opened gives an empty walk instead of an exception.
        for (const auto& e : fs::recursive_directory_iterator(root, ec))
            if (e.is_regular_file())
                out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

MountedGame::MountedGame() : sys_(AcquireSystem(1))
{
    // As the application does: the current folder, then each data folder or archive.
    mounted_ = sys_->MountFileSystem(GameDir().c_str(), nullptr);
    // The mount call stands left of &&, so each folder is tried even after one has failed.
    for (const char* m : kMounts)
        mounted_ = sys_->MountFileSystem((GameDir() + "/" + m).c_str(), nullptr) && mounted_;
}

MountedGame::~MountedGame()
{
    sys_->UnmountAll();
    sys_->ReleaseRef();
}

bool MountedGame::Load(const std::string& name, std::vector<uint8_t>* out) const
{
    int32_t size = 0;
    char* data = sys_->LoadFile(name.c_str(), &size);
    if (!data)
        return false;
    // Copied out before FreeFile lets the buffer go; assign replaces whatever out held.
    out->assign(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size);
    sys_->FreeFile(data);
    return true;
}

}  // namespace content
