#include "platform/terminal/terminal.h"

int main() {
    return cap::run_in_terminal();
}
