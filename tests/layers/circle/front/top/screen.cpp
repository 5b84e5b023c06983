// SPDX-License-Identifier: MIT
#include "middle/link.h"
