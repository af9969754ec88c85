/*
 * Maps a horizontal drag to a value and the value back to a knob position. The press only sets
 * dragging and does not fire, so the manager goes on to MouseMove and the knob jumps to the mouse
 * in the same frame. Both directions need the rectangle that Update sets.
 */
#include "engine/gui/GUISlider.h"

#include <cmath>

#include "engine/gui/GUIWindow.h"
#include "engine/media/vimbSprite.h"

GUISlider::GUISlider(int32_t id, GUIWindow* window, float cx, float cy, float w, float h, vimbSprite* knob,
                     float minimum, float maximum, float v)
    : vimbGUIObject(id, false), minimum(minimum), maximum(maximum), knob(knob), centreX(cx), centreY(cy),
      width(w), height(h), window(window)
{
    if (knob) knob->SetHotSpot(knob->width / 2, knob->height / 2);
    SetValue(v);
}

bool GUISlider::HasScale() const
{
    float range = maximum - minimum;
    return range != 0 && std::isfinite(range) && width > 0 && rect.x2 > rect.x1;
}

void GUISlider::SetValue(float v)
{
    // The bounds are ordered here because a slider may run from a high minimum to a low maximum.
    float lo = std::fmin(minimum, maximum), hi = std::fmax(minimum, maximum);
    value = v < lo ? lo : (v > hi ? hi : v);
    // Only NaN differs from itself; it slips through both comparisons above.
    if (!(value == value)) value = lo;
}

void GUISlider::Update(float dt)
{
    if (!window || !window->visible) return;
    rect = window->ToScreen(centreX - width / 2, centreY - height / 2, centreX + width / 2, centreY + height / 2);
    visible = true;
}

bool GUISlider::LeftButton(bool pressed)
{
    dragging = pressed;
    return false;
}

bool GUISlider::MouseMove(float dx, float dy)
{
    if (!dragging || !HasScale()) return false;
    float track = rect.x2 - rect.x1;
    float along = dx < 0 ? 0 : (dx > track ? track : dx);
    // With a range of 0 to 100 and a track of 200, dx = 50 gives 25.
    value = minimum + (maximum - minimum) * along / track;
    return true;
}

void GUISlider::Render()
{
    if (!knob || !window || !window->visible) return;
    float along = HasScale() ? (value - minimum) / (maximum - minimum) * (rect.x2 - rect.x1) : 0;
    knob->SetColor(GUIAlphaColour(window->alpha));
    knob->RenderTransformed(rect.x1 + along, (rect.y1 + rect.y2) / 2, 0, window->scaleX, window->scaleY);
}
