// Play modes and frame stepping shared by vimbAnimation and vimbAnimVAF. Both keep the same
// fields (playing, frameTime, frameTimer, mode, direction, frameCount, currentFrame) and a
// SetFrame of their own; these templates step either.
#pragma once

#include <cstdint>

enum : int32_t {
    REV = 1,       // backwards
    PINGPONG = 2,  // turn at the ends
    LOOP = 4,      // wrap at the ends
};

template <class Anim>
void AnimSetMode(Anim& a, int32_t mode)
{
    a.mode = mode;
    if (mode & REV) {
        a.direction = -1;
        a.SetFrame(a.frameCount - 1);
    } else {
        a.direction = 1;
        a.SetFrame(0);
    }
}

template <class Anim>
void AnimPlay(Anim& a)
{
    a.playing = true;
    AnimSetMode(a, a.mode);
}

// Steps at most one frame: SetFrame zeroes the timer, so the rest of a long delta is dropped.
template <class Anim>
void AnimUpdate(Anim& a, float dt)
{
    // A frame time of 0 or below (or NaN) would never leave the loop: such an animation
    // stands still.
    if (!a.playing || !(a.frameTime > 0)) return;
    a.frameTimer += dt;
    while (a.frameTime <= a.frameTimer) {
        a.frameTimer -= a.frameTime;
        int32_t next = a.currentFrame + a.direction;
        if (next == a.frameCount) {
            switch (a.mode) {
            case 0:
            case REV | PINGPONG: a.playing = false; break;
            case PINGPONG:
            case LOOP | PINGPONG:
            case LOOP | PINGPONG | REV: a.direction = -a.direction; break;
            default: break;
            }
        } else if (next < 0) {
            switch (a.mode) {
            case REV:
            case PINGPONG: a.playing = false; break;
            case REV | PINGPONG:
            case LOOP | PINGPONG:
            case LOOP | PINGPONG | REV: a.direction = -a.direction; break;
            default: break;
            }
        }
        if (!a.playing) {
            // Stopped at an end; what is left of the gathered time is of no use, and
            // subtracting it away could take forever for a huge delta.
            a.frameTimer = 0;
            return;
        }
        a.SetFrame(a.currentFrame + a.direction);
    }
}
