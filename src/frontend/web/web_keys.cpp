// SPDX-License-Identifier: MIT
#include "frontend/web/web_keys.h"

#include "platform/glyphs.h"
#include "platform/pc_keys.h"
#include "platform/utf8.h"

namespace cap {

namespace {

struct NamedKey {
    const char *name;
    int scan_code; // 0: the one-character key below
    char code;
};

const NamedKey kNamedKeys[] = {
    {"Escape", 0, '\x1b'}, {"Esc", 0, '\x1b'},   {"Enter", 0, '\r'},   {"Backspace", 0, '\b'},
    {"F1", 59, 0},         {"F2", 60, 0},        {"F3", 61, 0},        {"F4", 62, 0},
    {"F5", 63, 0},         {"F6", 64, 0},        {"F7", 65, 0},        {"F8", 66, 0},
    {"F9", 67, 0},         {"F10", 68, 0},       {"F11", 133, 0},      {"F12", 134, 0},
    {"ArrowUp", 72, 0},    {"ArrowDown", 80, 0}, {"ArrowLeft", 75, 0}, {"ArrowRight", 77, 0},
    {"Home", 71, 0},       {"End", 79, 0},       {"PageUp", 73, 0},    {"PageDown", 81, 0},
    {"Insert", 82, 0},     {"Delete", 83, 0},    {"Clear", 76, 0}, // the keypad's centre
};

// The one code point of a UTF-8 text, or -1 when it holds more or less than one.
long single_code_point(const std::string &text) {
    Utf8Decoder d;
    std::size_t taken = 0;
    while (taken < text.size() && d.state() == Utf8Decoder::Incomplete &&
           d.take(static_cast<unsigned char>(text[taken])))
        ++taken;
    if (d.state() != Utf8Decoder::Complete || taken != text.size()) return -1;
    return static_cast<long>(d.code_point());
}

} // namespace

std::string key_from_dom(const std::string &key, bool ctrl, bool alt, bool shift) {
    if (key == "Tab") return shift ? scan_key(15) : "\t";
    for (const NamedKey &k : kNamedKeys)
        if (key == k.name) return k.scan_code != 0 ? scan_key(k.scan_code) : std::string(1, k.code);
    long ch = single_code_point(key);
    if (ch < 32 || ch == 127) return "";
    // Ctrl and Alt together is AltGr on many keyboards: the character it gives.
    if (ctrl && !alt) {
        if (ch == '@' || ch == ' ' || ch == '2') return scan_key(3); // Ctrl-@, the PC's NUL key
        if (ch >= 'a' && ch <= 'z') return std::string(1, static_cast<char>(ch - 'a' + 1));
        if (ch >= 'A' && ch <= 'Z') return std::string(1, static_cast<char>(ch - 'A' + 1));
        if (ch >= '[' && ch <= '_') return std::string(1, static_cast<char>(ch - '@'));
        return "";
    }
    if (alt && !ctrl) {
        const int code = alt_scan_code(static_cast<char32_t>(ch));
        return code != 0 ? scan_key(code) : "";
    }
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    int code = unicode_to_cp437(static_cast<char32_t>(ch));
    if (code < 0) return "";
    return std::string(1, static_cast<char>(code));
}

} // namespace cap
