// The working folder as the game reads it: mounted like the application mounts it, the
// resource script read with the engine's tokenizer, the archive against its folder, and
// the generator's output repeatable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "ContentFolder.h"
#include "engine/resources/vimbTokenizer.h"
#include "engine/system/c_VIMB.h"
#include "stb_image.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using content::GameDir;
using content::MountedGame;

namespace {

TEST(ContentFolder, HoldsEveryMountAndTheLogoFolder)
{
    // Tests for existence only, because a mount may be a folder or, like "lang", a single packed
    // file.
    for (const char* m : content::kMounts)
        EXPECT_TRUE(fs::exists(GameDir() + "/" + m)) << m;
    // "lang" is read packed; the entry point copies the splash pictures into "logo".
    EXPECT_TRUE(fs::is_regular_file(GameDir() + "/lang"));
    EXPECT_TRUE(fs::is_directory(content::UnpackedDir() + "/lang"));
    EXPECT_TRUE(fs::is_directory(GameDir() + "/logo"));
}

// Files the engine and the start of the game load by name (not through the resource
// script), found through the mounts as the game finds them.
TEST(ContentFolder, FilesAskedForByNameAreFound)
{
    MountedGame game;
    ASSERT_TRUE(game.mounted());
    const char* names[] = {
        "ondrala.vrc", "about.txt", "fsdata\\splash1.jpg", "fsdata\\splash2.jpg", "logo7.jpg",
        "bubbles.png", "particles.png", "bubbles4.psfv", "particle3.psfv", "bubbles2.psfv", "particle4.psfv",
        "bubbles1.psi", "statistic.psi", "bubbles2.ogg", "dialog.ogg", "options.ogg", "test.ogg", "heart.ogg",
        "levelstart.wav", "levellose.wav", "levelwin.wav", "fish1.vbm"};
    std::vector<uint8_t> data;
    // EXPECT goes on after a missing name, so one run lists them all. An empty file counts as
    // missing.
    for (const char* n : names)
        EXPECT_TRUE(game.Load(n, &data) && !data.empty()) << n;
    // The transition's bubble is the 64 x 64 corner of "bubbles.png"; the popups' spark the
    // 32 x 32 square at (32, 64) of "particles.png".
    int w = 0, h = 0, c = 0;
    ASSERT_TRUE(game.Load("bubbles.png", &data));
    ASSERT_TRUE(stbi_info_from_memory(data.data(), int(data.size()), &w, &h, &c));
    EXPECT_TRUE(w >= 64 && h >= 64);
    ASSERT_TRUE(game.Load("particles.png", &data));
    ASSERT_TRUE(stbi_info_from_memory(data.data(), int(data.size()), &w, &h, &c));
    // The square starts at (32, 64), so the picture must reach 32 + 32 = 64 across and 64 + 32 =
    // 96 down.
    EXPECT_TRUE(w >= 64 && h >= 96);
}

// The resource script read the way the resource manager reads it, with the engine's own
// tokenizer: every item found, every file it names loadable, every rectangle inside its
// picture.
struct Item {
    int32_t kind = 0;
    std::string name, script;
    std::map<int32_t, std::vector<std::string>> keys;   // keyword id -> values as text
};

// Collects the items and text keys of a script and the scripts it includes into one flat list.
// Problems are gathered in errors rather than asserted, so reading goes on and the test decides
// what to report. It keeps a reference to the mounted game, which must outlive it.
struct ScriptReader {
    const MountedGame& game;
    std::vector<Item> items;
    std::set<std::string> texts;
    std::vector<std::string> errors;

    void Error(const std::string& script, const std::string& what) { errors.push_back(script + ": " + what); }

