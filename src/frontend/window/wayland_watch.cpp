// SPDX-License-Identifier: MIT
#include "frontend/window/wayland_watch.h"

#include <dlfcn.h>

namespace cap {

bool wayland_connection_lost(void *wl_display) {
    if (wl_display == nullptr) return false;
    static void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return false;
    // A connection's error stays set once it failed (a broken socket among them).
    static auto get_error =
        reinterpret_cast<int (*)(void *)>(dlsym(library, "wl_display_get_error"));
    return get_error != nullptr && get_error(wl_display) != 0;
}

} // namespace cap
