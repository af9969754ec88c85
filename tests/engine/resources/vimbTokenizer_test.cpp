/*
 * Runs small scripts through vimbTokenizer and compares the tokens with lists written out by hand.
 * Tokenize appends a line end and passes the text to TokenizeBytes, which calls Init once and then
 * Next until TOK_END, keeping each type with its text. Tests about the end of the text call
 * TokenizeBytes directly, because there the final byte is the point. The value tests skip Next and
 * write straight into the token's text field.
 */
#include "engine/resources/vimbTokenizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Token = std::pair<int, std::string>;

// Tokenizes the exact bytes given (in a block of their own size, so that the sanitizers
// see any access outside them). The last byte is the one the tokenizer overwrites.
std::vector<Token> TokenizeBytes(const std::string& bytes)
{
    std::vector<char> buf(bytes.begin(), bytes.end());
    vimbTokenizer tk;
    tk.Init("test", buf.data(), int32_t(buf.size()));
    std::vector<Token> out;
    // A token takes at least one byte, so n bytes give at most n tokens and then the end. More
    // rounds than that mean Next has stopped advancing, and the test fails instead of hanging.
    for (size_t guard = 0; guard <= bytes.size() + 1; ++guard) {
        int type = tk.Next();
        if (type == TOK_END) {
            EXPECT_STREQ(tk.text, "");
            return out;
        }
        // The text is copied into a string here, because the next call of Next reuses the same
        // field.
        out.emplace_back(type, tk.text);
    }
    ADD_FAILURE() << "no end of text";
    return out;
}

// A script as files end: with a line end after the last token.
std::vector<Token> Tokenize(const std::string& script)
{
    // The added line end is the byte the tokenizer gives up, so the script itself is read whole.
    return TokenizeBytes(script + "\n");
}

struct Case {
    const char* name;
    const char* script;
    std::vector<Token> tokens;
};

}  // namespace

