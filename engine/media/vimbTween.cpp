#include "engine/media/vimbTween.h"

#include <cmath>
#include <utility>

vimbArray<vimbTween*> TheTweens;

namespace {

constexpr float kPi = 3.1415927f;

// Deletes the entries still listed at process exit (the array frees only its block).
struct TweenListCleanup {
    ~TweenListCleanup() { TweenRemove(-1, false); }
} gCleanup;

float Elastic(int32_t type, float b, float c, float t)
{
    if (t <= 0) return b;
    if (t >= 1) return c;
    float d = c - b;
    float period = type == 15 ? 0.45f : 0.3f;
    // With no amplitude given, the amplitude is the distance and the phase a quarter period.
    float a = d, s = period / 4;
    float w = 2 * kPi / period;
    if (type == 13) {
        float e = t - 1;
        return b - a * std::exp2(10 * e) * std::sin((e - s) * w);
    }
    if (type == 14) return b + d + a * std::exp2(-10 * t) * std::sin((t - s) * w);
    float e = 2 * t - 1;
    if (e < 0) return b - 0.5f * a * std::exp2(10 * e) * std::sin((e - s) * w);
    return b + d + 0.5f * a * std::exp2(-10 * e) * std::sin((e - s) * w);
}

// The eased value at t for types 0-23; false for the timer (and unknown types).
bool Ease(const vimbTween& tw, float t, float& out)
{
    float b = tw.start, d = tw.end - tw.start, p = tw.parameter, h = d / 2, u = 2 * t;
    switch (tw.type) {
    case 0: out = b + d * t; break;
    case 1: out = b + d * std::pow(t, p); break;
    case 2: out = b + d * (1 - std::pow(1 - t, p)); break;
    case 3: out = u < 1 ? b + h * std::pow(u, p) : b + h * (2 - std::pow(2 - u, p)); break;
    case 4: out = b + d * (1 - std::cos(t * kPi / 2)); break;
    case 5: out = b + d * std::sin(t * kPi / 2); break;
    case 6: out = b + h * (1 - std::cos(t * kPi)); break;
    case 7: out = b + d * std::exp2(10 * (t - 1)); break;
    case 8: out = b + d * (1 - std::exp2(-10 * t)); break;
    case 9:
        out = u < 1 ? b + h * std::exp2(10 * (u - 1)) : b + h * (2 - std::exp2(-10 * (u - 1)));
        break;
    case 10: out = b + d * (1 - std::sqrt(1 - t * t)); break;
    case 11: out = b + d * std::sqrt(1 - (t - 1) * (t - 1)); break;
    case 12:
        out = u < 1 ? b + h * (1 - std::sqrt(1 - u * u))
                    : b + h * (std::sqrt(1 - (u - 2) * (u - 2)) + 1);
        break;
    case 13:
    case 14:
    case 15: out = Elastic(tw.type, b, tw.end, t); break;
    case 16: out = b + d * t * t * (2.70158f * t - 1.70158f); break;
    case 17: {
        float e = t - 1;
        out = b + d * (e * e * (2.70158f * e + 1.70158f) + 1);
        break;
    }
    case 18: {
        const float s = 1.70158f * 1.525f;
        if (u < 1) {
            out = b + h * u * u * ((s + 1) * u - s);
        } else {
            float e = u - 2;
            out = b + h * (e * e * ((s + 1) * e + s) + 2);
        }
        break;
    }
    case 19: out = b + d * std::pow(t / p, 4.0f); break;
    case 20: out = b + d * (1 - std::pow(t / p - 1, 4.0f)); break;
    case 21: {
        float e = u - 2;
        out = u < 1 ? b + h * u * u * u * u : b - h * (e * e * e * e - 2);
        break;
    }
    case 22: out = b + d * t - p * t * (1 - t); break;
    case 23: out = b + d * t + p * t * (1 - t); break;
    default: return false;
    }
    return true;
}

vimbTween* Append(vimbTween* tw)
{
    tw->index = TheTweens.Count();
    TheTweens.Append(tw);
    return tw;
}

// The entry's current position, or -1 once it has left the list.
int32_t Find(const vimbTween* tw)
{
    for (int32_t i = 0; i < TheTweens.count; ++i)
        if (TheTweens.items[i] == tw) return i;
    return -1;
}

// Runs one of the entry's callbacks held apart from it, so that the callback may remove
// the entry (its own owner) without being deleted while it runs. The callback goes back to
// the entry when that is still listed. True when the entry still stands at position i.
bool RunHeld(vimbTween* tw, Callbacks::Callback* vimbTween::*slot, int32_t i)
{
    Callbacks::Callback* cb = std::exchange(tw->*slot, nullptr);
    cb->Invoke();
    int32_t at = i < TheTweens.count && TheTweens.items[i] == tw ? i : Find(tw);
    if (at >= 0 && !(TheTweens.items[at]->*slot)) TheTweens.items[at]->*slot = cb;
    else delete cb;
    return at == i;
}

}  // namespace

