#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "SaveFixture.h"
#include "shell/SaveFolder.h"

namespace fs = std::filesystem;

TEST_F(SaveFilesTest, SaveFolderLiesBesideTheUserFolder)
{
    std::string want = dataHome_ / "Ondrala2/";
    std::replace(want.begin(), want.end(), '/', '\\');
    EXPECT_EQ(std::string(GetSaveFolder()), want);
    EXPECT_TRUE(fs::is_directory(SaveDir()));
    EXPECT_EQ(ProfileFilePath(3), want + "User_3.dat");
    EXPECT_EQ(UserTablePath(), want + "user.cfg");
}

// Without any data folder there is nowhere to save: the saves say so, loads give defaults.
TEST_F(SaveFilesTest, NoDataFolderMeansNoSaves)
{
    std::string home = std::getenv("HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_STREQ(GetSaveFolder(), "");
    LoadUserTable();
    EXPECT_EQ(TheUserTable.currentSlot, -1);
    TheUserTable.currentSlot = 0;
    EXPECT_FALSE(SaveUserFiles());
    setenv("HOME", home.c_str(), 1);
}

// A save that cannot be completed reports false and leaves the old files as they were:
// once when the temporary file cannot be made, once when the disk fills up half way (a
// file-size limit in a child process stands in for the full disk).
TEST_F(SaveFilesTest, FailedSaveKeepsTheOldFiles)
{
    LoadProfile(-1);
    std::strcpy(TheProfile.name, "Old");
    TheUserTable = {};
    std::memcpy(TheUserTable.magic, "TTuKSave", 8);
    TheUserTable.check1 = 123;
    TheUserTable.check2 = 463;
    TheUserTable.currentSlot = 1;
    ASSERT_TRUE(SaveUserFiles());
    const Bytes oldProfile = ReadDiskFile(ProfileFile(1));
    const Bytes oldTable = ReadDiskFile(TableFile());
    std::strcpy(TheProfile.name, "New");
    TheUserTable.top10Score[0] = 99;

    fs::create_directory(ProfileFile(1) + ".tmp");  // in the way of the temporary file
    EXPECT_FALSE(SaveProfile(1));
    EXPECT_EQ(ReadDiskFile(ProfileFile(1)), oldProfile);
    fs::remove(ProfileFile(1) + ".tmp");

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(SaveUserFiles() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadDiskFile(ProfileFile(1)), oldProfile);
    EXPECT_EQ(ReadDiskFile(TableFile()), oldTable);
    EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"User_1.dat", "user.cfg"}));
}

// A child saves both files over and over with two alternating contents and is killed at
// random moments. After every kill each file is whole: the old or the new contents.
TEST_F(SaveFilesTest, KilledSaveLeavesOldOrNewFile)
{
    LoadProfile(-1);
    TheUserTable = {};
    std::memcpy(TheUserTable.magic, "TTuKSave", 8);
    TheUserTable.check1 = 123;
    TheUserTable.check2 = 463;
    TheUserTable.currentSlot = 2;
    ProfileRecord profiles[2] = {TheProfile, TheProfile};
    UserTable tables[2] = {TheUserTable, TheUserTable};
    std::memset(profiles[1].savedCells, 0x11, sizeof profiles[1].savedCells);
    std::strcpy(profiles[1].name, "Second");
    for (int i = 0; i < 10; ++i) tables[1].top10Score[i] = 1000 - i;
    auto asBytes = [](const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        return Bytes(b, b + n);
    };
    const Bytes profileBytes[2] = {asBytes(&profiles[0], 5264), asBytes(&profiles[1], 5264)};
    const Bytes tableBytes[2] = {asBytes(&tables[0], 11580), asBytes(&tables[1], 11580)};
    ASSERT_TRUE(SaveUserFiles());

    std::mt19937 rng(9);
    std::uniform_int_distribution<int> wait(0, 5000);
    int changed = 0;
    int cutShort = 0;
    Bytes last = profileBytes[0];
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            if (write(ready[1], "r", 1) != 1) _exit(2);
            for (unsigned n = 1;; ++n) {
                TheProfile = profiles[n % 2];
                TheUserTable = tables[n % 2];
                SaveUserFiles();
                if (write(ready[1], "s", 1) != 1) _exit(2);
            }
        }
        // The moment is counted from the start of the saving, not from the fork; every
        // eighth child first finishes one save, so the files do change now and then.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        if (kill % 8 == 0) {
            ASSERT_EQ(read(ready[0], &c, 1), 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(ready[0]);  // only now: the child must not die of a closed pipe
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        Bytes p = ReadDiskFile(ProfileFile(2));
        Bytes t = ReadDiskFile(TableFile());
        ASSERT_TRUE(p == profileBytes[0] || p == profileBytes[1]) << "profile after kill " << kill << ": " << p.size() << " bytes";
        ASSERT_TRUE(t == tableBytes[0] || t == tableBytes[1]) << "table after kill " << kill << ": " << t.size() << " bytes";
        changed += p != last;
        last = p;
        cutShort += fs::exists(ProfileFile(2) + ".tmp") || fs::exists(TableFile() + ".tmp");
    }
    // The kills did land both between saves and inside them.
    EXPECT_GT(changed, 0);
    EXPECT_GT(cutShort, 0);
    // A save cut short may leave its temporary file; the next save starts it afresh.
    TheProfile = profiles[0];
    TheUserTable = tables[0];
    ASSERT_TRUE(SaveUserFiles());
    EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"User_2.dat", "user.cfg"}));
}
