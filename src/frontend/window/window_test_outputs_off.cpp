// SPDX-License-Identifier: MIT
// The program players get writes neither the log nor the state.
#include "frontend/window/window_test_outputs.h"

namespace cap {

void open_test_outputs() {}
void close_test_outputs() {}
void log_line(const char *, unsigned long) {}
void log_frame(unsigned long, double, double, bool, int, int) {}
void write_state(unsigned long, bool, bool, const ScreenFit &, int, int, bool) {}

} // namespace cap
