#include "engine/media/vbmModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/system/c_VIMB.h"
#include "support/ScratchFolder.h"
#include "support/vbmFileBuilder.h"

namespace {

const float kPi = 3.14159265358979f;

// Reads a built file from memory and prepares it as Load does, without textures.
bool Prepare(vbmModel& m, const std::vector<uint8_t>& bytes)
{
    // An exact-size copy, so that a read past the end is seen by the sanitizers.
    std::vector<uint8_t> exact(bytes);
    if (!m.ParseMemory(exact.data(), exact.size())) return false;
    m.BindPose();
    m.SetTime(-1);
    m.ComputeKeyTangents();
    return true;
}

bool Prepare(vbmModel& m, const vbmtest::File& f) { return Prepare(m, f.Bytes()); }

// Expects m to be a turn by angle about z followed by the translation (tx, ty, 0).
void ExpectTurnAboutZ(const vimbMatrix3x4& m, float angle, float tx, float ty)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float expected[3][4] = {{c, -s, 0, tx}, {s, c, 0, ty}, {0, 0, 1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], expected[i][j], 1e-4f) << "row " << i << " column " << j;
}

void ExpectEmpty(const vbmModel& m)
{
    EXPECT_EQ(m.GroupCount(), 0);
    EXPECT_EQ(m.MaterialCount(), 0);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles.empty());
    EXPECT_TRUE(m.bones.empty());
    EXPECT_EQ(m.GetFPS(), 24.0f);
    EXPECT_EQ(m.GetFrameCount(), 30);
}

TEST(vbmModel, ReadsEveryRecordOfTheFile)
{
    vbmtest::File f = vbmtest::TwoBoneStrip();
    f.materials[0].ambient[0] = 0.1f;
    f.materials[0].diffuse[0] = 0.9f;
    f.materials[0].shininess = 12;
    f.triangles[1].flags = 7;
    f.triangles[1].normals[4] = 0.5f;
    vbmModel m;
    ASSERT_TRUE(Prepare(m, f));

    EXPECT_EQ(m.GetFPS(), 2.0f);
    EXPECT_EQ(m.GetFrameCount(), 8);
    EXPECT_EQ(m.currentTime, -1.0f);

    ASSERT_EQ(m.MaterialCount(), 1);
    const vbmMaterial& mat = *m.Material(0);
    EXPECT_STREQ(mat.name, "fin.png");
    EXPECT_FLOAT_EQ(mat.ambient[0], 0.1f);  // the file's first colour
    EXPECT_FLOAT_EQ(mat.diffuse[0], 0.9f);  // and its second
    EXPECT_EQ(mat.diffuse[3], 1.0f);
    EXPECT_EQ(mat.emissive[3], 1.0f);
    EXPECT_EQ(mat.shininess, 12.0f);
    EXPECT_EQ(m.Material(1), nullptr);

    ASSERT_EQ(m.GroupCount(), 1);
    EXPECT_EQ(m.Group(0)->material, 0);
    EXPECT_EQ(m.Group(0)->triangles, (std::vector<uint16_t>{0, 1}));

    ASSERT_NE(m.Triangle(1), nullptr);
    const vbmTriangle& t = *m.Triangle(1);
    EXPECT_EQ(t.flags, 7);
    EXPECT_EQ(t.vertices[0], 2);
    EXPECT_EQ(t.vertices[1], 1);
    EXPECT_EQ(t.vertices[2], 3);
    EXPECT_EQ(t.normals[1][1], 0.5f);
    EXPECT_EQ(t.v[0], 1.0f);
    EXPECT_EQ(t.u[2], 1.0f);

    const vbmVertex& v = *m.Vertex(3);
    EXPECT_EQ(v.x, 12.0f);
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_EQ(v.bones[0], 0);
    EXPECT_EQ(v.bones[1], 1);
    EXPECT_EQ(v.bones[2], -1);
    EXPECT_EQ(v.weights[0], 50);
    EXPECT_EQ(v.weights[1], 50);
    EXPECT_EQ(m.Vertex(4), nullptr);
    EXPECT_EQ(m.Vertex(-1), nullptr);

    ASSERT_EQ(m.bones.size(), 2u);
    EXPECT_EQ(m.bones[0].parent, -1);
    EXPECT_EQ(m.bones[1].parent, 0);
    EXPECT_EQ(m.bones[1].restPosition[1], 5.0f);
    ASSERT_EQ(m.bones[0].keys.size(), 2u);
    EXPECT_EQ(m.bones[0].keys[0].time, 2.0f);  // seconds times the file's rate
    EXPECT_EQ(m.bones[0].keys[1].time, 6.0f);
    EXPECT_EQ(m.bones[0].keys[1].position[0], 8.0f);
    EXPECT_EQ(m.bones[1].tangents.size(), 1u);
}

