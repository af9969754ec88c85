/*
 * Animates a panel's centre, scale and alpha and gives the controls on it their screen
 * coordinates. StartEffect sets the starting state and disables the window, Update advances the
 * running effect by dt, and EndEffect enables the window again. The meaning of phase, p1 and p2
 * depends on the effect. After each step Update rebuilds the rectangle that ToScreen builds on, so
 * a window added to the manager before its controls gives them this frame's position.
 */
#include "engine/gui/GUIWindow.h"

#include <cmath>

#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbParticleEffect.h"
#include "engine/resources/vimbResMgr.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

}  // namespace

GUIWindow::GUIWindow(int32_t id, float cx, float cy, float width, float height)
    : vimbGUIObject(id, true)
{
    halfWidth = width / 2;
    halfHeight = height / 2;
    rect = {cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight, false};
    SetPosition(cx, cy);
    vimbAnimation* bubbles = TheResMgr ? TheResMgr->GetAnimation("bubbles") : nullptr;
    if (bubbles) {
        bubbleAnimation = new vimbAnimation(*bubbles);
        bubbleAnimation->SetHotSpot(32, 32);
        bubbleAnimation->quad.blend = 0;
        bubbleAnimation->SetColor(0xFFFFFFFFu);
        bubbleAnimation->SetZ(0);
        bubbleEffect = new vimbParticleEffect("bubbles4.psfv", bubbleAnimation);
    }
}

GUIWindow::~GUIWindow()
{
    // The effect was built with a pointer to the animation, so it goes first.
    delete bubbleEffect;
    delete bubbleAnimation;
}

void GUIWindow::SetPosition(float x, float y)
{
    centreX = targetX = std::trunc(x);
    centreY = targetY = std::trunc(y);
    alpha = 1;
    scaleX = scaleY = 1;
    effect = WINFX_NONE;
    phase = 0;
    p1 = p2 = 0;
}

void GUIWindow::StartEffect(float x, float y, int32_t fx, float a, float b)
{
    targetX = std::trunc(x);
    targetY = std::trunc(y);
    effect = fx;
    enabled = false;
    p1 = a;
    p2 = b;
    switch (fx) {
    case WINFX_SLIDE:
        alpha = 1;
        // With a = 5 the window covers 500 units per unit of dt and snaps to the target when less
        // than 5 remain.
        p1 = a * 100;  // speed
        p2 = a;        // arrival distance
        break;
    case WINFX_FADE_JUMP:
        alpha = 1;
        phase = -1;
        break;
    case WINFX_ZOOM_IN:
        alpha = 0;
        scaleX = scaleY = 0;
        phase = 1;
        break;
    case WINFX_POP_OUT:
        alpha = 1;
        scaleX = scaleY = 1;
        phase = 1;
        break;
    case WINFX_SLIDE_POP:
        alpha = 0;
        scaleX = scaleY = 0.5f;
        phase = 1;
        break;
    case WINFX_DROP_WOBBLE:
        alpha = 0;
        scaleX = scaleY = 0;
        phase = 0;
        p1 = p2 = 0;
        wobble = 0;
        centreX = targetX;
        centreY = targetY;
        if (bubbleEffect) {
            bubbleEffect->areaA.points[0].value = 200;
            bubbleEffect->areaB.points[0].value = 200;
            bubbleEffect->StartAt(targetX, targetY);
        }
        break;
    default: break;
    }
}

void GUIWindow::EndEffect()
{
    enabled = true;
    effect = WINFX_NONE;
}

