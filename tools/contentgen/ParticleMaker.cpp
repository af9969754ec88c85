// PSI: the 128-byte description of a simple particle system. EFFECT: a curve-driven PSFV
// effect (version 11). PATH: a spline path file for effects that travel.
#include <cmath>

#include "Canvas.h"
#include "Output.h"
#include "Params.h"

// Turns manifest nodes into three binary formats: a fixed particle record, an effect made of
// curves, and a path of integer points. Each maker appends fields to a byte buffer in file order,
// then claims an output under the node's name and writes the buffer there. Nothing in the data
// labels a field, so the order of the calls is the format. Params is built with t at 0, so a _TO
// field changes nothing here, while a _WAVE field still adds its swing at the starting phase.
// Effects also use Curve, which reads the node directly and so ignores both suffixes.
void MakeParticleInfo(Output& out, const ManifestNode& node)
{
    Params p{node, 0};
    Bytes b;
    b.U32(0);   // replaced by the sprite when loaded
    b.I32(int32_t(p.Num("EMISSION", 0, 50)));
    b.F32(p.Num("LIFETIME", 0, -1));
    b.F32(p.Num("LIFE", 0, 0.5f)), b.F32(p.Num("LIFE", 1, 1.f));
    b.F32(p.Num("DIRECTION", 0, 0)), b.F32(p.Num("SPREAD", 0, 6.2831853f));
    b.U8(p.Num("RELATIVE", 0, 0) != 0), b.Zeros(3);
    // The second number falls back to the first, so SPEED 40 writes 40 and 40, while SPEED 40 60
    // writes both ends.
    for (const char* k : {"SPEED", "GRAVITY", "RADIAL", "TANGENTIAL"})
        b.F32(p.Num(k, 0, 0)), b.F32(p.Num(k, 1, p.Num(k, 0, 0)));
    b.F32(p.Num("SIZE", 0, 1)), b.F32(p.Num("SIZE", 1, p.Num("SIZE", 0, 1))), b.F32(p.Num("SIZE", 2, 0));
    b.F32(p.Num("SPIN", 0, 0)), b.F32(p.Num("SPIN", 1, p.Num("SPIN", 0, 0))), b.F32(p.Num("SPIN", 2, 0));
    for (int i = 0; i < 4; i++)
        b.F32(p.Num("COLORSTART", i, 1));
    // Without COLOREND the red, green and blue default to 1 and alpha to 0, so particles fade out.
    for (int i = 0; i < 4; i++)
        b.F32(p.Num("COLOREND", i, i == 3 ? 0.f : 1.f));
    b.F32(p.Num("COLORVARIATION", 0, 0)), b.F32(p.Num("ALPHAVARIATION", 0, 0));
    // Catches a field added, dropped or resized above, which would shift whatever follows it.
    if (b.v.size() != 128)
        Fail("internal: particle description is %zu bytes", b.v.size());
    out.WriteBytes(out.Claim(node.name, node), b.v);
}

namespace {

// A curve field: values as (value, time) pairs, a lone value for a constant; a leading
// word LIFE makes it run over each particle's life instead of the effect's run.
void Curve(Bytes& b, const ManifestNode& node, const char* key, float def, bool colour = false)
{
    const ManifestField* f = node.Find(key);
    std::vector<ManifestValue> vals;
    bool perParticle = false;
    if (f) {
        vals = f->values;
        // LIFE is removed from the copied list so that the value, time pairs start at index 0.
        if (!vals.empty() && vals[0].isWord && vals[0].text == "LIFE")
            perParticle = true, vals.erase(vals.begin());
    }
    // Reached for a missing field and for LIFE alone. Both write a cleared flag and one key at
    // time 0; a colour curve uses opaque white and ignores def.
    if (vals.empty()) {
        b.U8(0), b.U8(1);
        if (colour)
            b.U32(0xFFFFFFFFu), b.F32(0);
        else
            b.F32(def), b.F32(0);
        return;
    }
    // A constant becomes one pair at time 0, so this must come before the even-count check below.
    if (vals.size() == 1)
        vals.push_back(ManifestValue{false, false, "0", 0});
    if (vals.size() % 2 || vals.size() / 2 > 50)
        Fail("%s:%d: %s takes value, time pairs (at most 50)", node.file.c_str(), node.line, key);
    b.U8(perParticle), b.U8(uint32_t(vals.size() / 2));
    for (size_t i = 0; i < vals.size(); i += 2) {
        if (colour) {
            Rgba c = ParseColour(vals[i].text);
            // Packed with alpha in the top byte, then red, green, blue: a 1, r 1, g 0.5, b 0 gives
            // 0xFFFF8000. Components must lie within 0 .. 1, or they spill into the neighbouring
            // byte.
            b.U32((uint32_t(std::lround(c.a * 255)) << 24) | (uint32_t(std::lround(c.r * 255)) << 16) |
                  (uint32_t(std::lround(c.g * 255)) << 8) | uint32_t(std::lround(c.b * 255)));
        } else {
            if (vals[i].isString)
                Fail("%s:%d: %s values are numbers", node.file.c_str(), node.line, key);
            b.F32(float(vals[i].number));
        }
        b.F32(float(vals[i + 1].number));
    }
}

void Name(Bytes& b, const std::string& s, const ManifestNode& node)
{
    if (s.size() > 63)
        Fail("%s:%d: name \"%s\" is longer than 63 characters", node.file.c_str(), node.line, s.c_str());
    b.U8(uint32_t(s.size()));
    b.Str(s);
}

}  // namespace

