// Builds ".psfv" effect files and spline path files in memory for tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ByteWriter {
    std::vector<uint8_t> data;

    template <typename T>
    ByteWriter& Put(T v)
    {
        uint8_t b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        data.insert(data.end(), b, b + sizeof v);
        return *this;
    }
    ByteWriter& Text(const std::string& s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
};

// One curve as (value, time) pairs, with its per-particle flag.
struct CurveContent {
    uint8_t flag = 0;
    std::vector<std::pair<double, double>> points;
};

// Every field of a file; curves left empty are written with count 0.
struct PsfvContent {
    uint16_t version = 11;
    uint8_t blend = 2;
    int16_t frame = 0;
    uint8_t immortal = 0;
    float duration = 1;
    uint8_t looping = 0;
    int16_t maxParticles = 100;
    uint8_t areaKind = 9;  // none
    uint8_t pathKind = 0;
    uint8_t angleSteps = 0;
    // In file order: lifeMin, lifeMax, speedOverLife, gravityMin, gravityMax,
    // gravityOverLife, radialMin, radialMax, radialOverLife, tangentialMin, tangentialMax,
    // tangentialOverLife, size, sizeFactor (11), sizeVariation, spin, spinVariation,
    // color, opacity, frameRate, emissionRate, angleOffset, spread, speedMin, speedMax,
    // areaA, areaB, areaArc (11), pathRadiusX, pathRadiusY, pathAngle, pathSpeed.
    enum Index {
        LifeMin, LifeMax, SpeedOverLife, GravityMin, GravityMax, GravityOverLife, RadialMin,
        RadialMax, RadialOverLife, TangentialMin, TangentialMax, TangentialOverLife, Size,
        SizeFactor, SizeVariation, Spin, SpinVariation, Color, Opacity, FrameRate, EmissionRate,
        AngleOffset, Spread, SpeedMin, SpeedMax, AreaA, AreaB, AreaArc, PathRadiusX,
        PathRadiusY, PathAngle, PathSpeed, CurveCount
    };
    CurveContent curves[CurveCount];
    std::string textureName, pathName;

    void Set(Index i, std::vector<std::pair<double, double>> pts, uint8_t flag = 0)
    {
        curves[i] = {flag, std::move(pts)};
    }

    std::vector<uint8_t> Build() const
    {
        ByteWriter b;
        b.Text("PSFV").Put(version).Put(blend).Put(frame).Put(immortal).Put(duration);
        b.Put(looping).Put(maxParticles).Put(areaKind).Put(pathKind);
        if (version != 10) b.Put(angleSteps);
        for (int i = 0; i < CurveCount; ++i) {
            if (version == 10 && (i == SizeFactor || i == AreaArc)) continue;
            const CurveContent& c = curves[i];
            b.Put(c.flag).Put(uint8_t(c.points.size()));
            for (auto [v, t] : c.points) {
                if (version == 10)
                    b.Put(v).Put(t);
                else if (i == Color)
                    b.Put(uint32_t(v)).Put(float(t));
                else
                    b.Put(float(v)).Put(float(t));
            }
        }
        b.Put(uint8_t(textureName.size())).Text(textureName);
        b.Put(uint8_t(pathName.size())).Text(pathName);
        return b.data;
    }
};

// A spline path file: samples per segment, closed flag, origin, then absolute points.
inline std::vector<uint8_t> PathFile(int32_t samples, bool closed, float x0, float y0,
                                     std::vector<std::pair<int32_t, int32_t>> pts)
{
    ByteWriter b;
    b.Put(samples).Put(uint8_t(closed)).Put(x0).Put(y0);
    for (auto [x, y] : pts) b.Put(x).Put(y);
    return b.data;
}

}  // namespace testsupport