void GUIWindow::Update(float dt)
{
    switch (effect) {
    case WINFX_SLIDE: {
        float dx = targetX - centreX, dy = targetY - centreY;
        float d = std::sqrt(dx * dx + dy * dy);
        float step = p1 * dt;
        float a = vimbVec2{centreX, centreY}.AngleTo(targetX, targetY) * kDegToRad;
        centreX -= step * std::sin(a);
        centreY -= step * std::cos(a);
        if (d < p2) {
            centreX = targetX;
            centreY = targetY;
            EndEffect();
        }
        break;
    }
    case WINFX_FADE_JUMP:
        // p2 is the fade-out speed and p1 the fade-in speed. The centre jumps to the target when
        // alpha reaches 0, between the two fades.
        if (phase == -1) alpha -= p2 * dt;
        else if (phase == 1) alpha += p1 * dt;
        if (alpha >= 1) {
            alpha = 1;
            phase = 0;
            EndEffect();
        } else if (alpha <= 0) {
            alpha = 0;
            phase = 1;
            centreX = targetX;
            centreY = targetY;
        }
        break;
    case WINFX_ZOOM_IN: {
        centreX = targetX;
        centreY = targetY;
        float s = scaleX;
        // Grows at speed p1 past 1.2, then shrinks at p2 until it drops below 1 and is set to
        // exactly 1. With p1 = 4 the growth takes about 0.3 units of dt.
        if (phase == 1) s += p1 * dt;
        else if (phase == -1) s -= p2 * dt;
        scaleX = scaleY = s;
        alpha = s < 1 ? s : 1;
        if (phase == 1 && s > 1.2f) {
            phase = -1;
        } else if (phase == -1 && s < 1) {
            scaleX = scaleY = 1;
            alpha = 1;
            phase = 0;
            EndEffect();
        }
        break;
    }
    case WINFX_POP_OUT: {
        float s = scaleX;
        // The speeds swap roles here: p2 swells the window past 1.2 and p1 shrinks it to nothing,
        // after which the empty rectangle computed below hides it.
        if (phase == 1) s += p2 * dt;
        else if (phase == -1) s -= p1 * dt;
        scaleX = scaleY = s;
        alpha = s < 1 ? s : 1;
        if (phase == 1 && s > 1.2f) {
            phase = -1;
        } else if (phase == -1 && s < 0) {
            scaleX = scaleY = 0;
            alpha = 0;
            phase = 0;
            EndEffect();
        }
        break;
    }
    case WINFX_SLIDE_POP: {
        vimbVec2 c{centreX, centreY};
        float d = c.DistanceTo(targetX, targetY);
        // The step shrinks with the distance left: at dt = 0.01 it is a tenth of it, so the slide
        // slows down as it arrives.
        c.MoveToward(10 * d * dt, targetX, targetY);
        centreX = c.x;
        centreY = c.y;
        if (d < 1) {
            centreX = targetX;
            centreY = targetY;
        }
        if (phase == 1) {
            scaleX += 2 * dt;
            scaleY += 2 * dt;
            if (scaleX > 1.15f) {
                phase = -1;
                // Pulling the target to the centre stops the slide at the overshoot; from scale
                // 0.5 at speed 2 that comes after about 0.33 units of dt.
                targetX = centreX;
                targetY = centreY;
            }
        } else if (phase == -1) {
            scaleX -= dt;
            scaleY -= dt;
            if (scaleX <= 1) {
                scaleX = scaleY = 1;
                targetX = centreX;
                targetY = centreY;
                EndEffect();
            }
        }
        alpha += 2.2f * dt;
        alpha = alpha > 1 ? 1 : (alpha < 0 ? 0 : alpha);
        break;
    }
    case WINFX_DROP_WOBBLE:
        if (phase == 0) {
            phase = 1;
            // StartEffect put the centre on the target, so a negative speed makes the window hop
            // up and fall back. The speed reaches 0 after 4 / 30 = 0.13 units of dt, about 80
            // units up, and the window lands after about 0.27.
            p1 = -4;  // vertical speed
            p2 = 0;   // wobble angle
            wobble = 0;
        }
        if (phase == 1) {
            centreY += 300 * p1 * dt;
            p1 += 30 * dt;
            if (centreY > targetY) {
                phase = 2;
                centreX = targetX;
                centreY = targetY;
            }
            wobble += 0.5f * dt;
        } else if (phase == 2) {
            // The wobble grew at 0.5 in the air to about 0.13 and dies away three times as fast,
            // in about 0.09 units of dt.
            wobble -= 1.5f * dt;
            if (wobble < 0) {
                wobble = 0;
                EndEffect();
            }
        }
        p2 += 100 * dt * wobble;
        scaleX = 1 + wobble * std::sin(p2);
        scaleY = 1 + wobble * std::cos(p2);
        alpha += 3 * dt;
        alpha = alpha > 1 ? 1 : (alpha < 0 ? 0 : alpha);
        break;
    default: break;
    }

    rect = {centreX - halfWidth * scaleX, centreY - halfHeight * scaleY, centreX + halfWidth * scaleX,
            centreY + halfHeight * scaleY, false};
    // Shrunk to nothing counts as hidden as well as off the screen.
    static const vimbRect kScreen = {0, 0, 1024, 768, false};
    visible = rect.x2 > rect.x1 && rect.y2 > rect.y1 && rect.Overlaps(kScreen);
    if (bubbleEffect) bubbleEffect->Update(dt);
}

vimbRect GUIWindow::ToScreen(float left, float top, float right, float bottom, float scale) const
{
    // Offsets are scaled from the window's top-left corner: at scale 0.5 with rect.x1 = 100, left
    // = 40 gives 120.
    float sx = scaleX * scale, sy = scaleY * scale;
    return {left * sx + rect.x1, top * sy + rect.y1, right * sx + rect.x1, bottom * sy + rect.y1, false};
}

void GUIWindow::Render()
{
    if (bubbleEffect) bubbleEffect->Render();
}
