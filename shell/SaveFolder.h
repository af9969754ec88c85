// The folder of the save files and the safe reading and writing of one save file.
#pragma once

#include <cstddef>
#include <string>

// The save folder "Ondrala2" beside the game's user folder, made when missing, ending in
// "\". Rebuilt on every call into one shared buffer; "" when the user folder is unavailable.
const char* GetSaveFolder();

// GetSaveFolder() + name; "" when there is no save folder or the path would not fit.
std::string SaveFilePath(const char* name);

// Replaces the file at path with size bytes of data so that, whatever happens meanwhile,
// the file holds either its old or its new contents: the bytes go to a temporary file in
// the same folder, are flushed to disk and then renamed over the file. False when any step
// failed; the old file is then left as it was.
bool WriteSaveFile(const std::string& path, const void* data, size_t size);

// Reads the first size bytes of the file at path into out. False when the file cannot be
// opened (missing, not a regular file); a file shorter than size bytes is rejected.
bool ReadSaveFile(const std::string& path, void* out, size_t size);

// A damaged save file ends the process with exit code 1, saying on standard error which
// file it was and what was wrong with it. Nothing is written.
[[noreturn]] void RejectSaveFile(const std::string& path, const char* problem);

// Both save files start with a magic and end their header with the check values 123 and
// 463; a file whose magic differs (magicOk false) or whose checks differ is rejected.
void RequireSaveHeader(const std::string& path, bool magicOk, const char* wrongMagic, int check1, int check2);
