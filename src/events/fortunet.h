#pragma once

namespace cap {

void fortunet();

} // namespace cap
