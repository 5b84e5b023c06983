// SPDX-License-Identifier: MIT
#include "platform/launch/launcher.h"

int main(int argc, char **argv) {
    return cap::launch(argc, argv);
}
