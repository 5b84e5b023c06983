// SPDX-License-Identifier: MIT
// Games that travel, on the page: the transcript kept while the page plays,
// a recording the player opened replayed from the start, and the carried-game
// file written and read for the page's buttons (travel.js).
#pragma once

namespace cap {

// Before the first screen: starts the transcript and, when the page put a
// recording in place before it started, its replay.
void start_page_travel();

} // namespace cap