TEST(vbmModel, RateBelowOneCountsAsOneButKeysKeepTheFileRate)
{
    struct Case {
        float fileFps, fps, keyFrame;
    } cases[] = {{0.5f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 2.0f}, {30.0f, 30.0f, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileFps);
        vbmtest::File f;
        f.fps = c.fileFps;
        f.bones.push_back({.keys = {{.time = 2.0f}}});
        vbmModel m;
        ASSERT_TRUE(Prepare(m, f));
        EXPECT_EQ(m.GetFPS(), c.fps);
        EXPECT_EQ(m.bones[0].keys[0].time, c.keyFrame);
    }
}

TEST(vbmModel, RefusesMalformedFilesAndStaysEmpty)
{
    using Bytes = std::vector<uint8_t>;
    const Bytes good = vbmtest::TwoBoneStrip().Bytes();
    auto edited = [&](const std::function<void(vbmtest::File&)>& edit) {
        vbmtest::File f = vbmtest::TwoBoneStrip();
        edit(f);
        return f.Bytes();
    };
    auto patched = [&](size_t at, uint32_t value) {
        Bytes b = good;
        vbmtest::PutU32(b, at, value);
        return b;
    };
    // Bytes after the header: 104 (material), 8 (group), 136 (triangles), 80 (vertices).
    const size_t bonesAt = 80 + 104 + 8 + 136 + 80;
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"bad magic", edited([](vbmtest::File& f) { f.magic[2] = 'X'; })},
        {"version 2", edited([](vbmtest::File& f) { f.version = 2; })},
        {"empty", Bytes{}},
        {"header only in part", Bytes(good.begin(), good.begin() + 79)},
        {"one more bone than stored", patched(vbmtest::kBoneCountAt, 3)},
        {"huge bone count", patched(vbmtest::kBoneCountAt, 0xFFFFFFFFu)},
        {"huge material count", patched(vbmtest::kMaterialCountAt, 0x80000000u)},
        {"vertex count below the indices", patched(vbmtest::kVertexCountAt, 3)},
        {"triangle count below the group's indices", patched(vbmtest::kTriangleCountAt, 1)},
        {"key count beyond the end", [&] { Bytes b = good; b[bonesAt + 28] = 9; return b; }()},
        {"name without its zero", edited([](vbmtest::File& f) { f.materials[0].name = std::string(32, 'a'); })},
        {"parent beyond the bones", edited([](vbmtest::File& f) { f.bones[1].parent = 2; })},
        {"parent below -1", edited([](vbmtest::File& f) { f.bones[1].parent = -2; })},
        {"vertex index out of range", edited([](vbmtest::File& f) { f.triangles[0].vertices[2] = 4; })},
        {"triangle index out of range", edited([](vbmtest::File& f) { f.groups[0].triangles[1] = 2; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vbmModel m;
        ASSERT_TRUE(Prepare(m, good));  // a refused file must not leave the old one behind
        EXPECT_FALSE(Prepare(m, c.bytes));
        ExpectEmpty(m);
    }

    // Every cut short of the whole file is refused.
    vbmModel m;
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + n);
        ASSERT_FALSE(Prepare(m, cut)) << "cut at " << n;
    }
    EXPECT_TRUE(Prepare(m, good));
}

TEST(vbmModel, AcceptsWhatTheRulesAlreadyHandle)
{
    // A group whose material index lies outside the list is drawn untextured; a parent
    // after its child and vertices without valid bones are allowed as well.
    vbmtest::File f = vbmtest::TwoBoneStrip();
    f.groups[0].material = -1;
    f.groups.push_back({.material = 5, .triangles = {1}});
    f.vertices[0].bones[0] = 9;
    vbmtest::Bone late;
    late.parent = 3;
    f.bones.push_back(late);
    f.bones.push_back({});
    std::vector<uint8_t> bytes = f.Bytes();
    bytes.push_back(0xAB);  // trailing bytes are not read
    vbmModel m;
    EXPECT_TRUE(Prepare(m, bytes));
    EXPECT_EQ(m.GroupCount(), 2);
    EXPECT_EQ(m.bones.size(), 4u);
}

