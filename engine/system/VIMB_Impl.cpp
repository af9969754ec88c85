// The system object: lifetime, options, the window and its procedure, input events, the
// frame loop, random numbers and the power status.
#include "engine/system/VIMB_Impl.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Runs one shared system object that owns the window, turns window messages into input events and
// drives the frame callbacks. AcquireSystem creates the object and counts references; options set
// before StartUp shape the window and device it builds, and TearDown takes these apart again.
// RunLoop pumps messages, which travel through WindowProc and HandleMessage into QueueEvent, then
// calls onFrame and onRender when a frame is due. Key edges, the event queue and the wheel total
// last for one frame, because ClearFrameInput empties them after it. Mouse events are converted to
// a 1024 x 768 virtual screen on the way into the queue.
extern const char* const* const vimbKeyNames;  // 256 entries

VIMB_Impl* g_System = nullptr;
int32_t g_SystemRefs = 0;
// File-wide generator state: both random methods step this one seed, so a call to either shifts
// the sequence the other sees.
static uint32_t g_RandomSeed = 0;

static const char kClassName[] = "VIMB__WNDCLASS";

// Hands out the single object, creating it on the first call. Each successful call adds a
// reference that must be matched by one ReleaseRef; a version other than 1 gets null and adds
// none.
c_VIMB* AcquireSystem(int32_t version)
{
    if (version != 1) return nullptr;
    if (!g_System) g_System = new VIMB_Impl();
    ++g_SystemRefs;
    return g_System;
}

VIMB_Impl::VIMB_Impl()
{
    instance = GetModuleHandleA(nullptr);
    // The executable's folder up to and including its last separator, in the engine's
    // own "\" form.
    char path[260];
    GetModuleFileNameA(nullptr, path, sizeof path);
    // cut is one past the last separator seen so far: "/opt/app/run" becomes "\opt\app\run" with
    // cut 9, so exeFolder is "\opt\app\". With no separator cut stays 0 and the folder is empty.
    size_t cut = 0;
    for (size_t i = 0; path[i]; ++i) {
        if (path[i] == '/') path[i] = '\\';
        if (path[i] == '\\') cut = i + 1;
    }
    std::memcpy(exeFolder, path, cut);
    exeFolder[cut] = 0;
}

// ---- lifetime ------------------------------------------------------------------------------

void VIMB_Impl::ReleaseRef()
{
    // Only the last release destroys the object. TearDown comes before g_System is cleared,
    // because DestroyWindow still sends messages that WindowProc routes through that pointer.
    if (--g_SystemRefs > 0) return;
    g_SystemRefs = 0;
    if (window) TearDown();
    UnmountAll();
    g_System = nullptr;
    delete this;
}

