#pragma once

namespace cap {

void advance_climate(); // climate step 1-6
void close_year();      // steps 7-12; after year 20 goes on to the final summary

} // namespace cap
