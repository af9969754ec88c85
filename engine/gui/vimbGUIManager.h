// Holds GUI controls, feeds them the mouse and keyboard input of the frame, draws them and
// reports, once per frame, the id of the control that fired (0 for none). Later controls
// lie above earlier ones for the mouse and are drawn after them.
#pragma once

#include <cstdint>

#include "engine/gui/vimbGUIObject.h"
#include "engine/system/vimbBasic.h"

class vimbGUIManager : public vimbBasic {
public:
    vimbGUIManager() = default;
    ~vimbGUIManager() override;
    vimbGUIManager(const vimbGUIManager&) = delete;
    vimbGUIManager& operator=(const vimbGUIManager&) = delete;

    // Takes ownership.
    void AddControl(vimbGUIObject* control);
    vimbGUIObject* FindControl(int32_t id) const;
    // An unknown id clears the focus; a control that cannot take it leaves it where it was.
    void SetFocus(int32_t id);
    int32_t Update(float dt);
    void Render();

    vimbGUIObject* first = nullptr;
    vimbGUIObject* captured = nullptr;  // got the last press; kept while a button is held
    vimbGUIObject* focused = nullptr;
    vimbGUIObject* hovered = nullptr;
    float mouseX = 0, mouseY = 0;
    int32_t wheel = 0;
    bool leftPressed = false, leftReleased = false;
    bool rightPressed = false, rightReleased = false;

private:
    bool DispatchMouse(vimbGUIObject* control);
};