    // Reads one script and calls itself for each INCLUDE, adding to the same lists in the order
    // met. The outermost script has depth 0 and depth 9 is refused, so a script that includes
    // itself ends with an error instead of endless recursion.
    void Read(const std::string& script, int depth = 0)
    {
        std::vector<uint8_t> file;
        if (depth > 8 || !game.Load(script, &file)) {
            Error(script, "cannot be loaded");
            return;
        }
        // The tokenizer drops the last byte.
        if (file.back() != '\n')
            Error(script, "does not end with a line break");
        // Each call has its own buffer and tokenizer, so an included script leaves the outer one's
        // position alone. The buffer is declared first and so outlives the tokenizer.
        std::vector<char> text(file.begin(), file.end());
        vimbTokenizer tk;
        tk.Init(script.c_str(), text.data(), int32_t(text.size()));
        // At this level TEXTURE opens an item of its own; inside a sprite's braces the same token
        // is a key that names such an item.
        static const std::set<int32_t> kinds = {TOK_TEXTURE, TOK_SPRITE, TOK_ANIMATION, TOK_VAF, TOK_FONT, TOK_SOUND, TOK_MUSIC};
        for (int32_t t = tk.Next(); t != TOK_END; t = tk.Next()) {
            if (t == TOK_INCLUDE) {
                if (tk.Next() != TOK_STRING)
                    Error(script, "INCLUDE without a quoted name");
                Read(tk.text, depth + 1);
            } else if (t == TOK_TEXT) {
                // The key is copied to k before the next call to Next, which moves tk.text on to
                // the value. If the key is not a string, no second token is taken.
                bool key = tk.Next() == TOK_STRING;
                std::string k = tk.text;
                if (!key || tk.Next() != TOK_STRING)
                    Error(script, "TEXT needs a quoted key and text");
                texts.insert(k);
            } else if (kinds.count(t)) {
                Item it;
                it.kind = t;
                it.script = script;
                if (tk.Next() != TOK_STRING)
                    Error(script, std::string("unquoted item name ") + tk.text);
                it.name = tk.text;
                if (tk.Next() != TOK_OPEN)
                    Error(script, it.name + ": '{' expected");
                // Values follow their key; blend and mode words are values of BLEND and MODE.
                static const std::set<int32_t> words = {TOK_ALPHABLEND, TOK_ALPHAADD, TOK_COLORADD, TOK_COLORMUL,
                                                        TOK_ZWRITE, TOK_NOZWRITE, TOK_FWD, TOK_REV, TOK_PINGPONG,
                                                        TOK_NOPINGPONG, TOK_LOOP, TOK_NOLOOP};
                int32_t key = 0;
                // Turns RECT = 0, 0, 64, 64 into four strings under keys[TOK_RECT]: a keyword
                // becomes the current key and each value after it is added there. A key without a
                // value makes no entry, so count() later tells whether a value exists. TOK_END
                // also stops the loop, so an unclosed item cannot run on past the script.
                for (int32_t v = tk.Next(); v != TOK_CLOSE && v != TOK_END; v = tk.Next()) {
                    if (v == TOK_EQUALS || v == TOK_COMMA)
                        continue;
                    if (v == TOK_NUMBER || v == TOK_STRING || v == TOK_BOOL || words.count(v))
                        it.keys[key].push_back(tk.text);
                    else if (v == TOK_WORD)
                        Error(script, it.name + ": unknown word " + tk.text);
                    else
                        key = v;
                }
                items.push_back(it);
            } else {
                Error(script, std::string("stray token ") + tk.text);
            }
        }
    }

