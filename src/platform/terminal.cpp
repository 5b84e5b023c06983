// Not built yet: replaced by the ncurses front-end.
#include "platform/terminal.h"

#include "console/platform.h"
#include "game/program.h"

namespace cap {

int run_in_terminal() {
    install_default_platform();
    return run_program();
}

} // namespace cap
