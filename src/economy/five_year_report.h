// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

void five_year_report();

} // namespace cap
