// Path helpers of the file group. Paths inside the engine use "\" as separator; the
// platform layer turns them into disk paths. The two builders return a pointer into one
// shared static buffer that the next call of either overwrites; a result that would not fit
// it is given as an empty text, never cut short.
#pragma once

#include <cstdint>

constexpr int32_t VIMB_MAX_PATH = 260;

// Paths beginning with "\" or "/" or with ":" as second character are taken as they are;
// others (and null) are put below the current directory. Every "/" becomes "\".
const char* MakeAbsolutePath(const char* path);
// folder + "\" + name (no "\" added after "/", ":" or "\"; name alone for an empty folder).
// Every "/" becomes "\".
const char* JoinPath(const char* folder, const char* name);

bool FileExists(const char* path);
// Attributes of the first match of a file search, 0 when nothing is found.
uint32_t FindFileAttributes(const char* path);

// The folder subFolder under the user's application-data folder, made when missing (only its
// last level), with a closing separator. False when the shell folder is not available, the
// folder cannot be made, or the path does not fit length characters with its terminator.
bool GetUserFolder(const char* subFolder, char* out, int32_t length);
