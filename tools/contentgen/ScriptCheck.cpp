// The hand-written files: copied from content/<mount>/ into the working folder, then the
// resource scripts are checked against the files that exist there, so that a wrong name,
// size or keyword stops the build instead of showing up as a missing picture in the game.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Output.h"
#include "stb_image.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line breaks as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Decides by the ending alone and minds upper and lower case; a name that consists of nothing but
// the ending does not count.
bool IsText(const std::string& name)
{
    for (const char* ext : {".vrc", ".txt", ".vaf", ".lvl", ".vma", ".pgd"})
        if (name.size() > std::strlen(ext) && name.compare(name.size() - std::strlen(ext), std::string::npos, ext) == 0)
            return true;
    return false;
}

// A running product with 65599 that wraps at 32 bits: "ab" gives 97 * 65599 + 98 = 6363201. The
// cast through signed char makes bytes from 128 up count as negative on every platform, also where
// plain char is unsigned.
int32_t ResHash(const std::string& s)
{
    uint32_t h = 0;
    for (char c : s)
        h = h * 65599u + uint32_t(int32_t(static_cast<signed char>(c)));
    return int32_t(h);
}

// One declaration from a script. where is "script:line" for messages, file lets Error name the
// right script later, and keys stays empty for TEXT.
struct Item {
    std::string kind, name, file, where;
    std::map<std::string, std::vector<Token>> keys;
};

// Works in a fixed order: made is filled first, Read then collects items and includes script by
// script, and CheckItems runs once after the last script. file is the script that Error names, so
// it has to be set before tokens are checked.
struct Checker {
    const Output& out;
    std::map<std::string, std::string> made;   // file name -> full path
    std::vector<Item> items;
    std::map<std::string, std::vector<std::string>> includes;   // script -> included names
    std::string file;

    [[noreturn]] void Error(const Token& t, const std::string& what)
    {
        Fail("%s:%d: %s", file.c_str(), t.line, what.c_str());
    }

    // The limit counts bytes and differs by kind of item, so the caller passes it. Only A to Z are
    // refused as upper case.
    void CheckFileName(const Token& t, size_t limit)
    {
        if (t.kind != TokKind::String)
            Error(t, "file names are quoted");
        for (char c : t.text)
            if (c >= 'A' && c <= 'Z')
                Error(t, "file names are lower case: \"" + t.text + "\"");
        if (t.text.size() > limit)
            Error(t, "\"" + t.text + "\" is longer than " + std::to_string(limit) + " characters");
        if (!made.count(t.text))
            Error(t, "no file \"" + t.text + "\" in the working folder");
    }

