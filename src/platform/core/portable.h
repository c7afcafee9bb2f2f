// The few pieces an older standard library (the browser build's) lacks, and whether threads
// exist, bridged here and nowhere else: code says coro:: and FromChars, and gets the standard
// ones wherever they exist.
#pragma once

#include <charconv>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#define KEYRAIN_CORO_NAMESPACE std
#else
#include <experimental/coroutine>
// Said at every coroutine of every file that includes this: the experimental one is all there is.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#define KEYRAIN_CORO_NAMESPACE std::experimental
#endif

namespace keyrain::platform {

namespace coro {
using KEYRAIN_CORO_NAMESPACE::coroutine_handle;
using KEYRAIN_CORO_NAMESPACE::suspend_always;
using KEYRAIN_CORO_NAMESPACE::suspend_never;
}  // namespace coro
#undef KEYRAIN_CORO_NAMESPACE

// libc++ reads floating-point text with from_chars only from version 17 on.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#define KEYRAIN_FROM_CHARS_DOUBLE 0
#else
#define KEYRAIN_FROM_CHARS_DOUBLE 1
#endif

// std::from_chars for whole numbers and doubles (plain decimal form, no leading space or '+').
template <class T>
requires std::is_integral_v<T> std::from_chars_result FromChars(const char* first, const char* last,
                                                                T& value) {
    return std::from_chars(first, last, value);
}
#if KEYRAIN_FROM_CHARS_DOUBLE
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
#else
// The same contract on strtod: the value is left alone on a failure, too large or too small a
// value is result_out_of_range with the end of the number.
std::from_chars_result FromChars(const char* first, const char* last, double& value);
#endif

// Whether the program may start threads: a browser build without shared memory has none, and
// its loading work runs on the main thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace keyrain::platform