// Builds everything in dependency order: window class, window, timer and input, graphics, sound,
// file system. The mouse and graphics steps come after the window because they work on its handle.
bool VIMB_Impl::StartUp()
{
    WNDCLASSA wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = &VIMB_Impl::WindowProc;
    wc.hInstance = instance;
    wc.hIcon = icon ? LoadIconA(instance, MAKEINTRESOURCEA(icon)) : LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) return false;

    // The window is enlarged by its frame and caption so that the client area, not the outer
    // rectangle, has the requested size. With a 3-pixel frame, 1024 gives w = 1030, and on a
    // 1920-wide desktop left = 445.
    int w = screenWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    int h = screenHeight + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    int left = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    windowedRect = {left, top, left + w, top + h};
    windowedStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT desk;
    GetWindowRect(GetDesktopWindow(), &desk);
    fullscreenRect = {0, 0, desk.right, desk.bottom};
    fullscreenStyle = WS_POPUP | WS_VISIBLE;
    // A child window sits at its parent's origin and has no frame, so its rectangle is exactly the
    // screen size.
    if (parentWindow) {
        windowedRect = {0, 0, screenWidth, screenHeight};
        windowedStyle = WS_CHILD | WS_VISIBLE;
    }

    if (windowed) {
        window = CreateWindowExA(0, kClassName, title, windowedStyle, windowedRect.left, windowedRect.top,
                                 windowedRect.right - windowedRect.left, windowedRect.bottom - windowedRect.top,
                                 parentWindow, nullptr, instance, nullptr);
    } else {
        window = CreateWindowExA(WS_EX_TOPMOST, kClassName, title, fullscreenStyle, 0, 0, 0, 0, nullptr, nullptr,
                                 instance, nullptr);
    }
    if (!window) return false;
    ShowWindow(window, SW_SHOW);

    // Raises the system timer to 1 ms so the Sleep(1) calls and timeGetTime in RunLoop are fine
    // enough for frame pacing. TearDown makes the matching timeEndPeriod call.
    timeBeginPeriod(1);
    SeedRandom(0);
    InitPowerStatus();
    InitMouse();
    if (!CreateGraphics()) {
        TearDown();
        return false;
    }
    if (!InitSound()) return false;
    MountFileSystem(exeFolder, nullptr);

    // The clocks start only after the slow setup above, so its duration is not charged to the
    // first frame.
    elapsed = 0;
    lastFrameTime = countStart = timeGetTime();
    frameCounter = 0;
    lastInterval = 0;
    framesPerSecond = 0;
    return true;
}

