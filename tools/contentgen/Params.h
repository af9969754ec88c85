// Reading a block's fields with defaults. Numbers and colours may move over the frames of
// an animation: FIELD_TO gives the value at the last frame, FIELD_WAVE adds a sine swing of
// that size over one cycle of the animation, starting FIELD_PHASE cycles in.
#pragma once

#include <cmath>
#include <string>

#include "Canvas.h"
#include "Manifest.h"

struct Params {
    const ManifestNode& node;
    float t = 0;   // 0 .. 1 over the frames

    [[noreturn]] void Error(const char* what, const std::string& key) const
    {
        Fail("%s:%d: %s %s %s", node.file.c_str(), node.line, node.kind.c_str(), what, key.c_str());
    }
    bool Has(const std::string& key) const { return node.Has(key); }
    int Count(const std::string& key) const
    {
        const ManifestField* f = node.Find(key);
        return f ? int(f->values.size()) : 0;
    }
    static float Raw(const ManifestField* f, int i, float def)
    {
        if (!f || i >= int(f->values.size()))
            return def;
        return f->values[size_t(i)].isString ? def : float(f->values[size_t(i)].number);
    }
    float Num(const std::string& key, int i = 0, float def = 0) const
    {
        const ManifestField* f = node.Find(key);
        if (f && i < int(f->values.size()) && f->values[size_t(i)].isString)
            Error("expects a number in", key);
        float v = Raw(f, i, def);
        if (const ManifestField* to = node.Find(key + "_TO"))
            v += (Raw(to, i, v) - v) * t;
        if (const ManifestField* wave = node.Find(key + "_WAVE"))
            v += Raw(wave, i, 0) * std::sin(6.2831853f * (t + Raw(node.Find(key + "_PHASE"), 0, 0)));
        return v;
    }
    std::string Str(const std::string& key, int i = 0, const std::string& def = "") const
    {
        const ManifestField* f = node.Find(key);
        if (!f || i >= int(f->values.size()))
            return def;
        return f->values[size_t(i)].text;
    }
    Rgba Colour(const std::string& key, int i = 0, const std::string& def = "FFFFFFFF") const
    {
        Rgba c = ParseColour(Str(key, i, def));
        if (const ManifestField* to = node.Find(key + "_TO"))
            if (i < int(to->values.size()))
                c = Mix(c, ParseColour(to->values[size_t(i)].text), t);
        return c;
    }
};
