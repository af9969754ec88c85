// A text label on a window. It takes its alpha from the window's colour word and its RGB
// from its own; a click on it fires on release.
#pragma once

#include "engine/gui/vimbGUIObject.h"

class GUIWindow;
class vimbBitmapFont;

constexpr int32_t kLabelTextSize = 256;

class GUIText2 : public vimbGUIObject {
public:
    // Longer texts are cut to 255 characters.
    GUIText2(int32_t id, vimbBitmapFont* font, GUIWindow* window, float x, float y, float scale, float lineSpacing,
             const char* text, int32_t alignment, bool fixedSize);

    // A null text changes nothing.
    void SetText(const char* text);
    const char* GetText() const { return text; }

    void Render() override;
    void Update(float dt) override;
    bool LeftButton(bool pressed) override;

    float x, y;  // window units
    float halfWidth = 0, height = 0;
    GUIWindow* window;
    vimbBitmapFont* font;  // shared
    float scale;
    float lineSpacing;
    int32_t alignment;
    char text[kLabelTextSize] = {};
    bool fixedSize;

private:
    void CopyText(const char* t);
};

// The label colour rule: the window's alpha byte with the control's RGB.
uint32_t GUILabelColour(const GUIWindow* window, uint32_t own);