// Undoes StartUp roughly in reverse. Graphics goes before the window it draws into, and the class
// is unregistered last because that fails while a window of the class exists; a class left
// registered would make the next RegisterClassA fail.
void VIMB_Impl::TearDown()
{
    timeEndPeriod(1);
    ClearFrameInput();
    ShutdownSound();
    DestroyGraphics();
    FreePowerApi();
    if (window) {
        DestroyWindow(window);
        window = nullptr;
        // Nobody pumps this queue any more: drop what the window left in it (its quit
        // message among them), so a later start begins with an empty queue.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    UnregisterClassA(kClassName, instance);
    active = false;
}

// ---- options -----------------------------------------------------------------------------

void VIMB_Impl::SetOption(vimbOption key, vimbOptionValue value)
{
    bool on = value != 0;
    switch (key) {
    case OPT_FULLSCREEN:
        // Ignored while a batch is open or when the window lives inside a parent.
        if (BatchOpen() || parentWindow) return;
        // on means fullscreen, so on == windowed is true exactly when the mode must change.
        // Without a device, only the flag is stored for StartUp to read.
        if (HasDevice() && on == windowed) SwitchPresentation(on);
        else windowed = !on;
        return;
    case OPT_DEPTH_BUFFER:
        if (!HasDevice()) depthBuffer = on;
        return;
    case OPT_SMOOTH_TEXTURES:
        smoothTextures = on;
        if (HasDevice()) ApplyTextureFilter(on);
        return;
    case OPT_SOUND:
        if (on == soundOn) return;
        soundOn = on;
        // Before the window exists only the flag changes; afterwards sound starts or stops at
        // once.
        if (window) {
            if (on) InitSound();
            else ShutdownSound();
        }
        return;
    case OPT_RUN_INACTIVE: runInactive = on; return;
    case OPT_HIDE_CURSOR: hideCursor = on; return;
    case OPT_ON_FRAME: onFrame = reinterpret_cast<vimbCallback>(value); return;
    case OPT_ON_RENDER: onRender = reinterpret_cast<vimbCallback>(value); return;
    case OPT_ON_FOCUS_LOST: onFocusLost = reinterpret_cast<vimbCallback>(value); return;
    case OPT_ON_FOCUS_GAINED: onFocusGained = reinterpret_cast<vimbCallback>(value); return;
    case OPT_ON_DEVICE_RESET: onDeviceReset = reinterpret_cast<vimbCallback>(value); return;
    case OPT_ON_CLOSE: onClose = reinterpret_cast<vimbCallback>(value); return;
    case OPT_WINDOW: return;
    case OPT_PARENT_WINDOW:
        if (!window) parentWindow = reinterpret_cast<HWND>(value);
        return;
    case OPT_SCREEN_WIDTH:
        if (!HasDevice()) screenWidth = int32_t(value);
        return;
    case OPT_SCREEN_HEIGHT:
        if (!HasDevice()) screenHeight = int32_t(value);
        return;
    case OPT_COLOUR_DEPTH:
        if (!HasDevice()) colourDepth = int32_t(value);
        return;
    case OPT_FRAME_RATE: {
        if (BatchOpen()) return;
        int32_t rate = int32_t(value);
        // A rate of -1 selects vertical sync, so the device is switched only when the option moves
        // into or out of -1, not between two ordinary rates.
        if (HasDevice() && (frameRate == -1) != (rate == -1)) SwitchVerticalSync(rate == -1);
        frameRate = rate;
        // Whole milliseconds per frame, rounded down: 60 gives 16. Zero and negative rates give 0,
        // which turns off the wait in RunLoop.
        framePeriod = rate > 0 ? uint32_t(1000 / rate) : 0;
        return;
    }
    case OPT_POWER_STATUS: return;
    case OPT_ICON:
        icon = int32_t(value);
        if (window) SetClassLongPtrA(window, GCL_HICON, reinterpret_cast<uintptr_t>(LoadIconA(instance, MAKEINTRESOURCEA(icon))));
        return;
    case OPT_TITLE: {
        const char* text = reinterpret_cast<const char*>(value);
        // Text is cut to leave room for the terminator, and a null pointer counts as an empty
        // title.
        size_t n = text ? strnlen(text, sizeof title - 1) : 0;
        std::memcpy(title, text ? text : "", n);
        title[n] = 0;
        if (window) SetWindowTextA(window, title);
        return;
    }
    default: return;
    }
}

vimbOptionValue VIMB_Impl::GetOption(vimbOption key)
{
    switch (key) {
    case OPT_FULLSCREEN: return !windowed;
    case OPT_DEPTH_BUFFER: return depthBuffer;
    case OPT_SMOOTH_TEXTURES: return smoothTextures;
    case OPT_SOUND: return soundOn;
    case OPT_RUN_INACTIVE: return runInactive;
    case OPT_HIDE_CURSOR: return hideCursor;
    case OPT_ON_FRAME: return reinterpret_cast<vimbOptionValue>(onFrame);
    case OPT_ON_RENDER: return reinterpret_cast<vimbOptionValue>(onRender);
    case OPT_ON_FOCUS_LOST: return reinterpret_cast<vimbOptionValue>(onFocusLost);
    case OPT_ON_FOCUS_GAINED: return reinterpret_cast<vimbOptionValue>(onFocusGained);
    case OPT_ON_DEVICE_RESET: return 0;
    case OPT_ON_CLOSE: return reinterpret_cast<vimbOptionValue>(onClose);
    case OPT_WINDOW: return reinterpret_cast<vimbOptionValue>(window);
    case OPT_PARENT_WINDOW: return reinterpret_cast<vimbOptionValue>(parentWindow);
    case OPT_SCREEN_WIDTH: return screenWidth;
    case OPT_SCREEN_HEIGHT: return screenHeight;
    case OPT_COLOUR_DEPTH: return colourDepth;
    case OPT_FRAME_RATE: return frameRate;
    case OPT_POWER_STATUS: return powerStatus;
    case OPT_ICON: return icon;
    case OPT_TITLE: return reinterpret_cast<vimbOptionValue>(title);
    default: return 0;
    }
}

// ---- window procedure --------------------------------------------------------------------

LRESULT VIMB_Impl::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages can arrive when no system object exists; they get default handling.
    if (!g_System) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return g_System->HandleMessage(hwnd, msg, wParam, lParam);
}

