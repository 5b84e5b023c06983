// SPDX-License-Identifier: MIT
#include "frontend/common/text_locale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace cap {

// Adopts the environment's locale, then puts numbers back to the C locale; the reverse order would
// undo that.
bool take_players_locale() {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    const char *codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

} // namespace cap
