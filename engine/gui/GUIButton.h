// A push button (fires on release) or a check box (flips on release), drawn from a normal,
// a hover and a pressed picture on its window.
#pragma once

#include "engine/gui/vimbGUIObject.h"

class GUIWindow;
class vimbSprite;

// The main menu's logo button stays invisible and inert while its pictures have no texture.
constexpr int32_t GUI_MENU_WEBSITE = 4103;

class GUIButton : public vimbGUIObject {
public:
    // Copies the sprites: a missing hover picture is the normal one, a missing pressed
    // picture the hover one; the pressed picture is drawn pressedOffset units higher. A
    // picture with the texture handle -1 hides and disables the button.
    GUIButton(int32_t id, GUIWindow* window, float centreX, float centreY, const vimbSprite* normal,
              const vimbSprite* hover, const vimbSprite* pressed, int32_t clickSound, int32_t hoverSound,
              bool toggle, float pressedOffset);
    ~GUIButton() override;

    void SetChecked(bool on) { checked = on; }
    bool IsChecked() const { return checked; }

    void Render() override;
    void Update(float dt) override;
    void Hover(bool entered) override;
    bool LeftButton(bool pressed) override;

    bool toggle;
    bool checked = false;
    bool previousChecked = false;
    bool hovered = false;
    float centreX, centreY;
    float width = 0, height = 0;
    vimbSprite* normal = nullptr;
    vimbSprite* hover = nullptr;
    vimbSprite* pressed = nullptr;
    GUIWindow* window;
    int32_t clickSound, hoverSound;

private:
    bool Shown() const;
    bool PicturesLoaded() const;
};