TEST(vimbTokenizer, Table)
{
    // Some rows need tracing. In "12AB34" the digits run on into hex letters and the run stops at
    // the next digit, giving the string 12AB and the number 34. The e of "-1.5e3" counts as such a
    // letter too, so the exponent splits off. In "0xFF" the x is no hex letter, so the number ends
    // at 0. A closing bracket right after a word stays in the word, as in "b}", but after a number
    // it is a token of its own.
    const Case cases[] = {
        // Keywords are prefixes, with no word boundary.
        {"prefix TEXTURES", "TEXTURES", {{TOK_TEXTURE, "TEXTURE"}, {TOK_WORD, "S"}}},
        {"prefix SUNRAY", "SUNRAY", {{TOK_SUN, "SUN"}, {TOK_WORD, "RAY"}}},
        {"prefix trueColor", "trueColor", {{TOK_BOOL, "true"}, {TOK_WORD, "Color"}}},
        {"longer first", "TEXT TEXTURE COLOR COLORADD FON FONT NOLOOP LOOP",
         {{TOK_TEXT, "TEXT"}, {TOK_TEXTURE, "TEXTURE"}, {TOK_COLOR, "COLOR"},
          {TOK_COLORADD, "COLORADD"}, {TOK_FON, "FON"}, {TOK_FONT, "FONT"},
          {TOK_NOLOOP, "NOLOOP"}, {TOK_LOOP, "LOOP"}}},
        {"case matters", "Texture texture", {{TOK_WORD, "Texture"}, {TOK_WORD, "texture"}}},
        {"syntax", "{ a,b} [x=1]",
         {{TOK_OPEN, "{"}, {TOK_WORD, "a"}, {TOK_COMMA, ","}, {TOK_WORD, "b}"},
          {TOK_OPEN, "["}, {TOK_WORD, "x"}, {TOK_EQUALS, "="}, {TOK_NUMBER, "1"}, {TOK_CLOSE, "]"}}},
        // Numbers and hexadecimal runs.
        {"numbers", "12 -3.5 .5 - 1-2", {{TOK_NUMBER, "12"}, {TOK_NUMBER, "-3.5"},
                                          {TOK_NUMBER, ".5"}, {TOK_NUMBER, "-"},
                                          {TOK_NUMBER, "1-2"}}},
        {"hex run 12AB34", "12AB34", {{TOK_STRING, "12AB"}, {TOK_NUMBER, "34"}}},
        {"exponent", "-1.5e3", {{TOK_STRING, "-1.5e"}, {TOK_NUMBER, "3"}}},
        {"colour in two halves", "80FF80FF", {{TOK_STRING, "80FF"}, {TOK_STRING, "80FF"}}},
        {"hex after letters", "0xFF", {{TOK_NUMBER, "0"}, {TOK_WORD, "xFF"}}},
        {"hex starting with a letter", "ABCDEF 12", {{TOK_WORD, "ABCDEF"}, {TOK_NUMBER, "12"}}},
        {"quoted colour", "\"80FF80FF\"", {{TOK_STRING, "80FF80FF"}}},
        // Strings end at their quote or at the end of the line.
        {"string", "\"a b, c = d\"x", {{TOK_STRING, "a b, c = d"}, {TOK_WORD, "x"}}},
        {"empty string", "\"\" y", {{TOK_STRING, ""}, {TOK_WORD, "y"}}},
        {"string to line end", "\"open string\nword", {{TOK_STRING, "open string"}, {TOK_WORD, "word"}}},
        {"string to CR", "\"open\r\nword", {{TOK_STRING, "open"}, {TOK_WORD, "word"}}},
        // Comments.
        {"line with comment", "name = \"the text\" // note\nnext",
         {{TOK_WORD, "name"}, {TOK_EQUALS, "="}, {TOK_STRING, "the text"}, {TOK_WORD, "next"}}},
        {"consecutive comments", "// one\n// two\r\n\t  //three\n\n//\nX", {{TOK_WORD, "X"}}},
        {"comment after token", "a//b\nc", {{TOK_WORD, "a//b"}, {TOK_WORD, "c"}}},
        {"single slash", "a / b /x", {{TOK_WORD, "a"}, {TOK_WORD, "/"}, {TOK_WORD, "b"},
                                      {TOK_WORD, "/x"}}},
        {"only comments", "// nothing here", {}},
        {"blanks only", " \t\r\n ", {}},
        {"high bytes", "\xC3\xA9t\xE9 1", {{TOK_WORD, "\xC3\xA9t\xE9"}, {TOK_NUMBER, "1"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokenize(c.script), c.tokens) << c.name;
}

TEST(vimbTokenizer, EveryKeywordAloneGivesItsId)
{
    auto table = vimbTokenizer::Keywords();
    // This has to stop the test on a mismatch, since fixed rows of the table are indexed below.
    ASSERT_EQ(table.size(), 67u);
    for (const vimbKeyword& k : table) {
        // The trailing q shows that the keyword is cut at its exact length and reading goes on
        // after it. A short keyword matched before a longer one that starts with it would fail
        // here: TEXTURE would come out as TEXT and a word URE.
        std::vector<Token> want{{k.id, k.text}, {TOK_WORD, "q"}};
        EXPECT_EQ(Tokenize(std::string(k.text) + " q"), want) << k.text;
    }
    EXPECT_EQ(table[32].id, TOK_COLOR);  // ids do not follow the table order everywhere
    EXPECT_EQ(table[33].id, TOK_BLEND);
}

TEST(vimbTokenizer, EndOfText)
{
    // The last byte is never read: a "}" without a line end is lost.
    EXPECT_EQ(TokenizeBytes("{ }"), (std::vector<Token>{{TOK_OPEN, "{"}}));
    // The only byte is also the last one, so nothing is left to read.
    EXPECT_EQ(TokenizeBytes("}"), std::vector<Token>{});
    EXPECT_EQ(TokenizeBytes("abc"), (std::vector<Token>{{TOK_WORD, "ab"}}));
    EXPECT_EQ(TokenizeBytes("x // tail"), (std::vector<Token>{{TOK_WORD, "x"}}));
    // An open string loses its final character in the same way.
    EXPECT_EQ(TokenizeBytes("\"unclosed"), (std::vector<Token>{{TOK_STRING, "unclose"}}));
    // An embedded zero ends the text too.
    EXPECT_EQ(TokenizeBytes(std::string("a\0b c\n", 6)), (std::vector<Token>{{TOK_WORD, "a"}}));

    // Once at the end, every call answers the end again.
    char src[] = "a\n";
    vimbTokenizer tk;
    // The length 2 covers the letter and the line end but not the array's own terminator, so the
    // line end is the byte given up.
    tk.Init("x", src, 2);
    // Init alone reads no token; the type stays 0 until the first Next.
    EXPECT_EQ(tk.type, 0);
    EXPECT_EQ(tk.Next(), TOK_WORD);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tk.Next(), TOK_END);
        EXPECT_EQ(tk.type, TOK_END);
        EXPECT_STREQ(tk.text, "");
    }
}

TEST(vimbTokenizer, EmptyTextIsTheEndAndWritesNothing)
{
    // With a length of 0 there is no last byte to overwrite, and size - 1 would point in front of
    // the block. The X shows that the one byte there is untouched too.
    char* block = static_cast<char*>(std::malloc(1));
    block[0] = 'X';
    vimbTokenizer tk;
    tk.Init("empty", block, 0);
    EXPECT_EQ(tk.Next(), TOK_END);
    EXPECT_EQ(tk.Next(), TOK_END);
    EXPECT_EQ(block[0], 'X');
    std::free(block);

    // A null pointer counts as empty text even with a length of 10. The same tokenizer is reused,
    // so Init must also replace the earlier state.
    tk.Init("null", nullptr, 10);
    EXPECT_EQ(tk.Next(), TOK_END);
}

// A token longer than the field keeps its first 1023 characters; the rest of it is still
// consumed, so the next token starts after it.
TEST(vimbTokenizer, OverlongTokenIsCut)
{
    const std::string longRun(3000, 'W'), digits(1500, '7'), inner(2000, 's');
    const std::string cut(1023, 'W');
    // The scripts are left empty here and stand in the array below, matched by index, so both
    // lists must keep the same order. The hex row keeps 1000 sevens and 23 of the 500 letters,
    // which makes 1023.
    const Case cases[] = {
        {"word", "", {{TOK_WORD, cut}, {TOK_WORD, "next"}}},
        {"number", "", {{TOK_NUMBER, std::string(1023, '7')}, {TOK_WORD, "next"}}},
        {"hex", "", {{TOK_STRING, std::string(1000, '7') + std::string(23, 'A')}, {TOK_WORD, "next"}}},
        {"string", "", {{TOK_STRING, std::string(1023, 's')}, {TOK_WORD, "next"}}},
    };
    // These are strings because Case holds a bare pointer, which would dangle if it pointed into a
    // concatenated temporary.
    const std::string scripts[] = {
        longRun + " next",
        digits + " next",
        std::string(1000, '7') + std::string(500, 'A') + " next",
        "\"" + inner + "\" next",
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<Token> got = Tokenize(scripts[i]);
        // Stops before the loop below can index past the shorter list.
        ASSERT_EQ(got.size(), cases[i].tokens.size()) << cases[i].name;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].first, cases[i].tokens[k].first) << cases[i].name;
            // The lengths are compared first so that a wrong cut shows up as two numbers, not just
            // as two very long texts.
            EXPECT_EQ(got[k].second.size(), cases[i].tokens[k].second.size()) << cases[i].name;
            EXPECT_EQ(got[k].second, cases[i].tokens[k].second) << cases[i].name;
        }
    }
}

