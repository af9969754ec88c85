/*
 * Paints one manifest layer onto a canvas. PaintLayer chooses the painter by the layer's kind, and
 * the painter reads its fields through Params, with a default for most values left out. Most
 * shapes are described by a signed distance, negative inside, which Coverage turns into edge
 * coverage for Canvas to fill. Paint goes on from back to front, so the order of the fills within
 * a painter is part of the result. The scattered layers take their values from one seeded Rng in
 * sequence, so an added or moved draw changes what follows it.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>

#include "FishShape.h"
#include "Params.h"
#include "Shapes.h"
#include "TextRenderer.h"

namespace {

constexpr float kPi = 3.14159265f;

// Eased step: 0 up to e0, 1 from e1 on, and 0.5 halfway. The difference of the edges is the
// divisor, so they must not be equal. Callers use 1 - Smooth for something that fades out.
float Smooth(float e0, float e1, float x)
{
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// A gradient through any number of colours, t in 0..1.
Rgba Ramp(const Params& p, const std::string& key, float t, const std::string& def)
{
    // The colours are evenly spaced. With three of them, t = 0.75 becomes 1.5, which is halfway
    // between the second and the third. At t = 1 the index is held at n - 2, so the last pair is
    // mixed with fraction 1 and no colour past the end is asked for.
    int n = std::max(1, p.Count(key));
    if (n == 1)
        return p.Colour(key, 0, def);
    t = std::clamp(t, 0.f, 1.f) * float(n - 1);
    int i = std::min(n - 2, int(t));
    return Mix(p.Colour(key, i, def), p.Colour(key, i + 1, def), t - float(i));
}

Blend BlendOf(const Params& p) { return p.Str("BLEND") == "add" ? Blend::Add : Blend::Over; }

// Paints a soft drop shadow of a shape given by its signed distance.
template <typename Sd>
void SoftShadow(Canvas& c, const Params& p, Box b, Sd sd)
{
    if (!p.Has("SHADOW"))
        return;
    // SHADOW holds the offset in x and y, the blur and the alpha. The offset is subtracted when
    // the distance is sampled, which moves the shadow by that much. The shape itself must be
    // painted afterwards, or the shadow would lie over it.
    float dx = p.Num("SHADOW", 0), dy = p.Num("SHADOW", 1), blur = p.Num("SHADOW", 2, 4);
    float alpha = p.Num("SHADOW", 3, 0.4f);
    Mask m(c.w, c.h);
    // Leaves room for the blur to spread: a blur of 4 gives 10 pixels on each side.
    int pad = int(blur * 2) + 2;
    for (int y = std::max(0, int(b.y0 + dy) - pad); y < std::min(c.h, int(b.y1 + dy) + pad); y++)
        for (int x = std::max(0, int(b.x0 + dx) - pad); x < std::min(c.w, int(b.x1 + dx) + pad); x++)
            m.at(x, y) = Coverage(sd(x + 0.5f - dx, y + 0.5f - dy));
    BlurMask(m, blur);
    Rgba black = p.Colour("SHADOWCOLOR", 0, "FF000000");
    c.FillMask(m, 0, 0, [&](float, float) { return WithAlpha(black, alpha); });
}

void PaintGradient(Canvas& c, const Params& p)
{
    float x = p.Num("RECT", 0, 0), y = p.Num("RECT", 1, 0);
    float w = p.Num("RECT", 2, float(c.w)), h = p.Num("RECT", 3, float(c.h));
    bool radial = p.Has("RADIAL");
    float cx = p.Num("RADIAL", 0, c.w * 0.5f), cy = p.Num("RADIAL", 1, c.h * 0.5f), r = p.Num("RADIAL", 2, float(c.w));
    c.Fill(int(x), int(y), int(std::ceil(x + w)), int(std::ceil(y + h)), [](float, float) { return 1.f; },
           [&](float px, float py) {
               // A radial gradient has its first colour at the centre and its last from distance r
               // outwards; with r = 100, a pixel 25 away gets t = 0.25. Without RADIAL the colours
               // run from top to bottom of RECT.
               float t = radial ? std::hypot(px - cx, py - cy) / r : (py - y) / h;
               return Ramp(p, "COLORS", t, "FF000000");
           }, BlendOf(p));
}

void PaintVignette(Canvas& c, const Params& p)
{
    float k = p.Num("STRENGTH", 0, 0.5f);
    Rgba col = p.Colour("COLOR", 0, "FF000814");
    c.Fill(0, 0, c.w, c.h, [](float, float) { return 1.f; }, [&](float x, float y) {
        // Both offsets run from -1 to 1 across the canvas. The weight of 0.8 makes the sides
        // darken less than the top and bottom: the middle of the top edge has d = 1 and gets half
        // of STRENGTH, while the middle of a side has d = 0.89 and gets about a third.
        float dx = (x / c.w - 0.5f) * 2, dy = (y / c.h - 0.5f) * 2;
        float d = std::sqrt(dx * dx * 0.8f + dy * dy);
        return WithAlpha(col, k * Smooth(0.55f, 1.45f, d));
    });
}

void PaintPanel(Canvas& c, const Params& p)
{
    // INSET only supplies defaults for RECT, so it has no influence on values that RECT gives
    // itself.
    float inset = p.Num("INSET", 0, 1);
    float x = p.Num("RECT", 0, inset), y = p.Num("RECT", 1, inset);
    float w = p.Num("RECT", 2, c.w - 2 * inset), h = p.Num("RECT", 3, c.h - 2 * inset);
    float r = p.Num("RADIUS", 0, std::min(w, h) * 0.25f);
    float cx = x + w / 2, cy = y + h / 2;
    auto sd = [&](float px, float py) { return SdRoundBox(px, py, cx, cy, w / 2, h / 2, r); };
    Box b{x, y, x + w, y + h};
    SoftShadow(c, p, b, sd);
    // The shape is grown by half the radius before it is blurred, so that the light shows outside
    // the panel. The fill comes later and covers the part that lies inside.
    if (p.Has("GLOW")) {
        float gr = p.Num("GLOWRADIUS", 0, 6);
        Mask m(c.w, c.h);
        for (int py = 0; py < c.h; py++)
            for (int px = 0; px < c.w; px++)
                m.at(px, py) = Coverage(sd(px + 0.5f, py + 0.5f) - gr * 0.5f);
        BlurMask(m, gr);
        Rgba g = p.Colour("GLOW");
        c.FillMask(m, 0, 0, [&](float, float) { return g; }, Blend::Add);
    }
    int x0 = int(x) - 1, y0 = int(y) - 1, x1 = int(std::ceil(x + w)) + 1, y1 = int(std::ceil(y + h)) + 1;
    c.Fill(x0, y0, x1, y1, [&](float px, float py) { return Coverage(sd(px, py)); },
           [&](float, float py) { return Ramp(p, "FILL", (py - y) / h, "FF2A7FB8"); });
    if (p.Has("PATTERN")) {
        // Faint diagonal ripples, so that large panels do not look flat.
        float a = p.Num("PATTERN", 0, 0.05f), period = p.Num("PATTERN", 1, 14);
        // Adding 2 to the distance shrinks the shape by two pixels, which keeps the ripples off
        // the rim.
        c.Fill(x0, y0, x1, y1, [&](float px, float py) { return Coverage(sd(px, py) + 2); },
               [&](float px, float py) {
                   // The wave is scaled to 0..1, so the alpha stays between 0 and a. Along x the
                   // pattern repeats every period pixels; the inner sine bends the stripes as y
                   // grows.
                   float s = 0.5f + 0.5f * std::sin((px + py * 0.6f) * 2 * kPi / period + std::sin(py * 0.05f) * 2);
                   return Rgba{1, 1, 1, a * s};
               });
    }
    if (float gloss = p.Num("GLOSS", 0, 0); gloss > 0) {
        float gh = h * p.Num("GLOSS", 1, 0.48f);
        // The shine is held 3 pixels inside the panel and fades over the lower part of its height.
        // For a panel 100 high, gh is 48 by default: coverage is full down to 26.4 pixels from the
        // top and gone at 48.
        c.Fill(x0, y0, x1, int(y + gh) + 1,
               [&](float px, float py) {
                   float in = Coverage(SdRoundBox(px, py, cx, cy, w / 2 - 3, h / 2 - 3, std::max(0.f, r - 3)));
                   return in * (1 - Smooth(y + gh * 0.55f, y + gh, py));
               },
               [&](float, float py) { return Rgba{1, 1, 1, gloss * (1 - 0.6f * (py - y) / gh)}; });
    }
    if (p.Has("EDGE")) {
        float ew = p.Num("EDGEWIDTH", 0, 2);
        // Covers distances from -ew to 0, a band just inside the outline. With ew = 2 the
        // expression gives -1 in the middle of the band, at distance -1, and 0 at both of its
        // borders.
        c.Fill(x0, y0, x1, y1, [&](float px, float py) { return Coverage(std::fabs(sd(px, py) + ew / 2) - ew / 2); },
               [&](float, float) { return p.Colour("EDGE"); });
    }
    if (p.Has("INNEREDGE")) {
        float ew = p.Num("EDGEWIDTH", 0, 2);
        c.Fill(x0, y0, x1, y1, [&](float px, float py) { return Coverage(std::fabs(sd(px, py) + ew + 0.75f) - 0.75f); },
               [&](float, float) { return p.Colour("INNEREDGE"); });
    }
}

void PaintText(Canvas& c, const Params& p)
{
    const TtfFont& f = LoadTtf(p.Str("FONT", 0, "DejaVuSans-Bold.ttf"));
    std::string text = p.Str("TEXT");
    // Returning here skips the lookups below, and CheckAllRead would then report HEIGHT and the
    // others as unread. Their keys are therefore put into read by hand.
    if (text.empty()) {
        // An empty label (a style's text left blank) paints nothing; its fields are fine.
        for (const ManifestField& f : p.node.fields)
            p.node.read.insert(f.key);
        return;
    }
    float ph = p.Num("HEIGHT", 0, 24);
    float spacing = p.Num("SPACING", 0, 1.15f);
    float tracking = p.Num("TRACKING", 0, 0);
    std::string al = p.Str("ALIGN", 0, "center");
    int align = al == "left" ? 0 : al == "right" ? 1 : 2;
    float x = p.Num("AT", 0, c.w * 0.5f), y = p.Num("AT", 1, c.h * 0.5f);
    TextMetrics m = Metrics(f, ph);
    int x0, y0, x1, y1;
    // The top of a capital H gives the cap height in font units; the scale from Metrics turns it
    // into pixels. Placing by this height centres capitals better than ascent and descent would,
    // as those include room for accents and tails.
    stbtt_GetCodepointBox(&f.info, 'H', &x0, &y0, &x1, &y1);
    float capH = float(y1) * m.scale;
    float lineH = (m.ascent - m.descent) * spacing;
    // Counts real line breaks and also a typed backslash with an n. The latter is what a manifest
    // string contains, since Tokenize neither translates escapes nor lets a string run over a line
    // end.
    int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    for (size_t i = 0; i + 1 < text.size(); i++)
        if (text[i] == '\\' && text[i + 1] == 'n')
            lines++;
    // AT is the middle between the first line's cap height and the last line's baseline.
    float top = y - m.ascent + capH * 0.5f - float(lines - 1) * lineH * 0.5f;
    Mask full = LayoutText(f, ph, text, x, top, align, spacing, c.w, c.h, tracking);
    float blockTop = top + m.ascent - capH, blockBottom = top + m.ascent + float(lines - 1) * lineH;
    // Effects work on the text's own box, with room for the widest of them.
    float reach = p.Num("OUTLINE", 0, 0) + 3 * p.Num("GLOW", 0, 0) + 3 * p.Num("SHADOW", 2, 0) +
                  std::max(std::fabs(p.Num("SHADOW", 0, 0)), std::fabs(p.Num("SHADOW", 1, 0))) + 2;
    // CropMask reports in ox and oy where the cropped mask lies on the canvas. Every FillMask
    // below has to add them, or the effect would land away from its letters.
    int ox = 0, oy = 0;
    Mask mask = CropMask(full, int(std::ceil(reach)), ox, oy);
    if (p.Has("SHADOW")) {
        float dx = p.Num("SHADOW", 0, 1), dy = p.Num("SHADOW", 1, 2), blur = p.Num("SHADOW", 2, 2);
        // With an outline, the shadow is cast by the widened letters; a shadow of the bare ones
        // would be partly hidden under the outline. Its offset is cut to whole pixels below, so
        // 1.5 moves it by 1.
        Mask s = p.Has("OUTLINE") ? DilateMask(mask, p.Num("OUTLINE", 0, 1)) : mask;
        BlurMask(s, blur);
        Rgba sc = p.Colour("SHADOWCOLOR", 0, "99000000");
        c.FillMask(s, ox + int(dx), oy + int(dy), [&](float, float) { return sc; });
    }
    if (p.Has("GLOW")) {
        Mask g = DilateMask(mask, p.Num("GLOW", 0, 3) * 0.5f);
        BlurMask(g, p.Num("GLOW", 0, 3));
        Rgba gc = p.Colour("GLOWCOLOR", 0, "8066CCFF");
        c.FillMask(g, ox, oy, [&](float, float) { return gc; }, Blend::Add);
    }
    if (p.Has("OUTLINE")) {
        // The widened letters are painted whole, not as a ring, and the letters then cover the
        // middle. Where COLOR is translucent, the outline's colour shows through it.
        Mask o = DilateMask(mask, p.Num("OUTLINE", 0, 1));
        Rgba oc = p.Colour("OUTLINECOLOR", 0, "FF0B2B45");
        c.FillMask(o, ox, oy, [&](float, float) { return oc; });
    }
    // The ramp runs from the top of the first line's capitals to the last baseline, over all lines
    // together. Parts below that baseline keep the last colour, because Ramp clamps t.
    c.FillMask(mask, ox, oy, [&](float, float py) {
        return Ramp(p, "COLOR", (py - blockTop) / std::max(1.f, blockBottom - blockTop), "FFFFFFFF");
    });
}

void PaintShape(Canvas& c, const Params& p)
{
    // The name is tried as polygon, then as a filled unit shape, then as a set of strokes. Each
    // way ends in something sd can measure, so the painting below is shared by all three.
    std::string name = p.Str("SHAPE", 0, "circle");
    float cx = p.Num("AT", 0, c.w * 0.5f), cy = p.Num("AT", 1, c.h * 0.5f);
    float rx = p.Num("SIZE", 0, std::min(c.w, c.h) * 0.4f), ry = p.Num("SIZE", 1, rx);
    float rot = p.Num("ROTATE", 0, 0);
    Polygon unit, poly;
    std::vector<std::vector<Pt>> strokes;
    std::vector<Stroke> lines;
    bool isStroke = false;
    // VERTS are read in pairs, and an odd number left over is ignored. The corners already have
    // their place, so AT and SIZE are replaced by the centre and half size of the bounds; the
    // light and the gloss are placed by those.
    if (name == "polygon") {
        // Corners given in picture coordinates.
        for (int i = 0; i + 1 < p.Count("VERTS"); i += 2)
            poly.pts.push_back({p.Num("VERTS", i), p.Num("VERTS", i + 1)});
        if (poly.pts.size() < 3)
            p.Error("needs three VERTS or more for", name);
        poly.Finish();
        cx = (poly.bounds.x0 + poly.bounds.x1) / 2, cy = (poly.bounds.y0 + poly.bounds.y1) / 2;
        rx = (poly.bounds.x1 - poly.bounds.x0) / 2, ry = (poly.bounds.y1 - poly.bounds.y0) / 2;
    } else if (UnitShape(name, int(p.Num("POINTS", 0, 0)), p.Num("INNER", 0, 0), unit)) {
        // The shape is first placed unturned at AT and then turned about PIVOT. As y grows
        // downwards, a positive ROTATE turns clockwise: at 90 degrees a point to the right of the
        // pivot ends up below it.
        if (p.Has("PIVOT")) {
            // Turned about a point of its own, such as a shell's hinge.
            poly = Transformed(unit, cx, cy, rx, ry, 0);
            float px = p.Num("PIVOT", 0), py = p.Num("PIVOT", 1), a = rot * kPi / 180;
            for (Pt& q : poly.pts) {
                float dx = q.x - px, dy = q.y - py;
                q = {px + dx * std::cos(a) - dy * std::sin(a), py + dx * std::sin(a) + dy * std::cos(a)};
            }
            // The points have moved, so Finish has to run again before the bounds are used.
            poly.Finish();
        } else {
            poly = Transformed(unit, cx, cy, rx, ry, rot);
        }
    } else if (UnitStroke(name, strokes)) {
        isStroke = true;
        float a = rot * kPi / 180, cs = std::cos(a), sn = std::sin(a);
        for (auto& s : strokes) {
            Stroke st;
            st.width = p.Num("WIDTH", 0, rx * 0.3f);
            for (Pt q : s)
                st.pts.push_back({cx + q.x * rx * cs - q.y * ry * sn, cy + q.x * rx * sn + q.y * ry * cs});
            lines.push_back(st);
        }
    } else {
        p.Error("has an unknown shape", name);
    }
    // The distance field is built once, with a margin for the effect that reaches farthest from
    // the outline. With no such fields given, the glow term decides: 6 * 4 + 2 = 26 pixels. A new
    // effect that samples farther out needs its own term here.
    float reachOut = std::max({p.Num("EDGEWIDTH", 0, 2) + 2, p.Num("GLOWRADIUS", 0, 6) * 4 + 2,
                               std::fabs(p.Num("SHADOW", 0, 0)) + std::fabs(p.Num("SHADOW", 1, 0)) + p.Num("SHADOW", 2, 0) * 2 + 4,
                               p.Num("BLUR", 0, 0) * 2 + 4});
    SdField field;
    if (!isStroke)
        field = MakeField(poly, reachOut);
    auto sd = [&](float x, float y) {
        if (!isStroke)
            return field.At(x, y);
        float d = 1e9f;
        // The smallest distance joins the strokes into one shape, so places where they overlap are
        // painted once.
        for (const Stroke& s : lines)
            d = std::min(d, s.Sd(x, y));
        return d;
    };
    Box b = isStroke ? lines[0].Bounds() : poly.bounds;
    for (const Stroke& s : lines) {
        Box o = s.Bounds();
        b = {std::min(b.x0, o.x0), std::min(b.y0, o.y0), std::max(b.x1, o.x1), std::max(b.y1, o.y1)};
    }
    SoftShadow(c, p, b, sd);
    int x0 = int(b.x0) - 2, y0 = int(b.y0) - 2, x1 = int(std::ceil(b.x1)) + 2, y1 = int(std::ceil(b.y1)) + 2;
    Rgba light = p.Colour("FILL", 0, "FFFFFFFF");
    Rgba dark = p.Count("FILL") > 1 ? p.Colour("FILL", 1) : Shade(light, 0.6f);
    // The light sits up and to the left of the centre. With both radii 100, the centre is 57
    // pixels from it and span is 170, so the centre is already a third of the way to the dark
    // colour.
    float lx = cx - rx * 0.35f, ly = cy - ry * 0.45f, span = std::max(rx, ry) * 1.7f;
    // RIBS: stripes fanning out from a point, as on a shell.
    float ribs = p.Num("RIBS", 0, 0), ribDepth = p.Num("RIBS", 1, 0.25f);
    // The ribs start from their own point if RIBS gives one, else from PIVOT, else from the
    // centre.
    float ribX = p.Num("RIBS", 2, p.Num("PIVOT", 0, cx)), ribY = p.Num("RIBS", 3, p.Num("PIVOT", 1, cy));
    auto fillColour = [&](float x, float y) {
        Rgba col = Mix(light, dark, std::clamp(std::hypot(x - lx, y - ly) / span, 0.f, 1.f));
        if (ribs > 0) {
            float a = std::atan2(y - ribY, x - ribX);
            // The factor swings between 1 and 1 - ribDepth, so a depth of 0.25 darkens to 0.75 at
            // most. Doubling the angle makes RIBS the number of stripes in half a turn.
            col = Shade(col, 1 - ribDepth * 0.5f * (1 + std::cos(a * ribs * 2)));
        }
        return col;
    };
    // A blurred shape is finished here: of the effects only the shadow has been painted, and GLOW,
    // EDGE, RING and GLOSS are passed over. RIBS still shows, as it is part of fillColour.
    if (float blur = p.Num("BLUR", 0, 0); blur > 0) {
        Mask m(c.w, c.h);
        int pad = int(blur * 2) + 2;
        for (int y = std::max(0, y0 - pad); y < std::min(c.h, y1 + pad); y++)
            for (int x = std::max(0, x0 - pad); x < std::min(c.w, x1 + pad); x++)
                m.at(x, y) = Coverage(sd(x + 0.5f, y + 0.5f));
        BlurMask(m, blur);
        c.FillMask(m, 0, 0, fillColour, BlendOf(p));
        return;
    }
    if (p.Has("GLOW")) {
        float gr = p.Num("GLOWRADIUS", 0, 6);
        Mask m(c.w, c.h);
        for (int y = std::max(0, y0 - int(gr) * 2); y < std::min(c.h, y1 + int(gr) * 2); y++)
            for (int x = std::max(0, x0 - int(gr) * 2); x < std::min(c.w, x1 + int(gr) * 2); x++)
                m.at(x, y) = Coverage(sd(x + 0.5f, y + 0.5f) - gr * 0.4f);
        BlurMask(m, gr);
        Rgba g = p.Colour("GLOW");
        c.FillMask(m, 0, 0, [&](float, float) { return g; }, Blend::Add);
    }
    if (p.Has("EDGE")) {
        // Unlike a panel's edge, this one lies outside the outline. The shape grown by ew is
        // painted whole, and the fill that follows leaves only the outer ew pixels of it visible.
        float ew = p.Num("EDGEWIDTH", 0, 2);
        Rgba e = p.Colour("EDGE");
        c.Fill(x0 - int(ew), y0 - int(ew), x1 + int(ew), y1 + int(ew),
               [&](float x, float y) { return Coverage(sd(x, y) - ew); }, [&](float, float) { return e; }, BlendOf(p));
    }
    if (float ring = p.Num("RING", 0, 0); ring > 0)   // only the outline, as wide as given
        c.Fill(x0, y0, x1, y1, [&](float x, float y) { return Coverage(std::fabs(sd(x, y) + ring / 2) - ring / 2); }, fillColour, BlendOf(p));
    else
        c.Fill(x0, y0, x1, y1, [&](float x, float y) { return Coverage(sd(x, y)); }, fillColour, BlendOf(p));
    if (float gloss = p.Num("GLOSS", 0, 0); gloss > 0) {
        // The gloss is an ellipse in the upper half, strongest at its top and gone at its bottom.
        // Taking the smaller of the two coverages keeps it at least 1.5 pixels inside the shape,
        // even where the ellipse sticks out.
        float gx = cx - rx * 0.12f, gy = cy - ry * 0.42f, grx = rx * 0.62f, gry = ry * 0.36f;
        c.Fill(x0, y0, x1, y1,
               [&](float x, float y) {
                   float e = std::hypot((x - gx) / grx, (y - gy) / gry);
                   return std::min(Coverage(sd(x, y) + 1.5f), 1 - Smooth(0.55f, 1.f, e));
               },
               [&](float, float y) { return Rgba{1, 1, 1, gloss * std::clamp(1 - (y - (gy - gry)) / (2 * gry), 0.f, 1.f)}; });
    }
}

void PaintBubbleAt(Canvas& c, float cx, float cy, float r, float wobble, float t, Rgba tint, float alpha)
{
    // The angle is multiplied by whole numbers, so the outline closes where atan2 jumps from pi to
    // -pi. Time enters as whole turns as well: t = 1 gives the same outline as t = 0, and an
    // animation can loop.
    auto radius = [&](float a) { return r * (1 + wobble * std::sin(2 * a + 2 * kPi * t) + wobble * 0.4f * std::sin(3 * a - 4 * kPi * t)); };
    auto sd = [&](float x, float y) {
        float dx = x - cx, dy = y - cy;
        return std::hypot(dx, dy) - radius(std::atan2(dy, dx));
    };
    // The two waves together add at most 1.4 * wobble to the radius; 1.5 and the 2 pixels keep the
    // box clear of the edge.
    float m = r * (1 + 1.5f * wobble) + 2;
    int x0 = int(cx - m), y0 = int(cy - m), x1 = int(std::ceil(cx + m)), y1 = int(std::ceil(cy + m));
    // Body: clear in the middle, denser towards the rim like a real bubble.
    c.Fill(x0, y0, x1, y1, [&](float x, float y) { return Coverage(sd(x, y)); }, [&](float x, float y) {
        float dx = x - cx, dy = y - cy;
        // The fourth power keeps the body thin until close to the rim: the alpha factor is 0.1 in
        // the middle, 0.13 at half the radius and 0.65 at the rim.
        float k = std::clamp(std::hypot(dx, dy) / radius(std::atan2(dy, dx)), 0.f, 1.f);
        return WithAlpha(tint, alpha * (0.1f + 0.55f * k * k * k * k));
    });
    float rim = std::max(1.f, r * 0.07f);
    c.Fill(x0, y0, x1, y1, [&](float x, float y) { return Coverage(std::fabs(sd(x, y) + rim * 0.5f) - rim * 0.5f); },
           [&](float x, float y) {
               // Lights the rim from the upper left: the factor is about 1 there, 0.55 at right
               // angles to it and 0.1 at the lower right.
               float lit = 0.55f + 0.45f * std::clamp(-((x - cx) + (y - cy)) / (r * 1.4f), -1.f, 1.f);
               return WithAlpha(Shade(tint, 1.3f), alpha * lit);
           });
    // Window highlight at the top left and a faint one opposite.
    auto spot = [&](float hx, float hy, float hrx, float hry, float a) {
        // A spot is not clipped to the bubble, so its place and size must keep it inside. The
        // large one is centred 0.55 r out and reaches at most 0.3 r farther, which stays within
        // 0.85 r.
        c.Fill(x0, y0, x1, y1, [&](float x, float y) {
            float e = std::hypot((x - hx) / hrx, (y - hy) / hry);
            return 1 - Smooth(0.45f, 1.f, e);
        }, [&](float, float) { return Rgba{1, 1, 1, a * alpha}; });
    };
    spot(cx - r * 0.38f, cy - r * 0.4f, r * 0.3f, r * 0.2f, 0.95f);
    spot(cx + r * 0.42f, cy + r * 0.38f, r * 0.12f, r * 0.09f, 0.45f);
}

void PaintBubble(Canvas& c, const Params& p)
{
    PaintBubbleAt(c, p.Num("AT", 0, c.w * 0.5f), p.Num("AT", 1, c.h * 0.5f), p.Num("RADIUS", 0, std::min(c.w, c.h) * 0.42f),
                  p.Num("WOBBLE", 0, 0), p.t, p.Colour("COLOR", 0, "FFCFF3FF"), p.Num("ALPHA", 0, 1));
}

void PaintBubbles(Canvas& c, const Params& p, uint64_t seed)
{
    // SEED is cut to a whole number and mixed into the seed, so two such layers in one picture
    // differ only if their SEED does.
    Rng rng(seed ^ uint64_t(p.Num("SEED", 0, 1)) * 7919);
    int n = int(p.Num("COUNT", 0, 20));
    float ax = p.Num("AREA", 0, 0), ay = p.Num("AREA", 1, 0), aw = p.Num("AREA", 2, float(c.w)), ah = p.Num("AREA", 3, float(c.h));
    float r0 = p.Num("RADIUS", 0, 3), r1 = p.Num("RADIUS", 1, 12);
    float a0 = p.Num("ALPHA", 0, 0.5f), a1 = p.Num("ALPHA", 1, 0.9f);
    Rgba tint = p.Colour("COLOR", 0, "FFCFF3FF");
    for (int i = 0; i < n; i++) {
        float x = ax + rng.Float() * aw, y = ay + rng.Float() * ah;
        // Squaring favours small bubbles: the middle draw of 0.5 gives a quarter of the range,
        // 5.25 for radii 3 to 12. Each bubble takes the same number of draws, so a higher COUNT
        // leaves the earlier ones where they were.
        float k = rng.Float();
        PaintBubbleAt(c, x, y, r0 + (r1 - r0) * k * k, 0.03f, rng.Float(), tint, a0 + (a1 - a0) * rng.Float());
    }
}

void PaintRayAt(Canvas& c, float fx, float fy, float deg, float len, float w0, float w1, Rgba col, Blend mode, float soft)
{
    // Angle 0 points up, 90 right and 180 down, since y grows downwards.
    float a = deg * kPi / 180, dx = std::sin(a), dy = -std::cos(a);
    float m = std::max(w0, w1);
    float ex = fx + dx * len, ey = fy + dy * len;
    int x0 = int(std::min(fx, ex) - m), x1 = int(std::max(fx, ex) + m) + 1;
    int y0 = int(std::min(fy, ey) - m), y1 = int(std::max(fy, ey) + m) + 1;
    c.Fill(x0, y0, x1, y1, [&](float x, float y) {
        // s is the distance along the ray and d the distance to its side. The widths are full
        // widths, hence the half in hw; soft is the share of the half width over which the side
        // fades, so 0.8 leaves the inner fifth at full strength.
        float s = (x - fx) * dx + (y - fy) * dy, d = (x - fx) * -dy + (y - fy) * dx;
        if (s < 0 || s > len)
            return 0.f;
        float u = s / len, hw = (w0 + (w1 - w0) * u) * 0.5f;
        float across = 1 - Smooth(hw * (1 - soft), hw, std::fabs(d));
        // Fades in over the first 12 percent of the length, holds until 35 percent and is gone at
        // the end.
        float along = Smooth(0.f, 0.12f, u) * (1 - Smooth(0.35f, 1.f, u));
        return across * along;
    }, [&](float, float) { return col; }, mode);
}

void PaintRay(Canvas& c, const Params& p)
{
    PaintRayAt(c, p.Num("FROM", 0, c.w * 0.5f), p.Num("FROM", 1, float(c.h)), p.Num("ANGLE", 0, 0), p.Num("LENGTH", 0, float(c.h)),
               p.Num("WIDTH", 0, 4), p.Num("WIDTH", 1, float(c.w)), p.Colour("COLOR", 0, "80FFFFFF"), BlendOf(p), p.Num("SOFT", 0, 0.8f));
}

void PaintRays(Canvas& c, const Params& p, uint64_t seed)
{
    Rng rng(seed ^ uint64_t(p.Num("SEED", 0, 2)) * 104729);
    int n = int(p.Num("COUNT", 0, 6));
    Rgba col = p.Colour("COLOR", 0, "30BFEFFF");
    float a0 = p.Num("ANGLE", 0, 160), a1 = p.Num("ANGLE", 1, 200);
    float w0 = p.Num("WIDTH", 0, 30), w1 = p.Num("WIDTH", 1, 110);
    float len = p.Num("LENGTH", 0, c.h * 0.9f);
    for (int i = 0; i < n; i++) {
        // Each ray gets its own slot of the width and stays in the middle 60 percent of it, so the
        // rays cannot bunch up. On a canvas 800 wide with four rays, the second starts between 240
        // and 360.
        float x = (i + rng.Range(0.2f, 0.8f)) * c.w / n;
        float w = rng.Range(w0, w1);
        // Starts 20 pixels above the canvas, so the narrow beginning of the ray is out of sight.
        PaintRayAt(c, x, -20, rng.Range(a0, a1), len * rng.Range(0.7f, 1.1f), w * 0.6f, w * 1.6f,
                   WithAlpha(col, rng.Range(0.5f, 1.f)), Blend::Add, 0.9f);
    }
}

// Sand below a hilly line, with pebbles and dark rocks on it.
void PaintSeabed(Canvas& c, const Params& p, uint64_t seed)
{
    Rng rng(seed ^ uint64_t(p.Num("SEED", 0, 3)) * 15485863);
    float level = p.Num("LEVEL", 0, c.h * 0.8f), hills = p.Num("HILLS", 0, 14);
    // Drawn before the rocks and pebbles, so changing their numbers leaves the hills as they are.
    // More ROCKS does shift the draws for the pebbles, and with them their places.
    float ph[3] = {rng.Range(0, 6.3f), rng.Range(0, 6.3f), rng.Range(0, 6.3f)};
    auto ground = [&](float x) {
        float u = x / c.w;
        // The three weights add up to 1, so the line stays within hills of level: between 386 and
        // 414 for a level of 400 and hills of 14.
        return level - hills * (std::sin(u * 5.1f + ph[0]) * 0.6f + std::sin(u * 11.3f + ph[1]) * 0.3f + std::sin(u * 23.f + ph[2]) * 0.1f);
    };
    int rocks = int(p.Num("ROCKS", 0, 0));
    Rgba rockCol = p.Colour("ROCKCOLOR", 0, "FF0E2A3A");
    for (int i = 0; i < rocks; i++) {
        float x = rng.Range(0, float(c.w)), rx = rng.Range(18, 70), ry = rx * rng.Range(0.45f, 0.8f);
        // The centre lies below the ground line, and the sand is painted after the rocks, so it
        // buries their feet.
        float y = ground(x) + ry * 0.35f;
        Polygon u;
        UnitShape("circle", 0, 0, u);
        for (size_t k = 0; k < u.pts.size(); k++) {
            float a = float(k) / u.pts.size() * 2 * kPi;
            // Whole waves around the circle roughen it without a step where the last point meets
            // the first. The radius changes by 13 percent at most.
            float n = 1 + 0.08f * std::sin(a * 3 + x) + 0.05f * std::sin(a * 7 + rx);
            u.pts[k].x *= n, u.pts[k].y *= n;
        }
        u.Finish();
        Polygon rock = Transformed(u, x, y, rx, ry, rng.Range(-10, 10));
        Rgba lit = Shade(rockCol, 1.25f);
        SdField rf = MakeField(rock, 2);
        c.Fill(int(rock.bounds.x0) - 1, int(rock.bounds.y0) - 1, int(rock.bounds.x1) + 2, int(rock.bounds.y1) + 2,
               [&](float px, float py) { return Coverage(rf.At(px, py)); },
               [&](float px, float py) { return Mix(lit, rockCol, std::clamp((py - (y - ry)) / (ry * 1.3f) + (px - x) / (rx * 4), 0.f, 1.f)); });
    }
    // Starts a little above level - hills, the highest the ground can reach, so no crest is cut
    // off.
    c.Fill(0, int(level - hills * 1.2f) - 2, c.w, c.h, [&](float x, float y) { return Coverage(ground(x) - y); },
           [&](float x, float y) {
               // The ramp begins at the highest possible crest and ends at the bottom of the
               // canvas. The lower bound of 1 keeps the divisor positive when the level lies at or
               // below the bottom.
               Rgba base = Ramp(p, "COLOR", (y - level + hills) / std::max(1.f, c.h - level + hills), "FFC9B27C");
               float ripple = 0.04f * std::sin(x * 0.09f + std::sin(y * 0.07f) * 3 + y * 0.2f);
               return Shade(base, 1 + ripple);
           });
    // Light catching the crest of the sand.
    Rgba crest = p.Colour("CREST", 0, "40FFF4D6");
    c.Fill(0, int(level - hills * 1.2f) - 2, c.w, c.h, [&](float x, float y) {
        // Full light on the ground line, fading to nothing 6 pixels below it; above the line it
        // stops after half a pixel.
        float d = y - ground(x);
        return d < -0.5f ? 0.f : std::max(0.f, 1 - d / 6.f);
    }, [&](float, float) { return crest; });
    int pebbles = int(p.Num("PEBBLES", 0, 0));
    for (int i = 0; i < pebbles; i++) {
        float x = rng.Range(0, float(c.w)), gy = ground(x);
        // Keeps a pebble at least 4 pixels below the ground line. Where the sand is too shallow
        // for that, the upper limit becomes gy + 5, so that the range never turns round.
        float y = rng.Range(gy + 4, std::max(gy + 5, float(c.h) - 4)), r = rng.Range(1.5f, 4.5f);
        Rgba pc = Shade(Ramp(p, "COLOR", 0.3f, "FFC9B27C"), rng.Range(0.7f, 1.15f));
        c.Fill(int(x - r) - 1, int(y - r) - 1, int(x + r) + 2, int(y + r) + 2,
               [&](float px, float py) { return Coverage(std::hypot((px - x) / 1.4f, py - y) - r * 0.7f); },
               [&](float, float) { return pc; });
    }
}

// A tapered, waving strand: kelp leaves and tentacles.
void PaintStrandAt(Canvas& c, float fx, float fy, float deg, float len, float w0, float w1, float amp, float cycles,
                   float phase, Rgba base, Rgba tip, Rgba edge, bool hasEdge)
{
    float a = deg * kPi / 180, dx = std::sin(a), dy = -std::cos(a), nx = -dy, ny = dx;
    const int n = 48;
    std::vector<Pt> left, right;
    for (int i = 0; i <= n; i++) {
        float u = float(i) / n, s = u * len;
        // The sway grows with u, so the root stays fixed at the starting point while the tip moves
        // most. The phase counts in turns: adding 1 gives the same strand.
        float off = amp * u * std::sin(2 * kPi * (cycles * u + phase));
        float px = fx + dx * s + nx * off, py = fy + dy * s + ny * off;
        // The last point keeps 0.3 of its width, which narrows the tip without letting both sides
        // meet in one point.
        float hw = (w0 + (w1 - w0) * u) * 0.5f * (i == n ? 0.3f : 1.f);
        left.push_back({px + nx * hw, py + ny * hw});
        right.push_back({px - nx * hw, py - ny * hw});
    }
    Polygon poly;
    poly.pts = left;
    // The right side is added backwards, so the outline runs up one side and down the other
    // without crossing itself.
    poly.pts.insert(poly.pts.end(), right.rbegin(), right.rend());
    poly.Finish();
    auto colour = [&](float x, float y) {
        // Measured along the straight axis, not along the waving middle, so the colour bands stay
        // straight across the strand.
        float u = std::clamp(((x - fx) * dx + (y - fy) * dy) / len, 0.f, 1.f);
        return Mix(base, tip, u);
    };
    Box b = poly.bounds;
    SdField f = MakeField(poly, 4);
    if (hasEdge)
        c.Fill(int(b.x0) - 3, int(b.y0) - 3, int(b.x1) + 4, int(b.y1) + 4, [&](float x, float y) { return Coverage(f.At(x, y) - 1.2f); },
               [&](float, float) { return edge; });
    c.Fill(int(b.x0) - 2, int(b.y0) - 2, int(b.x1) + 3, int(b.y1) + 3, [&](float x, float y) { return Coverage(f.At(x, y)); }, colour);
}

void PaintStrand(Canvas& c, const Params& p)
{
    PaintStrandAt(c, p.Num("FROM", 0, c.w * 0.5f), p.Num("FROM", 1, float(c.h)), p.Num("ANGLE", 0, 0), p.Num("LENGTH", 0, c.h * 0.8f),
                  p.Num("WIDTH", 0, 12), p.Num("WIDTH", 1, 3), p.Num("WAVE", 0, 10), p.Num("WAVE", 1, 1.5f), p.Num("PHASE", 0, 0),
                  p.Colour("COLOR", 0, "FF2F8F4F"), p.Count("COLOR") > 1 ? p.Colour("COLOR", 1) : p.Colour("COLOR", 0, "FF2F8F4F"),
                  p.Colour("EDGE", 0, "FF0B2B20"), p.Has("EDGE"));
}

void PaintKelp(Canvas& c, const Params& p, uint64_t seed)
{
    Rng rng(seed ^ uint64_t(p.Num("SEED", 0, 4)) * 32452843);
    int n = int(p.Num("COUNT", 0, 5));
    // AREA means something else here than in PaintBubbles: left, right and the height the leaves
    // grow from.
    float x0 = p.Num("AREA", 0, 0), x1 = p.Num("AREA", 1, float(c.w)), base = p.Num("AREA", 2, float(c.h));
    float h0 = p.Num("HEIGHT", 0, c.h * 0.3f), h1 = p.Num("HEIGHT", 1, c.h * 0.6f);
    float w = p.Num("WIDTH", 0, 14);
    Rgba cb = p.Colour("COLOR", 0, "FF1E6B3C"), ct = p.Count("COLOR") > 1 ? p.Colour("COLOR", 1) : Shade(cb, 1.4f);
    for (int i = 0; i < n; i++) {
        float x = x0 + (x1 - x0) * (i + rng.Range(0.1f, 0.9f)) / n;
        float k = rng.Range(0.75f, 1.1f);
        // Starts 6 pixels below the base to hide the cut end. One k scales both width and
        // brightness, so thin leaves are also the darker ones. Adding p.t to the phase brings the
        // sway back to its start when t has gone from 0 to 1.
        PaintStrandAt(c, x, base + 6, rng.Range(-8, 8), rng.Range(h0, h1), w * k, w * 0.35f * k, rng.Range(8, 22),
                      rng.Range(1.f, 2.2f), rng.Float() + p.t, Shade(cb, k), Shade(ct, k), Shade(cb, 0.45f), true);
    }
}

void PaintFish(Canvas& c, const Params& p)
{
    float cx = p.Num("AT", 0, c.w * 0.5f), cy = p.Num("AT", 1, c.h * 0.5f);
    // MakeModel reads the same fields from this layer to find the fish in its texture, with the
    // same defaults: centred, 0.9 of the width long and 0.42 of that high. A default changed here
    // has to change there too.
    float len = p.Num("LENGTH", 0, c.w * 0.9f), hgt = p.Num("HEIGHT", 0, len * 0.42f);
    bool flip = p.Num("FLIP", 0, 0) != 0;
    float swing = p.Num("TAIL", 0, 0);
    float nose = cx - len / 2;
    // u runs from 0 at the nose to 1 at the full length, whichever way the fish faces. toU must
    // stay the exact inverse of toX, as the body's colours are found through it.
    auto toX = [&](float u) { return flip ? cx + len / 2 - u * len : nose + u * len; };
    auto toU = [&](float x) { return flip ? (cx + len / 2 - x) / len : (x - nose) / len; };
    Polygon body;
    const int n = 64;
    for (int i = 0; i <= n; i++) {
        float u = kFishBodyEnd * float(i) / n;
        body.pts.push_back({toX(u), cy - FishHalfHeight(u) * hgt});
    }
    // Goes back along the belly from tail to nose, which closes the outline. The belly is drawn at
    // 0.92 of the height, the factor MakeModel uses for its lower half.
    for (int i = n; i >= 0; i--) {
        float u = kFishBodyEnd * float(i) / n;
        body.pts.push_back({toX(u), cy + FishHalfHeight(u) * hgt * 0.92f});
    }
    body.Finish();
    float tailPts[8][2];
    int tn = 0;
    FishTail(tailPts, tn);
    Polygon tail;
    for (int i = 0; i < tn; i++) {
        float u = tailPts[i][0], v = tailPts[i][1];
        // The bend is zero where the body ends and grows behind it, so a swinging tail stays
        // attached.
        float bend = swing * (u - kFishBodyEnd) * 2.2f;
        tail.pts.push_back({toX(u), cy + v * hgt + bend * hgt});
    }
    tail.Finish();
    Polygon dorsal;
    // The positions 0.30, 0.40 and 0.62 and the heights 0.72 and 0.12 also stand in MakeModel,
    // whose dorsal fin takes its texture from this one. The two front and rear corners lie 2
    // pixels inside the body, so no gap shows.
    dorsal.pts = {{toX(0.30f), cy - FishHalfHeight(0.30f) * hgt + 2}, {toX(0.40f), cy - hgt * 0.72f},
                  {toX(0.62f), cy - FishHalfHeight(0.62f) * hgt - hgt * 0.12f}, {toX(0.66f), cy - FishHalfHeight(0.66f) * hgt + 2}};
    dorsal.Finish();
    Rgba back = p.Colour("COLOR", 0, "FFF28C28"), belly = p.Count("COLOR") > 1 ? p.Colour("COLOR", 1) : Shade(back, 1.5f);
    Rgba fin = p.Colour("FIN", 0, "E0FFB347"), stripe = p.Colour("STRIPECOLOR", 0, "FFFFFFFF");
    Rgba outline = p.Colour("OUTLINE", 0, "FF4A2408");
    int stripes = int(p.Num("STRIPES", 0, 0));
    auto finFill = [&](const Polygon& poly) {
        SdField f = MakeField(poly, 3);
        c.Fill(int(poly.bounds.x0) - 2, int(poly.bounds.y0) - 2, int(poly.bounds.x1) + 3, int(poly.bounds.y1) + 3,
               [&](float x, float y) { return Coverage(f.At(x, y) - 1.f); }, [&](float, float) { return outline; });
        c.Fill(int(poly.bounds.x0) - 2, int(poly.bounds.y0) - 2, int(poly.bounds.x1) + 3, int(poly.bounds.y1) + 3,
               [&](float x, float y) { return Coverage(f.At(x, y)); }, [&](float x, float y) {
                   float rays = 0.85f + 0.15f * std::sin((x * 0.5f + y) * 0.6f);
                   return Shade(fin, rays);
               });
    };
    // The fins come before the body, which then covers their roots and the outline around them.
    finFill(dorsal);
    finFill(tail);
    Box b = body.bounds;
    SdField bf = MakeField(body, 3);
    c.Fill(int(b.x0) - 2, int(b.y0) - 2, int(b.x1) + 3, int(b.y1) + 3, [&](float x, float y) { return Coverage(bf.At(x, y) - 1.2f); },
           [&](float, float) { return outline; });
    c.Fill(int(b.x0) - 2, int(b.y0) - 2, int(b.x1) + 3, int(b.y1) + 3, [&](float x, float y) { return Coverage(bf.At(x, y)); },
           [&](float x, float y) {
               // v is 0 at the back and 1 at the belly. The lower bound of 0.02 keeps the divisor
               // above zero where the body narrows to almost nothing.
               float u = toU(x), hh = std::max(0.02f, FishHalfHeight(u)) * hgt;
               float v = std::clamp((y - (cy - hh)) / (2 * hh), 0.f, 1.f);
               Rgba col = Mix(back, belly, Smooth(0.25f, 0.8f, v));
               for (int s = 0; s < stripes; s++) {
                   // Spreads the stripes from 0.22 to 0.72 of the length: three of them stand at
                   // 0.22, 0.47 and 0.72. A single stripe stays at 0.22, and the lower bound of 1
                   // avoids dividing by zero for it.
                   float su = 0.22f + 0.5f * float(s) / std::max(1, stripes - 1) * (stripes > 1 ? 1.f : 0.f);
                   float wob = 0.012f * std::sin(v * 9.f);
                   float d = std::fabs(u - su - wob) * len;
                   float k = 1 - Smooth(hgt * 0.045f, hgt * 0.065f, d);
                   col = Mix(col, stripe, k * 0.95f);
                   // A slightly wider stripe minus the stripe itself leaves just its border, which
                   // gets the outline colour. It peaks at 0.065 of the height, where the stripe
                   // has faded out.
                   float edge = (1 - Smooth(hgt * 0.065f, hgt * 0.085f, d)) - k;
                   col = Mix(col, outline, std::max(0.f, edge) * 0.8f);
               }
               // A soft light along the back.
               col = Shade(col, 1 + 0.25f * (1 - Smooth(0.05f, 0.35f, v)));
               return col;
           });
    // Gill line and eye.
    float gu = 0.2f;
    Stroke gill;
    gill.width = std::max(1.f, hgt * 0.025f);
    for (int i = 0; i <= 8; i++) {
        float v = -0.3f + 0.6f * i / 8;
        // The cosine bows the line towards the tail: u is 0.225 in the middle and about 0.216 at
        // both ends.
        gill.pts.push_back({toX(gu + 0.025f * std::cos(v * 3)), cy + v * hgt * 0.8f});
    }
    Box gb = gill.Bounds();
    c.Fill(int(gb.x0), int(gb.y0), int(gb.x1) + 1, int(gb.y1) + 1, [&](float x, float y) { return Coverage(gill.Sd(x, y)); },
           [&](float, float) { return WithAlpha(outline, 0.6f); });
    float ex = toX(0.1f), ey = cy - hgt * 0.08f, er = hgt * 0.085f;
    c.Fill(int(ex - er) - 2, int(ey - er) - 2, int(ex + er) + 3, int(ey + er) + 3,
           [&](float x, float y) { return Coverage(std::hypot(x - ex, y - ey) - er); }, [&](float, float) { return Rgba{1, 1, 1, 1}; });
    // The pupil is moved towards the nose, which is on the right when flipped. Shift and radius
    // add up to 0.75 of the eye's radius, so it stays within the white.
    float pr = er * 0.55f, px = ex + (flip ? er : -er) * 0.2f;
    c.Fill(int(px - pr) - 2, int(ey - pr) - 2, int(px + pr) + 3, int(ey + pr) + 3,
           [&](float x, float y) { return Coverage(std::hypot(x - px, y - ey) - pr); }, [&](float, float) { return Rgba{0.05f, 0.07f, 0.12f, 1}; });
    // The glint sits at the upper left for both directions, as the light does not turn with the
    // fish. It must be painted last to lie on the pupil.
    float hx = px - pr * 0.35f, hy = ey - pr * 0.35f, hr = pr * 0.35f;
    c.Fill(int(hx - hr) - 1, int(hy - hr) - 1, int(hx + hr) + 2, int(hy + hr) + 2,
           [&](float x, float y) { return Coverage(std::hypot(x - hx, y - hy) - hr); }, [&](float, float) { return Rgba{1, 1, 1, 0.9f}; });
}

}  // namespace

// Entry point for all layers; a new kind needs a branch here, or it ends in Fail. The seed goes
// only to the painters that scatter things. t travels in Params, and the bubble and the kelp also
// use it directly for their motion.
void PaintLayer(Canvas& c, const ManifestNode& layer, float t, uint64_t seed)
{
    Params p{layer, t};
    const std::string& k = layer.kind;
    if (k == "GRADIENT") PaintGradient(c, p);
    else if (k == "VIGNETTE") PaintVignette(c, p);
    else if (k == "PANEL") PaintPanel(c, p);
    else if (k == "TEXT") PaintText(c, p);
    else if (k == "SHAPE") PaintShape(c, p);
    else if (k == "BUBBLE") PaintBubble(c, p);
    else if (k == "BUBBLES") PaintBubbles(c, p, seed);
    else if (k == "RAY") PaintRay(c, p);
    else if (k == "RAYS") PaintRays(c, p, seed);
    else if (k == "SEABED") PaintSeabed(c, p, seed);
    else if (k == "STRAND") PaintStrand(c, p);
    else if (k == "KELP") PaintKelp(c, p, seed);
    else if (k == "FISH") PaintFish(c, p);
    else Fail("%s:%d: unknown layer %s", layer.file.c_str(), layer.line, k.c_str());
}
