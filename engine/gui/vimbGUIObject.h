// Base of the GUI controls. A manager owns its controls in a linked list, feeds them the
// frame's input through the virtual operations below and draws them; a true result from
// an input operation means the control fired.
#pragma once

#include <cstdint>

#include "engine/system/vimbBasic.h"
#include "engine/system/vimbGeometry.h"

class vimbGUIManager;

class vimbGUIObject : public vimbBasic {
public:
    vimbGUIObject(int32_t id, bool isStatic) : id(id), isStatic(isStatic) {}
    ~vimbGUIObject() override = default;
    vimbGUIObject(const vimbGUIObject&) = delete;
    vimbGUIObject& operator=(const vimbGUIObject&) = delete;

    virtual void Render() = 0;
    virtual void Update(float dt) {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual bool IsIdle() { return true; }
    virtual void Focus(bool gained) {}
    virtual void Hover(bool entered) {}
    virtual bool MouseMove(float dx, float dy) { return false; }  // relative to the rectangle's top-left
    virtual bool LeftButton(bool pressed) { return false; }
    virtual bool RightButton(bool pressed) { return false; }
    virtual bool Wheel(int32_t notches) { return false; }
    virtual bool Key(int32_t key, int32_t character) { return false; }
    virtual void SetColor(uint32_t argb) { colour = argb; }

    int32_t id;
    bool isStatic;  // never takes the keyboard focus
    bool visible = true;
    bool enabled = true;
    vimbRect rect;  // screen units
    uint32_t colour = 0xFFFFFFFFu;
    vimbGUIManager* manager = nullptr;
    vimbGUIObject* next = nullptr;
    vimbGUIObject* prev = nullptr;
};

// (trunc(alpha * 255) << 24) | 0xFFFFFF for alpha in 0..1.
uint32_t GUIAlphaColour(float alpha);