void MakeEffect(Output& out, const ManifestNode& node)
{
    Params p{node, 0};
    Bytes b;
    b.Str("PSFV");
    b.U16(11);
    b.U8(uint32_t(p.Num("BLEND", 0, 2)));
    // Going through int keeps a negative FRAME well defined; converting a negative float straight
    // to unsigned is not.
    b.U16(uint32_t(int(p.Num("FRAME", 0, 0))));
    b.U8(p.Num("IMMORTAL", 0, 0) != 0);
    b.F32(p.Num("DURATION", 0, 1));
    b.U8(p.Num("LOOPING", 0, 0) != 0);
    b.U16(uint32_t(int(p.Num("MAXPARTICLES", 0, 500))));
    b.U8(uint32_t(p.Num("AREA", 0, 255)));
    b.U8(uint32_t(p.Num("PATH", 0, 0)));
    b.U8(uint32_t(p.Num("ANGLESTEPS", 0, 0)));
    if (b.v.size() != 20)
        Fail("internal: effect header is %zu bytes", b.v.size());
    struct C { const char* key; float def; };
    // Keys are only looked up, not written, so a curve is known by its position. Reordering or
    // inserting an entry shifts the later ones.
    const C curves[] = {{"LIFEMIN", 1}, {"LIFEMAX", 1}, {"SPEEDOVERLIFE", 0}, {"GRAVITYMIN", 0}, {"GRAVITYMAX", 0},
                        {"GRAVITYOVERLIFE", 0}, {"RADIALMIN", 0}, {"RADIALMAX", 0}, {"RADIALOVERLIFE", 0},
                        {"TANGENTIALMIN", 0}, {"TANGENTIALMAX", 0}, {"TANGENTIALOVERLIFE", 0}, {"SIZE", 1},
                        {"SIZEFACTOR", 1}, {"SIZEVARIATION", 0}, {"SPIN", 0}, {"SPINVARIATION", 0}};
    for (const C& c : curves)
        Curve(b, node, c.key, c.def);
    Curve(b, node, "COLOR", 0, true);
    const C rest[] = {{"OPACITY", 255}, {"FRAMERATE", 0}, {"EMISSIONRATE", 50}, {"ANGLEOFFSET", 0}, {"SPREAD", 0.5f},
                      {"SPEEDMIN", 50}, {"SPEEDMAX", 100}, {"AREAA", 0}, {"AREAB", 0}, {"AREAARC", 6.2831853f},
                      {"PATHRADIUSX", 0}, {"PATHRADIUSY", 0}, {"PATHANGLE", 0}, {"PATHSPEED", 0}};
    for (const C& c : rest)
        Curve(b, node, c.key, c.def);
    Name(b, p.Str("MASK"), node);
    Name(b, p.Str("PATHFILE"), node);
    out.WriteBytes(out.Claim(node.name, node), b.v);
}

void MakePath(Output& out, const ManifestNode& node)
{
    Params p{node, 0};
    Bytes b;
    b.I32(int32_t(p.Num("SAMPLES", 0, 24)));
    b.U8(p.Num("CLOSED", 0, 0) != 0);
    float ox = p.Num("ORIGIN", 0, 0), oy = p.Num("ORIGIN", 1, 0);
    b.F32(ox), b.F32(oy);
    // Points are absolute; the file's origin is taken off by the reader.
    if (p.Has("ELLIPSE")) {
        int n = int(p.Num("ELLIPSE", 4, 12));
        for (int i = 0; i < n; i++) {
            // Divides a full turn into n steps without repeating the start. ELLIPSE 100 50 40 20 4
            // gives (140,50), (100,70), (60,50), (100,30).
            double a = 6.283185307 * i / n;
            b.I32(int32_t(std::lround(p.Num("ELLIPSE", 0) + p.Num("ELLIPSE", 2) * std::cos(a))));
            b.I32(int32_t(std::lround(p.Num("ELLIPSE", 1) + p.Num("ELLIPSE", 3) * std::sin(a))));
        }
    }
    // These follow any ellipse points. A last x without a y is dropped, and fractions are cut off
    // rather than rounded as above: 10.7 becomes 10.
    for (int i = 0; i + 1 < p.Count("POINTS"); i += 2)
        b.I32(int32_t(p.Num("POINTS", i))), b.I32(int32_t(p.Num("POINTS", i + 1)));
    out.WriteBytes(out.Claim(node.name, node), b.v);
}
