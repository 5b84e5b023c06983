// SPDX-License-Identifier: MIT
#include "game/loop.h"
