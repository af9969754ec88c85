// The mount list behind the system object's LoadFile, MountFileSystem, UnmountFileSystem
// and UnmountAll.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/system/GrfWriter.h"
#include "engine/system/VIMB_FileState.h"
#include "support/ScratchFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drives the mount list on its own, without the system object around it. The fixture lays out two
// folders and an archive that hold some of the same names with different texts, so the text that
// Loaded returns tells which mount answered. The tests then mount and unmount them in various
// orders and spellings. Lookup goes from the newest mount to the oldest, and a path is compared in
// one normal form, so its spelling makes no difference.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string Backslashed(std::string s)
{
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

std::string Upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The text LoadFile gives for name, "(none)" when it finds nothing (size must then be 0).
std::string Loaded(VimbFileState& files, const char* name)
{
    int32_t size = -1;
    char* data = files.Load(name, &size);
    if (!data) return size == 0 ? "(none)" : "(none, size not 0)";
    std::string s(data, size_t(size));
    // A loaded buffer belongs to the caller; without the system object and its FreeFile it is
    // released with free.
    std::free(data);
    return s;
}

class Mounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name shared.txt exists in both folders and in the archive, in mixed case on disk,
        // with a different text in each.
        dir_.Write("Game/shared.txt", "exe folder");
        dir_.Write("Game/only_exe.txt", "only in the exe folder");
        dir_.Write("Data/Shared.TXT", "data folder");
        dir_.Write("Data/Sub/Deep.Txt", "deep in the folder");
        Bytes image;
        std::string error;
        ASSERT_TRUE(GrfBuildArchive(1,
                                    {{"shared.txt", Text("archive"), false},
                                     {"sub\\deep.txt", Text("deep in the archive"), false},
                                     {"packed.txt", Text(std::string(3000, 'p')), false}},
                                    &image, &error))
            << error;
        dir_.Write("Pack.grf", image);
        // As the system object mounts its own folder: backslashes, closing separator.
        exeFolder_ = Backslashed(dir_ / "Game/");
    }

    int MountCount() const
    {
        int n = 0;
        for (vimbMount* m = files_.mounts; m; m = m->next) ++n;
        return n;
    }

    ScratchFolder dir_;
    std::string exeFolder_;
    VimbFileState files_;
};

TEST_F(Mounts, NewerMountsWinAndTheExecutableFolderIsSearchedLast)
{
    ASSERT_TRUE(files_.Mount(exeFolder_.c_str(), nullptr));
    ASSERT_TRUE(files_.Mount((dir_ / "pack.grf").c_str(), nullptr));
    ASSERT_TRUE(files_.Mount((dir_ / "data").c_str(), nullptr));
    EXPECT_EQ(Loaded(files_, "shared.txt"), "data folder");
    EXPECT_EQ(Loaded(files_, "packed.txt"), std::string(3000, 'p'));
    EXPECT_EQ(Loaded(files_, "only_exe.txt"), "only in the exe folder");

    // Taking mounts off one by one uncovers the next older one: first the archive's text, then
    // that of the executable folder.
    files_.Unmount((dir_ / "data").c_str());
    EXPECT_EQ(Loaded(files_, "shared.txt"), "archive");
    files_.Unmount((dir_ / "pack.grf").c_str());
    EXPECT_EQ(Loaded(files_, "shared.txt"), "exe folder");

    // The other order: the archive mounted later wins over the folder.
    ASSERT_TRUE(files_.Mount((dir_ / "data").c_str(), nullptr));
    ASSERT_TRUE(files_.Mount((dir_ / "pack.grf").c_str(), nullptr));
    EXPECT_EQ(Loaded(files_, "SHARED.txt"), "archive");
}

TEST_F(Mounts, NamesAreLowerCasedAndFoldersTakeEitherSeparator)
{
    ASSERT_TRUE(files_.Mount((dir_ / "data").c_str(), nullptr));
    for (const char* name : {"sub\\deep.txt", "SUB\\DEEP.TXT", "Sub/Deep.txt", "sub/DEEP.txt"})
        EXPECT_EQ(Loaded(files_, name), "deep in the folder") << name;

    files_.UnmountAll();
    ASSERT_TRUE(files_.Mount((dir_ / "pack.grf").c_str(), nullptr));
    EXPECT_EQ(Loaded(files_, "Sub\\Deep.TXT"), "deep in the archive");
    EXPECT_EQ(Loaded(files_, "sub/deep.txt"), "(none)") << "an archive name keeps its separators";
}

