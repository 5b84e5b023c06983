// SPDX-License-Identifier: MIT
#include "frontend/window/window_keys.h"

#include <string_view>

#include "frontend/window/sdl_video.h"
#include "platform/glyphs.h"
#include "platform/pc_keys.h"
#include "platform/utf8.h"

#ifdef CAPITOLIUM_SDL_HEADERS
#include <SDL.h>
#endif

namespace cap {

namespace {

// SDL's scan codes (the USB keyboard's usage numbers).
constexpr int kA = 4;
constexpr int kZ = 29;
constexpr int k1 = 30;
// The digits run 1 to 9 and then 0, so 0 has the highest code of the row.
constexpr int k0 = 39;
constexpr int kReturn = 40;
constexpr int kEscape = 41;
constexpr int kBackspace = 42;
constexpr int kTab = 43;
constexpr int kSpace = 44;
constexpr int kF1 = 58;
constexpr int kF10 = 67;
constexpr int kF8 = 65;
constexpr int kF9 = 66;
constexpr int kF11 = 68;
constexpr int kF12 = 69;
constexpr int kInsert = 73;
constexpr int kHome = 74;
constexpr int kPageUp = 75;
constexpr int kDelete = 76;
constexpr int kEnd = 77;
constexpr int kPageDown = 78;
constexpr int kRight = 79;
constexpr int kLeft = 80;
constexpr int kDown = 81;
constexpr int kUp = 82;
constexpr int kEquals = 46;
constexpr int kMinus = 45;
constexpr int kKeypadMinus = 86;
constexpr int kKeypadPlus = 87;
constexpr int kKeypadEnter = 88;
// The keypad's codes from 1 to the point are consecutive, 89 to 99; named_press relies on it to
// index kKeypadKeys.
constexpr int kKeypad1 = 89;
constexpr int kKeypad9 = 97;
constexpr int kKeypad0 = 98;
constexpr int kKeypadPeriod = 99;

#ifdef CAPITOLIUM_SDL_HEADERS
// Where SDL's own headers are at hand, the build stops if one of the numbers above differs from
// theirs.
static_assert(kA == SDL_SCANCODE_A && kZ == SDL_SCANCODE_Z && k1 == SDL_SCANCODE_1 &&
              k0 == SDL_SCANCODE_0);
static_assert(kReturn == SDL_SCANCODE_RETURN && kEscape == SDL_SCANCODE_ESCAPE &&
              kBackspace == SDL_SCANCODE_BACKSPACE && kTab == SDL_SCANCODE_TAB &&
              kSpace == SDL_SCANCODE_SPACE);
static_assert(kF1 == SDL_SCANCODE_F1 && kF10 == SDL_SCANCODE_F10 && kF11 == SDL_SCANCODE_F11 &&
              kF12 == SDL_SCANCODE_F12 && kF8 == SDL_SCANCODE_F8 && kF9 == SDL_SCANCODE_F9);
static_assert(kEquals == SDL_SCANCODE_EQUALS && kMinus == SDL_SCANCODE_MINUS &&
              kKeypadMinus == SDL_SCANCODE_KP_MINUS && kKeypadPlus == SDL_SCANCODE_KP_PLUS);
static_assert(kInsert == SDL_SCANCODE_INSERT && kHome == SDL_SCANCODE_HOME &&
              kPageUp == SDL_SCANCODE_PAGEUP && kDelete == SDL_SCANCODE_DELETE &&
              kEnd == SDL_SCANCODE_END && kPageDown == SDL_SCANCODE_PAGEDOWN);
static_assert(kRight == SDL_SCANCODE_RIGHT && kLeft == SDL_SCANCODE_LEFT &&
              kDown == SDL_SCANCODE_DOWN && kUp == SDL_SCANCODE_UP);
static_assert(kKeypadEnter == SDL_SCANCODE_KP_ENTER && kKeypad1 == SDL_SCANCODE_KP_1 &&
              kKeypad9 == SDL_SCANCODE_KP_9 && kKeypad0 == SDL_SCANCODE_KP_0 &&
              kKeypadPeriod == SDL_SCANCODE_KP_PERIOD);
#endif

// One row of the table that named_press searches: a key's place on the keyboard and the game's
// name for it.
struct ScanKey {
    int scancode;
    NamedKey key;
};

// The keys with no character, as the terminal reports them.
const ScanKey kScanKeys[] = {
    {kReturn, NamedKey::Enter},
    {kKeypadEnter, NamedKey::Enter},
    {kBackspace, NamedKey::Backspace},
    {kEscape, NamedKey::Escape},
    {kF1, NamedKey::F1},
    {kF1 + 1, NamedKey::F2},
    {kF1 + 2, NamedKey::F3},
    {kF1 + 3, NamedKey::F4},
    {kF1 + 4, NamedKey::F5},
    {kF1 + 5, NamedKey::F6},
    {kF1 + 6, NamedKey::F7},
    {kF1 + 7, NamedKey::F8},
    {kF1 + 8, NamedKey::F9},
    {kF10, NamedKey::F10},
    {kF11, NamedKey::F11},
    {kF12, NamedKey::F12},
    {kUp, NamedKey::Up},
    {kDown, NamedKey::Down},
    {kLeft, NamedKey::Left},
    {kRight, NamedKey::Right},
    {kHome, NamedKey::Home},
    {kEnd, NamedKey::End},
    {kPageUp, NamedKey::PageUp},
    {kPageDown, NamedKey::PageDown},
    {kInsert, NamedKey::Insert},
    {kDelete, NamedKey::Delete},
};

// The keypad without Num Lock is the cursor block (its digits come as text
// with it): 1 to 9, 0 and the point.
const NamedKey kKeypadKeys[] = {NamedKey::End,    NamedKey::Down,   NamedKey::PageDown,
                                NamedKey::Left,   NamedKey::Centre, NamedKey::Right,
                                NamedKey::Home,   NamedKey::Up,     NamedKey::PageUp,
                                NamedKey::Insert, NamedKey::Delete};

std::string named_press(int scancode, bool num_lock) {
    for (const ScanKey &k : kScanKeys)
        if (k.scancode == scancode) return named_key(k.key);
    // With Num Lock off, keypad 0 (98) gives index 98 - 89 = 9, which is Insert. With it on, the
    // result is empty and the digit arrives as text.
    if (!num_lock && scancode >= kKeypad1 && scancode <= kKeypadPeriod)
        return named_key(kKeypadKeys[scancode - kKeypad1]);
    return "";
}

// The window's own keys: true (and `k` set) for one of them.
bool window_press(int scancode, std::int32_t sym, bool alt, bool ctrl, bool repeat, WindowKey &k) {
    // A held key still counts as the window's own: it returns true with its flag false, so full
    // screen does not flicker and the game gets no F11. The size steps do not look at `repeat`, so
    // holding Ctrl+Plus goes on growing the window. F8, F9, F11 and F12 with Ctrl or Alt are not
    // taken here and go on to the game.
    if ((scancode == kF11 && !alt && !ctrl) ||
        (alt && (scancode == kReturn || scancode == kKeypadEnter)))
        k.fullscreen = !repeat;
    else if (scancode == kF8 && !alt && !ctrl)
        k.aspect = !repeat;
    else if (scancode == kF9 && !alt && !ctrl)
        k.screenshot = !repeat;
    else if (scancode == kF12 && !alt && !ctrl)
        k.mute = !repeat;
    else if (ctrl && !alt && (sym == '+' || sym == '=' || scancode == kKeypadPlus))
        k.size_step = 1; // "+" is Shift with "=" on many layouts: either will do
    else if (ctrl && !alt && (sym == '-' || scancode == kKeypadMinus || scancode == kMinus))
        k.size_step = -1;
    else
        return false;
    // Plus lists both characters because either "+" or "=" may be what the layout reports for that
    // press.
    if (k.size_step != 0) k.drop_text = k.size_step > 0 ? "+=" : "-";
    return true;
}

} // namespace

// The order decides: the window's keys come first, since kScanKeys also holds Enter, F8, F9, F11
// and F12 and would pass them to the game. Named keys come next, then Alt and Ctrl combinations. A
// plain letter matches none of these and leaves `key` empty; its text event brings it.
WindowKey key_from_sdl_press(int scancode, std::int32_t sym, std::uint16_t mod, bool repeat) {
    WindowKey k;
    const bool alt = mod & sdlv::kModAlt;
    const bool ctrl = mod & sdlv::kModCtrl;
    if (window_press(scancode, sym, alt, ctrl, repeat, k)) return k;
    // Tab stands outside the table because Shift changes which key it is.
    if (scancode == kTab) {
        k.key = named_key((mod & sdlv::kModShift) ? NamedKey::BackTab : NamedKey::Tab);
        return k;
    }
    // Tried before the Alt and Ctrl cases and without regard to them, so Ctrl+F1 gives the same
    // key as F1.
    k.key = named_press(scancode, mod & sdlv::kModNum);
    if (!k.key.empty()) return k;
    // Left Alt with a letter or digit of the layout (Alt Gr makes characters).
    if ((mod & sdlv::kModLeftAlt) && !ctrl && sym >= 0 && sym < 128) {
        // A code of 0 means the character has no Alt key; the press then ends with an empty `key`,
        // and any text it makes is kept.
        if (int code = alt_scan_code(static_cast<char32_t>(sym))) {
            k.key = scan_key(code);
            // Without this, a system that also reports Alt+A as text would give the game a second
            // key, "a".
            k.swallow_text = true;
            return k;
        }
    }
    // Alt held as well rules this out: Ctrl with Alt is how some systems report Alt Gr, which
    // makes characters.
    if (ctrl && !alt) {
        // Ctrl-C asks the game to end, as in the terminal.
        if (sym == 'c' || sym == 'C') {
            // Ends before ctrl_key, so the game gets no key for it; handle_key turns the flag into
            // a stop signal.
            k.stop = true;
            return k;
        }
        // Ctrl with a letter is its control code, as a terminal sends it.
        if (scancode == kSpace)
            k.key = ctrl_key(' ');
        else if (sym >= 0 && sym < 128)
            k.key = ctrl_key(static_cast<char32_t>(sym));
    }
    return k;
}

const char *window_title(bool muted) {
    return muted ? "CAPITOLIUM - sound off (F12: on)" : "CAPITOLIUM - sound on (F12: off)";
}

std::vector<std::string> keys_from_sdl_text(const char *utf8) {
    std::vector<std::string> keys;
    const std::string_view text(utf8);
    // A broken character is dropped; a byte that did not belong to it is read
    // again as the start of the next.
    for (std::size_t at = 0; at < text.size();) {
        // The loop has no step of its own: this call moves `at` past what it read.
        const char32_t c = next_code_point(text, at);
        if (c == kNoCharacter) continue;
        // Control characters and 127 fall through both branches: Enter, Backspace, Tab and Esc
        // come from their key presses, and taking them here too would type them twice.
        if (c >= 32 && c < 127) {
            keys.emplace_back(1, static_cast<char>(c));
        } else if (c >= 128) {
            // A negative code means the code page lacks the character, which is then left out
            // rather than replaced.
            int code = unicode_to_cp437(c);
            if (code >= 0) keys.emplace_back(1, static_cast<char>(code));
        }
    }
    return keys;
}

} // namespace cap
