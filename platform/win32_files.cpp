// Win32 file and folder calls on POSIX. The game spells its file names with "\" and in any
// case; the disk is case-sensitive, so each part of a path is looked up case-blind.
#include "platform/win32_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Serves Win32-style file calls from POSIX ones. A game path bound for the disk goes through
// DiskPath, which swaps each part for the spelling found there, before stat, fopen, opendir or
// mkdir sees it. FindFirstFileA does a folder search in full and keeps the sorted results in a
// FindState behind the handle; FindNextFileA hands out the rest and FindClose frees them. Letters
// are folded for ASCII A to Z only, so no comparison depends on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameCaseBlind(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b)) return false;
    // The loop stops when either string runs out, so only two terminators here mean equality:
    // "data" against "data1" compares 0 with '1' and fails.
    return *a == *b;
}

bool EntryExists(const std::string& p)
{
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as an entry.
    return lstat(p.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name)
{
    // An empty folder stands for the current directory; putting "/" before the name would move it
    // to the root.
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of folder whose name equals part whatever the case; of several, the first in
// byte order, so the answer does not depend on the order the folder lists them in.
bool FindCaseBlind(const std::string& folder, const std::string& part, std::string* real)
{
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (!SameCaseBlind(e->d_name, part.c_str())) continue;
        // real is read only once found is set, so its initial content does not matter. Capitals
        // come first in byte order: "README" beats "Readme".
        if (!found || std::strcmp(e->d_name, real->c_str()) < 0) *real = e->d_name;
        found = true;
    }
    closedir(d);
    return found;
}

// "*" any run, "?" any one character, letters case-blind.
bool MatchPattern(const char* pat, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pat == '*') {
            // The star first stands for an empty run; resume remembers where that run could grow.
            star = pat++;
            resume = name;
        } else if (*pat == '?' || (*pat && Lower(*pat) == Lower(*name))) {
            ++pat;
            ++name;
        } else if (star) {
            // On a mismatch the latest star swallows one more character and the rest is tried
            // again: "*ab" on "aab" fails at the second "a", then matches from there.
            pat = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pat == '*') ++pat;
    return *pat == 0;
}

// Results of one search, taken when it starts, so later changes on disk do not show. The handle is
// a pointer to this object, and next is the index FindNextFileA returns next.
struct FindState {
    std::vector<WIN32_FIND_DATAA> found;
    size_t next = 0;
};

bool StatAttributes(const std::string& disk, DWORD* attributes, uint64_t* size)
{
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder and a dangling one fails.
    if (stat(disk.c_str(), &st) != 0) return false;
    *attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    *size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
    return true;
}

// mkdir -p; true when the whole path is a folder afterwards.
bool MakeFolders(const std::string& path)
{
    // Starting at 1 keeps a leading "/" from giving an empty head. "/a/b" makes "/a", then "/a/b".
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string head = path.substr(0, i);
        if (mkdir(head.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // EEXIST is also what mkdir gives for a plain file, so only this check proves that a folder is
    // there.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace platform {

// Builds the result part by part, so each look-up runs in a folder whose spelling is already
// corrected. With only Data/Sound on disk, "DATA\sound\x.wav" gives "Data/Sound/x.wav". Repeated
// separators collapse into one.
std::string DiskPath(const char* path)
{
    if (!path) return {};
    std::string in(path);
    std::replace(in.begin(), in.end(), '\\', '/');
    std::string out = (!in.empty() && in[0] == '/') ? "/" : "";
    bool folderExists = true;  // once a part is missing, nothing below it can be found
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] == '/') {
            ++i;
            continue;
        }
        size_t j = in.find('/', i);
        if (j == std::string::npos) j = in.size();
        std::string part = in.substr(i, j - i);
        std::string next = Join(out, part);
        // Testing the given spelling first lets an exact match win and saves listing the folder.
        if (folderExists && part != "." && part != ".." && !EntryExists(next)) {
            std::string real;
            if (FindCaseBlind(out, part, &real)) next = Join(out, real);
            else folderExists = false;
        }
        out = next;
        i = j;
    }
    // A trailing separator is kept; the last test stops the root from becoming "//".
    if (in.size() > 1 && in.back() == '/' && !out.empty() && out.back() != '/') out += '/';
    return out;
}

std::FILE* OpenFile(const char* path, const char* mode)
{
    if (!path || !mode) return nullptr;
    std::string disk = DiskPath(path);
    if (disk.empty()) return nullptr;
    return std::fopen(disk.c_str(), mode);
}

