// State of the system object's file group: the mount list, newest first.
#pragma once

#include <cstdint>

class FileSystem;

struct vimbMount {
    char path[260];          // absolute, upper-cased, without a trailing separator
    FileSystem* fileSystem;  // owned; null for a mount that only records its path
    vimbMount* next;         // the next older mount
};

// The system object's file operations forward here, so the mount list can be used (and
// tested) without the rest of the system object.
struct VimbFileState {
    vimbMount* mounts = nullptr;  // newest first

    VimbFileState() = default;
    VimbFileState(const VimbFileState&) = delete;
    VimbFileState& operator=(const VimbFileState&) = delete;
    ~VimbFileState() { UnmountAll(); }

    char* Load(const char* name, int32_t* size);
    bool Mount(const char* path, void* reserved);
    void Unmount(const char* path);
    void UnmountAll();
};