    // Checks the grammar and collects; whether names, keys and sizes make sense is left to
    // CheckItems, because an item may refer to one in a script that has not been read yet.
    void Read(const std::string& name, const std::string& text)
    {
        file = name;
        std::vector<Token> toks = Tokenize(text);
        static const std::set<std::string> kinds = {"TEXTURE", "SPRITE", "ANIMATION", "VAF", "FONT", "SOUND", "MUSIC"};
        size_t i = 0;
        auto next = [&]() -> const Token& { return toks[std::min(i++, toks.size() - 1)]; };
        while (toks[i].kind != TokKind::End) {
            const Token& t = next();
            if (t.kind == TokKind::Bad)
                Error(t, "bad token \"" + t.text + "\": quote colours, write numbers without exponents");
            if (t.kind == TokKind::Word && t.text == "INCLUDE") {
                const Token& f = next();
                if (f.kind != TokKind::String)
                    Error(f, "INCLUDE takes a quoted file name");
                // Only noted here; CopyAndCheckScripts opens the included scripts itself.
                includes[name].push_back(f.text);
                continue;
            }
            if (t.kind == TokKind::Word && t.text == "TEXT") {
                const Token& k = next();
                const Token& v = next();
                if (k.kind != TokKind::String || v.kind != TokKind::String)
                    Error(t, "TEXT takes a quoted key and a quoted text");
                // Counted in bytes, so a character that takes two bytes in UTF-8 counts twice.
                if (v.text.size() > 1023)
                    Error(v, "text longer than 1023 characters");
                // Texts go into the same list as the other items, so the name length and the
                // duplicate test apply to their keys as well.
                items.push_back({"TEXT", k.text, name, name + ":" + std::to_string(k.line), {}});
                continue;
            }
            if (t.kind != TokKind::Word || !kinds.count(t.text))
                Error(t, "unexpected \"" + t.text + "\" (every name quoted, keywords as the engine knows them)");
            Item it;
            it.kind = t.text;
            it.file = name;
            const Token& n = next();
            if (n.kind != TokKind::String)
                Error(n, "item names are quoted");
            it.name = n.text;
            it.where = name + ":" + std::to_string(n.line);
            // The group is optional, as in SOUND "click", 2 { ... }; its number is checked but not
            // kept.
            if (toks[i].kind == TokKind::Comma) {
                next();
                // toks[i - 1] is the token just taken, so the message carries its line.
                if (next().kind != TokKind::Number)
                    Error(toks[i - 1], "group number expected");
            }
            if (next().kind != TokKind::Open)
                Error(toks[i - 1], "'{' expected");
            while (toks[i].kind != TokKind::Close) {
                const Token& key = next();
                if (key.kind == TokKind::End)
                    Error(key, "unclosed item " + it.name);
                if (key.kind != TokKind::Word || toks[i].kind != TokKind::Equals)
                    Error(key, "KEY = value expected in " + it.name);
                next();
                // A key given twice in one item adds to the same list: two RECT lines make eight
                // values, which the count of 4 in CheckItems then refuses.
                std::vector<Token>& vals = it.keys[key.text];
                vals.push_back(next());
                while (toks[i].kind == TokKind::Comma) {
                    next();
                    vals.push_back(next());
                }
                for (const Token& v : vals)
                    if (v.kind != TokKind::Number && v.kind != TokKind::String && v.kind != TokKind::Word)
                        Error(v, "value expected");
            }
            next();
            items.push_back(std::move(it));
        }
    }

    // stbi_info reads only the header, so even large pages are measured without decoding their
    // pixels.
    std::pair<int, int> PictureSize(const std::string& fileName)
    {
        int w = 0, h = 0, comp = 0;
        if (!stbi_info(made[fileName].c_str(), &w, &h, &comp))
            Fail("%s is not a picture", fileName.c_str());
        return {w, h};
    }

