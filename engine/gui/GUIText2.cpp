/*
 * Keeps a bounded copy of a text and draws it with a shared font. Update centres the clickable
 * rectangle on (x, y) from the stored half width and height.
 */
#include "engine/gui/GUIText2.h"

#include <cstring>

#include "engine/gui/GUIWindow.h"
#include "engine/media/vimbBitmapFont.h"

// An own colour of 0xFF00FF00 under a window alpha byte of 0x80 gives 0x8000FF00.
uint32_t GUILabelColour(const GUIWindow* window, uint32_t own)
{
    return (window->colour & 0xFF000000u) | (own & 0xFFFFFFu);
}

GUIText2::GUIText2(int32_t id, vimbBitmapFont* font, GUIWindow* window, float x, float y, float scale,
                   float lineSpacing, const char* t, int32_t alignment, bool fixedSize)
    : vimbGUIObject(id, true), x(x), y(y), window(window), font(font), scale(scale), lineSpacing(lineSpacing),
      alignment(alignment), fixedSize(fixedSize)
{
    CopyText(t);
    if (font) font->scale = scale;
    if (fixedSize) {
        halfWidth = height = 1;
    } else if (font) {
        halfWidth = font->MeasureText(text, true) * 0.5f;
        height = font->height * scale;
    }
}

void GUIText2::CopyText(const char* t)
{
    if (!t) t = "";
    size_t n = std::strlen(t);
    // The last byte is kept for the terminator.
    if (n > kLabelTextSize - 1) n = kLabelTextSize - 1;
    std::memcpy(text, t, n);
    text[n] = 0;
}

void GUIText2::SetText(const char* t)
{
    if (!t) return;
    CopyText(t);
    if (fixedSize) {
        halfWidth = height = 0;
    } else if (font) {
        halfWidth = font->MeasureText(text, true) * 0.5f;
        height = font->height * font->scale;
    }
}

void GUIText2::Update(float dt)
{
    if (!window || !window->visible) return;
    visible = true;
    enabled = window->enabled;
    rect = window->ToScreen(x - halfWidth, y - height / 2, x + halfWidth, y + height / 2);
}

bool GUIText2::LeftButton(bool pressed)
{
    // A press returns false and only the release fires; a label that is hidden, disabled or
    // without a window ignores both.
    return !pressed && window && window->visible && window->enabled && visible;
}

void GUIText2::Render()
{
    if (!font || !window || !window->visible) return;
    // Other controls may change the same font, so spacing, scale and colour are set again before
    // each draw.
    font->lineSpacing = lineSpacing;
    font->scale = scale * window->scaleX;
    font->SetColor(GUILabelColour(window, colour));
    font->Render(rect.x1 + halfWidth, rect.y1, alignment, text);
}
