// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

void play_fanfare();
void half_million_screen();
void million_screen();

} // namespace cap
