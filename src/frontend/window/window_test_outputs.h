// SPDX-License-Identifier: MIT
// What the window tells its tests and its benchmark: CAPITOLIUM_WINDOW_LOG
// names a file that gets a line for every key taken in, every frame sent and
// the window being covered or hidden, with the time; CAPITOLIUM_WINDOW_STATE a
// file that holds, after every frame, what that frame showed (the phases,
// where the screen sits in the window, and every cell), replaced whole each
// time. Built in only with the CMake option CAPITOLIUM_WINDOW_TEST_OUTPUTS; the
// program players get has calls that do nothing.
#pragma once

#include "render/screen_fit.h"

namespace cap {

// Reads the two variables; opens the log.
void open_test_outputs();
// Logs the window's end ("closed") and closes the log.
void close_test_outputs();

// A line "what time n".
void log_line(const char *what, unsigned long n);

// A frame: its number, what drawing its pixels cost and what sending them to
// the display cost (ms), whether it was the whole window, the window's size.
void log_frame(unsigned long n, double draw, double send, bool whole, int w, int h);

// What frame `frame` showed: the phases, the screen's place, the window's
// size and full screen, and the screen model's cells. Written when the model
// or the window changed, not at every blink.
void write_state(unsigned long frame, bool blink, bool cursor, const ScreenFit &place, int w, int h,
                 bool fullscreen);

} // namespace cap
