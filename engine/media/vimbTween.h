// Tweens: float values driven toward a target along an easing curve, kept in one global
// list that the application advances once per frame.
#pragma once

#include <cstdint>

#include "engine/media/Callbacks.h"
#include "engine/system/vimbArray.h"

// Easing types 0-23 are the usual power (1-3), sine (4-6), exponential (7-9), circular
// (10-12), elastic (13-15), back (16-18) and quartic (19-21) in, out and in-out curves, with
// 0 linear and 22/23 a straight run that sags or bulges by parameter/4 in the middle.
// Type 24 is a repeating timer that leaves its target alone.
enum : int32_t { TWEEN_LINEAR = 0, TWEEN_EXPO_OUT = 8, TWEEN_TIMER = 24, TWEEN_TYPES = 25 };

struct vimbTween {
    float* target = nullptr;  // may be null
    float start = 0;          // the target's value when added
    float end = 0;
    float time = 0;      // seconds run; negative while a delay is still to wait
    float duration = 0;  // greater than 0
    int32_t type = 0;
    int32_t index = 0;      // position in the list, renumbered on every removal
    float parameter = 0;    // exponent, arc height or divisor, by type
    int32_t repeats = 0;    // timer only: firings still to come, 0 = forever
    Callbacks::Callback* finish = nullptr;  // owned; at the end (each period for a timer)
    Callbacks::Callback* update = nullptr;  // owned; after every update of the value
    bool marked = false;                    // to be removed after the current pass

    vimbTween() = default;
    ~vimbTween();
    vimbTween(const vimbTween&) = delete;
    vimbTween& operator=(const vimbTween&) = delete;
};

// The list owns its entries and the callbacks given to them.
extern vimbArray<vimbTween*> TheTweens;

vimbTween* TweenAdd(float* target, float end, float duration, int32_t type, float parameter,
                    Callbacks::Callback* finish, float delay);
vimbTween* TweenAddWithCallback(float* target, float end, float duration, int32_t type,
                                Callbacks::Callback* update, Callbacks::Callback* finish,
                                float parameter);
// Callbacks may add tweens during the pass; those are advanced in the same pass. Finished
// tweens are removed, and their finish callbacks run, after the pass.
void TweenUpdateAll(float dt);
// index -1 deletes every entry without firing; an index out of range does nothing.
void TweenRemove(int32_t index, bool fire);
