// Input events: the queued record and the engine's per-frame event record.
#pragma once

#include <cstdint>

class c_VIMB;

enum vimbEventType : int32_t {
    EVENT_KEY_DOWN = 1,
    EVENT_KEY_UP = 2,
    EVENT_BUTTON_DOWN = 3,
    EVENT_BUTTON_UP = 4,
    EVENT_MOUSE_MOVE = 5,
    EVENT_WHEEL = 6,
};

enum : int32_t {
    EVF_SHIFT = 1,
    EVF_CTRL = 2,
    EVF_ALT = 4,
    EVF_CAPS_LOCK = 8,
    EVF_SCROLL_LOCK = 16,
    EVF_NUM_LOCK = 32,
    EVF_REPEAT = 64,
};

// One input event as the system queues it.
struct vimbEventData {
    int32_t type = 0;
    int32_t key = 0;        // virtual key; 1, 2, 4 for buttons; 0 for move and wheel
    int32_t flags = 0;
    int32_t character = 0;  // ToAscii's characters in the low 16 bits (key events)
    int32_t wheel = 0;      // notches, positive away from the user
    float x = 0, y = 0;     // virtual coordinates
};

// The engine's event record: holds the event popped this frame and keeps it while the
// queue is empty. It holds its own reference to the system object.
class vimbInputEvent : public vimbEventData {
public:
    vimbInputEvent();
    ~vimbInputEvent();
    vimbInputEvent(const vimbInputEvent&) = delete;
    vimbInputEvent& operator=(const vimbInputEvent&) = delete;

    void Pop();
    bool IsPress(int32_t key) const;

private:
    c_VIMB* system;
};
