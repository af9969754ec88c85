/*
 * Checks the Win32-style file calls and the platform helpers against real files in scratch
 * folders, on a POSIX system. The tests pass paths in with backslashes or the wrong case, then
 * compare the result with the spelling on disk or with what stat and getcwd report. The working
 * directory and the environment belong to the whole process, so tests that change them put them
 * back before they end. The expectations also fix the failure results: null, FALSE or an invalid
 * value, with output buffers left alone where that is checked.
 */
#include "platform/win32_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace {

// Works on its own copy, so the caller keeps the slash form. It serves both to build Windows-style
// input and to build expected output.
std::string Backslashed(std::string s)
{
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Asks stat directly rather than the calls under test, so a folder made under the wrong spelling
// is not found on a case-sensitive disk.
bool IsFolder(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets (or, with null, clears) an environment variable for one scope.
class EnvOverride {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the tests pass
    // literals.
    EnvOverride(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive the change.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvOverride()
    {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    // Empty means the variable was not set at all, which is different from being set to an empty
    // string; the destructor then unsets it.
    std::optional<std::string> old_;
};

TEST(DiskPath, FindsEachPartWhateverItsCaseAndSeparator)
{
    ScratchFolder dir;
    dir.Write("Data/Sub Folder/Fish.PNG", "x");
    const std::string real = dir / "Data/Sub Folder/Fish.PNG";
    const std::string root = Backslashed(dir.Path());
    // The last spelling mixes both separators and doubles one, which must still collapse to a
    // single slash in the result.
    const char* asked[] = {"\\data\\sub folder\\fish.png", "\\DATA\\SUB FOLDER\\FISH.PNG", "/Data/Sub Folder/Fish.PNG",
                           "\\data/SUB folder\\\\fish.png"};
    for (const char* a : asked) EXPECT_EQ(platform::DiskPath((root + a).c_str()), real) << a;

    // A missing part is kept as given, and so is everything below it.
    EXPECT_EQ(platform::DiskPath((root + "\\DATA\\New.txt").c_str()), dir / "Data/New.txt");
    // "Nope" does not exist, so "SUB FOLDER" keeps its capitals even though a "Sub Folder" exists
    // elsewhere, under Data.
    EXPECT_EQ(platform::DiskPath((root + "\\Nope\\SUB FOLDER").c_str()), dir / "Nope/SUB FOLDER");
    EXPECT_EQ(platform::DiskPath((root + "\\data\\").c_str()), dir / "Data/");
}

TEST(DiskPath, PrefersTheExactSpellingOverOtherCases)
{
    ScratchFolder dir;
    // The two files differ only in case, so this test needs a case-sensitive file system.
    dir.Write("readme", "lower");
    dir.Write("README", "upper");
    EXPECT_EQ(platform::DiskPath((dir / "README").c_str()), dir / "README");
    EXPECT_EQ(platform::DiskPath((dir / "readme").c_str()), dir / "readme");
    // Neither spelling given: the first in byte order, so the answer is stable.
    EXPECT_EQ(platform::DiskPath((dir / "ReadMe").c_str()), dir / "README");
}

TEST(DiskPath, RelativePathsResolveBelowTheCurrentDirectory)
{
    ScratchFolder dir;
    dir.Write("Levels/One.LVL", "1");
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    std::string got = platform::DiskPath("levels\\one.lvl");
    // Go back before the expectation, so that the scratch folder is no longer the current
    // directory when it is removed.
    ASSERT_EQ(chdir(old), 0);
    // A relative request gives a relative answer; the current directory is not put in front.
    EXPECT_EQ(got, "Levels/One.LVL");
}

TEST(ReadWholeFile, ReadsExactBytesAndRefusesFoldersAndMissingFiles)
{
    ScratchFolder dir;
    // The zero byte would cut short a string-based read, and the CR LF pair would show any newline
    // translation.
    std::vector<uint8_t> bytes = {0, 1, 2, '\r', '\n', 0xff};
    dir.Write("Bin.DAT", bytes);
    dir.Write("empty", std::string());

    int32_t size = -1;
    char* data = platform::ReadWholeFile((dir / "bin.dat").c_str(), &size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, 6);
    EXPECT_EQ(std::memcmp(data, bytes.data(), 6), 0);
    // The buffer belongs to the caller and is released with free, also when the file was empty.
    std::free(data);

    data = platform::ReadWholeFile((dir / "empty").c_str(), &size);
    ASSERT_NE(data, nullptr) << "an empty file is still a file";
    EXPECT_EQ(size, 0);
    std::free(data);

    // A value no earlier call produced, so a write on either failure below would show.
    size = 7;
    EXPECT_EQ(platform::ReadWholeFile(dir.Path().c_str(), &size), nullptr);
    EXPECT_EQ(platform::ReadWholeFile((dir / "missing").c_str(), &size), nullptr);
    EXPECT_EQ(size, 7) << "size is untouched on failure";
}

TEST(FileAttributes, TellFoldersFromFiles)
{
    ScratchFolder dir;
    dir.Write("Sound/a.wav", "a");
    EXPECT_EQ(GetFileAttributesA(Backslashed(dir / "SOUND").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((dir / "sound/A.WAV").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA((dir / "sound/b.wav").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(""), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(PathFileExistsA((dir / "Sound").c_str()));
    EXPECT_FALSE(PathFileExistsA((dir / "Noise").c_str()));
}

TEST(FindFiles, ListsCaseBlindMatchesInNameOrder)
{
    ScratchFolder dir;
    dir.Write("Logo/B.JPG", "bb");
    dir.Write("Logo/a.jpg", "a");
    dir.Write("Logo/c.png", "c");
    // Makes a folder whose own name matches "*.jpg"; the listing must include it and mark it as a
    // directory.
    dir.Write("Logo/sub.jpg/x", "x");

    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(Backslashed(dir / "logo/*.jpg").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // FindFirstFileA already delivers the first match in fd, so it is stored before the loop asks
    // for the next one.
    std::vector<std::string> names = {fd.cFileName};
    std::vector<DWORD> attributes = {fd.dwFileAttributes};
    while (FindNextFileA(h, &fd)) {
        names.push_back(fd.cFileName);
        attributes.push_back(fd.dwFileAttributes);
    }
    EXPECT_TRUE(FindClose(h));
    // Name order is byte order: 'B' (0x42) comes before 'a' (0x61).
    EXPECT_EQ(names, (std::vector<std::string>{"B.JPG", "a.jpg", "sub.jpg"}));
    EXPECT_EQ(attributes, (std::vector<DWORD>{FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_DIRECTORY}));

    // A plain name is a pattern that matches itself, whatever the case.
    h = FindFirstFileA((dir / "LOGO/C.Png").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(fd.cFileName, "c.png");
    EXPECT_EQ(fd.nFileSizeLow, 1u);
    FindClose(h);

    // No match, no pattern after the last slash, and no such folder all end the same way, with no
    // handle to close.
    const std::string none[] = {dir / "logo/*.gif", dir / "logo/", dir / "missing/*"};
    for (const std::string& p : none) EXPECT_EQ(FindFirstFileA(p.c_str(), &fd), INVALID_HANDLE_VALUE) << p;
}

TEST(CurrentDirectory, UsesBackslashesAndReportsTheSizeNeeded)
{
    ScratchFolder dir;
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // The expected text comes from getcwd, not dir.Path(), since the system reports the path with
    // symbolic links resolved. Called with null it allocates the buffer, hence the free.
    char* real = getcwd(nullptr, 0);
    std::string expected = Backslashed(real);
    std::free(real);

    char buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    char tiny[4] = "abc";
    // The two results count differently: on success the length without the terminator, with too
    // small a buffer the size needed including it. A path of 20 characters gives 20 and 21.
    DWORD needed = GetCurrentDirectoryA(sizeof tiny, tiny);
    ASSERT_EQ(chdir(old), 0);

    EXPECT_EQ(std::string(buf), expected);
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(needed, expected.size() + 1);
    EXPECT_STREQ(tiny, "abc") << "a buffer that is too small is not written";
}

TEST(CreateDirectory, MakesOneLevelOnly)
{
    ScratchFolder dir;
    dir.Write("Save/keep", "");
    EXPECT_TRUE(CreateDirectoryA(Backslashed(dir / "SAVE/Profiles").c_str(), nullptr));
    EXPECT_TRUE(IsFolder(dir / "Save/Profiles")) << "made inside the folder as spelled on disk";
    EXPECT_FALSE(CreateDirectoryA((dir / "Save/Profiles").c_str(), nullptr)) << "exists already";
    EXPECT_FALSE(CreateDirectoryA((dir / "a/b").c_str(), nullptr)) << "parent missing";
}

TEST(SpecialFolder, UsesTheXdgDataFolderAndMakesItWhole)
{
    ScratchFolder home;
    char out[MAX_PATH];
    {
        EnvOverride h("HOME", home.Path().c_str());
        EnvOverride x("XDG_DATA_HOME", nullptr);
        // The order of these calls matters: the folder must still be missing here, the next call
        // makes it, and the later call with FALSE succeeds only because it then exists.
        EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, out, CSIDL_APPDATA, FALSE)) << "missing and not to be made";
        ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, out, CSIDL_APPDATA, TRUE));
        EXPECT_EQ(std::string(out), Backslashed(home / ".local/share"));
        EXPECT_TRUE(IsFolder(home / ".local/share"));
        EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, out, CSIDL_APPDATA, FALSE));
        EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, out, 0x0005, TRUE)) << "only the application-data folder";
    }
    {
        EnvOverride h("HOME", home.Path().c_str());
        // The trailing slash must not appear in the result, and all three missing levels are made.
        EnvOverride x("XDG_DATA_HOME", (home / "x/y/data/").c_str());
        ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, out, CSIDL_APPDATA, TRUE));
        EXPECT_EQ(std::string(out), Backslashed(home / "x/y/data"));
        EXPECT_TRUE(IsFolder(home / "x/y/data"));
    }
    {
        // A relative XDG_DATA_HOME is to be ignored; no home at all leaves nothing to use.
        EnvOverride h("HOME", home.Path().c_str());
        EnvOverride x("XDG_DATA_HOME", "relative/data");
        ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, out, CSIDL_APPDATA, TRUE));
        EXPECT_EQ(std::string(out), Backslashed(home / ".local/share"));
        // Overrides HOME a second time in the same scope. Destructors run in reverse, so this one
        // restores the scratch path first and h then restores the real value.
        EnvOverride nh("HOME", nullptr);
        EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, out, CSIDL_APPDATA, TRUE));
    }
}

