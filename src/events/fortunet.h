// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

void fortunet();

} // namespace cap
