/*
 * Checks that paths are turned to backslash form, made absolute, joined, and looked up on disk
 * without regard to case, and that the per-user data folder is created. The two path builders
 * answer from one shared buffer, so a result is compared or passed on before another call replaces
 * it. Disk tests work in scratch folders, and the user folder tests point HOME at one while they
 * run.
 */
#include "engine/system/vimbPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "support/ScratchFolder.h"

namespace {

std::string Backslashed(std::string s)
{
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

std::string CurrentDirectory()
{
    // Given a null buffer, getcwd allocates one itself (an extension found in glibc), so the text
    // is released with free once it has been copied.
    char* cwd = getcwd(nullptr, 0);
    std::string s = Backslashed(cwd);
    std::free(cwd);
    return s;
}

TEST(MakeAbsolutePath, KeepsAbsolutePathsAndPutsOthersBelowTheCurrentDirectory)
{
    const std::string cwd = CurrentDirectory();
    // A leading slash of either kind or a drive letter makes a path absolute; then only its
    // slashes are turned and a trailing one stays. Empty and null both give the current directory
    // with a separator at the end.
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"\\game\\data", "\\game\\data"},
        {"/home/u/Data/", "\\home\\u\\Data\\"},
        {"c:/x", "c:\\x"},
        {"data", cwd + "\\data"},
        {"font/big", cwd + "\\font\\big"},
        {"", cwd + "\\"},
        {nullptr, cwd + "\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeAbsolutePath(c.path), c.expected) << (c.path ? c.path : "(null)");
}

TEST(JoinPath, AddsOneSeparatorWhereNeeded)
{
    // An empty or null folder gives the bare name with no leading separator. A folder ending in
    // either slash or in a colon gets no further separator, so "c:" and "x" give "c:x".
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "a/b.txt", "a\\b.txt"},     {nullptr, "x", "x"},         {"\\d", "x", "\\d\\x"},
        {"\\d\\", "x", "\\d\\x"},        {"/d/", "x", "\\d\\x"},      {"c:", "x", "c:x"},
        {"\\d", "sub/f.png", "\\d\\sub\\f.png"},
    };
    for (const Case& c : cases) EXPECT_STREQ(JoinPath(c.folder, c.name), c.expected) << c.expected;
}

TEST(PathBuilders, TakeTheirOwnResultBackAndNeverOverflow)
{
    // Both share one buffer; passing the last result back in must still work.
    const char* a = MakeAbsolutePath("\\root");
    EXPECT_STREQ(JoinPath(a, "file"), "\\root\\file");
    EXPECT_STREQ(JoinPath(JoinPath("\\root", "sub"), "file"), "\\root\\sub\\file");
    EXPECT_STREQ(MakeAbsolutePath(JoinPath("\\r", "x")), "\\r\\x");

    // 259 characters fit; one more gives an empty text rather than a cut or an overrun.
    std::string fits = "\\" + std::string(258, 'a');
    EXPECT_EQ(std::string(MakeAbsolutePath(fits.c_str())), fits);
    EXPECT_STREQ(MakeAbsolutePath((fits + "b").c_str()), "");
    EXPECT_STREQ(JoinPath(fits.c_str(), "x"), "");
    // The inserted separator counts towards the limit: 257 + 1 + 1 is 259, which just fits.
    EXPECT_EQ(std::string(JoinPath(std::string(257, 'f').c_str(), "x")), std::string(257, 'f') + "\\x");
    EXPECT_STREQ(MakeAbsolutePath(std::string(300, 'r').c_str()), "");
}

TEST(FileQueries, FindFilesAndFoldersCaseBlind)
{
    ScratchFolder dir;
    dir.Write("Image/Fish.png", "p");
    const std::string root = Backslashed(dir.Path());
    EXPECT_TRUE(FileExists((root + "\\IMAGE").c_str()));
    EXPECT_TRUE(FileExists((root + "\\image\\fish.PNG").c_str()));
    EXPECT_FALSE(FileExists((root + "\\image\\shark.png").c_str()));
    // Bit 16 is set for a folder and clear for a file. A plain file still answers nonzero, because
    // 0 means that nothing was found.
    EXPECT_EQ(FindFileAttributes((root + "\\IMAGE").c_str()) & 16, 16u);
    EXPECT_EQ(FindFileAttributes((root + "\\image\\fish.png").c_str()) & 16, 0u);
    EXPECT_NE(FindFileAttributes((root + "\\image\\fish.png").c_str()), 0u);
    EXPECT_EQ(FindFileAttributes((root + "\\image\\shark.png").c_str()), 0u);
}

// Gives each test an empty HOME and no XDG_DATA_HOME, so the data folder falls back to
// .local/share. The environment belongs to the whole process, so TearDown puts the old values back
// for later tests.
class UserFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only variables that were set are saved; a missing entry tells TearDown to unset the
        // variable instead of leaving it empty.
        for (const char* v : {"HOME", "XDG_DATA_HOME"})
            if (const char* s = std::getenv(v)) saved_[v] = s;
        setenv("HOME", home_.Path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        for (const char* v : {"HOME", "XDG_DATA_HOME"}) {
            if (saved_.count(v)) setenv(v, saved_[v].c_str(), 1);
            else unsetenv(v);
        }
    }
    static bool IsFolder(const std::string& p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    ScratchFolder home_;  // fresh and empty: no .local/share yet
    std::map<std::string, std::string> saved_;
};

TEST_F(UserFolder, IsMadeUnderAFreshHomeAndEndsWithASeparator)
{
    char out[260];
    ASSERT_TRUE(GetUserFolder("Ondrala", out, sizeof out));
    EXPECT_EQ(std::string(out), Backslashed(home_ / ".local/share/Ondrala/"));
    EXPECT_TRUE(IsFolder(home_ / ".local/share/Ondrala"));

    // Found again without change, and a file written in it stays.
    home_.Write(".local/share/Ondrala/keep", "k");
    char again[260];
    ASSERT_TRUE(GetUserFolder("Ondrala", again, sizeof again));
    EXPECT_STREQ(again, out);
    EXPECT_EQ(ReadDiskFile(home_ / ".local/share/Ondrala/keep").size(), 1u);
}

TEST_F(UserFolder, RefusesWhatItCannotDeliverWhole)
{
    char out[260];
    std::memset(out, 'z', sizeof out);
    // This counts characters without the terminator, so a buffer of n bytes is one short and n + 1
    // is an exact fit.
    const size_t n = Backslashed(home_ / ".local/share/Ondrala/").size();
    EXPECT_FALSE(GetUserFolder("Ondrala", out, int32_t(n))) << "no room for the terminator";
    EXPECT_EQ(out[0], 'z') << "nothing written";
    EXPECT_TRUE(GetUserFolder("Ondrala", out, int32_t(n + 1)));

    EXPECT_FALSE(GetUserFolder("a\\b", out, sizeof out)) << "only the last level is made";
    EXPECT_FALSE(GetUserFolder(std::string(300, 'x').c_str(), out, sizeof out));
    unsetenv("HOME");
    EXPECT_FALSE(GetUserFolder("Ondrala", out, sizeof out)) << "no application-data folder";
}

}  // namespace
