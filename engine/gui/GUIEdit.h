// A one-line text field on a window. It edits whenever its window is shown: backspace
// removes the character before the cursor, printable characters are inserted at it while
// the text stays within 63 characters and 170 units wide.
#pragma once

#include "engine/gui/vimbGUIObject.h"

class GUIWindow;
class vimbAnimation;
class vimbBitmapFont;

constexpr int32_t kEditTextSize = 128;
constexpr int32_t kEditMaxChars = 63;
constexpr float kEditMaxWidth = 170;

class GUIEdit : public vimbGUIObject {
public:
    GUIEdit(int32_t id, float x, float y, float width, vimbBitmapFont* font, GUIWindow* window,
            const vimbAnimation* cursor, const char* text, float fontScale);
    ~GUIEdit() override;

    // Texts longer than 63 characters are cut; the cursor goes to the end.
    void SetText(const char* text);
    const char* GetText() const { return text; }

    void Render() override;
    void Update(float dt) override;

    float x, y, width, height;  // window units: the field's top-left and size
    GUIWindow* window;
    vimbAnimation* cursor = nullptr;  // owned copy, or none
    vimbBitmapFont* font;             // shared
    int32_t cursorPos = 0;            // byte index into the text
    float fontScale;
    char text[kEditTextSize] = {};

private:
    void Edit();
};