LRESULT VIMB_Impl::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    // Bits 16 to 23 of a key message's lParam carry the scan code.
    int scan = int((lParam >> 16) & 0xff);
    switch (msg) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // Size messages also arrive while the window is being created, before Direct3D exists.
        if (HasDirect3D() && wParam == SIZE_RESTORED) ResizeChild(LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam)));
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_ACTIVATE: {
        // The high word is non-zero when the window is minimised, so being activated in that state
        // still counts as inactive.
        bool act = LOWORD(wParam) != 0 && HIWORD(wParam) == 0;
        if (HasDirect3D() && act != active) SetActive(act);
        return 0;
    }
    case WM_PAINT:
        // The default procedure called next validates the painted area; without it the system
        // would keep sending WM_PAINT.
        if (HasDirect3D() && onRender && windowed) onRender();
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETCURSOR:
        if (active && LOWORD(uintptr_t(lParam)) == HTCLIENT && hideCursor) SetCursor(nullptr);
        else SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == WPARAM(VK_F4)) {
            // onClose can veto the close by returning false; with no callback the close goes
            // ahead.
            if (!onClose || onClose()) return DefWindowProcA(hwnd, msg, wParam, lParam);
            return 0;
        }
        // Alt+Enter is swallowed here. Other Alt combinations fall through and are queued like
        // plain key presses.
        if (wParam == WPARAM(VK_RETURN)) return 0;
        [[fallthrough]];
    case WM_KEYDOWN:
        // Bit 30 is set when the key was already down, which marks auto-repeat.
        QueueEvent(EVENT_KEY_DOWN, int32_t(wParam), scan, (lParam & (LPARAM(1) << 30)) ? EVF_REPEAT : 0, -1, -1);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        QueueEvent(EVENT_KEY_UP, int32_t(wParam), scan, 0, -1, -1);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a WM_SYSCOMMAND code internally, so they are masked
        // off before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            if (onClose && !onClose()) return 0;
            // Cleared directly rather than through SetActive, so the deactivation that follows
            // during the close finds no change and does not call onFocusLost.
            active = false;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_MOUSEMOVE:
        QueueEvent(EVENT_MOUSE_MOVE, 0, 0, 0, x, y);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SetFocus(hwnd);
        // 1, 2 and 4 are the virtual key codes of the left, right and middle buttons, so
        // KeyPressed, KeyReleased and KeyHeld work for buttons as well as keys.
        QueueEvent(EVENT_BUTTON_DOWN, msg == WM_LBUTTONDOWN ? 1 : msg == WM_RBUTTONDOWN ? 2 : 4, 0, 0, x, y);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        // For a window class with CS_DBLCLKS the second press arrives as a double-click message in
        // place of a button-down, so it is queued as a press marked with EVF_REPEAT.
        QueueEvent(EVENT_BUTTON_DOWN, msg == WM_LBUTTONDBLCLK ? 1 : msg == WM_RBUTTONDBLCLK ? 2 : 4, 0, EVF_REPEAT,
                   x, y);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        QueueEvent(EVENT_BUTTON_UP, msg == WM_LBUTTONUP ? 1 : msg == WM_RBUTTONUP ? 2 : 4, 0, 0, x, y);
        return 0;
    case WM_MOUSEWHEEL:
        // One notch is a delta of 120: 240 gives 2 and -120 gives -1, while a smaller turn gives
        // 0.
        QueueEvent(EVENT_WHEEL, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, 0, 0, x, y);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// ---- input ---------------------------------------------------------------------------------

