/*
 * Parses an effect file strictly in sequence and drives the effect-level state of the curves it
 * yields. Load opens a reader and passes it to Read, which fills a local description through the
 * curve and name helpers and assigns it to the object once everything has been read. Reading
 * stores points but leaves the current values at 0, so ResetCurves has to run before those values
 * are used; StepEffectCurves then advances them update by update.
 */
#include "engine/media/vimbEffectDescription.h"

#include <cmath>
#include <cstring>

#include "engine/media/vimbFileReader.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

// Converts a stored double without undefined behaviour for values a float cannot hold.
float ToFloat(double v)
{
    // NaN fails both range tests below, so it is singled out first.
    if (!(v == v)) return NAN;
    if (v > 3.4028234663852886e38) return INFINITY;
    if (v < -3.4028234663852886e38) return -INFINITY;
    return float(v);
}

// The low 32 bits of the double truncated to a 64-bit integer; out-of-range values give 0.
uint32_t ColourFromDouble(double v)
{
    if (!(v > -9.2233720368547758e18 && v < 9.2233720368547758e18)) return 0;
    // Going through a signed 64-bit integer keeps negative input defined: -1.0 gives 0xFFFFFFFF,
    // as does 4294967295.0.
    return uint32_t(uint64_t(int64_t(v)));
}

struct CurveHead {
    uint8_t flag = 0, count = 0;
};

bool ReadHead(vimbFileReader& in, CurveHead& h)
{
    // The limit on count protects the fixed points array that ReadPoints fills by index.
    return in.ReadValue(h.flag) && in.ReadValue(h.count) && h.count <= kCurvePoints;
}

// Both kinds of curve are a head and then (value, time) points: doubles in version 10,
// the point's own types in version 11. An empty curve holds one zero point.
template <typename Curve, typename Point, typename Value, typename FromDouble>
bool ReadPoints(vimbFileReader& in, int version, Curve& c, Value Point::*value, FromDouble fromDouble)
{
    c.Clear();
    CurveHead h;
    if (!ReadHead(in, h)) return false;
    for (int i = 0; i < h.count; ++i) {
        Point& p = c.points[i];
        // A point takes 16 bytes in version 10 and 8 in version 11, so a wrong branch would
        // misalign everything read after it.
        if (version == 10) {
            double v, t;
            if (!in.ReadValue(v) || !in.ReadValue(t)) return false;
            p.*value = fromDouble(v);
            p.time = ToFloat(t);
        } else if (!in.ReadValue(p.*value) || !in.ReadValue(p.time)) {
            return false;
        }
    }
    c.perParticle = h.flag;
    // The steppers and Reset start from point 0, so count is kept at 1 or more.
    if (h.count == 0) {
        c.points[0] = {0, 0};
        h.count = 1;
    }
    c.count = h.count;
    return true;
}

bool ReadCurve(vimbFileReader& in, int version, vimbCurve& c)
{
    return ReadPoints(in, version, c, &vimbCurvePoint::value, [](double v) { return ToFloat(v); });
}

bool ReadColourCurve(vimbFileReader& in, int version, vimbColorCurve& c)
{
    return ReadPoints(in, version, c, &vimbColorPoint::colour, [](double v) { return ColourFromDouble(v); });
}

bool ReadName(vimbFileReader& in, char (&name)[kEffectNameSize])
{
    uint8_t n = 0;
    // The name is stored as a length byte and that many characters. A length of 63 is the longest
    // accepted, which leaves name[63] for the terminator.
    if (!in.ReadValue(n) || n >= kEffectNameSize) return false;
    if (in.Read(name, n) != n) return false;
    name[n] = 0;
    return true;
}

}  // namespace

void vimbEffectDescription::ClearDescription()
{
    *this = vimbEffectDescription();
}

bool vimbEffectDescription::Load(const char* fileName)
{
    // The reader's destructor frees the loaded file on both ways out.
    vimbFileReader in;
    if (!in.Open(fileName)) return false;
    return Read(in);
}

