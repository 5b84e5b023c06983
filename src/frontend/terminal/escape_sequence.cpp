// SPDX-License-Identifier: MIT
#include "frontend/terminal/escape_sequence.h"

#include "platform/pc_keys.h"

namespace cap {

namespace {

// Longer than any key's sequence: what goes on beyond is broken.
constexpr std::size_t kMaxBody = 32;

bool is_parameter(char32_t c) {
    return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate(char32_t c) {
    return c >= 0x20 && c <= 0x2F;
}
bool is_final(char32_t c) {
    return c >= 0x40 && c <= 0x7E;
}

struct FinalKey {
    char final;
    NamedKey key;
};

// "ESC [" or "ESC O" and a final byte alone (xterm, VT100, rxvt, the Linux console).
constexpr FinalKey kCursorKeys[] = {
    {'A', NamedKey::Up},     {'B', NamedKey::Down},   {'C', NamedKey::Right},
    {'D', NamedKey::Left},   {'H', NamedKey::Home},   {'F', NamedKey::End},
    {'E', NamedKey::Centre}, {'G', NamedKey::Centre}, {'Z', NamedKey::BackTab},
};

// "ESC O" only: the first function keys and the keypad in application mode.
constexpr FinalKey kSs3Keys[] = {
    {'P', NamedKey::F1},       {'Q', NamedKey::F2},     {'R', NamedKey::F3},
    {'S', NamedKey::F4},       {'M', NamedKey::Enter},  {'w', NamedKey::Home},
    {'y', NamedKey::PageUp},   {'u', NamedKey::Centre}, {'q', NamedKey::End},
    {'s', NamedKey::PageDown},
};

struct NumberKey {
    const char *number;
    NamedKey key;
};

// "ESC [" number "~" (VT220 and those that follow it).
constexpr NumberKey kTildeKeys[] = {
    {"1", NamedKey::Home}, {"2", NamedKey::Insert}, {"3", NamedKey::Delete},
    {"4", NamedKey::End},  {"5", NamedKey::PageUp}, {"6", NamedKey::PageDown},
    {"7", NamedKey::Home}, {"8", NamedKey::End},    {"11", NamedKey::F1},
    {"12", NamedKey::F2},  {"13", NamedKey::F3},    {"14", NamedKey::F4},
    {"15", NamedKey::F5},  {"17", NamedKey::F6},    {"18", NamedKey::F7},
    {"19", NamedKey::F8},  {"20", NamedKey::F9},    {"21", NamedKey::F10},
    {"23", NamedKey::F11}, {"24", NamedKey::F12},
};

template <std::size_t N> std::string final_key(const FinalKey (&table)[N], char32_t c) {
    for (const FinalKey &k : table)
        if (static_cast<char32_t>(k.final) == c) return named_key(k.key);
    return "";
}

} // namespace

EscapeSequence::Step EscapeSequence::finish(std::string key) {
    dropped_ = key.empty() && state_ != State::Start;
    key_ = std::move(key);
    return Done;
}

EscapeSequence::Step EscapeSequence::at_final(char32_t c) {
    if (state_ == State::Csi && c == '~') {
        for (const NumberKey &k : kTildeKeys)
            if (body_ == k.number) return finish(named_key(k.key));
        return finish("");
    }
    if (!body_.empty()) return finish(""); // with modifiers: no PC key of the game's
    if (state_ == State::Ss3 && !final_key(kSs3Keys, c).empty())
        return finish(final_key(kSs3Keys, c));
    return finish(final_key(kCursorKeys, c));
}

EscapeSequence::Step EscapeSequence::take(char32_t c) {
    // An Esc within a sequence begins a new one: the one before it is dropped.
    if (c == 0x1b && state_ != State::Start) {
        *this = EscapeSequence{};
        return More;
    }
    switch (state_) {
    case State::Start:
        if (c == '[') {
            state_ = State::Csi;
            return More;
        }
        if (c == 'O') {
            state_ = State::Ss3;
            return More;
        }
        {
            const int code = alt_scan_code(c);
            return finish(code != 0 ? scan_key(code) : "");
        }
    case State::Csi:
        if (body_.empty() && c == '[') {
            state_ = State::LinuxFunction;
            return More;
        }
        [[fallthrough]];
    case State::Ss3:
        if (is_final(c)) return at_final(c);
        // Parameters first, then intermediates; SS3 takes parameters only.
        if (body_.size() < kMaxBody &&
            ((is_parameter(c) && (body_.empty() || !is_intermediate(body_.back()))) ||
             (is_intermediate(c) && state_ == State::Csi))) {
            body_.push_back(static_cast<char>(c));
            return More;
        }
        state_ = State::Broken;
        return More;
    case State::LinuxFunction:
        if (c >= 'A' && c <= 'E')
            return finish(
                named_key(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (c - 'A'))));
        if (is_final(c)) return finish("");
        state_ = State::Broken;
        return More;
    case State::Broken:
        // Dropped up to where it would have ended.
        if (is_final(c)) return finish("");
        return More;
    }
    return finish("");
}

std::string EscapeSequence::cut_short() const {
    if (state_ == State::Start) return named_key(NamedKey::Escape);
    if (state_ == State::Ss3 && body_.empty()) return scan_key(alt_scan_code('O'));
    return "";
}

} // namespace cap
