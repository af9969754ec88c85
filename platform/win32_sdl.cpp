// The Win32-shaped window, message, input and clock layer on SDL2 and POSIX.
//
// SDL events are turned into window messages as Windows would deliver them (virtual keys,
// scan code and repeat bit in lParam, signed 16-bit client positions, wheel deltas in
// multiples of 120) and queued together with posted messages, in arrival order. The key
// state follows the key and button messages as they are taken from the queue, so messages
// that tests post behave exactly like real input.
#include "platform/win32.h"
#include "platform/win32_sdl.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

// Emulates Win32 windows, messages, input and time over one shared State, reached through S().
// PeekMessageA pumps SDL, whose events TranslateEvent appends to the message queue; removing a
// message updates the key table, and DispatchMessageA then calls the window's procedure. A class
// must be registered before CreateWindowExA can use it. Handles are raw pointers, so calls check
// them with Alive before following them. Times come from the monotonic clock or, when switched on,
// from a virtual counter that also stamps the messages.
struct HWND__ {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    // Held without WS_VISIBLE: the visible field carries that bit, and GetWindowLongA merges it
    // back in.
    DWORD style = 0;
    DWORD exStyle = 0;
    bool visible = false;
    // Set by SetWindowPos, which switches the SDL mode only when this value changes.
    bool fullscreen = false;
    HWND parent = nullptr;
};

// These handle types carry no data; only the addresses of their instances in State matter.
struct HINSTANCE__ { int unused; };
struct HICON__ { int unused; };
struct HBRUSH__ { int unused; };

namespace {

// The name is a copy of its own, because wc.lpszClassName still points at the caller's text.
// Look-ups compare name.
struct ClassEntry {
    std::string name;
    WNDCLASSA wc;
};

// Everything the layer remembers between calls. Nothing here is locked, so the calls belong on one
// thread.
struct State {
    bool sdlVideo = false;
    std::vector<ClassEntry> classes;
    // Live windows in creation order. DestroyWindow takes a window off this list before deleting
    // it, which is what makes Alive work.
    std::vector<HWND> windows;
    // Not in windows, so Alive is false for it; the rectangle calls compare its address first.
    HWND__ desktop;
    HINSTANCE__ instance;
    HINSTANCE__ kernel32;
    HICON__ arrow, appIcon;
    HBRUSH__ blackBrush;

    std::deque<MSG> queue;
    // Indexed by virtual key: bit 0x80 means held down, bit 1 is the toggle used for Caps Lock and
    // the like.
    BYTE keys[256] = {};
    HWND capture = nullptr;
    HWND focus = nullptr;
    // In screen coordinates; Post copies it into each message.
    POINT cursor = {0, 0};
    HCURSOR currentCursor = nullptr;
    int showCount = 0;
    bool cursorShown = true;

    bool virtualClock = false;
    // Counted in microseconds so that one reading of the clock can move it by less than a
    // millisecond.
    uint64_t virtualMicros = 0;
    std::string powerFolder = "/sys/class/power_supply";
};

State& S()
{
    // Built on first use, so a call made during static initialisation finds it ready.
    static State s;
    return s;
}

// Starts SDL video on first need. A failure is not remembered, so the next call tries again.
bool EnsureVideo()
{
    State& s = S();
    if (s.sdlVideo) return true;
    // Ctrl+C in a terminal should end the game as any program, not become a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The engine takes the mouse capture itself while a button is down.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // Keeps a full-screen window from being minimised when it loses the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    s.sdlVideo = true;
    // Keep the GL driver loaded for the whole run, so closing and opening the window again
    // does not unload and reload it.
    SDL_GL_LoadLibrary(nullptr);
    // TrackKeyState only flips the toggles, so they must start from the real lock state; otherwise
    // Caps Lock already on at launch would read inverted from then on.
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_CAPS) s.keys[VK_CAPITAL] |= 1;
    if (mod & KMOD_NUM) s.keys[VK_NUMLOCK] |= 1;
    if (mod & KMOD_SCROLL) s.keys[VK_SCROLL] |= 1;
    return true;
}

// Compares pointers without following them, so a handle that was already destroyed may be passed.
// Null is never in the list and gives false.
bool Alive(HWND h)
{
    for (HWND w : S().windows)
        if (w == h) return true;
    return false;
}

// Gives null for an id that belongs to no live window, as with events still pending for a closed
// one.
HWND FromSdlId(uint32_t id)
{
    for (HWND w : S().windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == id) return w;
    return nullptr;
}

