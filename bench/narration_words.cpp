// SPDX-License-Identifier: MIT
// How much a whole game says: a scripted player (the clock stopped, so every
// run plays the same twenty years) answers each prompt it hears; the words and
// lines of every wait are counted, and the minutes they take at 300 words a
// minute. Build against a built core and run:
//   g++ -O2 -std=c++20 -Isrc bench/narration_words.cpp build-tests/libcapitolium_core.a
//   ./a.out [verbatim]
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "console/keyboard.h"
#include "console/narration.h"
#include "console/screen.h"
#include "economy/climate.h"
#include "game/final_summary.h"
#include "game/program.h"
#include "platform/services.h"

using namespace cap;

namespace {

struct Done {};

Narrator narrator;
std::string prompt;
long words = 0, lines = 0, waits = 0, balance_sheets = 0;
int year_menus = 0, initials = 0;
bool sold = false, declined = false;

void count(const Narration &n) {
    for (const std::string &line : said_lines(n)) {
        ++lines;
        std::istringstream in(line);
        for (std::string w; in >> w;) ++words;
        if (line.rfind("CASH ", 0) == 0 && line.find("NET WORTH") != std::string::npos)
            ++balance_sheets;
    }
}

void hear() {
    const Narration n = narrator.at_wait(screen, last_key_taken());
    count(n);
    prompt = n.prompt;
    ++waits;
}

bool has(const char *text) {
    return prompt.find(text) != std::string::npos;
}

// The player's answer to the prompt last heard: a purchase and a review each
// year, one sale (and more while cash is short), every wager refused. The
// answers depend on the prompts alone, so any narration plays the same game.
void answer() {
    if (waits > 5000) throw Done{};
    if (!has("SELL AN INVESTMENT")) declined = false;
    auto keys = [](std::initializer_list<const char *> these) {
        for (const char *k : these) push_key(k);
    };
    if (has("CONTINUE THE LAST GAME")) {
        keys({"N"});
    } else if (has("ENTER 1 OR 2")) {
        keys({"2"});
    } else if (has("ENTER SELECTION ?")) {
        const int step = year_menus++ % 3;
        keys({step == 0 ? "2" : step == 1 ? "5" : "4", "\r"});
    } else if (has("SELL AN INVESTMENT")) {
        // Asked again after a "no": cash is short, a holding must go.
        const bool sell = declined || (!sold && year_menus > 10);
        keys({sell ? "Y" : "N", "\r"});
        declined = !sell;
        return;
    } else if (has("ENTER ITEM NUMBER")) {
        sold = true;
        keys({"1", "\r"});
    } else if (has("GO TO NEXT PAGE")) {
        keys({"N", "\r"});
    } else if (has("PLACE WAGER")) {
        keys({"N", "\r"});
    } else if (has("ENTER YOUR INITIALS:")) {
        keys({"A"});
        ++initials;
    } else if (has("NEW FINANCIAL CHALLENGE")) {
        throw Done{};
    } else {
        keys({" "});
    }
}

double clock_now = 45296.78;

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "verbatim") == 0) narrator = Narrator(Wording::Verbatim);
    install_default_platform();
    platform.key_wait = hear;
    platform.await_input = answer;
    platform.present = [] { narrator.observe(screen); };
    platform.time_of_day = [] { return clock_now; };
    platform.tone = [](double, double) {};
    platform.bell = [] {};
    after_last_year = final_summary;
    try {
        run_program();
    } catch (const Done &) {
    }
    std::printf("waits %ld  lines %ld  words %ld  balance sheets %ld  minutes at 300 wpm %.1f\n",
                waits, lines, words, balance_sheets, static_cast<double>(words) / 300.0);
    return 0;
}