void VIMB_Impl::QueueEvent(int32_t type, int32_t key, int32_t scanCode, int32_t flags, int32_t x, int32_t y)
{
    // The node belongs to the queue until PopEvent or ClearFrameInput deletes it. Besides queuing,
    // this method updates the polled state: key edges, last key, mouse position and wheel total.
    vimbQueuedEvent* node = new vimbQueuedEvent{};
    vimbEventData& ev = node->ev;
    ev.type = type;
    ev.character = 0;

    bool keyEvent = type == EVENT_KEY_DOWN || type == EVENT_KEY_UP;
    bool hasPosition = !keyEvent && x != -1;
    if (hasPosition) {
        // Wheel messages carry desktop coordinates, unlike the other mouse messages, so they are
        // first brought into the client area.
        if (type == EVENT_WHEEL) {
            POINT p = {x, y};
            ScreenToClient(window, &p);
            x = p.x;
            y = p.y;
        }
        ScreenToVirtual(&x, &y);
    }

    BYTE state[256];
    GetKeyboardState(state);
    uint8_t code = uint8_t(key & 0xff);
    // Bit 1 records a press and bit 2 a release, so both can be set within one frame. Auto-repeat
    // does not count as a new press.
    if (type == EVENT_KEY_DOWN && !(flags & EVF_REPEAT)) keyEdges[code] |= 1;
    if (type == EVENT_KEY_UP) keyEdges[code] |= 2;

    if (keyEvent) {
        WORD chars = 0;
        // A result of zero (no character) or below (a dead key) leaves the character 0.
        if (ToAscii(UINT(key), UINT(scanCode), state, &chars, 0) > 0) ev.character = chars;
        ev.key = key;
        ev.wheel = 0;
    } else if (type == EVENT_WHEEL) {
        ev.key = 0;
        ev.wheel = key;
    } else {
        ev.key = key;
        ev.wheel = 0;
    }

    if (type == EVENT_BUTTON_DOWN) {
        keyEdges[code] |= 1;
        // Capture keeps moves and the release coming to this window when a drag leaves it.
        SetCapture(window);
        captured = true;
    } else if (type == EVENT_BUTTON_UP) {
        keyEdges[code] |= 2;
        ReleaseCapture();
        // mouseX and mouseY hold the last move, already clamped to the virtual screen. After a
        // drag that ended outside, the real cursor is therefore pulled back to the edge, and the
        // release event reports that clamped position, not the one in its message.
        int32_t sx = int32_t(mouseX), sy = int32_t(mouseY);
        VirtualToScreen(&sx, &sy);
        WarpMouse(float(sx), float(sy));
        x = int32_t(mouseX);
        y = int32_t(mouseY);
        captured = false;
    }

    ev.flags = flags;
    if (state[VK_SHIFT] & 0x80) ev.flags |= EVF_SHIFT;
    if (state[VK_CONTROL] & 0x80) ev.flags |= EVF_CTRL;
    if (state[VK_MENU] & 0x80) ev.flags |= EVF_ALT;
    if (state[VK_CAPITAL] & 1) ev.flags |= EVF_CAPS_LOCK;
    if (state[VK_SCROLL] & 1) ev.flags |= EVF_SCROLL_LOCK;
    if (state[VK_NUMLOCK] & 1) ev.flags |= EVF_NUM_LOCK;

    // Key events carry no position of their own and report the last known mouse position.
    if (!hasPosition) {
        ev.x = mouseX;
        ev.y = mouseY;
    } else {
        // Points in the letterbox bars or outside the window are clamped: -20 becomes 0 and 1100
        // becomes 1023.
        ev.x = float(x < 0 ? 0 : x > 1023 ? 1023 : x);
        ev.y = float(y < 0 ? 0 : y > 767 ? 767 : y);
    }

    node->next = nullptr;
    if (queueTail) queueTail->next = node;
    else queueHead = node;
    queueTail = node;

    if (type == EVENT_KEY_DOWN || type == EVENT_BUTTON_DOWN) {
        // Releases do not touch lastKey or lastChar, so these describe the latest press of the
        // frame.
        lastKey = ev.key;
        lastChar = ev.character;
    } else if (type == EVENT_MOUSE_MOVE) {
        mouseX = ev.x;
        mouseY = ev.y;
    } else if (type == EVENT_WHEEL) {
        wheel += ev.wheel;
    }
}

