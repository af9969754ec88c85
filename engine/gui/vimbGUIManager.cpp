/*
 * Owns the controls in a linked list and routes input to them. Each frame Update reads the input,
 * updates the controls, then offers the key to the focused control and the mouse to the captured
 * one or the topmost under the cursor. It returns the id of the control that fired, or 0. List
 * order is drawing order, so the hit test runs backwards.
 */
#include "engine/gui/vimbGUIManager.h"

uint32_t GUIAlphaColour(float alpha)
{
    // NaN fails the first test and becomes 0. An alpha of 0.5 gives 127.5, which is cut to 127, or
    // 0x7F.
    alpha = alpha > 0 ? (alpha < 1 ? alpha : 1) : 0;
    return (uint32_t(alpha * 255) << 24) | 0xFFFFFFu;
}

vimbGUIManager::~vimbGUIManager()
{
    for (vimbGUIObject* c = first; c;) {
        vimbGUIObject* n = c->next;
        delete c;
        c = n;
    }
}

void vimbGUIManager::AddControl(vimbGUIObject* control)
{
    if (!control) return;
    control->manager = this;
    control->next = nullptr;
    vimbGUIObject* last = first;
    while (last && last->next) last = last->next;
    control->prev = last;
    if (last) last->next = control;
    else first = control;
}

vimbGUIObject* vimbGUIManager::FindControl(int32_t id) const
{
    for (vimbGUIObject* c = first; c; c = c->next)
        if (c->id == id) return c;
    return nullptr;
}

void vimbGUIManager::SetFocus(int32_t id)
{
    vimbGUIObject* c = FindControl(id);
    if (c == focused) return;
    // An unknown id clears the focus, while a static, hidden or disabled control leaves it where
    // it was.
    if (!c) {
        if (focused) focused->Focus(false);
        focused = nullptr;
        return;
    }
    if (c->isStatic || !c->visible || !c->enabled) return;
    if (focused) focused->Focus(false);
    c->Focus(true);
    focused = c;
}

bool vimbGUIManager::DispatchMouse(vimbGUIObject* c)
{
    bool fired = false;
    if (leftPressed) {
        captured = c;
        SetFocus(c->id);
        fired = c->LeftButton(true);
    }
    if (rightPressed) {
        captured = c;
        SetFocus(c->id);
        if (!fired) fired = c->RightButton(true);
    }
    if (leftReleased && !fired) fired = c->LeftButton(false);
    if (rightReleased && !fired) fired = c->RightButton(false);
    if (wheel != 0 && !fired) fired = c->Wheel(wheel);
    if (fired) return true;
    // Reached only when no button or wheel event fired; the position is relative to the control's
    // top-left corner.
    return c->MouseMove(mouseX - c->rect.x1, mouseY - c->rect.y1);
}

int32_t vimbGUIManager::Update(float dt)
{
    system->MousePosition(&mouseX, &mouseY);
    leftPressed = system->KeyPressed(1);
    leftReleased = system->KeyReleased(1);
    rightPressed = system->KeyPressed(2);
    rightReleased = system->KeyReleased(2);
    wheel = system->WheelNotches();

    for (vimbGUIObject* c = first; c; c = c->next) c->Update(dt);

    int32_t key = system->LastKey();
    // A key taken here ends the frame's input, so its mouse events are not dispatched. Codes 1 and
    // 2 are the mouse buttons.
    if (focused && key != 0 && key != 1 && key != 2 && focused->Key(key, system->LastChar())) return focused->id;

    if (vimbGUIObject* c = captured) {
        // A control keeps the mouse until both buttons are up, even with the cursor outside it.
        if (!system->KeyHeld(1) && !system->KeyHeld(2)) captured = nullptr;  // this frame's events still go to it
        return DispatchMouse(c) ? c->id : 0;
    }

    vimbGUIObject* last = first;
    while (last && last->next) last = last->next;
    for (vimbGUIObject* c = last; c; c = c->prev) {
        // Disabled controls are passed over, so one beneath can take the mouse.
        if (!c->enabled || !c->rect.ContainsPoint(mouseX, mouseY)) continue;
        if (c != hovered) {
            if (hovered) hovered->Hover(false);
            c->Hover(true);
            hovered = c;
        }
        return DispatchMouse(c) ? c->id : 0;
    }
    if (hovered) hovered->Hover(false);
    hovered = nullptr;
    return 0;
}

void vimbGUIManager::Render()
{
    for (vimbGUIObject* c = first; c; c = c->next)
        if (c->visible) c->Render();
}
