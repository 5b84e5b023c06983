// SPDX-License-Identifier: MIT
// The high-score file on hostile bytes. The first input byte picks the final
// net worth, the rest is SCARE. The game enters the worth (initials "A", Enter,
// "B") and shows the table; the file afterwards must hold what the table rules
// say: the entry in its place, or nothing changed when it beats no entry. A
// table no game could write is set aside whole and a new one takes the entry.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "fuzz/fuzz_common.h"
#include "persist/high_score.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "support/persist_helpers.h"

namespace {

const float kWorths[] = {0,           1,        99999.5f, 100000, 450000, 500000,
                         1234567.75f, 20000000, 3.0e38f,  -5,     0.25f,  734512};

double score_at(const std::string &table, int n) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        std::size_t at = static_cast<std::size_t>(n - 1) * 128 + static_cast<std::size_t>(i);
        unsigned char b = at < table.size() ? static_cast<unsigned char>(table[at]) : 0;
        bits |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    return std::bit_cast<double>(bits);
}

std::string initials_at(const std::string &table, int n) {
    std::size_t at = static_cast<std::size_t>(n - 1) * 128 + 30;
    return at + 5 <= table.size() ? table.substr(at, 5) : std::string();
}

// The place the worth takes; a worth beyond any game takes none.
int expected_place(const std::string &table, double worth) {
    if (worth > 1e15) return 0;
    for (int p = 1; p <= 10; ++p)
        if (worth > score_at(table, p)) return p;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cap::fuzz;
    if (size == 0) return 0;
    enter_scratch_folder();
    const std::string given(reinterpret_cast<const char *>(data) + 1, size - 1);
    for (const char *name : {"SCARE", "SCARE.damaged"}) remove_file(name);
    write_file("SCARE", given);
    const bool damaged = cap::test::breaks_table_rules(given);
    const std::string table = damaged ? std::string() : given; // the table the entry goes into

    cap::test::reset_everything();
    cap::gs.net_worth = kWorths[data[0] % (sizeof kWorths / sizeof kWorths[0])];
    cap::gs.colour_monitor = (data[0] & 0x80) ? 1 : 0;
    const double worth = std::trunc(cap::gs.net_worth);
    const int place = expected_place(table, worth);
    cap::test::press({"A", cap::test::kEnter, "B", " "});
    const auto r = cap::test::run([] {
        cap::enter_high_score();
        cap::show_high_scores();
    });
    FUZZ_CHECK(r.outcome == cap::test::Outcome::NewGame, r.message);

    FUZZ_CHECK(read_file("SCARE.damaged").value_or("<missing>") ==
                   (damaged ? given : std::string("<missing>")),
               "the damaged table is not kept as it was");
    const std::string after = read_file("SCARE").value_or("<missing>");
    if (place == 0) {
        FUZZ_CHECK(after == table, "SCARE changed though the worth takes no place");
    } else {
        FUZZ_CHECK(score_at(after, place) == worth, "entry not in place " + std::to_string(place));
        FUZZ_CHECK(initials_at(after, place) == "A B  ", initials_at(after, place));
        // Places above keep their entries; below a place that was not empty
        // (a score not exactly 0, NaN included) every entry moves down whole.
        auto entry = [](const std::string &t, int n) {
            std::string e(35, '\0');
            for (std::size_t i = 0; i < 35; ++i) {
                std::size_t at = static_cast<std::size_t>(n - 1) * 128 + i;
                if (at < t.size()) e[i] = t[at];
            }
            return e;
        };
        for (int q = 1; q < place; ++q)
            FUZZ_CHECK(entry(after, q) == entry(table, q),
                       "place " + std::to_string(q) + " changed");
        if (score_at(table, place) != 0)
            for (int q = place; q <= 9; ++q)
                FUZZ_CHECK(entry(after, q + 1) == entry(table, q),
                           "place " + std::to_string(q) + " lost");
    }
    // The scores (from column 53, behind the initials and the dots) are shown
    // as numbers only, never as the text of a bad value.
    for (int row = 9; row <= 18; ++row) {
        const std::string score = cap::test::text_at(row, 53, 28);
        FUZZ_CHECK(score.find_first_not_of(" -.0123456789E+") == std::string::npos,
                   cap::test::row_text(row));
    }
    return 0;
}
