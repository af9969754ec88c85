// Our stand-in for the Win32 file, directory and shell-folder calls that the engine and the
// game make. Paths may use "\" or "/" and any case of letters: on the way to the disk every
// "\" becomes "/" and each part of the path is matched against the disk whatever its case
// (an exact match wins). Paths handed back (current directory, application-data folder)
// use "\" as on the original platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/win32.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

using HANDLE = void*;
#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(intptr_t(-1)))
#endif

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    char cFileName[MAX_PATH];
};

// The attributes of a file or folder, INVALID_FILE_ATTRIBUTES when there is none.
DWORD GetFileAttributesA(const char* path);

// Searches one folder for the names that match the last part of the pattern ("*" and "?"
// as wildcards, letters compared case-blind). "." and ".." are not reported.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

// Length written (without the terminator), or the size needed (with it) when out is too small.
DWORD GetCurrentDirectoryA(DWORD size, char* out);
// Creates one folder; FALSE when it exists already or its parent is missing.
BOOL CreateDirectoryA(const char* path, void* security);

// Only CSIDL_APPDATA is known: the XDG data folder ($XDG_DATA_HOME when it is an absolute
// path, else $HOME/.local/share). With create, every missing folder of that path is made.
constexpr int CSIDL_APPDATA = 0x001a;
BOOL SHGetSpecialFolderPathA(HWND owner, char* path, int csidl, BOOL create);

// Appends more to path (MAX_PATH bytes) with one "\" between; FALSE, path unchanged, when
// the result would not fit.
BOOL PathAppendA(char* path, const char* more);
BOOL PathFileExistsA(const char* path);

namespace platform {

// The path as it lies on disk: separators turned into "/" and each existing part spelled as
// on disk. Parts that do not exist are kept as given.
std::string DiskPath(const char* path);
// fopen of DiskPath(path).
std::FILE* OpenFile(const char* path, const char* mode);
// Reads a whole regular file into a block from malloc (at least one byte long, so an empty
// file gives a block too). Null when it cannot be opened or read whole, or exceeds 2 GiB.
char* ReadWholeFile(const char* path, int32_t* size);

}  // namespace platform
