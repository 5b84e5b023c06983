// SPDX-License-Identifier: MIT
// Whether the Wayland compositor the window was shown on went away: SDL then
// reports only a request to quit, which must not pass for the player's own.
#pragma once

namespace cap {

// True when the connection `wl_display` (SDL's) has failed, as it does when
// the compositor is gone; false while it works or when libwayland-client (the
// copy SDL loads) cannot be asked.
bool wayland_connection_lost(void *wl_display);

} // namespace cap
