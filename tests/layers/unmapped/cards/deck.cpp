// SPDX-License-Identifier: MIT
#include "economy/rates.h"