TEST(vbmModel, PosesBonesBeforeAtBetweenAndAfterKeys)
{
    // Root: rest at (10, 0, 0); keys at frames 2 (still) and 6 (a quarter turn about z,
    // moved 8 along x); two keys, so the position eases in and out. Child: rest a quarter
    // turn at (0, 5, 0) on the root, one key moving it 1 along its own x.
    vbmModel m;
    ASSERT_TRUE(Prepare(m, vbmtest::TwoBoneStrip()));
    const float q = kPi / 2;
    struct Case {
        float t;
        float rootAngle, rootX;  // root: turn about z, translation (rootX, 0)
        float childAngle, childX, childY;
    } cases[] = {
        {-1, 0, 10, q, 10, 5},                                   // bind pose
        {0, 0, 10, q, 10, 6},                                     // before the first key
        {2, 0, 10, q, 10, 6},                                     // at the first key: s = 0
        {3, kPi / 8, 11.25f, kPi / 8 + q, 11.25f - 6 * std::sin(kPi / 8), 6 * std::cos(kPi / 8)},  // s = 1/4
        {4, kPi / 4, 14, kPi / 4 + q, 14 - 6 * std::sin(kPi / 4), 6 * std::cos(kPi / 4)},          // s = 1/2
        {6, q, 18, kPi, 12, 0},                                   // at the last key
        {9, q, 18, kPi, 12, 0},                                   // after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        m.SetTime(c.t);
        EXPECT_EQ(m.currentTime, c.t);
        ExpectTurnAboutZ(m.bones[0].posedAbsolute, c.rootAngle, c.rootX, 0);
        ExpectTurnAboutZ(m.bones[1].posedAbsolute, c.childAngle, c.childX, c.childY);
    }
    // The rest matrices are untouched by posing.
    ExpectTurnAboutZ(m.bones[1].restAbsolute, q, 10, 5);
}

TEST(vbmModel, ThreeKeysGetWrappedTangentsThatShapeTheCurve)
{
    // Keys at frames 0, 2 and 6 with x = 0, 4, 6; the first and last key take the other
    // end as their neighbour, so their tangents point backwards.
    vbmtest::File f;
    f.fps = 2;
    vbmtest::Bone b;
    b.keys = {{.time = 0}, {.time = 1, .position = {4, 0, 0}}, {.time = 3, .position = {6, 0, 0}}};
    f.bones.push_back(b);
    f.bones.push_back({.keys = {{.time = 0}, {.time = 1, .position = {4, 0, 0}}}});
    vbmModel m;
    ASSERT_TRUE(Prepare(m, f));

    const float tangents[3][2] = {{-3, 1}, {2, 4}, {8, -12}};  // incoming, outgoing x
    for (int j = 0; j < 3; ++j) {
        EXPECT_FLOAT_EQ(m.bones[0].tangents[j].incoming[0], tangents[j][0]) << "key " << j;
        EXPECT_FLOAT_EQ(m.bones[0].tangents[j].outgoing[0], tangents[j][1]) << "key " << j;
        EXPECT_EQ(m.bones[0].tangents[j].incoming[1], 0.0f);
    }
    for (const vbmKeyTangent& t : m.bones[1].tangents) EXPECT_EQ(t.outgoing[0], 0.0f);

    struct Case {
        float t, x;
    } cases[] = {
        {1, 0.5f * 4 + 0.125f * 1 - 0.125f * 2},      // middle of the first interval
        {4, 0.5f * 4 + 0.5f * 6 + 0.125f * 4 - 0.125f * 8},  // middle of the second
        {2, 4},
        {7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        m.SetTime(c.t);
        EXPECT_NEAR(m.bones[0].posedLocal.m[0][3], c.x, 1e-5f);
    }
}

TEST(vbmModel, SkinsWithTheWeightsAsStored)
{
    // At frame 6 the root carries the point (10, 1, 3) to (17, 0, 3) and the child
    // carries it to (16, 0, 3).
    vbmModel m;
    ASSERT_TRUE(Prepare(m, vbmtest::TwoBoneStrip()));
    m.SetTime(6);
    struct Case {
        const char* what;
        uint8_t w[3];
        int8_t b[4];
        int weights[4];
        float x, y, z;
    } cases[] = {
        {"no weights: first bone alone", {0, 0, 0}, {0, 1, 0, 1}, {100, 0, 0, 0}, 17, 0, 3},
        {"50/30: the zero weight ends the list", {50, 30, 0}, {0, 1, 0, 1}, {50, 30, 0, 20}, 0.5f * 17 + 0.3f * 16, 0, 0.8f * 3},
        {"four bones", {25, 25, 25}, {0, 1, 0, 1}, {25, 25, 25, 25}, 16.5f, 0, 3},
        {"first weight zero: first bone alone", {0, 50, 0}, {0, 1, 0, 1}, {0, 50, 0, 50}, 17, 0, 3},
        {"second bone invalid ends the list", {60, 40, 0}, {0, 7, -1, -1}, {60, 40, 0, 0}, 0.6f * 17, 0, 0.6f * 3},
        {"weights above 100 are not scaled", {60, 60, 60}, {0, 1, 0, 1}, {60, 60, 60, -80}, 0.6f * 50, 0, 1.8f * 3},
        {"first bone -1: rest position", {100, 0, 0}, {-1, 0, 0, 0}, {100, 0, 0, 0}, 10, 1, 3},
        {"first bone out of range: rest position", {100, 0, 0}, {2, 0, 0, 0}, {100, 0, 0, 0}, 10, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vbmVertex v{10, 1, 3, {c.b[0], c.b[1], c.b[2], c.b[3]}, {c.w[0], c.w[1], c.w[2]}, 0};
        int bones[4], weights[4];
        m.GetVertexWeights(v, bones, weights);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(bones[i], c.b[i]);
            EXPECT_EQ(weights[i], c.weights[i]);
        }
        vbmPosition p = m.SkinVertex(v);
        EXPECT_NEAR(p.x, c.x, 1e-4f);
        EXPECT_NEAR(p.y, c.y, 1e-4f);
        EXPECT_NEAR(p.z, c.z, 1e-4f);
    }

    // While the time is negative every vertex keeps its own position.
    m.SetTime(-1);
    vbmPosition p = m.SkinVertex(vbmVertex{10, 1, 3, {0, 1, -1, -1}, {50, 50, 0}, 0});
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.z, 3.0f);
}