void DesktopSize(int* w, int* h)
{
    SDL_DisplayMode m;
    // Without a usable display the callers still get a plausible size, 1024 by 768.
    if (EnsureVideo() && SDL_GetDesktopDisplayMode(0, &m) == 0) {
        *w = m.w;
        *h = m.h;
    } else {
        *w = 1024;
        *h = 768;
    }
}

// Appends without checking the handle; a null one is legal and is how WM_QUIT travels. Under the
// virtual clock the time stamp itself advances the clock by one microsecond.
void Post(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    MSG m = {};
    m.hwnd = h;
    m.message = msg;
    m.wParam = w;
    m.lParam = l;
    m.time = GetTickCount();
    m.pt = S().cursor;
    S().queue.push_back(m);
}

// ---- keys -------------------------------------------------------------------------------

int VkFromSdl(const SDL_Keysym& k)
{
    // Letters and digits follow the keyboard layout, not the key's position. Their virtual keys
    // equal the ASCII capitals and digits, so 'q' gives 'Q'.
    SDL_Keycode sym = k.sym;
    if (sym >= 'a' && sym <= 'z') return int('A' + (sym - 'a'));
    if (sym >= '0' && sym <= '9') return int(sym);
    // Function and keypad keys go by position, so a keypad digit gives its VK_NUMPAD code whatever
    // Num Lock says.
    switch (k.scancode) {
    case SDL_SCANCODE_F1: case SDL_SCANCODE_F2: case SDL_SCANCODE_F3: case SDL_SCANCODE_F4:
    case SDL_SCANCODE_F5: case SDL_SCANCODE_F6: case SDL_SCANCODE_F7: case SDL_SCANCODE_F8:
    case SDL_SCANCODE_F9: case SDL_SCANCODE_F10: case SDL_SCANCODE_F11: case SDL_SCANCODE_F12:
        // Relies on F1 to F12 being consecutive in both numberings: F5 gives VK_F1 + 4.
        return VK_F1 + (k.scancode - SDL_SCANCODE_F1);
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_1: case SDL_SCANCODE_KP_2: case SDL_SCANCODE_KP_3: case SDL_SCANCODE_KP_4:
    case SDL_SCANCODE_KP_5: case SDL_SCANCODE_KP_6: case SDL_SCANCODE_KP_7: case SDL_SCANCODE_KP_8:
    case SDL_SCANCODE_KP_9:
        // SDL numbers keypad 0 after 9 while Windows puts it first, so 0 has its own case. Keypad
        // 3 gives VK_NUMPAD0 + 1 + 2.
        return VK_NUMPAD0 + 1 + (k.scancode - SDL_SCANCODE_KP_1);
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    default: break;
    }
    switch (sym) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    // Left and right keys share one virtual key here, and the same goes for Ctrl and Alt.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    // 0 means the key has no virtual key here; TranslateKey then drops the event.
    default: return 0;
    }
}

