// SPDX-License-Identifier: MIT
#include "frontend/window/window_keys.h"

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
constexpr int k0 = 39;
constexpr int kReturn = 40;
constexpr int kEscape = 41;
constexpr int kBackspace = 42;
constexpr int kTab = 43;
constexpr int kSpace = 44;
constexpr int kF1 = 58;
constexpr int kF10 = 67;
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
constexpr int kKeypadEnter = 88;
constexpr int kKeypad1 = 89;
constexpr int kKeypad9 = 97;
constexpr int kKeypad0 = 98;
constexpr int kKeypadPeriod = 99;

#ifdef CAPITOLIUM_SDL_HEADERS
static_assert(kA == SDL_SCANCODE_A && kZ == SDL_SCANCODE_Z && k1 == SDL_SCANCODE_1 &&
              k0 == SDL_SCANCODE_0);
static_assert(kReturn == SDL_SCANCODE_RETURN && kEscape == SDL_SCANCODE_ESCAPE &&
              kBackspace == SDL_SCANCODE_BACKSPACE && kTab == SDL_SCANCODE_TAB &&
              kSpace == SDL_SCANCODE_SPACE);
static_assert(kF1 == SDL_SCANCODE_F1 && kF10 == SDL_SCANCODE_F10 && kF11 == SDL_SCANCODE_F11 &&
              kF12 == SDL_SCANCODE_F12);
static_assert(kInsert == SDL_SCANCODE_INSERT && kHome == SDL_SCANCODE_HOME &&
              kPageUp == SDL_SCANCODE_PAGEUP && kDelete == SDL_SCANCODE_DELETE &&
              kEnd == SDL_SCANCODE_END && kPageDown == SDL_SCANCODE_PAGEDOWN);
static_assert(kRight == SDL_SCANCODE_RIGHT && kLeft == SDL_SCANCODE_LEFT &&
              kDown == SDL_SCANCODE_DOWN && kUp == SDL_SCANCODE_UP);
static_assert(kKeypadEnter == SDL_SCANCODE_KP_ENTER && kKeypad1 == SDL_SCANCODE_KP_1 &&
              kKeypad9 == SDL_SCANCODE_KP_9 && kKeypad0 == SDL_SCANCODE_KP_0 &&
              kKeypadPeriod == SDL_SCANCODE_KP_PERIOD);
#endif

// The PC scan codes of the keys with no character, as the terminal reports them.
int pc_scan_code(int scancode, bool num_lock) {
    if (scancode >= kF1 && scancode <= kF10) return 59 + scancode - kF1;
    switch (scancode) {
    case kF11:
        return 133;
    case kF12:
        return 134;
    case kUp:
        return 72;
    case kDown:
        return 80;
    case kLeft:
        return 75;
    case kRight:
        return 77;
    case kHome:
        return 71;
    case kEnd:
        return 79;
    case kPageUp:
        return 73;
    case kPageDown:
        return 81;
    case kInsert:
        return 82;
    case kDelete:
        return 83;
    default:
        break;
    }
    // The keypad without Num Lock is the cursor block (its digits come as text
    // with it).
    if (!num_lock && scancode >= kKeypad1 && scancode <= kKeypadPeriod) {
        static const int kKeypad[] = {79, 80, 81, 75, 76, 77, 71, 72, 73, 82, 83}; // 1-9, 0, .
        return kKeypad[scancode - kKeypad1];
    }
    return 0;
}

} // namespace

WindowKey key_from_sdl_press(int scancode, std::int32_t sym, std::uint16_t mod, bool repeat) {
    WindowKey k;
    const bool alt = mod & sdlv::kModAlt;
    const bool ctrl = mod & sdlv::kModCtrl;
    if ((scancode == kF11 && !alt && !ctrl) ||
        (alt && (scancode == kReturn || scancode == kKeypadEnter))) {
        k.fullscreen = !repeat;
        return k;
    }
    switch (scancode) {
    case kReturn:
    case kKeypadEnter:
        k.key = "\r";
        return k;
    case kBackspace:
        k.key = "\b";
        return k;
    case kEscape:
        k.key = "\x1b";
        return k;
    case kTab:
        k.key = (mod & sdlv::kModShift) ? scan_key(15) : "\t";
        return k;
    default:
        break;
    }
    if (int pc = pc_scan_code(scancode, mod & sdlv::kModNum)) {
        k.key = scan_key(pc);
        return k;
    }
    // Left Alt with a letter or digit of the layout (Alt Gr makes characters).
    if ((mod & sdlv::kModLeftAlt) && !ctrl && sym >= 0 && sym < 128) {
        if (int code = alt_scan_code(static_cast<char32_t>(sym))) {
            k.key = scan_key(code);
            k.swallow_text = true;
            return k;
        }
    }
    // Ctrl with a letter is its control code, as a terminal sends it.
    if (ctrl && !alt) {
        if (sym >= 'a' && sym <= 'z') {
            const char c = static_cast<char>(sym - 'a' + 1);
            k.key = c == 8 ? "\b" : c == 10 || c == 13 ? "\r" : std::string(1, c);
        } else if (scancode == kSpace || sym == '2' || sym == '@') {
            k.key = scan_key(3); // Ctrl-@
        }
    }
    return k;
}

std::vector<std::string> keys_from_sdl_text(const char *utf8) {
    std::vector<std::string> keys;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p != 0) {
        // A broken character is dropped; a byte that did not belong to it is
        // read again as the start of the next.
        Utf8Decoder d;
        while (*p != 0 && d.state() == Utf8Decoder::Incomplete && d.take(*p)) ++p;
        if (d.state() != Utf8Decoder::Complete) continue;
        const char32_t c = d.code_point();
        if (c >= 32 && c < 127) {
            keys.emplace_back(1, static_cast<char>(c));
        } else if (c >= 128) {
            int code = unicode_to_cp437(c);
            if (code >= 0) keys.emplace_back(1, static_cast<char>(code));
        }
    }
    return keys;
}

} // namespace cap
