// A sprite whose frames lie side by side across one texture, wrapping into further rows at
// the picture's width, stepped at a frame rate in one of the play modes of vimbAnimPlay.h.
#pragma once

#include "engine/media/vimbAnimPlay.h"
#include "engine/media/vimbSprite.h"

class vimbAnimation : public vimbSprite {
public:
    // The first frame is (x, y, w, h) of the texture (not owned); mode LOOP, stopped.
    vimbAnimation(vimbTexture texture, int frames, float fps, float x, float y, float w, float h);
    vimbAnimation(const vimbAnimation& other) = default;

    // True when frames of width w can be laid out over a picture imageWidth wide: at least
    // one frame, w of at least one unit and no wider than the picture. Without a layout
    // SetFrame keeps showing the first rectangle.
    static bool HasLayout(int32_t imageWidth, float w, int32_t frames);

    // n wraps into 0 .. frameCount - 1; the timer restarts.
    void SetFrame(int n);
    void SetMode(int mode) { AnimSetMode(*this, mode); }
    void Play() { AnimPlay(*this); }
    void Update(float dt) { AnimUpdate(*this, dt); }

    int32_t imageWidth = 0;
    bool playing = false;
    float frameTime = 0;   // seconds per frame; may be set directly
    float frameTimer = 0;  // seconds gathered since the last frame change
    int32_t mode = LOOP;
    int32_t direction = 1;
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
};
