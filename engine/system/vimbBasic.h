// Common base of most engine and game classes: holds a reference to the system object for
// as long as the object lives.
#pragma once

#include "engine/system/c_VIMB.h"

class vimbBasic {
public:
    vimbBasic() : system(AcquireSystem(1)) {}
    virtual ~vimbBasic() { system->ReleaseRef(); }
    vimbBasic(const vimbBasic&) : system(AcquireSystem(1)) {}
    vimbBasic& operator=(const vimbBasic&) { return *this; }

protected:
    c_VIMB* system;
};
