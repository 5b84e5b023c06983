// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// The year menu with purchases; returns when the player chooses "4".
void run_year_menu();

} // namespace cap
