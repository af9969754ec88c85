// A horizontal slider: dragging the knob along the track sets a value between a minimum
// and a maximum; it fires every frame while it is dragged.
#pragma once

#include "engine/gui/vimbGUIObject.h"

class GUIWindow;
class vimbSprite;

class GUISlider : public vimbGUIObject {
public:
    // The knob stays the caller's; its hot spot is moved to its centre. A slider whose
    // minimum equals its maximum, or whose track has no width, has no scale: it never
    // drags and draws its knob at the start of the track.
    GUISlider(int32_t id, GUIWindow* window, float centreX, float centreY, float width, float height,
              vimbSprite* knob, float minimum, float maximum, float value);

    void SetValue(float v);
    float GetValue() const { return value; }

    void Render() override;
    void Update(float dt) override;
    bool LeftButton(bool pressed) override;
    bool MouseMove(float dx, float dy) override;

    bool dragging = false;
    float minimum, maximum, value = 0;
    vimbSprite* knob;
    float centreX, centreY;
    float width, height;
    GUIWindow* window;

private:
    bool HasScale() const;
};