TEST(PathAppend, JoinsWithOneSeparatorAndNeverOverflows)
{
    // The separator already in the path is kept and a leading one in the added part is dropped, so
    // "/a/" and "\b" give "/a/b". An empty side adds no separator.
    struct Case {
        const char* path;
        const char* more;
        const char* expected;
    } cases[] = {
        {"\\a", "b", "\\a\\b"}, {"\\a\\", "b", "\\a\\b"}, {"/a/", "\\b", "/a/b"}, {"", "b", "b"}, {"\\a", "", "\\a"},
    };
    for (const Case& c : cases) {
        char buf[MAX_PATH];
        std::strcpy(buf, c.path);
        EXPECT_TRUE(PathAppendA(buf, c.more));
        EXPECT_STREQ(buf, c.expected) << c.path << " + " << c.more;
    }
    char buf[MAX_PATH];
    // 250 characters, a separator and 9 more make 260, which leaves no room for the terminator in
    // MAX_PATH (260) bytes. With 8 more the length is 259 and it just fits.
    std::string head(250, 'a');
    std::strcpy(buf, head.c_str());
    EXPECT_FALSE(PathAppendA(buf, "123456789"));
    EXPECT_EQ(std::string(buf), head) << "unchanged when it would not fit";
    EXPECT_TRUE(PathAppendA(buf, "12345678"));
    EXPECT_EQ(std::strlen(buf), 259u);
}

}  // namespace
