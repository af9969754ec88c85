/*
 * Runs a system object on a hand-driven clock for one scope and queues Win32-style input for its
 * window. The virtual clock is on before the system is acquired and goes off only after the
 * reference is released; the options are set before StartUp.
 */
#include "SystemFixture.h"

#include <unistd.h>

#include <filesystem>

namespace testsupport {

SystemGuard::SystemGuard(int w, int h, bool start)
{
    platform::UseVirtualClock(true);
    platform::SetClock(1000000);
    impl_ = static_cast<VIMB_Impl*>(AcquireSystem(1));
    impl_->SetOption(OPT_FULLSCREEN, 0);
    impl_->SetOption(OPT_SCREEN_WIDTH, w);
    impl_->SetOption(OPT_SCREEN_HEIGHT, h);
    if (start) started_ = impl_->StartUp();
}

SystemGuard::~SystemGuard()
{
    impl_->ReleaseRef();
    platform::UseVirtualClock(false);
}

void PostKey(HWND h, int vk, bool down, bool repeat, bool alt)
{
    LPARAM l = 1 | (LPARAM(0x1E) << 16);
    if (alt) l |= LPARAM(1) << 29;
    // Bit 30 says the key was already down, so a release sets it as well as a repeat.
    if (repeat || !down) l |= LPARAM(1) << 30;
    if (!down) l |= LPARAM(1) << 31;
    UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageA(h, msg, WPARAM(vk), l);
}

void PostMouse(HWND h, UINT msg, int x, int y) { PostMessageA(h, msg, 0, MAKELPARAM(x, y)); }

void PostWheel(HWND h, int delta, int screenX, int screenY)
{
    // The delta goes into the high word without its sign spreading: -120 becomes 0xFF88, then
    // 0xFF880000.
    PostMessageA(h, WM_MOUSEWHEEL, WPARAM(WORD(SHORT(delta))) << 16, MAKELPARAM(screenX, screenY));
}

std::string MakeTempDir(const std::string& name)
{
    const char* home = std::getenv("HOME");
    std::filesystem::path p = std::filesystem::path(home ? home : "/tmp") / "tmp" /
                              (name + "-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
    std::filesystem::create_directories(p, ec);
    return p.string();
}

}  // namespace testsupport