char* ReadWholeFile(const char* path, int32_t* size)
{
    std::FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    struct stat st;
    // Only a regular file has a size that can be read in full, and the size must fit the int32_t
    // handed back.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX) {
        std::fclose(f);
        return nullptr;
    }
    size_t length = size_t(st.st_size);
    // malloc(0) may return null, which would look like a failure. The caller owns the block and
    // releases it with free.
    char* data = static_cast<char*>(std::malloc(length ? length : 1));
    if (!data || std::fread(data, 1, length, f) != length) {
        std::free(data);
        std::fclose(f);
        return nullptr;
    }
    std::fclose(f);
    if (size) *size = int32_t(length);
    return data;
}

}  // namespace platform

DWORD GetFileAttributesA(const char* path)
{
    if (!path || !*path) return INVALID_FILE_ATTRIBUTES;
    DWORD attributes;
    uint64_t size;
    if (!StatAttributes(platform::DiskPath(path), &attributes, &size)) return INVALID_FILE_ATTRIBUTES;
    return attributes;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !data) return INVALID_HANDLE_VALUE;
    std::string p(pattern);
    size_t cut = p.find_last_of("\\/");
    // The separator stays with the folder, so "\*.txt" searches the root and not the current
    // directory.
    std::string folder = cut == std::string::npos ? "" : p.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
    if (name.empty()) return INVALID_HANDLE_VALUE;
    // In Win32 "*.*" also covers names without a dot, which MatchPattern would refuse.
    if (name == "*.*") name = "*";

    std::string disk = folder.empty() ? "" : platform::DiskPath(folder.c_str());
    DIR* d = opendir(disk.empty() ? "." : disk.c_str());
    if (!d) return INVALID_HANDLE_VALUE;
    auto* state = new FindState;
    while (dirent* e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        // A longer name would not fit cFileName with its terminator, so the strcpy below relies on
        // this test.
        if (!MatchPattern(name.c_str(), e->d_name) || std::strlen(e->d_name) >= MAX_PATH) continue;
        WIN32_FIND_DATAA fd = {};
        uint64_t size = 0;
        if (!StatAttributes(Join(disk, e->d_name), &fd.dwFileAttributes, &size)) continue;
        // A 5 GiB file, 0x140000000 bytes, gives high 1 and low 0x40000000.
        fd.nFileSizeHigh = DWORD(size >> 32);
        fd.nFileSizeLow = DWORD(size);
        std::strcpy(fd.cFileName, e->d_name);
        state->found.push_back(fd);
    }
    closedir(d);
    // readdir promises no order; sorting makes the search repeatable.
    std::sort(state->found.begin(), state->found.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
        return std::strcmp(a.cFileName, b.cFileName) < 0;
    });
    // No match is reported as a failed search, so a valid handle has at least one result.
    if (state->found.empty()) {
        delete state;
        return INVALID_HANDLE_VALUE;
    }
    *data = state->found[0];
    state->next = 1;
    return state;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data)
{
    if (!find || find == INVALID_HANDLE_VALUE || !data) return FALSE;
    auto* state = static_cast<FindState*>(find);
    if (state->next >= state->found.size()) return FALSE;
    *data = state->found[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    if (!find || find == INVALID_HANDLE_VALUE) return FALSE;
    delete static_cast<FindState*>(find);
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, char* out)
{
    // With a null buffer getcwd allocates the string itself, hence the free below.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return 0;
    std::string s(cwd);
    std::free(cwd);
    std::replace(s.begin(), s.end(), '/', '\\');
    // For a 10-character path a size of 10 is too small and returns 11; a size of 11 fits and
    // returns 10.
    if (!out || size <= s.size()) return DWORD(s.size() + 1);
    std::memcpy(out, s.c_str(), s.size() + 1);
    return DWORD(s.size());
}

BOOL CreateDirectoryA(const char* path, void*)
{
    if (!path || !*path) return FALSE;
    std::string disk = platform::DiskPath(path);
    return mkdir(disk.c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL SHGetSpecialFolderPathA(HWND, char* path, int csidl, BOOL create)
{
    if (!path || csidl != CSIDL_APPDATA) return FALSE;
    std::string folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') folder = xdg;
    else if (home && home[0] == '/') folder = Join(home, ".local/share");
    else return FALSE;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.size() >= MAX_PATH) return FALSE;

    struct stat st;
    bool exists = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!exists && !(create && MakeFolders(folder))) return FALSE;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return TRUE;
}

BOOL PathAppendA(char* path, const char* more)
{
    if (!path) return FALSE;
    if (!more) more = "";
    while (*more == '\\' || *more == '/') ++more;
    // Joining in a copy keeps path intact until the length is known to fit.
    std::string s(path);
    if (*more && !s.empty() && s.back() != '\\' && s.back() != '/') s += '\\';
    s += more;
    if (s.size() >= MAX_PATH) return FALSE;
    std::memcpy(path, s.c_str(), s.size() + 1);
    return TRUE;
}

BOOL PathFileExistsA(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}
