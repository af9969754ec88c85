// The resource script and the manager's lookups. Pictures are not needed here: what the
// items are made from is read from their fields, and objects whose files do not load
// show how failures are handled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/media/vimbAnimVAF.h"
#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"
#include "engine/resources/vimbResMgr.h"
#include "engine/system/vimbEngine.h"
#include "platform/win32.h"
#include "support/MediaFiles.h"

namespace {

// The cast is unchecked, so the caller must name the struct that matches the kind of item i and
// keep i below items.Count(). The tests therefore check the count first, and their indices follow
// the order of definitions in the script.
template <class Item>
Item* ItemAt(vimbResMgr& m, int i)
{
    return static_cast<Item*>(m.items.items[i]);
}

// The hash starts at 0 and for each character becomes hash * 65599 + character, modulo 2^32. "ab"
// gives 97 * 65599 + 98 = 6363201. A byte from 0x80 up counts as negative: "\xff" adds -1 and
// wraps to 0xFFFFFFFF, and "\xe9" adds -23, not 233.
TEST(ResNameHash, CharactersCountAsSigned8BitValues)
{
    struct Case {
        const char* name;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97u * 65599u + 98u},
        {"\xff", 0xFFFFFFFFu},
        {"\x80", uint32_t(-128)},
        {"a\xe9", 97u * 65599u - 23u},
        {"mainCursor", [] {
             // The same recurrence written out for a longer name, where the unsigned product wraps
             // many times. The name is plain ASCII, so the signedness of char makes no difference
             // in this loop.
             uint32_t h = 0;
             for (const char* p = "mainCursor"; *p; ++p) h = h * 65599u + uint32_t(*p);
             return h;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(uint32_t(ResNameHash(c.name)), c.hash) << c.name;
}

// Every test gets its own mounted folder and writes its scripts there. A failed ASSERT in SetUp
// makes gtest skip the test body, so no test runs without the mount.
class ResScript : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.mounted); }
    testmedia::MountedFolder files;
};

// Two tests address these items by position, so a new definition belongs at the end, or their
// indices must move. This is a raw string: \n inside the TEXT lines reaches the script reader as a
// backslash and an n. Some keys are given to kinds that do not use them, such as FRAMES in the
// SPRITE, SCALE in the ANIMATION and RECT in the SOUND.
const char* kEveryKind = R"(// every kind and key
TEXTURE tex { FILENAME = "image/pic.png" MIPMAP = true }
TEXTURE plain, 4 { FILENAME = other.png }
SPRITE spr, 3 {
    TEXTURE = tex
    RECT = 1, 2, 30, 40
    HOTSPOT = 5, 6
    ZORDER = 0.25
    BLEND = COLORADD, ZWRITE
    COLOR = FF00FF00
    FLIP = true, false
    FRAMES = 9
}
ANIMATION anim {
    TEXTURE = tex RECT = 0, 0, 32, 16 FRAMES = 8 FPS = 12.5
    MODE = PINGPONG, LOOP FLIP = false, TRUE
    SCALE = 4
}
VAF walk, 2 { FILENAME = "anim/walk.vaf" }
FONT big, 2 {
    FILENAME = "font/big.vfnt" SCALE = 1.5 TRACK = 2 ROT = 0.1 ZORDER = 0.3
    BLEND = ALPHAADD COLOR = 80FFFFFF
}
SOUND click { FILENAME = "click.wav" RECT = 1, 2, 3, 4 }
MUSIC menu { FILENAME = "menu.ogg" }
TEXT Hello "Hi\nthere\n"
TEXT Plain "no line feed \ here, nor \t"
)";

