// A value or the message that says why there is none. The engine layer's
// error policy: operations that can fail on outside data (files, network,
// user input) return a Result; misuse of the API is a programming error.
//
//   auto tick = json::Int(root, "tickPerTile");
//   if (!tick) return Result<Chart>::Fail("chart: " + tick.error());
//   Use(tick.value());
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace keyrain::platform {

namespace result_detail {
// value() of a failure: stop here, in every build type, saying what the failure
// was, rather than read a value that is not there.
[[noreturn]] inline void ValueOfFailure(const std::string& error) {
    std::fprintf(stderr, "Result::value() called on a failure (check ok() first): %s\n",
                 error.c_str());
    std::abort();
}
}  // namespace result_detail

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit success
    static Result Fail(std::string message) {  // NOLINT(performance-unnecessary-value-param): moved
        Result r;
        r.error_ = std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        if (!ok()) result_detail::ValueOfFailure(error_);
        return *value_;
    }
    const T& value() const& {
        if (!ok()) result_detail::ValueOfFailure(error_);
        return *value_;
    }
    T&& value() && {
        if (!ok()) result_detail::ValueOfFailure(error_);
        return std::move(*value_);
    }
    T value_or(T fallback) const& { return ok() ? *value_ : std::move(fallback); }
    // Empty on success.
    const std::string& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

// Success or the message that says what failed. Not [[nodiscard]]: failures
// are logged where they happen, and game code may carry on regardless.
class Status {
public:
    Status() = default;  // success
    static Status Fail(std::string message) {
        Status s;
        s.error_ = std::move(message);
        s.failed_ = true;
        return s;
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

}  // namespace keyrain::platform
