// What the other back ends of the platform layer need from the window layer.
#pragma once

#include "platform/win32.h"

struct SDL_Window;

namespace platform {

// The SDL window behind a window handle, or null. Created with SDL_WINDOW_OPENGL.
SDL_Window* SdlWindow(HWND hwnd);
// The window's client size in pixels (the drawable size).
bool ClientSize(HWND hwnd, int* w, int* h);

}  // namespace platform
