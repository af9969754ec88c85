// The file group through the system interface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/system/FileSystem.h"
#include "engine/system/GrfWriter.h"
#include "engine/system/VIMB_Impl.h"
#include "support/ScratchFolder.h"
#include "support/SystemFixture.h"

namespace {

// Mounts folders and archives through the reference-counted system object and compares what its
// loads hand back. Loaded turns a load into a string, so a file that isn't found reads "(none)"
// and must also have set the size to 0; a found buffer goes back through FreeFile. One test never
// calls StartUp and follows the mounts to the last ReleaseRef, the other looks at the mount
// StartUp makes by itself.
std::string Loaded(c_VIMB* sys, const char* name)
{
    int32_t size = -1;
    char* data = sys->LoadFile(name, &size);
    if (!data) return size == 0 ? "(none)" : "(none, size not 0)";
    std::string s(data, size_t(size));
    sys->FreeFile(data);
    return s;
}

TEST(SystemFiles, WorkWithoutStartUpAndGoAwayWithTheLastReference)
{
    ScratchFolder dir;
    dir.Write("Data/Script/Ondrala.vrc", "script in a folder");
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(GrfBuildArchive(GRF_METHOD_BZIP2, {{"level.lvl", std::vector<uint8_t>(2000, 'L'), false}}, &image,
                                &error));
    dir.Write("levels", image);

    c_VIMB* sys = AcquireSystem(1);
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->MountFileSystem((dir / "data").c_str(), nullptr));
    EXPECT_TRUE(sys->MountFileSystem((dir / "levels").c_str(), nullptr));
    EXPECT_EQ(Loaded(sys, "SCRIPT\\ondrala.VRC"), "script in a folder");
    EXPECT_EQ(Loaded(sys, "Level.lvl"), std::string(2000, 'L'));
    // Freeing null must do nothing; getting past this line is the check.
    sys->FreeFile(nullptr);

    // Another holder keeps the mounts; the last release drops them (and frees them: the
    // sanitizer build reports leaks).
    c_VIMB* second = AcquireSystem(1);
    sys->ReleaseRef();
    EXPECT_EQ(Loaded(second, "level.lvl"), std::string(2000, 'L'));
    second->ReleaseRef();

    // An object acquired after the last release starts with an empty mount list, so the archive
    // from before is no longer found.
    sys = AcquireSystem(1);
    EXPECT_EQ(Loaded(sys, "level.lvl"), "(none)");
    sys->ReleaseRef();
}

TEST(SystemFiles, StartUpMountsTheExecutableFolderFirstSoItIsSearchedLast)
{
    ScratchFolder dir;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    // readlink writes no closing zero; the size passed to it leaves one byte free for this one.
    exe[n] = 0;
    std::string exeName = std::string(exe).substr(std::string(exe).rfind('/') + 1);
    for (char& c : exeName) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Bears the running program's own name, so the content that comes back tells which of the two
    // folders was searched first.
    dir.Write(exeName, "not the program");

    testsupport::SystemGuard sys;
    ASSERT_TRUE(sys.started());
    ASSERT_NE(sys.impl()->files.mounts, nullptr);
    EXPECT_EQ(sys.impl()->files.mounts->next, nullptr) << "StartUp mounts one folder";
    // The program itself lies in its folder.
    int32_t size = 0;
    char* program = sys->LoadFile(exeName.c_str(), &size);
    ASSERT_NE(program, nullptr);
    // The literal is split because \x takes as many hex digits as follow, and the E of ELF is one.
    EXPECT_EQ(std::string(program, 4), "\x7f" "ELF");
    sys->FreeFile(program);

    EXPECT_TRUE(sys->MountFileSystem(dir.Path().c_str(), nullptr));
    EXPECT_EQ(Loaded(sys.impl(), exeName.c_str()), "not the program");
    EXPECT_FALSE(sys->MountFileSystem(sys.impl()->exeFolder, nullptr)) << "mounted already";
}

}  // namespace
