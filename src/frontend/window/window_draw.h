// SPDX-License-Identifier: MIT
// The window's frames: the screen model drawn as the colour text mode shows
// it, scaled into the window's surface, and only the cells that changed sent.
#pragma once
#include "frontend/window/window_state.h"

namespace cap {

// Brings the window up to date with the model and the blink phases; sends
// nothing when nothing changed, nor while the window is hidden or covered
// whole. Throws EndProgram (status 1) when the window can no longer be drawn.
// With `held`, what the window last showed is drawn again where needed (a new
// size, an exposure) but the model's changes since are not shown: while a
// tune is still to be heard the next screen waits for its end.
void draw_window(WindowState &w, bool held = false);

// The window's surface went (a change of size): the next frame takes the
// new one and draws it whole.
void forget_surface(WindowFrames &f);

} // namespace cap
