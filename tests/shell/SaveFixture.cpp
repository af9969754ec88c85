/*
 * Sets up and takes down the surroundings of the save-file tests, and builds the byte images they
 * compare with. The base fixture redirects the data folder and current directory; the derived one
 * adds a mounted text resource on top and removes it before the base restores the rest.
 */
#include "SaveFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

void SaveFilesTest::SetUp()
{
    if (const char* x = std::getenv("XDG_DATA_HOME")) {
        hadXdg_ = true;
        oldXdg_ = x;
    }
    setenv("XDG_DATA_HOME", dataHome_.Path().c_str(), 1);
    oldCwd_ = fs::current_path().string();
    fs::current_path(workDir_.Path());
    // Fills both records with a non-zero pattern, so a field that loading or resetting fails to
    // set does not pass for a proper 0.
    std::memset(&TheProfile, 0x5A, sizeof TheProfile);
    std::memset(&TheUserTable, 0x5A, sizeof TheUserTable);
}

void SaveFilesTest::TearDown()
{
    // Leaves the scratch folder before the fixture's members are destroyed and remove it.
    fs::current_path(oldCwd_);
    if (hadXdg_) setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

void SaveFilesTest::WriteBytes(const std::string& path, const Bytes& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> SaveFilesTest::SaveDirEntries() const
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a missing save folder gives an empty list instead of an exception.
    // Directory order is unspecified, hence the sort.
    for (const auto& e : fs::directory_iterator(SaveDir(), ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void SaveTextsTest::SetUp()
{
    SaveFilesTest::SetUp();
    files_ = std::make_unique<testmedia::MountedFolder>();
    ASSERT_TRUE(files_->mounted);
    files_->Write("texts.vrc", R"(
TEXT Emptily "Empty slot"
TEXT BestTop10Score_01 "5000"
TEXT BestTop10ScorePlayer_01 "Nemo"
TEXT BestTop10Score_03 "junk"
TEXT BestTop10Score_04 "99999999999"
TEXT BestTop10Score_10 " -12 points"
TEXT BestLevelScore_80 "345"
TEXT BestLevelScorePlayer_01 "A name that is far too long for the sixty-four bytes of its field, cut"
TEXT BestLevelTime_02 "61.5"
TEXT BestLevelTimePlayer_80 "Dory"
)");
    res_ = std::make_unique<vimbResMgr>("texts.vrc");
    TheResMgr = res_.get();
}

void SaveTextsTest::TearDown()
{
    // Teardown reverses SetUp: the manager goes before the folder its texts came from.
    res_.reset();  // clears TheResMgr
    files_.reset();
    SaveFilesTest::TearDown();
}

void PutBytes(Bytes& b, size_t at, const void* p, size_t n)
{
    // Checked before copying, so a wrong offset fails the test instead of writing past the vector
    // or growing it.
    if (at + n > b.size()) throw std::out_of_range("PutBytes");
    std::memcpy(b.data() + at, p, n);
}

int32_t GetI32(const Bytes& b, size_t at)
{
    if (at + 4 > b.size()) throw std::out_of_range("GetI32");
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

Bytes ValidProfileBytes()
{
    // All zero except the 8-byte mark and the two check numbers behind it.
    Bytes b(5264, 0);
    PutText(b, 0, "TTuKUser");
    PutI32(b, 8, 123);
    PutI32(b, 12, 463);
    return b;
}

Bytes ValidTableBytes(int32_t currentSlot)
{
    Bytes b(11580, 0);
    PutText(b, 0, "TTuKSave");
    PutI32(b, 8, 123);
    PutI32(b, 12, 463);
    PutI32(b, 16, currentSlot);
    return b;
}
