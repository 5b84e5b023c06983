// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace cap {

// The kinds of typed answer, numbered as the game numbers its entry modes; each
// kind has its own place on the screen, length and accepted keys.
enum class Entry {
    MenuChoice = 1,   // the year menu's selection, row 23 column 48, one digit 1-5
    SellQuestion = 2, // "SELL AN INVESTMENT (Y/N) ?", row 22 column 55, Y or N
    NextPage = 3,     // "GO TO NEXT PAGE (Y/N)", row 22 column 50, Y or N
    ItemNumber = 4,   // the item to sell, row 22 column 47, two digits 1-99
    Wager = 6,        // "PLACE WAGER (Y/N) ?", row 18 column 50, Y or N
};

// What "6" at a typed answer asks for: the game flow sets it to the save,
// which ends the program when it succeeds and returns when it failed. Left
// empty, "6" is ignored.
extern void (*save_request)();

// Reads keys until Enter and returns the answer typed (possibly empty), echoed
// at the kind's place in the current colours; refused keys beep. Esc ends the
// program; "6" reports a save request (a failed save goes on reading).
std::string read_entry(Entry kind);

// A yes or no answer, in either case.
bool is_yes(const std::string &answer);
bool is_no(const std::string &answer);

} // namespace cap
