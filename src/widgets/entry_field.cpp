// SPDX-License-Identifier: MIT
// The entry field every typed answer passes through. It also carries the two
// global keys: Esc ends the program, "6" asks the game flow for a save.
#include "widgets/entry_field.h"

#include <string>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "widgets/game_exit.h"

namespace cap {

void (*save_request)() = nullptr;

namespace {

enum class Accepts { Digits1To5, Digits1To9, YesNo, Nothing };

struct FieldMode {
    int row;
    int column;
    int max_length;
    Accepts accepts;
};

FieldMode field_mode(Entry kind) {
    switch (kind) {
    case Entry::MenuChoice:
        return {23, 48, 1, Accepts::Digits1To5};
    case Entry::SellQuestion:
        return {22, 55, 1, Accepts::YesNo};
    case Entry::NextPage:
        return {22, 50, 1, Accepts::YesNo};
    case Entry::ItemNumber:
        return {22, 47, 2, Accepts::Digits1To9};
    case Entry::Wager:
        return {18, 50, 1, Accepts::YesNo};
    }
    // No caller asks for another mode; such a field takes nothing but Enter.
    return {23, 48, 1, Accepts::Nothing};
}

bool is_digit_mode(Accepts a) {
    return a == Accepts::Digits1To5 || a == Accepts::Digits1To9;
}

bool accepted(const FieldMode &m, const std::string &key, char lowest_digit) {
    if (key.size() != 1) return false;
    char c = key[0];
    switch (m.accepts) {
    case Accepts::Digits1To5:
        return c >= lowest_digit && c <= '5';
    case Accepts::Digits1To9:
        return c >= lowest_digit && c <= '9';
    case Accepts::YesNo:
        return c == 'Y' || c == 'N' || c == 'y' || c == 'n';
    case Accepts::Nothing:
        return false;
    }
    return false;
}

} // namespace

bool is_yes(const std::string &answer) {
    return answer == "Y" || answer == "y";
}

bool is_no(const std::string &answer) {
    return answer == "N" || answer == "n";
}

std::string read_entry(Entry kind) {
    const FieldMode m = field_mode(kind);
    int column = m.column;
    // A leading "0" is refused until some digit above 0 has been pressed.
    char lowest_digit = '1';
    std::string text;

    for (;;) {
        move_cursor(m.row, column, 1);
        const std::string key = wait_for_key();
        if (is_escape(key)) quit_on_escape();
        if (key == "6") {
            // Returns only when the save failed: the answer goes on.
            if (save_request) save_request();
            continue;
        }
        if (key[0] == 13) {
            move_cursor(1, 1, 0);
            return text;
        }
        const bool backspace = key == "\b";
        if (static_cast<int>(text.size()) >= m.max_length && !backspace) continue;
        if (is_digit_mode(m.accepts) && text_to_number(key) > 0) lowest_digit = '0';

        if (accepted(m, key, lowest_digit)) {
            move_cursor(m.row, column);
            write_line(key);
            ++column;
            text += key;
        } else if (backspace) {
            if (text.empty()) continue;
            move_cursor(m.row, column - 1);
            write_text(" ");
            --column;
            text.pop_back();
        } else {
            write_line("\a");
        }
    }
}

} // namespace cap