namespace {

// How the 1024 x 768 virtual screen sits in a back buffer: scaled to its height with bars
// left and right when the buffer is wider than 4:3, else scaled to its width with bars top
// and bottom. offset is the width of one bar.
struct LetterboxFit {
    bool identity;
    bool sideBars;
    float scale;
    float offset;
};

LetterboxFit Fit(int32_t w, int32_t h)
{
    if (w == 1024 && h == 768) return {true, false, 1.0f, 0.0f};
    // Half the width left over beside a 4:3 picture; negative means the buffer is too narrow. 1920
    // x 1080 gives bar 240 and scale 1.40625; 1280 x 1024 gives a negative bar, so the scale is
    // 1.25 and the top and bottom bars are 32 each.
    float bar = (float(w) - float(h) * 1.3333334f) * 0.5f;
    if (bar >= 0) return {false, true, float(h) / 768.0f, bar};
    return {false, false, float(w) / 1024.0f, (float(h) - 0.75f * float(w)) * 0.5f};
}

}  // namespace

void VIMB_Impl::ScreenToVirtual(int32_t* x, int32_t* y)
{
    int32_t w, h;
    BackBufferSize(&w, &h);
    LetterboxFit f = Fit(w, h);
    if (f.identity) return;
    // Only one axis has bars, so the other offset is 0. On a 1920 x 1080 buffer, x = 960 becomes
    // (960 - 240) / 1.40625 = 512. A point in a bar falls outside the virtual range, and it is
    // QueueEvent that clamps it.
    float ox = f.sideBars ? f.offset : 0.0f, oy = f.sideBars ? 0.0f : f.offset;
    *x = int32_t((float(*x) - ox) / f.scale);
    *y = int32_t((float(*y) - oy) / f.scale);
}

void VIMB_Impl::VirtualToScreen(int32_t* x, int32_t* y)
{
    int32_t w, h;
    BackBufferSize(&w, &h);
    LetterboxFit f = Fit(w, h);
    if (f.identity) return;
    // Inverse of ScreenToVirtual: scale first, then add the bar, so 512 becomes 512 * 1.40625 +
    // 240 = 960. Both directions drop fractions, so a round trip may be a pixel off.
    float ox = f.sideBars ? f.offset : 0.0f, oy = f.sideBars ? 0.0f : f.offset;
    *x = int32_t(float(*x) * f.scale + ox);
    *y = int32_t(float(*y) * f.scale + oy);
}

void VIMB_Impl::UpdateMouseOver()
{
    // During a drag the window holds the capture, so the mouse counts as inside wherever it is.
    if (captured) {
        mouseOver = true;
        return;
    }
    POINT p;
    RECT r;
    mouseOver = false;
    if (!window || !GetCursorPos(&p) || !GetClientRect(window, &r)) return;
    POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
    ClientToScreen(window, &tl);
    ClientToScreen(window, &br);
    // Right and bottom edges are exclusive. The WindowFromPoint test rejects points where another
    // window covers this one.
    mouseOver = p.x >= tl.x && p.x < br.x && p.y >= tl.y && p.y < br.y && WindowFromPoint(p) == window;
}

void VIMB_Impl::InitMouse()
{
    POINT p = {0, 0};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    mouseX = float(p.x);
    mouseY = float(p.y);
    std::memset(keyEdges, 0, sizeof keyEdges);
}

// Ends the life of one frame's input: unread events are deleted, so onFrame and onRender must poll
// or pop what they need before returning.
void VIMB_Impl::ClearFrameInput()
{
    std::memset(keyEdges, 0, sizeof keyEdges);
    while (queueHead) {
        vimbQueuedEvent* next = queueHead->next;
        delete queueHead;
        queueHead = next;
    }
    queueTail = nullptr;
    lastKey = lastChar = wheel = 0;
}

void VIMB_Impl::SetActive(bool flag)
{
    // Stored before the callbacks run, so the new state is already in place when they are called.
    active = flag;
    if (flag && onFocusGained) onFocusGained();
    if (!flag && onFocusLost) onFocusLost();
}

