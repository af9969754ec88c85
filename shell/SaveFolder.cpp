/*
 * Builds paths in the user's save folder and moves whole fixed-size records between memory and
 * disk. An empty path stands for "no save folder" and makes both reading and writing return false.
 * Writing fills a temporary file and renames it over the target, so the old record stays until the
 * new one is complete. Reading returns false for a file that cannot be opened, but a short one
 * ends the process.
 */
#include "shell/SaveFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/system/vimbPath.h"
#include "platform/win32_files.h"

namespace {

char g_SaveFolder[VIMB_MAX_PATH];

bool WriteAll(int fd, const char* p, size_t n)
{
    // write may take only part of the data, so each pass goes on from the first unwritten byte.
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Makes the rename itself durable. The new file is complete either way, so a folder that
// cannot be synced does not make the save a failure.
void SyncFolderOf(const std::string& file)
{
    size_t cut = file.find_last_of('/');
    // "a/b.dat" gives "a", "/b.dat" gives "/" and "b.dat" gives ".".
    std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : file.substr(0, cut));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

// Each call refills the one shared buffer, so an earlier returned pointer sees the new text.
const char* GetSaveFolder()
{
    if (!GetUserFolder("Ondrala2", g_SaveFolder, sizeof g_SaveFolder)) g_SaveFolder[0] = 0;
    return g_SaveFolder;
}

std::string SaveFilePath(const char* name)
{
    std::string folder = GetSaveFolder();
    if (folder.empty()) return {};
    std::string path = folder + name;
    if (path.size() >= size_t(VIMB_MAX_PATH)) return {};
    return path;
}

bool WriteSaveFile(const std::string& path, const void* data, size_t size)
{
    if (path.empty()) return false;
    std::string target = platform::DiskPath(path.c_str());
    if (target.empty()) return false;
    // Same folder as the target, because rename cannot cross file systems.
    std::string temp = target + ".tmp";

    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, static_cast<const char*>(data), size);
    // The call stands before "&& ok" so that it runs even after a failed write; likewise close,
    // which must release the descriptor.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool ReadSaveFile(const std::string& path, void* out, size_t size)
{
    if (path.empty()) return false;
    std::string disk = platform::DiskPath(path.c_str());
    int fd = open(disk.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A read-only open also succeeds on a folder.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    char* p = static_cast<char*>(out);
    size_t got = 0;
    while (got < size) {
        ssize_t r = read(fd, p + got, size - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    close(fd);
    // Only a short file is rejected; bytes beyond size are left unread.
    if (got < size) {
        char problem[80];
        std::snprintf(problem, sizeof problem, "too short (%zu of %zu bytes)", got, size);
        RejectSaveFile(path, problem);
    }
    return true;
}

void RejectSaveFile(const std::string& path, const char* problem)
{
    std::string shown = platform::DiskPath(path.c_str());
    std::fprintf(stderr, "ondrala: damaged save file %s: %s\n", shown.c_str(), problem);
    std::fflush(stderr);
    // _Exit skips exit handlers and static destructors.
    std::_Exit(1);
}

void RequireSaveHeader(const std::string& path, bool magicOk, const char* wrongMagic, int check1, int check2)
{
    if (!magicOk) RejectSaveFile(path, wrongMagic);
    if (check1 != 123 || check2 != 463) {
        char problem[96];
        std::snprintf(problem, sizeof problem, "wrong check values %d and %d (want 123 and 463)", check1, check2);
        RejectSaveFile(path, problem);
    }
}
