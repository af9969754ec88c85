// Names of the virtual keys, indexed by key code; "?" for every unnamed code.
#include <array>

namespace {

// Runs at compile time, so the table needs no start-up code and can be used by constructors of
// other global objects.
constexpr std::array<const char*, 256> MakeKeyNames()
{
    std::array<const char*, 256> n{};
    // The array starts as null pointers; this pass makes each entry printable before the named
    // codes overwrite theirs.
    for (auto& s : n) s = "?";
    n[1] = "Left Mouse Button";
    n[2] = "Right Mouse Button";
    n[4] = "Middle Mouse Button";
    n[8] = "Backspace";
    n[9] = "Tab";
    n[13] = "Enter";
    n[16] = "Shift";
    n[17] = "Ctrl";
    n[18] = "Alt";
    n[19] = "Pause";
    n[20] = "Caps Lock";
    n[27] = "Escape";
    n[32] = "Space";
    n[33] = "Page Up";
    n[34] = "Page Down";
    n[35] = "End";
    n[36] = "Home";
    n[37] = "Left Arrow";
    n[38] = "Up Arrow";
    n[39] = "Right Arrow";
    n[40] = "Down Arrow";
    n[45] = "Insert";
    n[46] = "Delete";
    const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // Digit key codes equal the ASCII codes: i = 7 sets entry 55, which is '7'.
    for (int i = 0; i < 10; ++i) n[48 + i] = digits[i];
    const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Letters also sit at their upper-case ASCII codes, so i = 25 sets entry 90, 'Z'.
    for (int i = 0; i < 26; ++i) n[65 + i] = letters[i];
    n[91] = "Left Win";
    n[92] = "Right Win";
    n[93] = "Application";
    const char* pads[] = {"NumPad 0", "NumPad 1", "NumPad 2", "NumPad 3", "NumPad 4",
                          "NumPad 5", "NumPad 6", "NumPad 7", "NumPad 8", "NumPad 9"};
    // Fills 96 to 105, ending just before Multiply.
    for (int i = 0; i < 10; ++i) n[96 + i] = pads[i];
    n[106] = "Multiply";
    n[107] = "Add";
    n[109] = "Subtract";
    n[110] = "Decimal";
    n[111] = "Divide";
    const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    // Fills 112 to 123; F5, for example, lands at 116.
    for (int i = 0; i < 12; ++i) n[112 + i] = fkeys[i];
    n[144] = "Num Lock";
    n[145] = "Scroll Lock";
    n[186] = "Semicolon";
    n[187] = "Equals";
    n[188] = "Comma";
    n[189] = "Minus";
    n[190] = "Period";
    n[191] = "Slash";
    n[192] = "Grave";
    n[219] = "Left bracket";
    n[220] = "Backslash";
    n[221] = "Right bracket";
    n[222] = "Apostrophe";
    return n;
}

constexpr std::array<const char*, 256> kNames = MakeKeyNames();

}  // namespace

// The table of key names as the system object hands them out.
extern const char* const* const vimbKeyNames;
// The extern declaration above gives this const pointer external linkage, which a const at
// namespace scope would otherwise lack. The pointer stays valid for the whole run, but it carries
// no length: callers must keep the index within 0..255.
const char* const* const vimbKeyNames = kNames.data();
