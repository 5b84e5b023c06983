// SPDX-License-Identifier: MIT
#include "frontend/launch/launcher.h"

// Hands the command line to cap::launch and returns its result.
int main(int argc, char **argv) {
    return cap::launch(argc, argv);
}
