#include "economy/rates.h"