// A folder of model files mounted in the system object for one test.
class MountedModels {
public:
    MountedModels() : sys(AcquireSystem(1)) {}
    ~MountedModels()
    {
        sys->UnmountFileSystem(dir.Path().c_str());
        sys->ReleaseRef();
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        dir.Write(name, bytes);
        if (!mounted) mounted = sys->MountFileSystem(dir.Path().c_str(), nullptr);
        ASSERT_TRUE(mounted);
    }

private:
    ScratchFolder dir;
    c_VIMB* sys;
    bool mounted = false;
};

TEST(vbmModel, LoadsFromTheMountedFilesIntoTheBindPose)
{
    MountedModels files;
    files.Write("fish.vbm", vbmtest::TwoBoneStrip().Bytes());
    vbmModel m;
    m.colour = 0x12345678;
    ASSERT_TRUE(m.Load("FISH.VBM"));
    EXPECT_EQ(m.colour, 0xFFFFFFFFu);
    EXPECT_EQ(m.currentTime, -1.0f);
    EXPECT_EQ(m.GetFPS(), 2.0f);
    EXPECT_EQ(m.GroupCount(), 1);
    EXPECT_EQ(m.Material(0)->texture, 0u) << "no device: the group draws untextured";
    ASSERT_EQ(m.bones.size(), 2u);
    ExpectTurnAboutZ(m.bones[1].posedAbsolute, kPi / 2, 10, 5);
    EXPECT_EQ(m.bones[0].tangents.size(), 2u);

    // The bind pose leaves every vertex where the file put it.
    vbmPosition p = m.SkinVertex(*m.Vertex(3));
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 5.0f);

    // Loading again replaces the model.
    vbmtest::File other;
    other.bones.push_back({});
    files.Write("other.vbm", other.Bytes());
    ASSERT_TRUE(m.Load("other.vbm"));
    EXPECT_EQ(m.GroupCount(), 0);
    EXPECT_EQ(m.bones.size(), 1u);
}

TEST(vbmModel, LoadRefusesBadFilesWithTheErrorBoxAndMissingOnesQuietly)
{
    MountedModels files;
    vbmtest::File bad = vbmtest::TwoBoneStrip();
    bad.magic[0] = 'M';
    files.Write("bad.vbm", bad.Bytes());
    std::vector<uint8_t> cut = vbmtest::TwoBoneStrip().Bytes();
    cut.resize(cut.size() - 1);
    files.Write("cut.vbm", cut);

    for (const char* name : {"bad.vbm", "cut.vbm"}) {
        SCOPED_TRACE(name);
        vbmModel m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m.Load(name));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("ERROR!!!"), std::string::npos) << err;
        EXPECT_NE(err.find("This is not a valid VBM file format!"), std::string::npos) << err;
        ExpectEmpty(m);
        m.Render(3);  // draws nothing, and does not fail
    }

    vbmModel m;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.Load("missing.vbm"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ExpectEmpty(m);
}

}  // namespace