// The PC set-1 scan code that Windows puts in bits 16-23 of a key message.
int ScanFromSdl(SDL_Scancode sc)
{
    // Looked up by physical position, unlike the virtual key: on a French keyboard the key
    // labelled A gives virtual key 'A' but scan code 0x10, the place of Q.
    static const struct { SDL_Scancode sdl; int scan; } table[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
        {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
        {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
        {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
        {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
        {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
        {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
        {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
        {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
        {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_UP, 0x48}, {SDL_SCANCODE_PAGEUP, 0x49},
        {SDL_SCANCODE_LEFT, 0x4B}, {SDL_SCANCODE_RIGHT, 0x4D}, {SDL_SCANCODE_END, 0x4F}, {SDL_SCANCODE_DOWN, 0x50},
        {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52}, {SDL_SCANCODE_DELETE, 0x53},
    };
    for (auto& e : table)
        if (e.sdl == sc) return e.scan;
    // A key outside the table, such as the right Ctrl, is still posted, with its scan bits left 0.
    return 0;
}

void TranslateKey(const SDL_KeyboardEvent& e)
{
    HWND h = FromSdlId(e.windowID);
    // A key event without a known window goes to the focus window; with no focus either, it is
    // dropped.
    if (!h) h = S().focus;
    if (!h) return;
    int vk = VkFromSdl(e.keysym);
    if (vk == 0) return;
    bool down = e.type == SDL_KEYDOWN;
    // When Alt itself is released the modifier state may no longer show it, so the key is tested
    // too.
    bool alt = (e.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
    // The low word is the repeat count, 1. For the A key, scan code 0x1E, this gives 0x001E0001.
    LPARAM l = 1 | (LPARAM(ScanFromSdl(e.keysym.scancode)) << 16);
    if (alt) l |= LPARAM(1) << 29;
    // Bit 30 says the key was already down. S().keys changes only when messages are taken, so
    // e.repeat covers a first press still waiting in the queue.
    if (down && (e.repeat || (S().keys[vk] & 0x80))) l |= LPARAM(1) << 30;
    // A release has both bits set: the key was down before (30) and is now going up (31).
    if (!down) l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    Post(h, msg, WPARAM(vk), l);
}

// Builds the low word of wParam for mouse messages from the key table: left button with Ctrl gives
// 0x0001 | 0x0008 = 0x0009.
WPARAM MouseKeyFlags()
{
    const BYTE* k = S().keys;
    WPARAM w = 0;
    if (k[VK_LBUTTON] & 0x80) w |= 0x0001;
    if (k[VK_RBUTTON] & 0x80) w |= 0x0002;
    if (k[VK_SHIFT] & 0x80) w |= 0x0004;
    if (k[VK_CONTROL] & 0x80) w |= 0x0008;
    if (k[VK_MBUTTON] & 0x80) w |= 0x0010;
    return w;
}

void WindowOrigin(HWND h, int* x, int* y)
{
    *x = *y = 0;
    if (h && h->sdl) SDL_GetWindowPosition(h->sdl, x, y);
}

void TranslateEvent(const SDL_Event& e)
{
    State& s = S();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(e.key);
        break;
    case SDL_MOUSEMOTION: {
        // While the mouse is captured, its messages go to the capturing window whichever window
        // SDL names.
        HWND h = s.capture ? s.capture : FromSdlId(e.motion.windowID);
        if (!h) break;
        int ox, oy;
        WindowOrigin(h, &ox, &oy);
        // Client position plus window origin: a window at (100, 50) and a motion to (10, 20) give
        // (110, 70).
        s.cursor = {ox + e.motion.x, oy + e.motion.y};
        // Queued ahead of the move so the window can choose its cursor first; Windows sends none
        // during a capture either.
        if (!s.capture) Post(h, WM_SETCURSOR, WPARAM(0), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        Post(h, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(e.motion.x, e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND h = s.capture ? s.capture : FromSdlId(e.button.windowID);
        if (!h) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // SDL keeps counting quick clicks, while Windows starts over after a double click. Clicks
        // 1, 2, 3, 4 become down, double, down, double.
        bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        UINT msg;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: msg = down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: msg = down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: msg = down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP; break;
        // Other buttons, such as the side ones, post nothing.
        default: return;
        }
        Post(h, msg, MouseKeyFlags(), MAKELPARAM(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        HWND h = FromSdlId(e.wheel.windowID);
        if (!h || e.wheel.y == 0) break;
        // A flipped wheel reports the opposite sign; negating it restores the usual meaning,
        // positive for away from the user.
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // The high word holds the signed distance in 16 bits: one notch towards the user is -120,
        // stored as 0xFF88.
        WPARAM w = (MouseKeyFlags() & 0xffff) | (WPARAM(WORD(SHORT(y * WHEEL_DELTA))) << 16);
        // Wheel messages carry the screen position, unlike the other mouse messages, which carry
        // client positions.
        Post(h, WM_MOUSEWHEEL, w, MAKELPARAM(s.cursor.x, s.cursor.y));
        break;
    }
    case SDL_WINDOWEVENT: {
        HWND h = FromSdlId(e.window.windowID);
        if (!h) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The focus moves as soon as the event is translated, before the window takes its
            // WM_ACTIVATE from the queue.
            s.focus = h;
            Post(h, WM_ACTIVATE, WA_ACTIVE, 0);
            Post(h, WM_SETCURSOR, WPARAM(0), MAKELPARAM(HTCLIENT, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // s.focus stays as it is, so GetFocus still names this window and stray keys still go
            // to it.
            Post(h, WM_ACTIVATE, WA_INACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // A non-zero high word tells the window that it is minimised.
            Post(h, WM_ACTIVATE, WPARAM(WA_INACTIVE) | (WPARAM(1) << 16), 0);
            Post(h, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Post(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(e.window.data1, e.window.data2));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Post(h, WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Closing enters as a system command, so it takes the same route through
            // DefWindowProcA as Alt+F4 and the window can step in on the way.
            Post(h, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

void PumpSdl()
{
    // Before SDL video is up there are no events to poll, but posted messages still work.
    if (!S().sdlVideo) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) TranslateEvent(e);
}

// The key state changes as messages are taken from the queue, as on Windows.
void TrackKeyState(const MSG& m)
{
    BYTE* k = S().keys;
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        int vk = int(m.wParam & 0xff);
        // From 0, a first press of Caps Lock gives 0x81 and its release 0x01; the next press gives
        // 0x80 and its release 0. A repeat finds 0x80 set and flips nothing.
        if (!(k[vk] & 0x80)) k[vk] ^= 1;  // toggles flip on each fresh press
        k[vk] |= 0x80;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        k[m.wParam & 0xff] &= BYTE(~0x80);
        break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: k[VK_LBUTTON] |= 0x80; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: k[VK_RBUTTON] |= 0x80; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: k[VK_MBUTTON] |= 0x80; break;
    case WM_LBUTTONUP: k[VK_LBUTTON] &= BYTE(~0x80); break;
    case WM_RBUTTONUP: k[VK_RBUTTON] &= BYTE(~0x80); break;
    case WM_MBUTTONUP: k[VK_MBUTTON] &= BYTE(~0x80); break;
    default: break;
    }
}

// The pointer shows only with a cursor set and a count of zero or more. Since currentCursor starts
// null, a ShowCursor call before any SetCursor hides it.
void ApplyCursor()
{
    State& s = S();
    bool show = s.currentCursor != nullptr && s.showCount >= 0;
    s.cursorShown = show;
    if (s.sdlVideo) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

uint64_t RealMillis()
{
    timespec ts;
    // The monotonic clock does not jump when the system's date or time is changed.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// Reads at most size - 1 bytes and ends them with a zero, so size must be at least 1. Trailing
// line ends and spaces go, which lets callers compare the text with strcmp.
bool ReadSmallFile(const std::string& path, char* out, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    size_t n = std::fread(out, 1, size - 1, f);
    std::fclose(f);
    out[n] = 0;
    while (n > 0 && (out[n - 1] == '\n' || out[n - 1] == '\r' || out[n - 1] == ' ')) out[--n] = 0;
    return true;
}

}  // namespace

// ---- window class and window ---------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    // Registering a class is what normally starts SDL video; when that fails, the class is
    // refused.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || !EnsureVideo()) return 0;
    State& s = S();
    // A name can be registered only once until UnregisterClassA removes it.
    for (auto& c : s.classes)
        if (c.name == wc->lpszClassName) return 0;
    s.classes.push_back({wc->lpszClassName, *wc});
    // The entry was just added, so the count is at least 1; look-ups here go by name and not by
    // this number.
    return ATOM(s.classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    State& s = S();
    for (size_t i = 0; i < s.classes.size(); ++i) {
        if (className && s.classes[i].name == className) {
            // Windows of this class keep working, because each holds its own copy of the procedure
            // pointer.
            s.classes.erase(s.classes.begin() + long(i));
            return TRUE;
        }
    }
    return FALSE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int w,
                     int h, HWND parent, void*, HINSTANCE, void*)
{
    State& s = S();
    const ClassEntry* cls = nullptr;
    for (auto& c : s.classes)
        if (className && c.name == className) cls = &c;
    if (!cls || !EnsureVideo()) return nullptr;

    // Created hidden, so nothing appears before WM_CREATE has run; ShowWindow reveals it
    // afterwards.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
    // A width or height of zero or less becomes 1.
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, w > 0 ? w : 1, h > 0 ? h : 1, flags);
    if (!sdl) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return nullptr;
    }
    HWND hwnd = new HWND__;
    hwnd->sdl = sdl;
    hwnd->proc = cls->wc.lpfnWndProc;
    hwnd->style = style & ~WS_VISIBLE;
    hwnd->exStyle = exStyle;
    hwnd->parent = parent;
    // The window must be listed before WM_CREATE, because calls the handler makes with this handle
    // would otherwise fail the Alive test.
    s.windows.push_back(hwnd);
    if (!s.focus) s.focus = hwnd;
    // lParam is 0, so a handler must not expect a CREATESTRUCT. The result is ignored and cannot
    // cancel the creation.
    hwnd->proc(hwnd, WM_CREATE, 0, 0);
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    State& s = S();
    if (!Alive(hwnd)) return FALSE;
    // Sent while the window is still listed and its SDL window exists, so the handler can go on
    // using the handle.
    hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    for (size_t i = 0; i < s.windows.size(); ++i)
        if (s.windows[i] == hwnd) s.windows.erase(s.windows.begin() + long(i));
    // Drops messages still waiting for this window, as their handle is about to become invalid.
    // WM_QUIT has a null handle and survives.
    for (auto it = s.queue.begin(); it != s.queue.end();)
        it = it->hwnd == hwnd ? s.queue.erase(it) : it + 1;
    if (s.capture == hwnd) s.capture = nullptr;
    // The focus passes to the oldest remaining window, or to none.
    if (s.focus == hwnd) s.focus = s.windows.empty() ? nullptr : s.windows.front();
    SDL_DestroyWindow(hwnd->sdl);
    delete hwnd;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Alive(hwnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND hwnd, int cmd)
{
    if (!Alive(hwnd)) return FALSE;
    // The result is the earlier visibility, not success: showing a hidden window returns FALSE.
    bool was = hwnd->visible;
    if (cmd == SW_HIDE) {
        SDL_HideWindow(hwnd->sdl);
        hwnd->visible = false;
    } else {
        // Every command other than SW_HIDE shows the window.
        SDL_ShowWindow(hwnd->sdl);
        if (cmd == SW_SHOWMAXIMIZED) SDL_MaximizeWindow(hwnd->sdl);
        hwnd->visible = true;
    }
    return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) { return Alive(hwnd) ? TRUE : FALSE; }

BOOL SetWindowTextA(HWND hwnd, const char* text)
{
    if (!Alive(hwnd)) return FALSE;
    SDL_SetWindowTitle(hwnd->sdl, text ? text : "");
    return TRUE;
}

// Gives the SDL client area without the window manager's frame, so its size equals that of
// GetClientRect. A 640 by 480 window at (100, 50) gives {100, 50, 740, 530}, right and bottom
// being exclusive.
BOOL GetWindowRect(HWND hwnd, RECT* r)
{
    if (!r) return FALSE;
    if (hwnd == &S().desktop) {
        int w, h;
        DesktopSize(&w, &h);
        *r = {0, 0, w, h};
        return TRUE;
    }
    if (!Alive(hwnd)) return FALSE;
    int x, y, w, h;
    SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    SDL_GetWindowSize(hwnd->sdl, &w, &h);
    *r = {x, y, x + w, y + h};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* r)
{
    if (!r) return FALSE;
    int w, h;
    if (hwnd == &S().desktop) {
        DesktopSize(&w, &h);
    } else {
        if (!Alive(hwnd)) return FALSE;
        SDL_GetWindowSize(hwnd->sdl, &w, &h);
    }
    *r = {0, 0, w, h};
    return TRUE;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    if (!Alive(hwnd)) return 0;
    if (index == GWL_STYLE) return LONG(hwnd->style | (hwnd->visible ? WS_VISIBLE : 0));
    if (index == GWL_EXSTYLE) return LONG(hwnd->exStyle);
    return 0;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    if (!Alive(hwnd)) return 0;
    LONG old = GetWindowLongA(hwnd, index);
    if (index == GWL_STYLE) {
        // Stored without the visible bit, as in CreateWindowExA; a request to become visible goes
        // through ShowWindow below.
        hwnd->style = DWORD(value) & ~WS_VISIBLE;
        SDL_SetWindowBordered(hwnd->sdl, (hwnd->style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
        if ((DWORD(value) & WS_VISIBLE) && !hwnd->visible) ShowWindow(hwnd, SW_SHOW);
    } else if (index == GWL_EXSTYLE) {
        hwnd->exStyle = DWORD(value);
    }
    return old;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int w, int h, UINT flags)
{
    if (!Alive(hwnd)) return FALSE;
    if (!(flags & SWP_NOSIZE)) {
        int dw, dh;
        DesktopSize(&dw, &dh);
        // True when the rectangle reaches past every edge of the desktop. On 1920 by 1080, a
        // window at (-4, -4) sized 1928 by 1088 ends at (1924, 1084) and covers it.
        bool cover = !(flags & SWP_NOMOVE) && x <= 0 && y <= 0 && x + w >= dw && y + h >= dh;
        // A caption or child style keeps the window windowed, so the style has to be changed
        // before this call for full screen to take effect.
        bool full = cover && !(hwnd->style & (WS_CAPTION | WS_CHILD));
        if (full) {
            // This mode keeps the desktop's resolution instead of switching the display.
            if (!hwnd->fullscreen) SDL_SetWindowFullscreen(hwnd->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
            hwnd->fullscreen = true;
        } else {
            if (hwnd->fullscreen) SDL_SetWindowFullscreen(hwnd->sdl, 0);
            hwnd->fullscreen = false;
            SDL_SetWindowSize(hwnd->sdl, w > 0 ? w : 1, h > 0 ? h : 1);
        }
        // The size is read back because in full screen SDL decides it, not w and h.
        int cw, ch;
        SDL_GetWindowSize(hwnd->sdl, &cw, &ch);
        // Sent directly, so the window has handled its new size before SetWindowPos returns.
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    }
    // Comes after the switch above, so a window that has just left full screen is placed, while a
    // full-screen one is not moved.
    if (!(flags & SWP_NOMOVE) && !hwnd->fullscreen) SDL_SetWindowPosition(hwnd->sdl, x, y);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

HWND GetDesktopWindow() { return &S().desktop; }
HWND GetFocus() { return S().focus; }

HWND SetFocus(HWND hwnd)
{
    HWND old = S().focus;
    // A null or dead handle leaves the focus where it was.
    if (Alive(hwnd)) S().focus = hwnd;
    return old;
}

int GetSystemMetrics(int index)
{
    int w, h;
    switch (index) {
    case SM_CXSCREEN: DesktopSize(&w, &h); return w;
    case SM_CYSCREEN: DesktopSize(&w, &h); return h;
    // SDL sizes the client area; the window manager puts its frame outside it.
    case SM_CYCAPTION:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 0;
    default: return 0;
    }
}

// Only the program itself, asked for with a null name, has a handle here.
HINSTANCE GetModuleHandleA(const char* name) { return name ? nullptr : &S().instance; }

DWORD GetModuleFileNameA(HMODULE, char* out, DWORD size)
{
    if (!out || size == 0) return 0;
    char buf[4096];
    // readlink adds no terminator, so one byte of the buffer is kept free for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        out[0] = 0;
        return 0;
    }
    buf[n] = 0;
    // A path that is too long is cut to fit: a size of 5 gives 4 characters and the terminator.
    DWORD len = DWORD(n) < size - 1 ? DWORD(n) : size - 1;
    std::memcpy(out, buf, len);
    out[len] = 0;
    return len;
}

HICON LoadIconA(HINSTANCE, const char*) { return &S().appIcon; }

// Any cursor but the arrow gives null, and setting a null cursor hides the pointer.
HCURSOR LoadCursorA(HINSTANCE, const char* name) { return name == IDC_ARROW ? &S().arrow : nullptr; }

uintptr_t SetClassLongPtrA(HWND hwnd, int, uintptr_t) { return Alive(hwnd) ? 1 : 0; }

HGDIOBJ GetStockObject(int object) { return object == BLACK_BRUSH ? &S().blackBrush : nullptr; }

// ---- messages ------------------------------------------------------------------------------

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove)
{
    State& s = S();
    // Pumping on each call, even one that only peeks, keeps SDL events flowing in behind the
    // messages already queued.
    PumpSdl();
    if (s.queue.empty()) return FALSE;
    *msg = s.queue.front();
    // A peek without PM_REMOVE leaves the key table alone, so a message looked at twice counts
    // once.
    if (remove & PM_REMOVE) {
        s.queue.pop_front();
        TrackKeyState(*msg);
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    // WM_QUIT has no window and goes nowhere from here; the message loop has to recognise it
    // itself.
    if (!msg || !Alive(msg->hwnd)) return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Calls the procedure at once, ahead of anything queued, and does not touch the key table.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Alive(hwnd)) return 0;
    return hwnd->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null handle is accepted and queued for no window; a dead one is refused.
    if (hwnd && !Alive(hwnd)) return FALSE;
    Post(hwnd, message, wParam, lParam);
    return TRUE;
}

// Closing goes in steps: Alt+F4 becomes SC_CLOSE, that becomes WM_CLOSE, and that destroys the
// window. Each step is sent to the window's own procedure, which can stop it there.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == WPARAM(VK_F4)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command internally, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    default:
        return 0;
    }
}

// Queued like any other message, so what was posted earlier is still handled first.
void PostQuitMessage(int exitCode) { Post(nullptr, WM_QUIT, WPARAM(exitCode), 0); }

// ---- keyboard and mouse ------------------------------------------------------------------

BOOL GetKeyboardState(BYTE state[256])
{
    std::memcpy(state, S().keys, 256);
    return TRUE;
}

SHORT GetKeyState(int vk)
{
    BYTE b = S().keys[vk & 0xff];
    // 0x8000 makes the SHORT negative, so callers can test for a held key with "< 0"; bit 0 is the
    // toggle.
    return SHORT(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}

// Translates by the US keyboard layout. Returns 1 with one character in chars, or 0 with chars
// untouched.
int ToAscii(UINT vk, UINT, const BYTE* keyState, WORD* chars, UINT)
{
    if (!chars) return 0;
    static const BYTE none[256] = {};
    const BYTE* k = keyState ? keyState : none;
    bool shift = (k[VK_SHIFT] & 0x80) != 0;
    bool caps = (k[VK_CAPITAL] & 1) != 0;
    bool ctrl = (k[VK_CONTROL] & 0x80) != 0;
    int c = 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives a control character: Ctrl+C is 3.
        if (ctrl) c = int(vk) - 'A' + 1;
        else c = (shift != caps) ? int(vk) : int(vk) - 'A' + 'a';
    } else if (ctrl) {
        return 0;
    } else if (vk >= '0' && vk <= '9') {
        // The digit indexes the string of shifted signs: Shift+2 picks '@'.
        c = shift ? ")!@#$%^&*("[vk - '0'] : int(vk);
    } else if (vk >= UINT(VK_NUMPAD0) && vk <= UINT(VK_NUMPAD0 + 9)) {
        c = int('0' + (vk - VK_NUMPAD0));
    } else {
        switch (int(vk)) {
        case VK_SPACE: c = ' '; break;
        case VK_RETURN: c = '\r'; break;
        case VK_BACK: c = 8; break;
        case VK_TAB: c = 9; break;
        case VK_ESCAPE: c = 27; break;
        case VK_MULTIPLY: c = '*'; break;
        case VK_ADD: c = '+'; break;
        case VK_SUBTRACT: c = '-'; break;
        case VK_DECIMAL: c = '.'; break;
        case VK_DIVIDE: c = '/'; break;
        case VK_OEM_1: c = shift ? ':' : ';'; break;
        case VK_OEM_PLUS: c = shift ? '+' : '='; break;
        case VK_OEM_COMMA: c = shift ? '<' : ','; break;
        case VK_OEM_MINUS: c = shift ? '_' : '-'; break;
        case VK_OEM_PERIOD: c = shift ? '>' : '.'; break;
        case VK_OEM_2: c = shift ? '?' : '/'; break;
        case VK_OEM_3: c = shift ? '~' : '`'; break;
        case VK_OEM_4: c = shift ? '{' : '['; break;
        case VK_OEM_5: c = shift ? '|' : '\\'; break;
        case VK_OEM_6: c = shift ? '}' : ']'; break;
        case VK_OEM_7: c = shift ? '"' : '\''; break;
        default: return 0;
        }
    }
    *chars = WORD(c);
    return 1;
}

HWND SetCapture(HWND hwnd)
{
    HWND old = S().capture;
    if (Alive(hwnd)) {
        S().capture = hwnd;
        // Lets SDL report motion outside the window too, so a drag can leave it.
        if (S().sdlVideo) SDL_CaptureMouse(SDL_TRUE);
    }
    return old;
}

BOOL ReleaseCapture()
{
    S().capture = nullptr;
    if (S().sdlVideo) SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

HWND GetCapture() { return S().capture; }

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = S().currentCursor;
    S().currentCursor = cursor;
    ApplyCursor();
    return old;
}

int ShowCursor(BOOL show)
{
    // Calls nest: after two hides the count is -2, and it takes two shows to bring the pointer
    // back.
    S().showCount += show ? 1 : -1;
    ApplyCursor();
    return S().showCount;
}

BOOL GetCursorPos(POINT* p)
{
    if (!p) return FALSE;
    // On a real display the pointer may have moved without an event reaching us, so SDL is asked.
    // Headless, the stored position counts, which is the one SetCursorPos or a motion event left.
    if (S().sdlVideo && !platform::Headless()) {
        int x, y;
        SDL_GetGlobalMouseState(&x, &y);
        S().cursor = {x, y};
    }
    *p = S().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    S().cursor = {x, y};
    if (S().sdlVideo && !platform::Headless()) SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p)
{
    if (!p || !Alive(hwnd)) return FALSE;
    int x, y;
    // With the window at (100, 50), screen point (110, 70) becomes client point (10, 20).
    WindowOrigin(hwnd, &x, &y);
    p->x -= x;
    p->y -= y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p)
{
    if (!p || !Alive(hwnd)) return FALSE;
    int x, y;
    WindowOrigin(hwnd, &x, &y);
    p->x += x;
    p->y += y;
    return TRUE;
}

HWND WindowFromPoint(POINT p)
{
    State& s = S();
    // No stacking order is kept, so the newest visible window wins where several overlap.
    for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it) {
        RECT r;
        if ((*it)->visible && GetWindowRect(*it, &r) && p.x >= r.left && p.x < r.right && p.y >= r.top &&
            p.y < r.bottom)
            return *it;
    }
    return &s.desktop;
}

// ---- time ------------------------------------------------------------------------------------

DWORD timeGetTime()
{
    State& s = S();
    if (s.virtualClock) {
        s.virtualMicros += 1;  // reading the clock takes time, so a busy wait ends
        // The DWORD wraps after about 49.7 days; unsigned differences between two readings stay
        // right across the wrap.
        return DWORD(s.virtualMicros / 1000u);
    }
    return DWORD(RealMillis());
}

MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT) { return TIMERR_NOERROR; }
DWORD GetTickCount() { return timeGetTime(); }

void Sleep(DWORD ms)
{
    State& s = S();
    if (s.virtualClock) {
        // Under the virtual clock a sleep returns at once and only moves the time on.
        s.virtualMicros += uint64_t(ms) * 1000u;
        return;
    }
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // A signal cuts the sleep short; nanosleep then leaves the remaining time in ts, so the loop
    // sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// ---- modules, power, message boxes -------------------------------------------------------

HMODULE LoadLibraryA(const char* name)
{
    if (name && strcasecmp(name, "kernel32.dll") == 0) return &S().kernel32;
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    // The only function that can be looked up. The caller must cast the pointer back to its real
    // type before calling it.
    if (module == &S().kernel32 && name && std::strcmp(name, "GetSystemPowerStatus") == 0)
        return reinterpret_cast<FARPROC>(&GetSystemPowerStatus);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) { return module == &S().kernel32 ? TRUE : FALSE; }

BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS* st)
{
    if (!st) return FALSE;
    const std::string& folder = S().powerFolder;
    DIR* d = opendir(folder.c_str());
    if (!d) return FALSE;
    *st = {};
    // These values mean "unknown", and flag 128 means "no battery"; they stand unless an entry
    // below says otherwise.
    st->ACLineStatus = 255;
    st->BatteryFlag = 128;
    st->BatteryLifePercent = 255;
    st->BatteryLifeTime = 0xFFFFFFFFu;
    st->BatteryFullLifeTime = 0xFFFFFFFFu;
    bool mains = false, mainsOnline = false;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::string base = folder + "/" + e->d_name + "/";
        char type[64], value[64];
        if (!ReadSmallFile(base + "type", type, sizeof type)) continue;
        if (std::strcmp(type, "Mains") == 0) {
            mains = true;
            // One mains supply that is online is enough, however many are listed.
            if (ReadSmallFile(base + "online", value, sizeof value) && std::atoi(value) == 1) mainsOnline = true;
        } else if (std::strcmp(type, "Battery") == 0) {
            // Only a readable 0 marks the battery as absent; without a "present" file it counts as
            // there.
            if (ReadSmallFile(base + "present", value, sizeof value) && std::atoi(value) == 0) continue;
            st->BatteryFlag = 0;
            if (ReadSmallFile(base + "capacity", value, sizeof value)) {
                int pct = std::atoi(value);
                // Clamped to 0 to 100, since 255 is reserved for "unknown". With several batteries
                // the last one listed decides.
                st->BatteryLifePercent = BYTE(pct < 0 ? 0 : pct > 100 ? 100 : pct);
            }
        }
    }
    closedir(d);
    // With no mains entry the line status stays unknown and is not reported as offline.
    if (mains) st->ACLineStatus = mainsOnline ? 1 : 0;
    return TRUE;
}

int MessageBoxA(HWND hwnd, const char* text, const char* caption, UINT)
{
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    // The text always reaches stderr; the dialog needs a display and a visible window. The answer
    // is IDOK whatever buttons were asked for.
    if (!platform::Headless() && Alive(hwnd) && hwnd->visible)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", hwnd->sdl);
    return IDOK;
}

// ---- controls -----------------------------------------------------------------------------

namespace platform {

void UseVirtualClock(bool on)
{
    State& s = S();
    // Starts from the real time, so switching over causes no jump; switching on again while in use
    // keeps the virtual time.
    if (on && !s.virtualClock) s.virtualMicros = RealMillis() * 1000u;
    s.virtualClock = on;
}

bool VirtualClockInUse() { return S().virtualClock; }
void SetClock(DWORD ms) { S().virtualMicros = uint64_t(ms) * 1000u; }
void AdvanceClock(DWORD ms) { S().virtualMicros += uint64_t(ms) * 1000u; }
void SetPowerSupplyFolder(const char* path) { S().powerFolder = path ? path : ""; }

bool Headless()
{
    // Once video runs, SDL names the driver it really chose; before that only the environment
    // variable can tell.
    const char* driver = S().sdlVideo ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
    // With neither an X11 nor a Wayland display named, no window can be seen.
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

int WindowCount() { return int(S().windows.size()); }
bool CursorVisible() { return S().cursorShown; }

SDL_Window* SdlWindow(HWND hwnd) { return Alive(hwnd) ? hwnd->sdl : nullptr; }

bool ClientSize(HWND hwnd, int* w, int* h)
{
    if (!Alive(hwnd)) return false;
    // The size in pixels of the GL drawing surface, which is what a viewport needs.
    SDL_GL_GetDrawableSize(hwnd->sdl, w, h);
    return true;
}

}  // namespace platform