float VIMB_Impl::ElapsedTime() { return elapsed; }
float VIMB_Impl::FrameTime() { return frameDelta; }
int32_t VIMB_Impl::FrameRate() { return framesPerSecond; }

void VIMB_Impl::MousePosition(float* x, float* y)
{
    if (x) *x = mouseX;
    if (y) *y = mouseY;
}

void VIMB_Impl::WarpMouse(float x, float y)
{
    // Takes client-area pixels and leaves mouseX and mouseY alone; they change when the resulting
    // move message is handled.
    POINT p = {LONG(x), LONG(y)};
    if (!ClientToScreen(window, &p)) return;
    SetCursorPos(p.x, p.y);
}

int32_t VIMB_Impl::WheelNotches() { return wheel; }
bool VIMB_Impl::MouseInWindow() { return mouseOver; }
bool VIMB_Impl::KeyPressed(int32_t key) { return key >= 0 && key < 256 && (keyEdges[key] & 1); }
bool VIMB_Impl::KeyReleased(int32_t key) { return key >= 0 && key < 256 && (keyEdges[key] & 2); }
// Reads the current key state, whose high bit means down, rather than the per-frame edges, so it
// stays true for as long as the key is held.
bool VIMB_Impl::KeyHeld(int32_t key) { return key >= 0 && key < 256 && (GetKeyState(key) & 0x8000); }
// The mask keeps any value within the 256 entries: 300 reads entry 44.
const char* VIMB_Impl::KeyName(int32_t key) { return vimbKeyNames[key & 0xff]; }
int32_t VIMB_Impl::LastKey() { return lastKey; }
int32_t VIMB_Impl::LastChar() { return lastChar; }

// Moves the oldest event out; passing null discards it.
bool VIMB_Impl::PopEvent(vimbEventData* out)
{
    if (!queueHead) return false;
    vimbQueuedEvent* node = queueHead;
    if (out) *out = node->ev;
    queueHead = node->next;
    // Without this reset the next QueueEvent would link its node to the deleted one.
    if (!queueHead) queueTail = nullptr;
    delete node;
    return true;
}

// ---- main loop -----------------------------------------------------------------------------

bool VIMB_Impl::RunLoop()
{
    if (!window || !onFrame) return false;
    active = true;
    for (;;) {
        // An embedded window leaves message pumping to its host, and RunLoop then returns after a
        // single frame, so the host must call it repeatedly.
        if (!parentWindow) {
            MSG msg;
            bool quit = false;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit = true;
                    break;
                }
                DispatchMessageA(&msg);
            }
            if (quit) break;
        }
        UpdateMouseOver();
        UpdateSound(frameDelta);

        // While inactive the loop keeps pumping messages, so the activation that wakes it can
        // arrive.
        if (!active && !runInactive) {
            Sleep(1);
            continue;
        }
        uint32_t now;
        // Waits for the millisecond clock to move, so interval is at least 1 and frameDelta is not
        // zero.
        while ((now = timeGetTime()) == lastFrameTime) {
        }
        // Unsigned subtraction stays right when the millisecond counter wraps around.
        uint32_t interval = now - lastFrameTime;
        lastInterval = interval;
        if (interval < framePeriod) {
            // Sleeps while more than 3 ms remain, then spins for precision. With a period of 16,
            // an interval of 12 sleeps and 13 does not.
            if (interval + 3 < framePeriod) Sleep(1);
            continue;
        }

        frameDelta = float(interval) / 1000.0f;
        // After a stall over 0.2 s, such as a spell of inactivity, the step is replaced by a
        // normal one, so game time does not jump: 0.016 with a period of 16, or 0.01 with no
        // period.
        if (frameDelta > 0.2f) frameDelta = framePeriod ? float(framePeriod) / 1000.0f : 0.01f;
        elapsed += frameDelta;
        now = timeGetTime();
        lastFrameTime = now;
        if (now - countStart > 1000) {
            framesPerSecond = frameCounter;
            frameCounter = 0;
            countStart = now;
            RefreshPowerStatus();
        } else {
            ++frameCounter;
        }

        // A true result from onFrame ends the loop before that frame is rendered.
        if (onFrame()) break;
        if (onRender) onRender();
        if (parentWindow) break;
        ClearFrameInput();
    }
    ClearFrameInput();
    active = false;
    return true;
}

