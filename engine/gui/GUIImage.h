// A picture placed on a window, faded with the window's alpha.
#pragma once

#include "engine/gui/vimbGUIObject.h"

class GUIWindow;
class vimbSprite;

class GUIImage : public vimbGUIObject {
public:
    // Copies the sprite; the copy's hot spot is cleared.
    GUIImage(int32_t id, GUIWindow* window, float centreX, float centreY, const vimbSprite* sprite, float scale);
    ~GUIImage() override;

    void Render() override;
    void Update(float dt) override;

    GUIWindow* window;
    float centreX, centreY;  // window units
    float width = 0, height = 0;
    vimbSprite* sprite = nullptr;  // owned copy
    float scale;
};
