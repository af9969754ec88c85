// PICTURE: one picture file, optionally a strip of animation frames; ANIMATION: a frame
// animation script with its numbered pictures (trimmed frames packed onto pages).
#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Output.h"
#include "Painter.h"
#include "Params.h"

namespace {

// Replaces "$FIELD" values by the picture's own values of that field.
void Substitute(ManifestNode& layer, const ManifestNode& pic)
{
    // A "$NAME" value grows into as many values as the picture's field holds: with SIZE = 64, 32
    // in the picture, a layer's 5, $SIZE becomes 5, 64, 32. The copied values are not looked up
    // again. A field the picture lacks stops the build. Nested layers are handled by the recursion
    // below.
    for (ManifestField& f : layer.fields) {
        std::vector<ManifestValue> vals;
        for (const ManifestValue& v : f.values) {
            if (v.isString && !v.text.empty() && v.text[0] == '$') {
                const ManifestField* src = pic.Find(v.text.substr(1));
                if (!src)
                    Fail("%s:%d: %s needs the field %s", pic.file.c_str(), pic.line, pic.name.c_str(), v.text.c_str() + 1);
                vals.insert(vals.end(), src->values.begin(), src->values.end());
            } else {
                vals.push_back(v);
            }
        }
        f.values = vals;
    }
    for (ManifestNode& c : layer.children)
        Substitute(c, pic);
}

// The picture with its style applied: the style's fields where the picture has none, the
// style's layers below the picture's own.
ManifestNode Resolve(const Output& out, const ManifestNode& node, int depth = 0)
{
    const ManifestField* st = node.Find("STYLE");
    if (!st) {
        // A style is returned with its "$FIELD" values untouched; they can only be filled once the
        // picture that uses it is known, at depth 0.
        if (depth > 0)
            return node;
        ManifestNode r = node;
        for (ManifestNode& c : r.children)
            Substitute(c, r);
        return r;
    }
    // A style that names itself, directly or through others, would otherwise recurse without end.
    if (depth > 8)
        Fail("%s:%d: styles nested too deeply", node.file.c_str(), node.line);
    auto it = out.styles.find(st->values.at(0).text);
    if (it == out.styles.end())
        Fail("%s:%d: unknown style \"%s\"", node.file.c_str(), node.line, st->values.at(0).text.c_str());
    ManifestNode style = Resolve(out, *it->second, depth + 1);
    ManifestNode r = node;
    r.fields.clear();
    // STYLE is dropped while merging. The picture's own fields go in first, so that the Has test
    // below keeps them ahead of the style's.
    for (const ManifestField& f : node.fields)
        if (f.key != "STYLE")
            r.fields.push_back(f);
    for (const ManifestField& f : style.fields)
        if (f.key != "STYLE" && !r.Has(f.key))
            r.fields.push_back(f);
    // Layers are painted in list order, so the style's must come first to lie underneath.
    r.children = style.children;
    r.children.insert(r.children.end(), node.children.begin(), node.children.end());
    // Done only after the merge, so that "$FIELD" sees the picture's own value if there is one and
    // the style's default otherwise.
    if (depth == 0)
        for (ManifestNode& c : r.children)
            Substitute(c, r);
    return r;
}

// The resolved copy is tracked; the fields that styles took through "$FIELD" count as read.
void MarkSubstituted(ManifestNode& pic)
{
    // Substitution has already recorded reads in the node; they are set aside and merged back, so
    // they are present whatever TrackReads leaves there.
    auto substituted = pic.read;
    TrackReads(pic);
    pic.read.insert(substituted.begin(), substituted.end());
}

// Each frame starts on a fresh canvas and gets the same seed; only t differs from frame to frame.
Canvas RenderFrame(const ManifestNode& pic, int w, int h, float t, uint64_t seed)
{
    Canvas c(w, h);
    for (const ManifestNode& layer : pic.children)
        PaintLayer(c, layer, t, seed);
    return c;
}

float FrameTime(const Params& p, int i, int n)
{
    // A looping strip leaves out the end point, which would repeat its first frame: 4 frames give
    // 0, 0.25, 0.5, 0.75. With LOOP = 0 they give 0, 1/3, 2/3, 1. A single frame returns early, as
    // n - 1 would divide by zero.
    if (n <= 1)
        return 0;
    bool loop = p.Num("LOOP", 0, 1) != 0;
    return loop ? float(i) / float(n) : float(i) / float(n - 1);
}

}  // namespace

