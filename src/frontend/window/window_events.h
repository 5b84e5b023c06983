// SPDX-License-Identifier: MIT
// What SDL's events do to the game and the window: keys into the game's key
// queue (as the terminal gives them), the close button, full screen, the
// window shown, hidden, exposed or resized.
#pragma once
#include "frontend/window/window_state.h"

namespace cap {

void handle_event(WindowState &w, const sdlv::Event &e);

// Handles what is queued without waiting.
void pump_events(WindowState &w);

} // namespace cap
