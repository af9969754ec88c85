// Runs the script tokenizer over arbitrary bytes. Every call consumes at least one byte
// until the end, so a text of n bytes must reach the end within n + 1 calls.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/resources/vimbTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    std::vector<char> buf(data, data + size);
    static vimbTokenizer tk;
    tk.Init("fuzz", buf.data(), int32_t(buf.size()));
    for (size_t calls = 0; calls <= size + 1; ++calls) {
        int32_t type = tk.Next();
        if (std::strlen(tk.text) >= sizeof tk.text) std::abort();
        if (type < TOK_END || type > TOK_IQ) std::abort();
        if (type == TOK_END) {
            if (tk.Next() != TOK_END) std::abort();
            return 0;
        }
        tk.TokenFloat();
        tk.TokenHex();
    }
    std::abort();  // no end of text
}
