// The manifest: a tree of blocks in the engine's script syntax. A block is a word, an
// optional quoted name and a body in braces; the body holds fields (WORD = value, value ...)
// and nested blocks. The reader keeps to the same token rules as the engine's scripts.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ManifestValue {
    bool isString = false;   // quoted text or a bare word
    bool isWord = false;     // a bare word (LIFE, ALPHAADD ...)
    std::string text;
    double number = 0;
};

struct ManifestField {
    std::string key;
    std::vector<ManifestValue> values;
    int line = 0;
};

struct ManifestNode {
    std::string kind;   // PICTURE, FONT, PANEL ...
    std::string name;   // quoted name after the kind, may be empty
    std::string file;   // where it was read, for messages
    int line = 0;
    std::vector<ManifestField> fields;
    std::vector<ManifestNode> children;

    // With track set, every field asked for is noted, so that fields nothing reads (a
    // misspelt key) can be reported. Only a maker's own copy of an entry is tracked.
    bool track = false;
    mutable std::set<std::string, std::less<>> read;

    const ManifestField* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
};

// Starts noting the fields read below node; CheckAllRead then stops the program at the
// first field of node or its layers that nothing asked for.
void TrackReads(ManifestNode& node);
void CheckAllRead(const ManifestNode& node);

// Reads a manifest file and the files it names with INCLUDE (relative to its folder).
// Stops the program with a message on a syntax error.
std::vector<ManifestNode> ReadManifest(const std::string& path);

// Tokens of the engine's script syntax, as far as the checks of the hand-written scripts
// need them.
enum class TokKind { End, Number, String, Word, Open, Close, Comma, Equals, Bad };
struct Token {
    TokKind kind = TokKind::End;
    std::string text;
    int line = 0;
};
std::vector<Token> Tokenize(std::string_view text);

[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
