/*
 * Turns manifest text into a tree of ManifestNode. ReadManifest hands the path to ReadInto, which
 * splits the text with Tokenize, stops on Bad tokens and lets Parser build one node per top-level
 * block, following INCLUDE where it meets it. Once the tree is built, Find answers the lookups,
 * and between TrackReads and CheckAllRead it also notes which keys were asked for. Errors go
 * through Fail, which ends the process, so a caller gets a complete tree or does not return.
 */
#include "Manifest.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void Fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fprintf(stderr, "contentgen: ");
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\n");
    va_end(args);
    // Other makers may still be running: leave at once, without tearing anything down.
    std::fflush(stderr);
    std::_Exit(1);
}

// The first field with the key wins; a later duplicate stays in the list but is not returned. Only
// hits are noted, so asking for an absent key leaves read as it was. As read changes even through
// a const node, a tracked node must not be searched from two threads at once.
const ManifestField* ManifestNode::Find(std::string_view key) const
{
    for (const ManifestField& f : fields)
        if (f.key == key) {
            if (track)
                read.emplace(key);
            return &f;
        }
    return nullptr;
}

void TrackReads(ManifestNode& node)
{
    node.track = true;
    node.read.clear();
    for (ManifestNode& c : node.children)
        TrackReads(c);
}

// Goes by key, not by field, so one lookup covers duplicates of that key too. TrackReads has to
// come before the lookups: with nothing noted, the first field met stops the program.
void CheckAllRead(const ManifestNode& node)
{
    for (const ManifestField& f : node.fields)
        if (!node.read.count(f.key))
            Fail("%s:%d: %s %s has no field %s (or it has no effect there)", node.file.c_str(), f.line, node.kind.c_str(),
                 node.name.c_str(), f.key.c_str());
    for (const ManifestNode& c : node.children)
        CheckAllRead(c);
}

