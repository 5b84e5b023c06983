// SPDX-License-Identifier: MIT
// The outer loop. A finished game gives way to the next one here, so no game
// is ever started from inside another and the stack does not grow.
#include "game/program.h"

#include "economy/climate.h"
#include "game/final_summary.h"
#include "game/startup.h"
#include "persist/saved_game.h"
#include "widgets/entry_field.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {
std::string exit_message;
}

int run_program() {
    exit_message.clear();
    after_last_year = final_summary;
    save_request = save_game;
    for (;;) {
        try {
            start_program();
        } catch (const NewGame &) {
            continue;
        } catch (const EndProgram &e) {
            exit_message = e.message;
            return e.exit_status;
        }
    }
}

const std::string &last_exit_message() {
    return exit_message;
}

} // namespace cap