// ---- random numbers ------------------------------------------------------------------------

void VIMB_Impl::SeedRandom(uint32_t seed) { g_RandomSeed = seed ? seed : timeGetTime(); }

// Both ends are included. If the seed steps to 2745024, r is 2744979; for 1 to 6 the range is 6,
// the remainder 3 and the answer 4. Unsigned arithmetic keeps wide ranges from overflowing a
// signed integer.
int32_t VIMB_Impl::RandomIntBetween(int32_t min, int32_t max)
{
    g_RandomSeed = g_RandomSeed * 214013u + 2531011u;
    uint32_t range = uint32_t(max) - uint32_t(min) + 1u;
    uint32_t r = g_RandomSeed ^ (g_RandomSeed >> 15);
    // A range that wraps to 0 (max = min - 1) is the caller's fault; answer min then.
    return int32_t(uint32_t(min) + (range ? r % range : 0u));
}

float VIMB_Impl::RandomFloatBetween(float min, float max)
{
    g_RandomSeed = g_RandomSeed * 214013u + 2531011u;
    const float f = 1.0f / 65535.0f;
    // Uses the upper 16 bits, 0 to 65535, as a fraction of the span. A seed of 2745024 gives 41,
    // about 0.0006 of the way from min to max.
    return min + (max - min) * float(g_RandomSeed >> 16) * f;
}

// ---- power -----------------------------------------------------------------------------------

void VIMB_Impl::InitPowerStatus()
{
    // The function is looked up at run time; if the lookup fails the pointer stays null and the
    // status reads -2.
    powerModule = LoadLibraryA("kernel32.dll");
    if (powerModule)
        powerFunction = reinterpret_cast<BOOL (*)(SYSTEM_POWER_STATUS*)>(GetProcAddress(powerModule, "GetSystemPowerStatus"));
    RefreshPowerStatus();
}

void VIMB_Impl::RefreshPowerStatus()
{
    SYSTEM_POWER_STATUS st;
    // powerStatus is -1 on mains power, -2 when the state cannot be read or there is no battery
    // (flag 128), and otherwise the charge in percent. Mains is tested first, so a charging
    // battery reports -1.
    if (!powerFunction || !powerFunction(&st)) {
        powerStatus = -2;
    } else if (st.ACLineStatus == 1) {
        powerStatus = -1;
    } else if (st.BatteryFlag & 128) {
        powerStatus = -2;
    } else {
        powerStatus = st.BatteryLifePercent;
    }
}

void VIMB_Impl::FreePowerApi()
{
    if (powerModule) FreeLibrary(powerModule);
    powerModule = nullptr;
    // Cleared with the module, so a later RefreshPowerStatus reports -2 instead of calling into an
    // unloaded library.
    powerFunction = nullptr;
}

// ---- shell -----------------------------------------------------------------------------------

bool VIMB_Impl::ShellOpen(const char* fileOrAddress)
{
    // The desktop's opener takes the target as one argument, never through a shell; a
    // target that looks like an option is refused.
    if (!fileOrAddress || !*fileOrAddress || fileOrAddress[0] == '-') return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Detach through a short-lived child so the opener never lingers as our zombie.
        char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(fileOrAddress), nullptr};
        pid_t opener;
        int rc = posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, environ);
        // _exit skips the exit handlers and stream flushing that the child inherited from the
        // parent. The code says only whether the opener was started, not whether it could open the
        // target.
        _exit(rc == 0 ? 0 : 1);
    }
    int status = 0;
    // A signal can interrupt the wait; retrying makes sure the child is collected and status is
    // filled in.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
