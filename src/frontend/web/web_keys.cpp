// SPDX-License-Identifier: MIT
#include "frontend/web/web_keys.h"

#include "platform/glyphs.h"
#include "platform/pc_keys.h"
#include "platform/utf8.h"

namespace cap {

namespace {

struct DomKey {
    const char *name;
    NamedKey key;
};

// Tab is not listed because its key depends on Shift. The names are all longer than one character,
// so none can hide a typed character.
const DomKey kDomKeys[] = {
    {"Escape", NamedKey::Escape},  {"Esc", NamedKey::Escape},
    {"Enter", NamedKey::Enter},    {"Backspace", NamedKey::Backspace},
    {"F1", NamedKey::F1},          {"F2", NamedKey::F2},
    {"F3", NamedKey::F3},          {"F4", NamedKey::F4},
    {"F5", NamedKey::F5},          {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},          {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},          {"F10", NamedKey::F10},
    {"F11", NamedKey::F11},        {"F12", NamedKey::F12},
    {"ArrowUp", NamedKey::Up},     {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left}, {"ArrowRight", NamedKey::Right},
    {"Home", NamedKey::Home},      {"End", NamedKey::End},
    {"PageUp", NamedKey::PageUp},  {"PageDown", NamedKey::PageDown},
    {"Insert", NamedKey::Insert},  {"Delete", NamedKey::Delete},
    {"Clear", NamedKey::Centre}, // the keypad's centre
};

// The one code point of a UTF-8 text, or -1 when it holds more or less than one.
long single_code_point(const std::string &text) {
    std::size_t at = 0;
    // Decoding moves the position past the first code point. For "é" it ends at 2, the size of the
    // text, so the result is 0xE9; for "Shift" bytes are left over and the result is -1.
    const char32_t c = text.empty() ? kNoCharacter : next_code_point(text, at);
    if (c == kNoCharacter || at != text.size()) return -1;
    return static_cast<long>(c);
}

} // namespace

std::string key_from_dom(const std::string &key, bool ctrl, bool alt, bool shift) {
    if (key == "Tab") return named_key(shift ? NamedKey::BackTab : NamedKey::Tab);
    // Named keys are looked up before characters, and Ctrl, Alt and Shift make no difference to
    // them.
    for (const DomKey &k : kDomKeys)
        if (key == k.name) return named_key(k.key);
    long ch = single_code_point(key);
    // Also catches the -1 of names not in the table, such as a modifier pressed alone.
    if (ch < 32 || ch == 127) return "";
    // Ctrl and Alt together is AltGr on many keyboards: the character it gives.
    if (ctrl && !alt) return ctrl_key(static_cast<char32_t>(ch));
    // Alt alone gives the letter's scan code. A character without one gives no key at all, rather
    // than the plain character.
    if (alt && !ctrl) {
        const int code = alt_scan_code(static_cast<char32_t>(ch));
        return code != 0 ? scan_key(code) : "";
    }
    // Codes 32 to 126 are the same in ASCII and code page 437, so they need no table.
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    // Beyond ASCII the code page decides: "é" is U+00E9 but byte 0x82 there. A negative code means
    // that the character has no place in it.
    int code = unicode_to_cp437(static_cast<char32_t>(ch));
    if (code < 0) return "";
    return std::string(1, static_cast<char>(code));
}

} // namespace cap
