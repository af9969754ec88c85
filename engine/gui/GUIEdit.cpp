/*
 * Keeps a short text in a fixed buffer and edits it from the system's last key and character.
 * Update refreshes the rectangle and flags from the window, advances the cursor animation and then
 * calls Edit, so a frame makes at most one change. Render centres the text and draws the cursor
 * after it.
 */
#include "engine/gui/GUIEdit.h"

#include <cstring>

#include "engine/gui/GUIText2.h"
#include "engine/gui/GUIWindow.h"
#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"

namespace {

// Control characters (backspace, tab, escape, return ...) are never text.
bool Printable(int32_t c) { return c >= 32 && c != 127 && c <= 255; }

}  // namespace

// The field is grown by 2 units on each side: x = 10 and w = 100 give a field from 8 to 112.
GUIEdit::GUIEdit(int32_t id, float x, float y, float w, vimbBitmapFont* font, GUIWindow* window,
                 const vimbAnimation* cur, const char* t, float fontScale)
    : vimbGUIObject(id, false), x(x - 2), y(y - 2), width(w + 4), height((font ? font->height : 0) + 4),
      window(window), font(font), fontScale(fontScale)
{
    if (cur) {
        cursor = new vimbAnimation(*cur);
        cursor->Play();
    }
    SetText(t);
}

GUIEdit::~GUIEdit()
{
    delete cursor;
}

void GUIEdit::SetText(const char* t)
{
    if (!t) t = "";
    size_t n = std::strlen(t);
    if (n > size_t(kEditMaxChars)) n = kEditMaxChars;
    std::memcpy(text, t, n);
    text[n] = 0;
    cursorPos = int32_t(n);
}

void GUIEdit::Update(float dt)
{
    if (!window || !window->visible) return;
    visible = true;
    enabled = window->enabled;
    float sx = window->scaleX, sy = window->scaleY;
    rect = {x * sx + window->rect.x1, y * sy + window->rect.y1, x * sx + window->rect.x1 + width * sx,
            y * sy + window->rect.y1 + height * sy, false};
    if (cursor) cursor->Update(dt);
    Edit();
}

void GUIEdit::Edit()
{
    int32_t key = system->LastKey(), ch = system->LastChar();
    int32_t len = int32_t(std::strlen(text));
    // The text buffer is public, so a shorter text may have left the cursor past its end.
    if (cursorPos > len) cursorPos = len;
    if (key == 8) {
        if (cursorPos > 0) {
            // The count includes the terminator: for "abc" with the cursor at 2, two bytes move
            // down and leave "ac".
            std::memmove(text + cursorPos - 1, text + cursorPos, size_t(len - cursorPos + 1));
            --cursorPos;
        }
        return;
    }
    if (!Printable(ch) || len >= kEditMaxChars) return;
    // The width is measured with the new character in place, so the whole buffer is saved first to
    // undo the insertion.
    char before[kEditTextSize];
    std::memcpy(before, text, sizeof before);
    std::memmove(text + cursorPos + 1, text + cursorPos, size_t(len - cursorPos + 1));
    text[cursorPos] = char(ch);
    if (font && font->MeasureText(text, true) > kEditMaxWidth) {
        std::memcpy(text, before, sizeof before);  // too wide: put back
        return;
    }
    ++cursorPos;
}

void GUIEdit::Render()
{
    if (!font || !window || !window->visible) return;
    float sx = window->scaleX;
    uint32_t c = GUILabelColour(window, colour);
    font->SetColor(c);
    font->scale = fontScale * sx;
    font->Render(rect.x1 + 2 + width * 0.5f * sx, rect.y1 + 4, FONT_ALIGN_CENTRE, text);
    if (cursor) {
        float tw = font->MeasureText(text, true);
        cursor->SetColor(c);
        cursor->RenderTransformed((tw / 2 + width / 2) * sx + rect.x1, rect.y1 + (rect.y2 - rect.y1) / 3, 0, sx);
    }
}