void MakePicture(Output& out, const ManifestNode& node)
{
    ManifestNode pic = Resolve(out, node);
    MarkSubstituted(pic);
    Params p{pic, 0};
    int frames = int(p.Num("FRAMES", 0, 1));
    // FRAME and SIZE fill in for each other. SIZE alone makes the frame as large as the picture;
    // FRAME = 32, 16 with FRAMES = 4 and no SIZE gives one row of 128x16.
    int fw = int(p.Num("FRAME", 0, p.Num("SIZE", 0, 0))), fh = int(p.Num("FRAME", 1, p.Num("SIZE", 1, 0)));
    int w = int(p.Num("SIZE", 0, float(fw * frames))), h = int(p.Num("SIZE", 1, float(fh)));
    if (frames < 1 || fw < 1 || fh < 1 || w < fw || h < fh)
        Fail("%s:%d: %s needs SIZE (and FRAME for strips)", node.file.c_str(), node.line, node.name.c_str());
    // At least 1, because w < fw was refused above. Rows are rounded up: 10 frames at 4 per row
    // need 3 rows.
    int perRow = w / fw;
    if ((frames + perRow - 1) / perRow * fh > h)
        Fail("%s:%d: %d frames of %dx%d do not fit %dx%d", node.file.c_str(), node.line, frames, fw, fh, w, h);
    std::string full = out.Claim(node.name, node, w, h);
    // The seed hangs on the name, so renaming a picture changes it. SEED is mixed in by xor, and 0
    // leaves the name's hash as it is.
    uint64_t seed = HashName(node.name) ^ uint64_t(p.Num("SEED", 0, 0));
    Canvas c(w, h);
    for (int i = 0; i < frames; i++) {
        // Rendered on a canvas of its own, so paint that runs over the frame's edge cannot reach
        // the neighbouring frames.
        Canvas f = RenderFrame(pic, fw, fh, FrameTime(p, i, frames), seed);
        c.Draw(f, (i % perRow) * fw, (i / perRow) * fh);
    }
    std::string ext = node.name.substr(node.name.rfind('.') + 1);
    if (ext == "png")
        WritePng(full, c);
    else if (ext == "jpg")
        WriteJpeg(full, c, int(p.Num("QUALITY", 0, 90)));
    else
        Fail("%s:%d: pictures are .png or .jpg", node.file.c_str(), node.line);
    // Has to come last: LOOP, QUALITY and others are read only on the way here.
    CheckAllRead(pic);
}