    // Goes through the items twice. The first pass registers the textures and finds duplicates;
    // the second checks keys and references, so a sprite may stand before its TEXTURE. items must
    // not grow meanwhile, as both maps hold pointers into it.
    void CheckItems()
    {
        // Needs a row for each kind that Read accepts apart from TEXT, since the lookup below
        // throws on a missing one. A new kind therefore goes into both tables.
        static const std::map<std::string, std::set<std::string>> allowed = {
            {"TEXTURE", {"FILENAME", "MIPMAP"}},
            {"SPRITE", {"TEXTURE", "RECT", "HOTSPOT", "ZORDER", "BLEND", "COLOR", "FLIP"}},
            {"ANIMATION", {"TEXTURE", "RECT", "HOTSPOT", "ZORDER", "BLEND", "COLOR", "FLIP", "FRAMES", "FPS", "MODE"}},
            {"VAF", {"FILENAME"}},
            {"FONT", {"FILENAME", "ZORDER", "BLEND", "COLOR", "SCALE", "TRACK", "ROT"}},
            {"SOUND", {"FILENAME"}},
            {"MUSIC", {"FILENAME"}}};
        static const std::set<std::string> blends = {"ALPHABLEND", "ALPHAADD", "COLORADD", "COLORMUL", "ZWRITE", "NOZWRITE"};
        static const std::set<std::string> modes = {"FWD", "REV", "PINGPONG", "NOPINGPONG", "LOOP", "NOLOOP"};
        std::map<std::pair<std::string, int32_t>, const Item*> seen;
        std::map<std::string, const Item*> textures;
        for (const Item& it : items) {
            if (it.name.size() > 31)
                Fail("%s: name \"%s\" is longer than 31 characters", it.where.c_str(), it.name.c_str());
            // Kind and hash together form the key: a SPRITE and a TEXTURE may share a name, while
            // two different names of one kind whose hashes collide are refused.
            auto key = std::make_pair(it.kind, ResHash(it.name));
            if (seen.count(key))
                Fail("%s: %s \"%s\" is already declared at %s (same name or same hash)", it.where.c_str(), it.kind.c_str(),
                     it.name.c_str(), seen[key]->where.c_str());
            seen[key] = &it;
            if (it.kind == "TEXTURE")
                textures[it.name] = &it;
            if (it.kind == "MUSIC" && it.name.size() > 11)
                Fail("%s: music names have at most 11 characters", it.where.c_str());
        }
        for (const Item& it : items) {
            if (it.kind == "TEXT")
                continue;
            // Error takes the script's name from here, and the items come from several scripts.
            file = it.file;
            for (const auto& [k, vals] : it.keys) {
                if (!allowed.at(it.kind).count(k))
                    Error(vals[0], it.kind + " has no key " + k);
                // For keys with a fixed number of values, each of them a number. vals[0] exists,
                // as Read stores at least one value per key.
                auto count = [&](size_t n) {
                    if (vals.size() != n)
                        Error(vals[0], k + " takes " + std::to_string(n) + " values");
                    for (const Token& v : vals)
                        if (v.kind != TokKind::Number)
                            Error(v, k + " takes numbers");
                };
                if (k == "FILENAME") {
                    size_t limit = it.kind == "TEXTURE" ? 34 : it.kind == "VAF" ? 63 : 31;
                    CheckFileName(vals.at(0), limit);
                } else if (k == "BLEND" || k == "MODE") {
                    // Several words may be combined, as in BLEND = ALPHAADD, COLORMUL; each must
                    // be in the list of its key.
                    for (const Token& v : vals)
                        if (v.kind != TokKind::Word || !(k == "BLEND" ? blends : modes).count(v.text))
                            Error(v, "\"" + v.text + "\" is no " + k + " word");
                } else if (k == "MIPMAP" || k == "FLIP") {
                    for (const Token& v : vals)
                        if (v.kind != TokKind::Word || (v.text != "true" && v.text != "false"))
                            Error(v, k + " takes true or false");
                } else if (k == "COLOR") {
                    if (vals.size() != 1 || vals[0].kind != TokKind::String || vals[0].text.size() != 8 ||
                        vals[0].text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
                        Error(vals[0], "COLOR takes a quoted AARRGGBB value");
                } else if (k == "TEXTURE") {
                    if (vals.size() != 1 || vals[0].kind != TokKind::String)
                        Error(vals[0], "TEXTURE takes a quoted texture name");
                    // The name is that of a TEXTURE item, not of a picture file.
                    if (!textures.count(vals[0].text))
                        Error(vals[0], "no TEXTURE item \"" + vals[0].text + "\"");
                } else if (k == "RECT") {
                    count(4);
                } else if (k == "HOTSPOT") {
                    count(2);
                } else {
                    // What is left takes one number: ZORDER, FRAMES, FPS, SCALE, TRACK and ROT.
                    count(1);
                }
            }
            // Only after all keys of the item have passed, since CheckRect picks values by
            // position and turns them into numbers without testing them again.
            if (it.kind == "SPRITE" || it.kind == "ANIMATION")
                CheckRect(it, textures);
            if ((it.kind != "SPRITE" && it.kind != "ANIMATION") && !it.keys.count("FILENAME"))
                Fail("%s: %s \"%s\" has no FILENAME", it.where.c_str(), it.kind.c_str(), it.name.c_str());
        }
    }

    // Every frame the item can show must lie inside its picture (frames wrap into rows
    // at the picture's width).
    void CheckRect(const Item& it, const std::map<std::string, const Item*>& textures)
    {
        auto tex = it.keys.find("TEXTURE");
        auto rect = it.keys.find("RECT");
        if (tex == it.keys.end() || rect == it.keys.end())
            Fail("%s: %s \"%s\" needs TEXTURE and RECT", it.where.c_str(), it.kind.c_str(), it.name.c_str());
        const Item& t = *textures.at(tex->second[0].text);
        auto [iw, ih] = PictureSize(t.keys.at("FILENAME")[0].text);
        float x = std::stof(rect->second[0].text), y = std::stof(rect->second[1].text);
        float w = std::stof(rect->second[2].text), h = std::stof(rect->second[3].text);
        // A SPRITE cannot have FRAMES, so it is tested as a single frame.
        int frames = it.keys.count("FRAMES") ? std::stoi(it.keys.at("FRAMES")[0].text) : 1;
        if (w < 1 || h < 1 || frames < 1)
            Fail("%s: %s has an empty rectangle or no frames", it.where.c_str(), it.name.c_str());
        if (w > iw || h > ih)
            Fail("%s: \"%s\" (%gx%g) is larger than its %dx%d picture", it.where.c_str(), it.name.c_str(), w, h, iw, ih);
        if (it.kind == "ANIMATION" && (!it.keys.count("FPS") || std::stof(it.keys.at("FPS")[0].text) <= 0))
            Fail("%s: animation \"%s\" needs a positive FPS", it.where.c_str(), it.name.c_str());
        // At least 1, because a rectangle wider than the picture was refused above.
        int perRow = iw / int(w);
        for (int n = 0; n < frames; n++) {
            float fx = n * w + x, fy = y;
            // The first row starts at x, the following ones at the picture's left edge. With a
            // width of 128, w = 32 and x = 64, frames 0 and 1 lie at 64 and 96; frame 2 would be
            // at 128, so m = 2 - 64 / 32 = 0 puts it at 0, one row down. Frame 6 has m = 4 and
            // opens the row after that.
            if (fx > iw - w) {
                int m = n - int(iw - x) / int(w);
                fx = w * float(m % perRow);
                fy = y + float(m / perRow + 1) * h;
            }
            if (fx < 0 || fy < 0 || fx + w > iw || fy + h > ih)
                Fail("%s: frame %d of \"%s\" (%g,%g %gx%g) lies outside its %dx%d picture", it.where.c_str(), n,
                     it.name.c_str(), fx, fy, w, h, iw, ih);
        }
    }
};

}  // namespace