TEST_F(Mounts, APathIsMountedOnceWhateverItsSpelling)
{
    // The working directory belongs to the whole process, so it is kept here and restored at the
    // end; later tests would otherwise run inside a deleted scratch folder.
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
    EXPECT_TRUE(files_.Mount("data\\", nullptr));
    EXPECT_FALSE(files_.Mount("DATA", nullptr));
    EXPECT_FALSE(files_.Mount((dir_ / "Data/").c_str(), nullptr));
    EXPECT_FALSE(files_.Mount("nothing", nullptr));
    // A path of 300 characters is refused, like the missing folder before it, and neither leaves
    // an entry in the list.
    EXPECT_FALSE(files_.Mount(std::string(300, 'd').c_str(), nullptr));
    EXPECT_EQ(MountCount(), 1);
    // The list keeps a full path in upper case with backslashes and no closing separator, even
    // when the mount was given a relative one. That form is what makes the spellings above count
    // as the same path.
    EXPECT_EQ(std::string(files_.mounts->path), Upper(Backslashed(dir_ / "data")));
    EXPECT_EQ(Loaded(files_, "shared.txt"), "data folder");

    // Unmounting with a closing separator finds the mount made without it, and back.
    files_.Unmount("Data\\");
    EXPECT_EQ(MountCount(), 0);
    EXPECT_TRUE(files_.Mount("data", nullptr));
    // Unmounting a path that isn't in the list changes nothing.
    files_.Unmount("somewhere\\else");
    EXPECT_EQ(MountCount(), 1);
    files_.Unmount((dir_ / "DATA/").c_str());
    EXPECT_EQ(MountCount(), 0);
    ASSERT_EQ(chdir(old), 0);
}

TEST_F(Mounts, UnreadableArchivesAndReservedMountsFindNothing)
{
    dir_.Write("junk.grf", "not an archive at all");
    // Mounting succeeds although the file is no archive: it gets its entry, and lookups in it find
    // nothing.
    EXPECT_TRUE(files_.Mount((dir_ / "junk.grf").c_str(), nullptr));
    int dummy = 0;
    // A second argument other than null makes an entry without content. It still occupies the
    // path, so the real mount after it is refused and shared.txt isn't found.
    EXPECT_TRUE(files_.Mount((dir_ / "data").c_str(), &dummy)) << "records the path only";
    EXPECT_FALSE(files_.Mount((dir_ / "data").c_str(), nullptr));
    EXPECT_EQ(Loaded(files_, "shared.txt"), "(none)");
    EXPECT_EQ(Loaded(files_, nullptr), "(none)");
}

TEST_F(Mounts, OverlongNamesAreRefusedNotCut)
{
    // 251 characters and the 4 of ".txt" make 255, the longest name that is still looked up.
    // Cutting a longer one to that length would wrongly give the text "255".
    std::string name255(251, 'n');
    name255 += ".txt";
    Bytes image;
    std::string error;
    ASSERT_TRUE(GrfBuildArchive(0, {{name255, Text("255"), true}}, &image, &error));
    dir_.Write("long.grf", image);
    ASSERT_TRUE(files_.Mount((dir_ / "long.grf").c_str(), nullptr));
    EXPECT_EQ(Loaded(files_, name255.c_str()), "255");
    // The first 255 characters of this name are the name above.
    EXPECT_EQ(Loaded(files_, (name255 + "x").c_str()), "(none)");
}

TEST_F(Mounts, UnmountAllEmptiesTheList)
{
    ASSERT_TRUE(files_.Mount(exeFolder_.c_str(), nullptr));
    ASSERT_TRUE(files_.Mount((dir_ / "pack.grf").c_str(), nullptr));
    files_.UnmountAll();
    EXPECT_EQ(files_.mounts, nullptr);
    EXPECT_EQ(Loaded(files_, "shared.txt"), "(none)");
    // Emptying a list that is already empty must be harmless.
    files_.UnmountAll();
    EXPECT_TRUE(files_.Mount(exeFolder_.c_str(), nullptr)) << "may be mounted again";
}

}  // namespace
