/*
 * Turns mouse events into button clicks or check box flips and shows the state with one of three
 * owned pictures. Update places the rectangle from the window's position and scale, and Render
 * draws there. The checked flag is both the pressed look and the check box state, so a press saves
 * the old value before setting it and the release settles it.
 */
#include "engine/gui/GUIButton.h"

#include "engine/gui/GUIWindow.h"
#include "engine/media/vimbSprite.h"

GUIButton::GUIButton(int32_t id, GUIWindow* window, float cx, float cy, const vimbSprite* n, const vimbSprite* h,
                     const vimbSprite* p, int32_t clickSound, int32_t hoverSound, bool toggle, float pressedOffset)
    : vimbGUIObject(id, false), toggle(toggle), centreX(cx), centreY(cy), window(window), clickSound(clickSound),
      hoverSound(hoverSound)
{
    // A missing normal picture (a sprite the resources lack) gives an empty, hidden button.
    vimbSprite blank(vimbTexture(-1), 0, 0, 0, 0);
    // Each fallback copies the picture made just before it, so this order matters.
    normal = new vimbSprite(n ? *n : blank);
    hover = new vimbSprite(h ? *h : *normal);
    pressed = new vimbSprite(p ? *p : *hover);
    normal->SetHotSpot(0, 0);
    hover->SetHotSpot(0, 0);
    pressed->SetHotSpot(0, pressedOffset);
    // The normal picture sets the size of the clickable rectangle for all three.
    width = normal->width;
    height = normal->height;
    const vimbTexture none = vimbTexture(-1);
    if (!n || normal->Texture() == none || hover->Texture() == none || pressed->Texture() == none)
        visible = enabled = false;
}

GUIButton::~GUIButton()
{
    delete normal;
    delete hover;
    delete pressed;
}

bool GUIButton::Shown() const
{
    return window && window->visible && visible;
}

bool GUIButton::PicturesLoaded() const
{
    return id != GUI_MENU_WEBSITE || (normal->texWidth > 1 && hover->texWidth > 1);
}

void GUIButton::Update(float dt)
{
    if (!Shown()) return;
    rect = window->ToScreen(centreX - width / 2, centreY - height / 2, centreX + width / 2, centreY + height / 2);
}

void GUIButton::Hover(bool entered)
{
    if (!Shown()) return;
    if (entered && hoverSound) system->PlaySample(hoverSound, false);
    hovered = entered;
}

bool GUIButton::LeftButton(bool down)
{
    if (!Shown() || !window->enabled || !PicturesLoaded()) return false;
    if (down) {
        if (clickSound) system->PlaySample(clickSound, false);
        previousChecked = checked;
        checked = true;
        return false;
    }
    // A ticked box saved true at the press, so the release gives false; a plain button ends at
    // false either way. Returning true is what makes the control fire.
    checked = toggle && !previousChecked;
    return true;
}

void GUIButton::Render()
{
    if (!Shown() || !PicturesLoaded()) return;
    vimbSprite* s = checked ? pressed : (hovered ? hover : normal);
    s->SetColor(GUIAlphaColour(window->alpha));
    s->RenderTransformed(rect.x1, rect.y1, 0, window->scaleX, window->scaleY);
}
