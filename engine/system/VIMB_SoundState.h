// State of the system object's sound group.
#pragma once

struct VimbSoundState {
    bool started = false;
};
