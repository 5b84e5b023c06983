#pragma once

namespace cap {

void wager();

} // namespace cap
