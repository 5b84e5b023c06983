// SPDX-License-Identifier: MIT
// The page's narration: what each wait for a key says goes to the page's live
// region (narration.js), for the browser's screen reader.
#pragma once
#include "platform/services.h"

namespace cap {

// Adds the narration to the page's calls: every wait for a key is said, and
// what the screen shows between waits is heard (so a flashing text is said).
void add_narration(Platform &calls);

} // namespace cap
