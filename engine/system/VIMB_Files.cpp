// The file group of the system object: the mount list and whole-file loading.
#include <cstdlib>
#include <cstring>

#include "engine/system/FileSystem.h"
#include "engine/system/VIMB_Impl.h"
#include "engine/system/vimbPath.h"
#include "platform/win32_files.h"

namespace {

constexpr size_t kMaxName = 255;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The mount key of a path: absolute, upper-cased, one trailing separator removed. The
// spelling as given (absolute, same trailing cut) goes to asGiven, for opening: the disk
// is case-sensitive even where the mount comparison is not. False when it does not fit.
bool MountKey(const char* path, char (&key)[260], char (&asGiven)[260])
{
    const char* abs = MakeAbsolutePath(path);
    size_t n = std::strlen(abs);
    if (n == 0) return false;
    if (n > 1 && (abs[n - 1] == '\\' || abs[n - 1] == '/')) --n;
    std::memcpy(asGiven, abs, n);
    asGiven[n] = 0;
    for (size_t i = 0; i <= n; ++i) key[i] = Upper(asGiven[i]);
    return true;
}

}  // namespace

char* VimbFileState::Load(const char* name, int32_t* size)
{
    int32_t dummy = 0;
    if (!size) size = &dummy;
    *size = 0;
    if (!name) return nullptr;
    size_t n = std::strlen(name);
    if (n > kMaxName) return nullptr;
    char lower[kMaxName + 1];
    for (size_t i = 0; i <= n; ++i) lower[i] = Lower(name[i]);
    for (vimbMount* m = mounts; m; m = m->next) {
        if (!m->fileSystem) continue;
        int32_t got = 0;
        if (char* data = m->fileSystem->Load(lower, &got)) {
            *size = got;
            return data;
        }
    }
    return nullptr;
}

bool VimbFileState::Mount(const char* path, void* reserved)
{
    char key[260], asGiven[260];
    if (!MountKey(path, key, asGiven) || !FileExists(asGiven)) return false;
    for (vimbMount* m = mounts; m; m = m->next)
        if (std::strcmp(m->path, key) == 0) return false;

    auto* m = new vimbMount{};
    std::memcpy(m->path, key, sizeof key);
    if (!reserved) {
        if (FindFileAttributes(asGiven) & FILE_ATTRIBUTE_DIRECTORY) m->fileSystem = new Folder(asGiven);
        else m->fileSystem = new GrfFileSystem(asGiven);
    }
    m->next = mounts;
    mounts = m;
    return true;
}

void VimbFileState::Unmount(const char* path)
{
    // The same key as Mount, trailing separator removed too, so "data\" finds "data".
    char key[260], asGiven[260];
    if (!MountKey(path, key, asGiven)) return;
    for (vimbMount** link = &mounts; *link; link = &(*link)->next) {
        vimbMount* m = *link;
        if (std::strcmp(m->path, key) != 0) continue;
        *link = m->next;
        delete m->fileSystem;
        delete m;
        return;
    }
}

void VimbFileState::UnmountAll()
{
    while (vimbMount* m = mounts) {
        mounts = m->next;
        delete m->fileSystem;
        delete m;
    }
}

char* VIMB_Impl::LoadFile(const char* name, int32_t* size) { return files.Load(name, size); }
void VIMB_Impl::FreeFile(void* data) { std::free(data); }
bool VIMB_Impl::MountFileSystem(const char* path, void* reserved) { return files.Mount(path, reserved); }
void VIMB_Impl::UnmountFileSystem(const char* path) { files.Unmount(path); }
void VIMB_Impl::UnmountAll() { files.UnmountAll(); }
