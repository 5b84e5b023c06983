// SPDX-License-Identifier: MIT
// Debian's Emscripten (3.1.6) brings libc++ 13, which lacks std::bit_cast of
// C++20; its compiler has the builtin the later libraries are made of. Given
// to every file of the web build (-include), so the game's code stays as it is.
#pragma once
#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <type_traits>
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From &from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