// The list ends with an End token that carries the last line number; Parser relies on it.
// Malformed text becomes a Bad token instead of an error, which leaves the decision to the caller.
std::vector<Token> Tokenize(std::string_view s)
{
    std::vector<Token> out;
    size_t i = 0;
    int line = 1;
    // A dot or minus counts as a digit, so 1-2 or 1.2.3 comes out as one Number; Parser::Value
    // refuses it, because strtod stops before the end of the text.
    auto isDigit = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; };
    auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) {
            if (s[i] == '\n')
                line++;
            i++;
        }
        // Stops in front of the line break so that the loop above still counts it. A // is noticed
        // only where a token may start: A//B is a single word.
        if (i + 1 < s.size() && s[i] == '/' && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n' && s[i] != '\r')
                i++;
            continue;
        }
        Token t;
        t.line = line;
        if (i >= s.size()) {
            out.push_back(t);
            return out;
        }
        char c = s[i];
        if (c == '"') {
            size_t j = ++i;
            while (i < s.size() && s[i] != '"' && s[i] != '\n' && s[i] != '\r')
                i++;
            // A string has to close on its own line, otherwise it is Bad. Escapes are kept as
            // typed: a backslash and an n stay two characters.
            t.kind = (i < s.size() && s[i] == '"') ? TokKind::String : TokKind::Bad;
            t.text = std::string(s.substr(j, i - j));
            if (i < s.size() && s[i] == '"')
                i++;
        } else if (isDigit(c)) {
            size_t j = i;
            while (i < s.size() && isDigit(s[i]))
                i++;
            t.kind = TokKind::Number;
            // The engine reads a number run that runs on into letters as two tokens (an
            // exponent, or a colour written without quotes); our scripts never do that.
            if (i < s.size() && isAlpha(s[i])) {
                t.kind = TokKind::Bad;
                while (i < s.size() && (isAlpha(s[i]) || isDigit(s[i])))
                    i++;
            }
            t.text = std::string(s.substr(j, i - j));
        } else if (c == '{' || c == '[') {
            t.kind = TokKind::Open, t.text = std::string(1, c), i++;
        } else if (c == '}' || c == ']') {
            t.kind = TokKind::Close, t.text = std::string(1, c), i++;
        } else if (c == ',') {
            t.kind = TokKind::Comma, t.text = ",", i++;
        } else if (c == '=') {
            t.kind = TokKind::Equals, t.text = "=", i++;
        } else {
            size_t j = i;
            while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n' &&
                   s[i] != ',' && s[i] != '=' && s[i] != '{' && s[i] != '}')
                i++;
            t.kind = TokKind::Word;
            t.text = std::string(s.substr(j, i - j));
        }
        out.push_back(t);
    }
}

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("cannot read %s", path.c_str());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Parser {
    std::vector<Token> toks;
    size_t pos = 0;
    std::string file;

    // Needs a non-empty toks, which the End token guarantees. Peeking or taking past the end gives
    // End again, so the parser cannot run off the list.
    const Token& Peek(size_t ahead = 0) const { return toks[std::min(pos + ahead, toks.size() - 1)]; }
    const Token& Take() { const Token& t = Peek(); if (pos < toks.size() - 1) pos++; return t; }

    [[noreturn]] void Error(const Token& t, const char* what)
    {
        Fail("%s:%d: %s (near \"%s\")", file.c_str(), t.line, what, t.text.c_str());
    }

    ManifestValue Value()
    {
        const Token& t = Take();
        ManifestValue v;
        if (t.kind == TokKind::Number) {
            char* end = nullptr;
            v.number = std::strtod(t.text.c_str(), &end);
            if (!end || *end)
                Error(t, "bad number");
            v.text = t.text;
        } else if (t.kind == TokKind::String || t.kind == TokKind::Word) {
            v.isString = true;
            v.isWord = t.kind == TokKind::Word;
            v.text = t.text;
        } else {
            Error(t, "value expected");
        }
        return v;
    }

    // Body up to the closing brace: fields and nested blocks.
    void Body(ManifestNode& node)
    {
        while (true) {
            const Token& t = Peek();
            if (t.kind == TokKind::Close) {
                Take();
                return;
            }
            // End is no Word either, so a body still open at the end of the file stops here.
            if (t.kind != TokKind::Word)
                Error(t, "field or block expected");
            // One token of lookahead tells a field from a block. Line breaks carry no meaning: in
            // A = 1, B = 2 the B is read as a second value of A, and the = after it is the error.
            if (Peek(1).kind == TokKind::Equals) {
                ManifestField f;
                f.key = Take().text;
                f.line = t.line;
                Take();
                f.values.push_back(Value());
                while (Peek().kind == TokKind::Comma) {
                    Take();
                    f.values.push_back(Value());
                }
                node.fields.push_back(std::move(f));
            } else {
                node.children.push_back(Block());
            }
        }
    }

    ManifestNode Block()
    {
        ManifestNode n;
        const Token& k = Take();
        if (k.kind != TokKind::Word)
            Error(k, "block kind expected");
        n.kind = k.text;
        n.line = k.line;
        n.file = file;
        if (Peek().kind == TokKind::String)
            n.name = Take().text;
        if (Take().kind != TokKind::Open)
            Error(Peek(), "'{' expected");
        Body(n);
        return n;
    }
};

// Appends in reading order, so included blocks stand where their INCLUDE was. The first file has
// depth 0, which allows eight levels below it; the limit also ends a file that includes itself.
void ReadInto(const std::string& path, std::vector<ManifestNode>& out, int depth)
{
    if (depth > 8)
        Fail("%s: INCLUDE nested too deeply", path.c_str());
    Parser p;
    p.file = path;
    p.toks = Tokenize(ReadText(path));
    for (const Token& t : p.toks)
        if (t.kind == TokKind::Bad)
            p.Error(t, "bad token: quote colours and write numbers without exponents");
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    while (p.Peek().kind != TokKind::End) {
        if (p.Peek().kind == TokKind::Word && p.Peek().text == "INCLUDE") {
            p.Take();
            const Token& f = p.Take();
            if (f.kind != TokKind::String)
                p.Error(f, "file name expected after INCLUDE");
            ReadInto((dir / f.text).string(), out, depth + 1);
            continue;
        }
        out.push_back(p.Block());
    }
}

}  // namespace

std::vector<ManifestNode> ReadManifest(const std::string& path)
{
    std::vector<ManifestNode> out;
    ReadInto(path, out, 0);
    return out;
}
