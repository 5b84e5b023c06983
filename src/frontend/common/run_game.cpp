// SPDX-License-Identifier: MIT
#include "frontend/common/run_game.h"

#include <cstdio>
#include <string>

#include "frontend/common/stop_signals.h"
#include "game/program.h"
#include "widgets/game_exit.h"

namespace cap {

// Plays one game through the given calls. The exit message is copied before close and printed
// after it, and end_of_run comes last because it may not return.
int run_game(const Platform &front_end, void (*close)()) {
    install_platform(front_end);
    const int status = run_program();
    const std::string message = last_exit_message();
    close();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return end_of_run(status);
}

} // namespace cap