    // Matches kind and exact name, so a sprite and an animation may share a name. The first match
    // wins, and the result points into items, so it is good only until Read adds more.
    const Item* Find(int32_t kind, const std::string& name) const
    {
        for (const Item& it : items)
            if (it.kind == kind && it.name == name)
                return &it;
        return nullptr;
    }
};

bool PictureSize(const MountedGame& game, const std::string& name, int* w, int* h)
{
    std::vector<uint8_t> data;
    int c = 0;
    return game.Load(name, &data) && stbi_info_from_memory(data.data(), int(data.size()), w, h, &c);
}

// Each frame's rectangle as the animation steps it: frames wrap into rows at the
// picture's width.
bool FramesInside(float x, float y, float w, float h, int frames, int iw, int ih)
{
    // With w at least 1 and no wider than the picture, perRow below is at least 1, so neither the
    // divisions nor the % can be by zero.
    if (w < 1 || h < 1 || frames < 1 || w > iw || h > ih)
        return false;
    int perRow = iw / int(w);
    for (int n = 0; n < frames; n++) {
        // With 64 x 64 frames from (128, 0) in a 256 x 128 picture, frames 0 and 1 lie at x 128
        // and 192. Frame 2 would start at 256, past 192, so it wraps: m = 2 - 128 / 64 = 0 gives
        // (0, 64). Wrapped rows start at x 0, not at the first frame's x. Frame 6 gives m = 4 and
        // y = 128, which fails: six frames fit, seven do not.
        float fx = n * w + x, fy = y;
        if (fx > iw - w) {
            int m = n - int(iw - x) / int(w);
            fx = w * float(m % perRow);
            fy = y + float(m / perRow + 1) * h;
        }
        if (fx < 0 || fy < 0 || fx + w > iw || fy + h > ih)
            return false;
    }
    return true;
}

TEST(ContentScript, EveryItemOfTheResourceScriptFindsItsFiles)
{
    MountedGame game;
    ASSERT_TRUE(game.mounted());
    ScriptReader rd{game, {}, {}, {}};
    rd.Read("ondrala.vrc");
    for (const std::string& e : rd.errors)
        ADD_FAILURE() << e;
    ASSERT_GT(rd.items.size(), 60u);
    std::vector<uint8_t> data;
    for (const Item& it : rd.items) {
        SCOPED_TRACE(it.script + ": " + it.name);
        if (it.kind == TOK_SPRITE || it.kind == TOK_ANIMATION) {
            ASSERT_EQ(it.keys.count(TOK_TEXTURE), 1u);
            // Two steps lead to the file: the item's TEXTURE names a texture item, and that item's
            // FILENAME names the picture. The frames are then checked against the picture's real
            // size.
            const Item* tex = rd.Find(TOK_TEXTURE, it.keys.at(TOK_TEXTURE)[0]);
            ASSERT_NE(tex, nullptr);
            int iw = 0, ih = 0;
            ASSERT_TRUE(PictureSize(game, tex->keys.at(TOK_FILENAME)[0], &iw, &ih));
            const std::vector<std::string>& r = it.keys.at(TOK_RECT);
            ASSERT_EQ(r.size(), 4u);
            // A sprite is checked as an animation of one frame, which leaves just its own
            // rectangle to test.
            int frames = it.kind == TOK_ANIMATION ? std::atoi(it.keys.at(TOK_FRAMES)[0].c_str()) : 1;
            EXPECT_TRUE(FramesInside(std::stof(r[0]), std::stof(r[1]), std::stof(r[2]), std::stof(r[3]), frames, iw, ih));
            if (it.kind == TOK_ANIMATION) {
                EXPECT_GT(std::stof(it.keys.at(TOK_FPS)[0]), 0.f);
            }
            continue;
        }
        ASSERT_EQ(it.keys.count(TOK_FILENAME), 1u);
        const std::string& file = it.keys.at(TOK_FILENAME)[0];
        for (char ch : file) {
            EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << file;
        }
        EXPECT_TRUE(game.Load(file, &data)) << file;
        if (it.kind == TOK_FONT) {   // the font's texture: its name with ".png" for the extension
            EXPECT_TRUE(game.Load(file.substr(0, file.rfind('.')) + ".png", &data)) << file;
        }
    }
}

TEST(ContentScript, DeclaresEveryNameTheEngineAndTheStartAskFor)
{
    MountedGame game;
    ScriptReader rd{game, {}, {}, {}};
    rd.Read("ondrala.vrc");
    struct Need { int32_t kind; const char* name; };
    const Need needs[] = {
        {TOK_ANIMATION, "bubbles"}, {TOK_ANIMATION, "mainCursor"}, {TOK_ANIMATION, "guiEdCursor"},
        {TOK_SPRITE, "ls_fon"}, {TOK_SPRITE, "ls_light"}, {TOK_SPRITE, "ls_bubble"}, {TOK_SPRITE, "ls_logo"},
        {TOK_SPRITE, "ls_orbel"}, {TOK_SPRITE, "guiLeftEar"}, {TOK_SPRITE, "guiRightEar"}, {TOK_SPRITE, "guiDialog"},
        {TOK_SPRITE, "guiOptions"}, {TOK_SPRITE, "guiExit"}, {TOK_SPRITE, "guiSkipHOG"}, {TOK_SPRITE, "guiNewGame"},
        {TOK_SPRITE, "guiUsers"}, {TOK_SPRITE, "guiDelete"}, {TOK_SPRITE, "guiEdit"}, {TOK_SPRITE, "guiBadName"},
        {TOK_SPRITE, "guiCheck1"}, {TOK_SPRITE, "guiCheck2"}, {TOK_SPRITE, "guiSliderRed"},
        {TOK_SPRITE, "guiSliderBlue"}, {TOK_SPRITE, "guiNoSelect"}, {TOK_SPRITE, "guiSelect"},
        {TOK_SPRITE, "guiButtonSkipTutorN"}, {TOK_SPRITE, "guiButtonSkipTutorHi"}, {TOK_SPRITE, "fish_shadow"},
        {TOK_SPRITE, "bubble"}, {TOK_FONT, "font4"}, {TOK_FONT, "sevilla_decor"}, {TOK_FONT, "arial_pro"},
        {TOK_FONT, "num"}, {TOK_FONT, "msg_font"}, {TOK_MUSIC, "loading"}, {TOK_MUSIC, "menu"},
        {TOK_MUSIC, "about"}, {TOK_VAF, "oyster"}};
    for (const Need& n : needs)
        EXPECT_NE(rd.Find(n.kind, n.name), nullptr) << n.name;
    // Twelve buttons with two sprites each, from "guiButtonOk1" to "guiButtonUntimed2".
    for (const char* b : {"Ok", "Yes", "No", "Close", "Create", "Delete", "Next", "Prev", "HSel", "Details", "Timed", "Untimed"})
        for (const char* k : {"1", "2"})
            EXPECT_NE(rd.Find(TOK_SPRITE, std::string("guiButton") + b + k), nullptr) << b << k;
    for (const char* t : {"ClickMe", "Loading", "MainMenu_Welcome", "Emptily", "KVT_CopyLeft"})
        EXPECT_TRUE(rd.texts.count(t)) << t;
    // The result table a new game starts with: the Top-10 and each level's records.
    char key[64];
    // %02d pads to two digits, so the keys run from "BestTop10Score_01" to "BestTop10Score_10".
    for (int i = 1; i <= 10; i++)
        for (const char* pattern : {"BestTop10Score_%02d", "BestTop10ScorePlayer_%02d"}) {
            std::snprintf(key, sizeof key, pattern, i);
            EXPECT_TRUE(rd.texts.count(key)) << key;
        }
    for (int j = 1; j <= 80; j++)
        for (const char* pattern : {"BestLevelScore_%02d", "BestLevelScorePlayer_%02d", "BestLevelTime_%02d", "BestLevelTimePlayer_%02d"}) {
            std::snprintf(key, sizeof key, pattern, j);
            EXPECT_TRUE(rd.texts.count(key)) << key;
        }
}

// The oyster's frame animation: read like the engine reads a frame-animation script; the
// menu opens at its frame 9, so it needs at least ten frames.
TEST(ContentScript, TheOysterAnimationNamesItsPicturesAndFrames)
{
    MountedGame game;
    std::vector<uint8_t> file;
    ASSERT_TRUE(game.Load("oyster.vaf", &file));
    ASSERT_EQ(file.back(), '\n');
    std::vector<char> text(file.begin(), file.end());
    vimbTokenizer tk;
    tk.Init("oyster.vaf", text.data(), int32_t(text.size()));
    struct Tok { int32_t type; std::string text; };
    // The tokens are listed first because the checks look ahead: a keyword counts only when "="
    // follows it, and its value comes after that.
    std::vector<Tok> toks;
    for (int32_t t = tk.Next(); t != TOK_END; t = tk.Next())
        toks.push_back({t, tk.text});
    // The closing TOK_END stops the scan for RECT numbers below, which has no bounds check of its
    // own.
    toks.push_back({TOK_END, ""});
    std::string prefix;
    int frames = 0;
    std::vector<std::vector<float>> rects;
    for (size_t i = 0; i + 2 < toks.size(); i++) {
        if (toks[i + 1].type != TOK_EQUALS)
            continue;
        if (toks[i].type == TOK_TEXTURE)
            prefix = toks[i + 2].text;
        if (toks[i].type == TOK_FRAMES)
            frames = std::atoi(toks[i + 2].text.c_str());
        if (toks[i].type == TOK_RECT) {
            std::vector<float> r;
            // Commas are stepped over and the first other token ends the list, so RECT = 0, 1, 1,
            // 0, 0, 64, 64 gives seven numbers.
            for (size_t j = i + 2; toks[j].type == TOK_NUMBER || toks[j].type == TOK_COMMA; j++)
                if (toks[j].type == TOK_NUMBER)
                    r.push_back(std::stof(toks[j].text));
            rects.push_back(r);
        }
    }
    EXPECT_EQ(prefix, "oyster");
    EXPECT_GE(frames, 10);
    ASSERT_EQ(int(rects.size()), frames);
    // Starting at -1 lets the first frame name picture 0. After that 0, 0, 1, 2 passes, while a
    // jump from 0 to 2 or a step back from 1 to 0 fails.
    int texture = -1;
    for (const std::vector<float>& r : rects) {
        ASSERT_EQ(r.size(), 7u);
        // Pictures numbered from 0, rising by at most one from frame to frame.
        ASSERT_TRUE(int(r[0]) == texture || int(r[0]) == texture + 1);
        texture = int(r[0]);
        int w = 0, h = 0;
        ASSERT_TRUE(PictureSize(game, prefix + std::to_string(texture) + ".png", &w, &h));
        // r[0] is the picture's number, r[3] and r[4] the frame's left and top, r[5] and r[6] its
        // width and height; r[1] and r[2] are only counted here.
        EXPECT_TRUE(r[3] >= 0 && r[4] >= 0 && r[3] + r[5] <= w && r[4] + r[6] <= h);
    }
}

TEST(ContentArchive, TheArchiveGivesTheBytesOfItsFolder)
{
    c_VIMB* sys = AcquireSystem(1);
    // This test mounts only the archive, so that LoadFile is not answered from one of the game's
    // other folders.
    ASSERT_TRUE(sys->MountFileSystem((GameDir() + "/lang").c_str(), nullptr));
    int files = 0;
    for (const auto& e : fs::directory_iterator(content::UnpackedDir() + "/lang")) {
        std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        std::vector<uint8_t> disk = ReadDiskFile(e.path().string());
        int32_t size = 0;
        char* data = sys->LoadFile(name.c_str(), &size);
        ASSERT_NE(data, nullptr);
        // The length comes from LoadFile, so a file that is too short or too long fails as well as
        // one with changed bytes. The bytes are compared before FreeFile lets the buffer go.
        EXPECT_EQ(std::vector<uint8_t>(data, data + size), disk);
        sys->FreeFile(data);
        files++;
    }
    EXPECT_GE(files, 3);
    sys->UnmountAll();
    sys->ReleaseRef();
}

// Two runs of the generator make the same bytes: nothing depends on the time, the
// machine's state or the order the makers finish in.
TEST(ContentGenerator, MakesTheSameFilesEveryTime)
{
    ScratchFolder dir;
    std::string exe = content::GeneratorPath();
    // Single quotes keep a path with spaces in one piece for the shell. The generator is given
    // only the path of "game"; "game-unpacked" is expected beside it.
    std::string cmd = "'" + exe + "' '" + content::SourceDir() + "/content' '" + (dir / "game") + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const std::string& root : {GameDir(), content::UnpackedDir()}) {
        std::string other = root == GameDir() ? dir / "game" : dir / "game-unpacked";
        size_t compared = 0;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file())
                continue;
            std::string rel = fs::relative(e.path(), root).string();
            EXPECT_EQ(ReadDiskFile(e.path().string()), ReadDiskFile(other + "/" + rel)) << rel;
            compared++;
        }
        // The loop above looks only for files the existing tree has. Counting the new tree as well
        // catches extra ones: 50 compared and 51 made fails.
        size_t made = 0;
        for (const auto& e : fs::recursive_directory_iterator(other))
            made += e.is_regular_file();
        EXPECT_EQ(made, compared);
    }
}

}  // namespace
