// A movable, scalable, fading panel on which the other controls are placed, in its own
// units. It shows and hides itself through window effects and takes no input while one
// runs. A window moved off the screen or shrunk to nothing is hidden.
#pragma once

#include <cstdint>

#include "engine/gui/vimbGUIObject.h"

class vimbAnimation;
class vimbParticleEffect;

enum WindowEffect : int32_t {
    WINFX_NONE = 0,
    WINFX_SLIDE = 1,
    WINFX_FADE_JUMP = 2,
    WINFX_ZOOM_IN = 3,
    WINFX_POP_OUT = 4,
    WINFX_SLIDE_POP = 5,
    WINFX_DROP_WOBBLE = 6,
};

class GUIWindow : public vimbGUIObject {
public:
    GUIWindow(int32_t id, float centreX, float centreY, float width, float height);
    ~GUIWindow() override;

    // Puts the window at (x, y) at once, whole, opaque, with no effect running.
    void SetPosition(float x, float y);
    // Moves toward (x, y) by the effect; the window is disabled until it ends.
    void StartEffect(float x, float y, int32_t effect, float p1, float p2);

    void Render() override;
    void Update(float dt) override;

    // A rectangle in the window's units (grown further by scale) on the screen.
    vimbRect ToScreen(float left, float top, float right, float bottom, float scale = 1) const;

    float alpha = 1;
    float scaleX = 1, scaleY = 1;
    float halfWidth = 0, halfHeight = 0;
    float targetX = 0, targetY = 0;
    float centreX = 0, centreY = 0;
    int32_t effect = WINFX_NONE;
    int32_t phase = 0;
    float p1 = 0, p2 = 0;
    float wobble = 0;
    vimbParticleEffect* bubbleEffect = nullptr;  // owned; none without the "bubbles" animation
    vimbAnimation* bubbleAnimation = nullptr;    // owned

private:
    void EndEffect();
};
