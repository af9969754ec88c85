/*
 * Builds engine paths and asks Windows about files and folders. MakeAbsolutePath and JoinPath both
 * finish in Publish, which owns the shared buffer, so a caller must copy a result it wants to keep
 * past the next call.
 */
#include "engine/system/vimbPath.h"

#include <cstring>
#include <string>

#include "platform/win32_files.h"

namespace {

char g_PathBuffer[VIMB_MAX_PATH];

// Copies s into the shared buffer with "/" turned into "\"; too long gives "".
const char* Publish(const std::string& s)
{
    // One place is kept for the terminator, so 259 characters is the longest path.
    if (s.size() >= sizeof g_PathBuffer) {
        g_PathBuffer[0] = 0;
        return g_PathBuffer;
    }
    for (size_t i = 0; i < s.size(); ++i) g_PathBuffer[i] = s[i] == '/' ? '\\' : s[i];
    g_PathBuffer[s.size()] = 0;
    return g_PathBuffer;
}

}  // namespace

// Both builders copy their arguments first: callers often pass the previous result back in.
const char* MakeAbsolutePath(const char* path)
{
    // The second character is read only when the first is not the terminator.
    if (path && (path[0] == '\\' || path[0] == '/' || (path[0] && path[1] == ':'))) return Publish(path);
    std::string rest = path ? path : "";
    char cwd[VIMB_MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
    // The call returns 0 on failure and the needed size when the buffer is too small; both give an
    // empty path.
    if (n == 0 || n >= sizeof cwd) return Publish("");
    return Publish(std::string(cwd) + "\\" + rest);
}

const char* JoinPath(const char* folder, const char* name)
{
    std::string f = folder ? folder : "";
    std::string n = name ? name : "";
    if (f.empty()) return Publish(n);
    char last = f.back();
    // "data" and "a.png" give "data\a.png", while "c:" and "a.png" give "c:a.png".
    if (last != '/' && last != ':' && last != '\\') f += '\\';
    return Publish(f + n);
}

bool FileExists(const char* path)
{
    // True for directories as well.
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

uint32_t FindFileAttributes(const char* path)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(path, &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    FindClose(h);
    return fd.dwFileAttributes;
}

bool GetUserFolder(const char* subFolder, char* out, int32_t length)
{
    if (!out || length <= 0) return false;
    char folder[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE)) return false;
    if (!PathAppendA(folder, subFolder)) return false;
    size_t n = std::strlen(folder);
    if (n == 0 || (folder[n - 1] != '\\' && folder[n - 1] != '/')) {
        // The separator and the terminator need two places, so at most 258 characters may stand
        // here.
        if (n + 1 >= sizeof folder) return false;
        folder[n++] = '\\';
        folder[n] = 0;
    }
    if (!PathFileExistsA(folder) && !CreateDirectoryA(folder, nullptr)) return false;
    // Tested after the folder is made, so it can exist although the result is false; out is then
    // untouched.
    if (n >= size_t(length)) return false;
    std::memcpy(out, folder, n + 1);
    return true;
}
