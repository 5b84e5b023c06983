#pragma once

namespace cap {

// The outer loop: start-up and game, again and again, until the program ends.
// Returns the exit status (the front-end has already been installed).
int run_program();

} // namespace cap