// Has to run after the generated files are claimed, because the scripts are checked against
// everything in out.files. It copies first, then follows the includes, and checks the items at the
// end.
void CopyAndCheckScripts(Output& out, const std::string& contentDir)
{
    ManifestNode here;
    here.file = contentDir;
    for (const char* m : kMountFolders) {
        fs::path src = fs::path(contentDir) / m;
        // A mount folder without hand-written files may be absent.
        if (!fs::exists(src))
            continue;
        std::vector<fs::path> names;
        for (const auto& e : fs::directory_iterator(src)) {
            if (!e.is_regular_file())
                Fail("%s: only files belong in content/%s", e.path().c_str(), m);
            names.push_back(e.path());
        }
        // A directory is listed in no particular order; sorting keeps the order of the claims, and
        // the error that comes first, the same from run to run.
        std::sort(names.begin(), names.end());
        for (const fs::path& p : names) {
            std::string data = ReadAll(p);
            std::string name = p.filename().string();
            // An empty text file fails too; it is tested first because back() needs at least one
            // character.
            if (IsText(name) && (data.empty() || data.back() != '\n'))
                Fail("%s: text files end with a line break (the engine drops the last byte)", p.c_str());
            // Claim wants a node, so this one carries the path of the file being copied.
            here.file = p.string();
            out.WriteBytes(out.Claim(std::string(m) + "/" + name, here), std::vector<uint8_t>(data.begin(), data.end()));
        }
    }
    Checker ck{out, {}, {}, {}, {}};
    // Scripts name files without their mount folder, so the part up to the first slash is cut off.
    for (const MadeFile& f : out.files)
        ck.made[f.path.substr(f.path.find('/') + 1)] = (fs::path(out.root) / f.path).string();
    // Every script reachable from the root script is read; the others are a forgotten INCLUDE.
    std::vector<std::string> todo = {"ondrala.vrc"};
    // Lets scripts include each other in a circle, and reads one that is included twice only once;
    // otherwise its items would be reported as declared twice.
    std::set<std::string> done;
    while (!todo.empty()) {
        std::string s = todo.back();
        todo.pop_back();
        if (done.count(s))
            continue;
        done.insert(s);
        if (!ck.made.count(s))
            Fail("resource script \"%s\" is missing", s.c_str());
        // Must come before the loop below, as it fills includes[s].
        ck.Read(s, ReadAll(ck.made[s]));
        for (const std::string& inc : ck.includes[s])
            todo.push_back(inc);
    }
    for (const auto& [name, path] : ck.made)
        if (name.size() > 4 && name.substr(name.size() - 4) == ".vrc" && !done.count(name))
            Fail("resource script \"%s\" is not included from ondrala.vrc", name.c_str());
    // Waits until all scripts are read, because textures may be declared in one and used in
    // another.
    ck.CheckItems();
}
