// SPDX-License-Identifier: MIT
// Keys typed while the game reads none, against the key queue's 15 places: the
// cases the queue itself and the front-ends that feed it are checked with.
#pragma once

#include <ostream>

namespace cap::test {

struct TypeAhead {
    const char *name;
    int typed;        // keys typed while the game reads none
    int kept;         // keys the game then reads
    int beeps;        // one for each run of dropped keys
    int read_between; // keys the game reads after the first storm, before a second one
};

inline void PrintTo(const TypeAhead &t, std::ostream *os) {
    *os << t.name;
}

inline const TypeAhead kTypeAhead[] = {
    {"OneKey", 1, 1, 0, 0},
    {"FifteenKeys", 15, 15, 0, 0},
    {"SixteenKeys", 16, 15, 1, 0},
    {"AStormOfKeys", 10000, 15, 1, 0},
    {"ASecondStormAfterRoomWasMade", 40, 15, 2, 5},
};

} // namespace cap::test
