// SPDX-License-Identifier: MIT
#include "frontend/window/zlib_library.h"

#include <dlfcn.h>

namespace cap {

namespace {

// Loads zlib at run time and hands out a table of its functions. The first call to zlib_functions
// runs load, which looks up each name through find; later calls return that same result, a failure
// included, so a missing library is not tried again.
template <class Function> bool find(void *library, const char *name, Function &function) {
    void *address = dlsym(library, name);
    function = reinterpret_cast<Function>(address);
    return address != nullptr;
}

const ZlibFunctions *load() {
    void *library = dlopen(kZlibLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    // Static, because the returned pointer outlives this call.
    static ZlibFunctions z{};
    if (!find(library, "gzdopen", z.gzdopen) || !find(library, "gzread", z.gzread) ||
        !find(library, "gzerror", z.gzerror) || !find(library, "gzclose", z.gzclose) ||
        !find(library, "uncompress", z.uncompress) || !find(library, "compress2", z.compress2) ||
        !find(library, "compressBound", z.compressBound) || !find(library, "crc32", z.crc32)) {
        // One missing name gives up the whole library, so callers never get a table with a null
        // entry.
        dlclose(library);
        return nullptr;
    }
    return &z;
}

} // namespace

const ZlibFunctions *zlib_functions() {
    static const ZlibFunctions *loaded = load();
    return loaded;
}

} // namespace cap
