// SPDX-License-Identifier: MIT
#include "state/game_state.h"

namespace cap {

GameState gs;

void reset_all_state() {
    gs = GameState{};
}

} // namespace cap
