// Shared test helpers: a started system object on the offscreen driver with the virtual
// clock, and Win32-style input messages to post into its window.
#pragma once

#include <string>

#include "engine/system/VIMB_Impl.h"

namespace testsupport {

// Acquires the system object, sets it windowed at w x h with no sound switch changes, runs
// the millisecond clock by hand (starting at 1,000,000 ms) and starts it. Released at the
// end of the scope.
class SystemGuard {
public:
    explicit SystemGuard(int w = 1024, int h = 768, bool start = true);
    ~SystemGuard();
    SystemGuard(const SystemGuard&) = delete;
    SystemGuard& operator=(const SystemGuard&) = delete;

    VIMB_Impl* impl() const { return impl_; }
    c_VIMB* operator->() const { return impl_; }
    HWND window() const { return impl_->window; }
    bool started() const { return started_; }

private:
    VIMB_Impl* impl_;
    bool started_ = false;
};

void PostKey(HWND h, int vk, bool down, bool repeat = false, bool alt = false);
void PostMouse(HWND h, UINT msg, int x, int y);
void PostWheel(HWND h, int delta, int screenX, int screenY);

// A fresh empty folder under the build's test home, unique to this process and name.
std::string MakeTempDir(const std::string& name);

}  // namespace testsupport
