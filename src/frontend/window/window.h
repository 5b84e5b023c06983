// SPDX-License-Identifier: MIT
#pragma once
#include <optional>

#include "render/screen_fit.h"

namespace cap {

// What the command line chose for the window.
struct WindowChoices {
    bool whole_scale = false; // the screen only ever enlarged by whole factors
    // The screen's shape; without one, the one the window had last time.
    std::optional<ScreenAspect> aspect;
};

// Runs the game in a window of its own and returns the exit status; 1 with a
// one-line message when no window can be opened.
int run_in_window(const WindowChoices &choices = {});

} // namespace cap
