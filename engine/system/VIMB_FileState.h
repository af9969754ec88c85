// State of the system object's file group: the mount list.
#pragma once

struct vimbMount;

struct VimbFileState {
    vimbMount* mounts = nullptr;  // newest first
};