TEST_F(ResScript, ReadsEveryKindAndKey)
{
    files.Write("res.vrc", kEveryKind);
    vimbResMgr m("res.vrc");
    ASSERT_EQ(m.items.Count(), 10);
    // One kind number per definition in script order, with both TEXT items as 10. If one of these
    // differs, the casts through ItemAt below read the wrong struct.
    const int32_t kinds[] = {1, 1, 2, 3, 4, 5, 8, 9, 10, 10};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m.items.items[i]->kind, kinds[i]) << i;

    auto* tex = ItemAt<RES_TEXTURE>(m, 0);
    EXPECT_STREQ(tex->name, "tex");
    EXPECT_EQ(tex->hash, ResNameHash("tex"));
    EXPECT_STREQ(tex->file, "image/pic.png");
    EXPECT_TRUE(tex->mipmap);
    EXPECT_EQ(tex->group, 0);
    // The number after the comma in the heading is the group; a heading without one, like that of
    // tex, gives group 0.
    EXPECT_EQ(ItemAt<RES_TEXTURE>(m, 1)->group, 4);
    EXPECT_STREQ(ItemAt<RES_TEXTURE>(m, 1)->file, "other.png");
    EXPECT_FALSE(ItemAt<RES_TEXTURE>(m, 1)->mipmap);

    auto* spr = ItemAt<RES_SPRITE>(m, 2);
    EXPECT_EQ(spr->group, 3);
    EXPECT_STREQ(spr->texture, "tex");
    EXPECT_EQ(spr->f.x, 1);
    EXPECT_EQ(spr->f.h, 40);
    EXPECT_EQ(spr->f.hotX, 5);
    EXPECT_EQ(spr->f.hotY, 6);
    EXPECT_FLOAT_EQ(spr->f.z, 0.25f);
    // The entries of a BLEND list are combined as bits, and so are those of MODE further down.
    EXPECT_EQ(spr->f.blend, COLORADD | ZWRITE);
    EXPECT_EQ(spr->f.colour, 0xFF00FF00u);
    EXPECT_TRUE(spr->f.flipX);
    EXPECT_FALSE(spr->f.flipY);

    auto* anim = ItemAt<RES_ANIMATION>(m, 3);
    EXPECT_EQ(anim->frames, 8);
    EXPECT_FLOAT_EQ(anim->fps, 12.5f);
    EXPECT_EQ(anim->mode, PINGPONG | LOOP);
    EXPECT_EQ(anim->f.w, 32);
    // The ANIMATION has no BLEND key, so this is the value an item starts with. The font below
    // does give a key, ALPHAADD, and that replaces the starting value with 0.
    EXPECT_EQ(anim->f.blend, 2);
    EXPECT_FALSE(anim->f.flipX);
    // The script writes this value as TRUE, so capitals are accepted for booleans.
    EXPECT_TRUE(anim->f.flipY);

    EXPECT_STREQ(ItemAt<RES_VAF>(m, 4)->file, "anim/walk.vaf");
    EXPECT_EQ(ItemAt<RES_VAF>(m, 4)->group, 2);
    auto* font = ItemAt<RES_FONT>(m, 5);
    EXPECT_STREQ(font->file, "font/big.vfnt");
    EXPECT_FLOAT_EQ(font->scale, 1.5f);
    EXPECT_FLOAT_EQ(font->tracking, 2);
    EXPECT_FLOAT_EQ(font->rotation, 0.1f);
    EXPECT_FLOAT_EQ(font->z, 0.3f);
    EXPECT_EQ(font->blend, 0);
    EXPECT_EQ(font->colour, 0x80FFFFFFu);
    EXPECT_STREQ(ItemAt<RES_SOUND>(m, 6)->file, "click.wav");
    EXPECT_STREQ(ItemAt<RES_MUSIC>(m, 7)->file, "menu.ogg");

    // The two characters \n become a space and a line feed, so the text keeps its length: 11
    // characters in the script, 11 here. Other backslashes stay as written, as the next text
    // shows.
    EXPECT_STREQ(m.GetText("Hello"), "Hi \nthere \n");
    EXPECT_STREQ(m.GetText("Plain"), "no line feed \\ here, nor \\t");
    EXPECT_STREQ(m.GetText("Nothing"), "");
    EXPECT_STREQ(m.GetText(nullptr), "");
    EXPECT_STREQ(m.GetText("tex"), "");  // names are looked up with their kind
}

