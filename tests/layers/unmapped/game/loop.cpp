// SPDX-License-Identifier: MIT
#include "music/tune.h"
