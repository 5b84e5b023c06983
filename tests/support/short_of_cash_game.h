// SPDX-License-Identifier: MIT
// A saved game for the end-to-end tests of every front-end: year 1 with a net
// worth over $500,000 but $1 of cash. Loading it shows the $500,000 screen with
// its fanfare, and every offer is short of cash (the cash warning and its tunes).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace cap::test_games {

inline std::string crlf_lines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += line + "\r\n";
    return text;
}

// The files CAPI.DAT and ASSET.DAT: name and contents.
inline std::vector<std::pair<std::string, std::string>> rich_but_short_of_cash() {
    std::vector<std::string> game = {
        "1,1,0,0,0,0,600000,\"EQUILIBRIUM\",50,\" 8.8\",\" 7.6\",\"2\",0,0,0"};
    for (int i = 0; i < 20; ++i) game.push_back("0");
    std::vector<std::string> assets;
    for (int slot = 0; slot < 62; ++slot) {
        for (int line = 0; line < 4; ++line) assets.push_back("\"\",\"\",\"\",\"\"");
        assets.push_back("\"\"");
    }
    return {{"CAPI.DAT", crlf_lines(game)}, {"ASSET.DAT", crlf_lines(assets)}};
}

} // namespace cap::test_games
