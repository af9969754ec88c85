/*
 * Draws an owned sprite copy stretched to a rectangle that Update takes from the window, so the
 * picture follows the window's moves and scaling.
 */
#include "engine/gui/GUIImage.h"

#include "engine/gui/GUIWindow.h"
#include "engine/media/vimbSprite.h"

GUIImage::GUIImage(int32_t id, GUIWindow* window, float cx, float cy, const vimbSprite* s, float scale)
    : vimbGUIObject(id, true), window(window), centreX(cx), centreY(cy), scale(scale)
{
    if (s) {
        sprite = new vimbSprite(*s);
        sprite->SetHotSpot(0, 0);
        width = sprite->width;
        height = sprite->height;
    }
}

GUIImage::~GUIImage()
{
    delete sprite;
}

void GUIImage::Update(float dt)
{
    if (!window || !window->visible || !visible) return;
    // The scale applies to the offsets as well as the size: a picture 20 wide at centre 50 with
    // scale 2 spans 80 to 120 from the left edge of an unscaled window.
    rect = window->ToScreen(centreX - width / 2, centreY - height / 2, centreX + width / 2, centreY + height / 2,
                            scale);
    enabled = window->enabled;
}

void GUIImage::Render()
{
    if (!sprite || !window || !window->visible) return;
    sprite->SetColor(GUIAlphaColour(window->alpha));
    sprite->RenderInRect(rect.x1, rect.y1, rect.x2, rect.y2);
}
