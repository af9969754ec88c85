// State of the system object's graphics group.
#pragma once

struct VimbGraphicsState {
    bool inBatch = false;
};