bool vimbEffectDescription::Read(vimbFileReader& in)
{
    // Parsed into a copy: a refused file changes nothing.
    vimbEffectDescription d;
    char magic[4] = {};
    uint16_t version = 0;
    if (in.Read(magic, 4) != 4 || std::memcmp(magic, "PSFV", 4) != 0) return false;
    if (!in.ReadValue(version) || (version != 10 && version != 11)) return false;
    // The order of these reads is the file's layout, which differs from the order of the struct's
    // members; moving one shifts all later fields.
    if (!in.ReadValue(d.blend) || !in.ReadValue(d.frame) || !in.ReadValue(d.immortal) ||
        !in.ReadValue(d.duration) || !in.ReadValue(d.looping) || !in.ReadValue(d.maxParticles) ||
        !in.ReadValue(d.areaKind) || !in.ReadValue(d.pathKind))
        return false;
    // A version 10 file has no such byte, and the field keeps its default of 0.
    if (version == 11 && !in.ReadValue(d.angleSteps)) return false;

    // This list and the two below follow the file's order as well. They are split where version 11
    // has an extra curve.
    vimbCurve* before[] = {&d.lifeMin,    &d.lifeMax,      &d.speedOverLife,  &d.gravityMin,
                           &d.gravityMax, &d.gravityOverLife, &d.radialMin,   &d.radialMax,
                           &d.radialOverLife, &d.tangentialMin, &d.tangentialMax,
                           &d.tangentialOverLife, &d.size};
    for (vimbCurve* c : before)
        if (!ReadCurve(in, version, *c)) return false;
    if (version == 11) {
        if (!ReadCurve(in, version, d.sizeFactor)) return false;
    } else {
        // The default curve already has one point, so this makes it a constant 1 where the default
        // would be 0.
        d.sizeFactor.points[0] = {1.0f, 0};
    }
    if (!ReadCurve(in, version, d.sizeVariation) || !ReadCurve(in, version, d.spin) ||
        !ReadCurve(in, version, d.spinVariation) || !ReadColourCurve(in, version, d.color))
        return false;
    vimbCurve* middle[] = {&d.opacity,     &d.frameRate, &d.emissionRate, &d.angleOffset, &d.spread,
                           &d.speedMin,    &d.speedMax,  &d.areaA,        &d.areaB};
    for (vimbCurve* c : middle)
        if (!ReadCurve(in, version, *c)) return false;
    if (version == 11) {
        if (!ReadCurve(in, version, d.areaArc)) return false;
    } else {
        // Version 10 stores no arc; a constant full turn in radians takes its place.
        d.areaArc.points[0] = {kTwoPi, 0};
    }
    vimbCurve* after[] = {&d.pathRadiusX, &d.pathRadiusY, &d.pathAngle, &d.pathSpeed};
    for (vimbCurve* c : after)
        if (!ReadCurve(in, version, *c)) return false;
    if (!ReadName(in, d.textureName) || !ReadName(in, d.pathName)) return false;
    *this = d;
    return true;
}

void vimbEffectDescription::ResetCurves()
{
    vimbCurve* all[] = {&lifeMin,     &lifeMax,     &speedOverLife, &gravityMin,    &gravityMax,
                        &gravityOverLife, &radialMin, &radialMax,   &radialOverLife, &tangentialMin,
                        &tangentialMax, &tangentialOverLife, &size, &sizeVariation, &sizeFactor,
                        &spin,        &spinVariation, &opacity,     &frameRate,     &emissionRate,
                        &angleOffset, &spread,      &speedMin,      &speedMax,      &areaA,
                        &areaB,       &areaArc,     &pathRadiusX,   &pathRadiusY,   &pathAngle,
                        &pathSpeed};
    // The check ties the list to the number 31, not to the struct: a curve added as a member must
    // also be added here by hand, or it will start from a stale value.
    static_assert(sizeof all / sizeof all[0] == 31);
    for (vimbCurve* c : all) c->Reset();
    color.Reset();
}

void vimbEffectDescription::StepEffectCurves(float age, float dt)
{
    // The over-life curves belong to the particles; the two variations are read at their
    // first point only.
    vimbCurve* stepped[] = {&lifeMin,    &lifeMax,    &gravityMin, &gravityMax, &radialMin,
                            &radialMax,  &tangentialMin, &tangentialMax, &size,  &sizeFactor,
                            &spin,       &opacity,    &frameRate,  &emissionRate, &angleOffset,
                            &spread,     &speedMin,   &speedMax,   &areaA,      &areaB,
                            &areaArc,    &pathRadiusX, &pathRadiusY, &pathAngle, &pathSpeed};
    // Curves flagged per particle are stepped with each particle's own index and value, so their
    // effect-level value stays where ResetCurves put it.
    for (vimbCurve* c : stepped)
        if (!c->perParticle) c->StepOverEffect(age, dt, duration);
    if (!color.perParticle) color.StepOverEffect(age, dt, duration);
}