TEST(vimbTokenizer, TokenValues)
{
    vimbTokenizer tk;
    // Sets the token text by hand and returns the one shared tokenizer, so each call replaces the
    // previous text. strcpy checks no length; the samples must fit the field.
    auto with = [&](const char* s) -> vimbTokenizer& {
        std::strcpy(tk.text, s);
        return tk;
    };
    // A letter beyond F counts as 15. Nine digits keep the low 32 bits, so 123456789 loses its
    // leading 1. With eight digits the top bit can be set, and 80FF80FF is then a negative
    // int32_t.
    struct Hex {
        const char* text;
        int32_t value;
    } hex[] = {
        {"FF", 255},        {"ff", 255},           {"80FF40", 0x80FF40},
        {"80FF80FF", int32_t(0x80FF80FFu)},         {"123456789", 0x23456789},
        {"G", 15},          {"g", 15},             {"", 0},
    };
    for (const Hex& h : hex) EXPECT_EQ(with(h.text).TokenHex(), h.value) << h.text;

    // Parsing stops where the number stops: "-1.5e" has no exponent digits and gives -1.5, "1-2"
    // gives 1, and text without a number gives 0.
    struct Num {
        const char* text;
        float value;
    } num[] = {{"1.5", 1.5f}, {"-2", -2}, {"-1.5e", -1.5f}, {".25", 0.25f}, {"abc", 0}, {"", 0},
               {"1-2", 1}};
    for (const Num& n : num) EXPECT_FLOAT_EQ(with(n.text).TokenFloat(), n.value) << n.text;
    // A value too large for a float becomes infinity rather than an error.
    EXPECT_TRUE(std::isinf(with("1e999").TokenFloat()));

    EXPECT_TRUE(with("true").IsTrue());
    EXPECT_TRUE(with("TRUE").IsTrue());
    // A single t is enough, while empty text is false.
    EXPECT_TRUE(with("t").IsTrue());
    EXPECT_FALSE(with("false").IsTrue());
    EXPECT_FALSE(with("").IsTrue());

    // The arguments are not interchangeable: the answer is false when the first is a prefix of the
    // second, so TEX fits TEXTURE but TEXTURE does not fit TEX.
    EXPECT_FALSE(vimbTokenizer::PrefixDiffers("TEX", "TEXTURE"));
    EXPECT_FALSE(vimbTokenizer::PrefixDiffers("TEXTURE", "TEXTURE"));
    EXPECT_TRUE(vimbTokenizer::PrefixDiffers("TEXTURE", "TEX"));
    EXPECT_TRUE(vimbTokenizer::PrefixDiffers("tex", "TEXTURE"));
    EXPECT_FALSE(vimbTokenizer::PrefixDiffers("", "x"));
}
