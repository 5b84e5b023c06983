// SPDX-License-Identifier: MIT
#include "front/bottom/keys.h"