// Reading a script only fills in the items. The first Get call builds the object from the item's
// fields and stores it there, and later calls hand out the same pointer.
TEST_F(ResScript, ObjectsAreMadeOnceOnFirstRequest)
{
    files.Write("res.vrc", kEveryKind);
    vimbResMgr m("res.vrc");
    auto* spr = ItemAt<RES_SPRITE>(m, 2);
    EXPECT_EQ(spr->sprite, nullptr);  // nothing is made while reading

    vimbSprite* s = m.GetSprite("spr");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(m.GetSprite("spr"), s);
    // The texture item does not load here: a sprite without texture all the same.
    EXPECT_EQ(s->Texture(), 0u);
    EXPECT_EQ(s->width, 30);
    EXPECT_EQ(s->hotX, 5);
    EXPECT_EQ(s->hotY, 6);
    EXPECT_EQ(s->quad.blend, COLORADD | ZWRITE);
    EXPECT_EQ(s->Color(2), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(s->quad.v[1].z, 0.25f);
    EXPECT_TRUE(s->xFlip);
    // RECT starts at x = 1 and is 30 wide, so its edges are 1 and 31. Without a texture,
    // coordinates are divided by 1 and read as texels.
    EXPECT_EQ(s->quad.v[0].u, 31);  // mirrored: the top-left takes the right edge
    // The flips are set without the hot-spot flag, which is why hotX is still 5 above and not 30 -
    // 5 = 25.
    EXPECT_FALSE(s->hotSpotFlip);

    // No font file was written to the folder, yet a font object is made and carries the settings
    // of the item.
    vimbBitmapFont* f = m.GetFont("big");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(m.GetFont("big"), f);
    EXPECT_FLOAT_EQ(f->scale, 1.5f);
    EXPECT_FLOAT_EQ(f->tracking, 2);
    EXPECT_FLOAT_EQ(f->rotation, 0.1f);
    EXPECT_FLOAT_EQ(f->z, 0.3f);
    EXPECT_EQ(f->blend, 0);
    EXPECT_EQ(f->proportion, 1);

    vimbAnimVAF* v = m.GetVAF("walk");
    ASSERT_NE(v, nullptr);  // its script is missing: an animation without frames
    EXPECT_EQ(v->frameCount, 0);

    EXPECT_EQ(m.GetSprite("nothing"), nullptr);
    EXPECT_EQ(m.GetSprite(nullptr), nullptr);
    // "spr" exists, but as a sprite; a lookup matches the kind as well as the name.
    EXPECT_EQ(m.GetAnimation("spr"), nullptr);
    EXPECT_EQ(m.GetTexture("nothing"), 0u);
    EXPECT_EQ(m.GetSound("nothing"), 0);
    EXPECT_EQ(m.GetMusic("nothing"), 0);
}

// A sprite is made even when its texture cannot be found, but an animation in that state gives
// null and its item is marked as failed.
TEST_F(ResScript, AnAnimationWithoutItsTextureIsRefused)
{
    files.Write("res.vrc", R"(ANIMATION cursor { TEXTURE = none RECT = 0, 0, 32, 32 FRAMES = 4 FPS = 10 }
ANIMATION noFrames { RECT = 0, 0, 0, 0 FRAMES = 0 }
)");
    vimbResMgr m("res.vrc");
    EXPECT_EQ(m.GetAnimation("cursor"), nullptr);
    EXPECT_EQ(m.GetAnimation("noFrames"), nullptr);
    EXPECT_TRUE(m.items.items[0]->failed);
    EXPECT_FALSE(m.LoadNext(-1));  // both failed already: nothing left for the loading screen
}

TEST_F(ResScript, SeparatorsListsAndStrayTokens)
{
    files.Write("res.vrc", R"(
stray words 12 , = { }
SPRITE a { BLEND = ZWRITE FLIP = true, true COLOR = 11223344 }
SPRITE b { BLEND = ALPHABLEND, NOZWRITE, ZWRITE, COLORMUL RECT = 1, 2, 3, 4 }
SPRITE c { FILENAME = "x.png" MIPMAP = true FPS = 4 HOTSPOT = 7, 8 }
SOUND s, 12
)");
    vimbResMgr m("res.vrc");
    // The words, number and punctuation before the first heading create no items, and the bare
    // braces do not upset what follows.
    ASSERT_EQ(m.items.Count(), 4);
    auto* a = ItemAt<RES_SPRITE>(m, 0);
    EXPECT_EQ(a->f.blend, ZWRITE);
    EXPECT_TRUE(a->f.flipX && a->f.flipY);  // the list's end was read as the next key
    EXPECT_EQ(a->f.colour, 0x11223344u);
    auto* b = ItemAt<RES_SPRITE>(m, 1);
    // NOZWRITE before ZWRITE does not cancel it, and COLORMUL adds no bit. The RECT straight after
    // this four-entry list is still read, as the next check shows.
    EXPECT_EQ(b->f.blend, ALPHABLEND | ZWRITE);
    EXPECT_EQ(b->f.y, 2);
    auto* c = ItemAt<RES_SPRITE>(m, 2);
    EXPECT_EQ(c->f.hotX, 7);  // keys of other kinds are passed over
    EXPECT_EQ(c->f.hotY, 8);
    // An item whose heading has no braces is still kept, with its group set and its file name
    // empty.
    auto* s = ItemAt<RES_SOUND>(m, 3);  // cut off by the end of the text
    EXPECT_EQ(s->group, 12);
    EXPECT_STREQ(s->file, "");
}

TEST_F(ResScript, IncludesReadInPlaceAndTheFirstDefinitionWins)
{
    files.Write("main.vrc", "TEXT a \"main a\"\nINCLUDE \"sub.vrc\"\nTEXT c \"main c\"\nINCLUDE missing.vrc\nTEXT b \"main b\"\n");
    files.Write("sub.vrc", "TEXT b \"sub b\"\nTEXT a \"sub a\"\nSPRITE a { }\nINCLUDE \"deeper.vrc\"\n");
    files.Write("deeper.vrc", "TEXT d \"deep d\"\n");
    vimbResMgr m;
    m.LoadScript("main.vrc");
    // An included file is read completely at the point of its INCLUDE line: a from main, then b, a
    // and the sprite a from sub, d from deeper, then c and b from main. The INCLUDE that cannot be
    // opened adds nothing, and reading goes on behind it.
    const char* order[] = {"a", "b", "a", "a", "d", "c", "b"};
    ASSERT_EQ(m.items.Count(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(m.items.items[i]->name, order[i]) << i;
    EXPECT_STREQ(m.GetText("a"), "main a");
    // Lookups take the first match in list order. The b of sub.vrc stands at index 1 and the b of
    // main.vrc at index 6, so the included one wins although main.vrc is the outer script.
    EXPECT_STREQ(m.GetText("b"), "sub b");
    EXPECT_STREQ(m.GetText("d"), "deep d");
    EXPECT_NE(m.GetSprite("a"), nullptr);

    m.LoadScript("missing.vrc");
    m.LoadScript(nullptr);
    EXPECT_EQ(m.items.Count(), 7);
}

TEST_F(ResScript, IncludeCyclesEnd)
{
    files.Write("self.vrc", "TEXT s \"self\"\nINCLUDE self.vrc\nINCLUDE SELF.VRC\n");
    files.Write("ping.vrc", "TEXT p \"ping\"\nINCLUDE pong.vrc\n");
    files.Write("pong.vrc", "TEXT q \"pong\"\nINCLUDE ping.vrc\n");
    // A chain deeper than the limit is cut off there.
    for (int i = 0; i < 40; ++i)
        files.Write("chain" + std::to_string(i) + ".vrc",
                    "TEXT c" + std::to_string(i) + " \"x\"\nINCLUDE chain" + std::to_string(i + 1) + ".vrc\n");
    // One manager reads all three scripts and its items add up, so each count below includes those
    // before it.
    vimbResMgr m;
    m.LoadScript("self.vrc");
    // Neither spelling of the name makes the script read itself a second time.
    EXPECT_EQ(m.items.Count(), 1);
    m.LoadScript("ping.vrc");
    EXPECT_EQ(m.items.Count(), 3);
    m.LoadScript("chain0.vrc");
    // chain0 is at depth 0 and each file adds one text, so a limit of n lets n + 1 files through.
    // The next two checks pin the limit at 16: c16 is read and c17 is not, although 40 files
    // exist.
    EXPECT_EQ(m.items.Count(), 3 + vimbResMgr::kMaxIncludeDepth + 1);
    EXPECT_STREQ(m.GetText("c16"), "x");
    EXPECT_STREQ(m.GetText("c17"), "");
}

// LoadNext handles one pending item of the group per call and returns true even if making its
// object failed. It returns false when nothing is left, so a loading screen can call it in a loop.
TEST_F(ResScript, LoadNextGoesOnceOverEveryItemOfItsGroupAndSkipsFailures)
{
    files.Write("res.vrc", R"(TEXTURE t1, 1 { FILENAME = missing.png }
SPRITE s1, 1 { TEXTURE = t1 }
TEXT words "never counted"
FONT f2, 2 { FILENAME = missing.vfnt }
SOUND snd, 2 { FILENAME = missing.wav }
SPRITE s0 { }
)");
    vimbResMgr m("res.vrc");
    // The bound of 10 ends the test if an item were handed out again and again, which would
    // otherwise loop forever.
    int made = 0;
    while (m.LoadNext(1)) ASSERT_LT(++made, 10);
    // t1 counts although its picture fails to load, and s1 is then made without a texture.
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(m.items.items[0]->failed);  // the missing picture
    EXPECT_NE(ItemAt<RES_SPRITE>(m, 1)->sprite, nullptr);
    EXPECT_EQ(ItemAt<RES_FONT>(m, 3)->font, nullptr);

    made = 0;
    while (m.LoadNext(-1)) ASSERT_LT(++made, 10);
    // Group -1 stands for all groups. The failed t1 is not offered again, and s1 already has its
    // object.
    EXPECT_EQ(made, 3);  // f2, snd, s0; the text has its object since reading
    EXPECT_NE(ItemAt<RES_FONT>(m, 3)->font, nullptr);
    EXPECT_TRUE(m.items.items[4]->failed);
    EXPECT_FALSE(m.LoadNext(2));

    // A failed item is still tried again on request.
    files.Write("missing.wav", "not a wave file");
    EXPECT_EQ(m.GetSound("snd"), 0);
}

// With true as second argument FreeGroup deletes the objects but keeps the items, so they can be
// made again; with false the items leave the list too.
TEST_F(ResScript, FreeGroupDropsObjectsOrItems)
{
    files.Write("res.vrc", "SPRITE a, 1 { }\nSPRITE b, 2 { }\nSPRITE c, 1 { }\nTEXT t \"text\"\n");
    vimbResMgr m("res.vrc");
    vimbSprite* a = m.GetSprite("a");
    ASSERT_NE(m.GetSprite("b"), nullptr);
    // From here on the pointer a dangles. It is not compared with the sprite made later, because a
    // new object may be given the same address.
    m.FreeGroup(1, true);
    EXPECT_EQ(m.items.Count(), 4);
    EXPECT_EQ(ItemAt<RES_SPRITE>(m, 0)->sprite, nullptr);
    EXPECT_NE(ItemAt<RES_SPRITE>(m, 1)->sprite, nullptr);
    EXPECT_NE(m.GetSprite("a"), nullptr);  // made again on request
    (void)a;
    m.FreeGroup(1, false);
    // The sprites a and c are gone, which leaves b and the text t; b moves up to index 0.
    ASSERT_EQ(m.items.Count(), 2);
    EXPECT_STREQ(m.items.items[0]->name, "b");
    EXPECT_EQ(m.GetSprite("a"), nullptr);

    // Texts are freed with their group too and are not made again: they read as empty,
    // and the loading screen does not wait for them.
    m.FreeGroup(0, true);
    EXPECT_STREQ(m.GetText("t"), "");
    EXPECT_FALSE(m.LoadNext(0));
    m.FreeGroup(-1, false);
    EXPECT_EQ(m.items.Count(), 0);
}

TEST_F(ResScript, NamesAndTextsLongerThanTheirFields)
{
    const std::string longName(40, 'n');
    const std::string longFile(40, 'f');
    const std::string longText(2000, 'x');
    // The lengths probe the limits of the fields: 33 and 34 characters lie on either side of what
    // a texture name may have, 40 is too long for a sound's file, and 63 still fits a VAF's.
    files.Write("res.vrc", "SPRITE " + longName + " { TEXTURE = " + std::string(33, 't') +
                               " }\nSPRITE other { TEXTURE = " + std::string(34, 't') + " }\nSOUND snd { FILENAME = " +
                               longFile + " }\nVAF v { FILENAME = " + std::string(63, 'v') + " }\nTEXT long \"" +
                               longText + "\"\n");
    vimbResMgr m("res.vrc");
    ASSERT_EQ(m.items.Count(), 5);
    // Names are found by the hash of the whole name; the field keeps 31 characters.
    EXPECT_EQ(std::string(m.items.items[0]->name), longName.substr(0, 31));
    EXPECT_NE(m.GetSprite(longName.c_str()), nullptr);
    // The stored name is these same 31 characters, but the lookup compares hashes, and the item's
    // hash was taken over all 40.
    EXPECT_EQ(m.GetSprite(longName.substr(0, 31).c_str()), nullptr);
    // File and texture names that do not fit are refused, not cut into another name.
    EXPECT_EQ(std::string(ItemAt<RES_SPRITE>(m, 0)->texture), std::string(33, 't'));
    EXPECT_STREQ(ItemAt<RES_SPRITE>(m, 1)->texture, "");
    EXPECT_STREQ(ItemAt<RES_SOUND>(m, 2)->file, "");
    EXPECT_EQ(std::string(ItemAt<RES_VAF>(m, 3)->file), std::string(63, 'v'));
    // Texts are cut to 1023 characters (the longest token the reader hands over).
    EXPECT_EQ(std::string(m.GetText("long")), longText.substr(0, 1023));
}

TEST_F(ResScript, MountRelativeMountsBelowTheCurrentDirectory)
{
    files.Write("here/data/inside.txt", "found");
    char old[4096];
    // The working directory belongs to the whole process, so it is saved here and put back at the
    // end. The block between uses EXPECT only: a failing ASSERT there would return early and leave
    // later tests in this folder.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir((files.dir / "here").c_str()), 0);
    {
        vimbResMgr m;
        m.MountRelative("data");
        m.MountRelative(nullptr);
        int32_t size = 0;
        // The file must open both by its path below the mounted folder and with the folder's name
        // in front.
        char* a = files.sys->LoadFile("inside.txt", &size);
        char* b = files.sys->LoadFile("data/inside.txt", &size);
        EXPECT_NE(a, nullptr);
        EXPECT_NE(b, nullptr);
        files.sys->FreeFile(a);
        files.sys->FreeFile(b);
        m.MountRelative(std::string(2000, 'd').c_str());  // does not fit: nothing happens
    }
    ASSERT_EQ(chdir(old), 0);
}

// Runs a real engine only as far as Load, which returns false so that Run ends without a main
// loop.
TEST(ResMgrGlobal, TheEngineMakesTheManagerAndTheGlobalForgetsItWhenItGoes)
{
    struct App : vimbEngine {
        bool PreInit() override
        {
            system->SetOption(OPT_FULLSCREEN, 0);
            return true;
        }
        bool Load() override
        {
            // The manager already exists when Load is called. The global is set by hand here, and
            // it must be null again once the engine is destroyed.
            TheResMgr = resMgr;
            return false;  // no main loop
        }
    };
    // The clock setting outlives this test's objects, so it is switched back at the end.
    platform::UseVirtualClock(true);
    {
        // The inner block destroys the engine before the last check of the global.
        App app;
        g_Application = &app;
        EXPECT_FALSE(app.Run("unused", "resources"));
        ASSERT_NE(app.resMgr, nullptr);
        EXPECT_EQ(TheResMgr, app.resMgr);
        // No script has been read, so a text lookup on the empty list gives an empty string and
        // not null.
        EXPECT_STREQ(TheResMgr->GetText("anything"), "");
    }
    EXPECT_EQ(TheResMgr, nullptr);
    platform::UseVirtualClock(false);
}

}  // namespace
