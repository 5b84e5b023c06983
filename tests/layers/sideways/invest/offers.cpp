// SPDX-License-Identifier: MIT
#include "events/wager.h"