vimbTween::~vimbTween()
{
    delete finish;
    delete update;
}

vimbTween* TweenAdd(float* target, float end, float duration, int32_t type, float parameter,
                    Callbacks::Callback* finish, float delay)
{
    vimbTween* tw = new vimbTween;
    tw->target = target;
    tw->start = target ? *target : 0;
    tw->end = end;
    tw->time = -delay;
    tw->duration = duration;
    tw->type = type;
    tw->parameter = parameter;
    tw->finish = finish;
    return Append(tw);
}

vimbTween* TweenAddWithCallback(float* target, float end, float duration, int32_t type,
                                Callbacks::Callback* update, Callbacks::Callback* finish,
                                float parameter)
{
    vimbTween* tw = TweenAdd(target, end, duration, type, parameter, finish, 0);
    tw->update = update;
    return tw;
}

void TweenUpdateAll(float dt)
{
    // Entries are reached by index and the count re-read every step: callbacks may add or
    // remove tweens, and adding may move the array's block.
    for (int32_t i = 0; i < TheTweens.count; ++i) {
        vimbTween* tw = TheTweens.items[i];
        if (!tw) continue;
        if (tw->time < 0) {
            tw->time += dt;
            continue;
        }
        float t = tw->time / tw->duration;
        float value;
        if (Ease(*tw, t, value) && tw->target) *tw->target = value;
        // The update callback may remove entries, this one too.
        if (tw->update && !RunHeld(tw, &vimbTween::update, i)) continue;
        tw->time += dt;
        if (!(t > 1)) continue;
        if (tw->type == TWEEN_TIMER) {
            tw->time = 0;
            if (tw->repeats == 1) {
                tw->marked = true;
            } else {
                if (tw->repeats != 0) --tw->repeats;
                if (tw->finish) RunHeld(tw, &vimbTween::finish, i);  // tw may be gone now
            }
        } else {
            if (tw->target) *tw->target = tw->end;
            tw->marked = true;
        }
    }

    // Marked entries go in list order, which is the order they were marked in. Each is
    // looked up afresh, since finish callbacks may add or remove tweens.
    for (;;) {
        int32_t i = 0;
        while (i < TheTweens.count && !(TheTweens.items[i] && TheTweens.items[i]->marked)) ++i;
        if (i == TheTweens.count) break;
        TweenRemove(i, true);
    }
}

void TweenRemove(int32_t index, bool fire)
{
    if (index == -1) {
        // Detach first so that callback destructors see an empty list.
        vimbArray<vimbTween*> all = std::move(TheTweens);
        for (int32_t i = 0; i < all.count; ++i) delete all.items[i];
        return;
    }
    if (index < 0 || index >= TheTweens.count) return;
    vimbTween* tw = TheTweens.items[index];
    if (fire && tw->finish) {
        // Held apart while it runs, so that it may remove its own entry.
        Callbacks::Callback* cb = std::exchange(tw->finish, nullptr);
        cb->Invoke();
        delete cb;
        index = Find(tw);
        if (index < 0) return;  // the callback removed it already
    }
    TheTweens.RemoveAt(index);
    delete tw;
    for (int32_t i = 0; i < TheTweens.count; ++i) TheTweens.items[i]->index = i;
}