// Renders the frames, trims each one and packs them in rows onto pages, then writes the pages and
// a script whose RECT lines tell where each frame went.
void MakeFrameAnimation(Output& out, const ManifestNode& node)
{
    ManifestNode pic = Resolve(out, node);
    MarkSubstituted(pic);
    Params p{pic, 0};
    int frames = int(p.Num("FRAMES", 0, 0));
    int fw = int(p.Num("FRAME", 0, 0)), fh = int(p.Num("FRAME", 1, 0));
    int pw = int(p.Num("PAGE", 0, 512)), ph = int(p.Num("PAGE", 1, 512));
    std::string script = p.Str("SCRIPT");
    if (frames < 1 || fw < 1 || fh < 1 || fw > pw || fh > ph || script.empty())
        Fail("%s:%d: %s needs FRAMES, FRAME, SCRIPT and pages larger than a frame", node.file.c_str(), node.line, node.name.c_str());
    std::string prefix = node.name.substr(node.name.find('/') + 1);
    uint64_t seed = HashName(node.name);

    // ox, oy is the trimmed part's place inside the full frame; x, y its place on the page; w, h
    // its trimmed size.
    struct Placed { int page, ox, oy, x, y, w, h; };
    std::vector<Placed> placed;
    std::vector<Canvas> pages(1, Canvas(pw, ph));
    // The pen starts one pixel in from the border, and later steps leave two pixels between
    // neighbours. rowH is the tallest frame of the current row.
    int penX = 1, penY = 1, rowH = 0;
    for (int i = 0; i < frames; i++) {
        Canvas f = RenderFrame(pic, fw, fh, FrameTime(p, i, frames), seed);
        // Trim to the visible pixels; the frame keeps its place through the offset.
        int x0 = fw, y0 = fh, x1 = -1, y1 = -1;
        for (int y = 0; y < fh; y++)
            for (int x = 0; x < fw; x++)
                if (f.at(x, y)[3] >= 1.f / 255.f)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        // A frame with nothing visible keeps a single pixel at 0, 0, so that it still gets a RECT
        // line and the numbering of the frames holds.
        if (x1 < 0)
            x0 = y0 = x1 = y1 = 0;
        int tw = x1 - x0 + 1, th = y1 - y0 + 1;
        // The extra 1 keeps a free column at the right. On a 512 page with the pen at 480, a width
        // of 31 still fits (512) and 32 starts a new row (513).
        if (penX + tw + 1 > pw)
            penX = 1, penY += rowH + 2, rowH = 0;
        // Tested after the row break, as that may have pushed the pen past the bottom. Earlier
        // pages are not filled up later.
        if (penY + th + 1 > ph) {
            pages.emplace_back(pw, ph);
            penX = 1, penY = 1, rowH = 0;
        }
        Canvas trimmed(tw, th);
        for (int y = 0; y < th; y++)
            for (int x = 0; x < tw; x++)
                std::copy_n(f.at(x + x0, y + y0), 4, trimmed.at(x, y));
        pages.back().Draw(trimmed, penX, penY);
        placed.push_back({int(pages.size()) - 1, x0, y0, penX, penY, tw, th});
        penX += tw + 2;
        rowH = std::max(rowH, th);
    }
    std::string folder = node.name.substr(0, node.name.find('/') + 1);
    for (size_t i = 0; i < pages.size(); i++) {
        // The last page is cut to what it holds.
        Canvas& pg = pages[i];
        if (i + 1 == pages.size()) {
            int used = 0;
            // One free row stays below the lowest frame: a frame at y = 1 with height 40 gives 42
            // rows.
            for (const Placed& q : placed)
                if (q.page == int(i))
                    used = std::max(used, q.y + q.h + 1);
            Canvas cut(pw, std::max(1, used));
            cut.Draw(pg, 0, 0);
            pg = cut;
        }
        // The page number is appended to the prefix, while the script's TEXTURE holds the bare
        // prefix; the first number of a RECT line tells the page.
        std::string full = out.Claim(folder + prefix + std::to_string(i) + ".png", node, pg.w, pg.h);
        WritePng(full, pg);
    }
    std::string text = "// Made by contentgen from the manifest; frames trimmed and packed.\nANIMATION {\n";
    text += "    TEXTURE = \"" + prefix + "\"\n";
    // Measured in the untrimmed frame, with its middle as the default; fractions are cut off, so a
    // width of 65 gives 32.
    text += "    HOTSPOT = " + std::to_string(int(p.Num("HOTSPOT", 0, fw / 2.f))) + ", " + std::to_string(int(p.Num("HOTSPOT", 1, fh / 2.f))) + "\n";
    text += "    FRAMES = " + std::to_string(frames) + "\n";
    text += "    FPS = " + std::to_string(int(p.Num("FPS", 0, 12))) + "\n";
    auto words = [&](const char* key, const char* def) {
        const ManifestField* f = pic.Find(key);
        std::string s;
        if (!f)
            return std::string(def);
        for (size_t i = 0; i < f->values.size(); i++)
            s += (i ? ", " : "") + f->values[i].text;
        return s;
    };
    text += std::string("    MODE = ") + words("MODE", "LOOP") + "\n";
    text += std::string("    BLEND = ") + words("BLEND", "ALPHABLEND") + "\n";
    // The order of these lines is the frame order, since placed was filled frame by frame.
    for (const Placed& q : placed)
        text += "    RECT = " + std::to_string(q.page) + ", " + std::to_string(q.ox) + ", " + std::to_string(q.oy) + ", " +
                std::to_string(q.x) + ", " + std::to_string(q.y) + ", " + std::to_string(q.w) + ", " + std::to_string(q.h) + "\n";
    text += "}\n";
    std::string full = out.Claim(script, node);
    out.WriteBytes(full, std::vector<uint8_t>(text.begin(), text.end()));
    CheckAllRead(pic);
}
