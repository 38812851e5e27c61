#pragma once
// Language-library parts that some of our toolchains lack, behind one name.
//
// Debian 12's WebAssembly toolchain (Emscripten 3.1.6) has a library that
// predates the final C++20 headers: its coroutines live in
// <experimental/coroutine> (namespace std::experimental) and it has no
// std::bit_cast; Debian 13's (3.1.69) has both. Code uses eng::coro and
// eng::BitCast, which are the standard ones wherever they exist.
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace eng {

// The object representation of `from` read as a `To` (std::bit_cast).
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace eng
