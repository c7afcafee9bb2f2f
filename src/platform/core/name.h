// Short names for routines and delayed calls, kept inline so starting or
// cancelling by name allocates nothing. A longer name is refused, not cut short:
// two names cut to the same start would stop each other's routines.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/misuse.h"

namespace keyrain::platform {

class Name {
public:
    static constexpr std::size_t kMax = 39;

    Name() = default;
    Name(std::string_view s) {  // NOLINT: implicit from literals
        if (s.size() > kMax) TooLong(s);
        size_ = static_cast<unsigned char>(s.size());
        std::memcpy(text_, s.data(), size_);
    }
    Name(const char* s) : Name(std::string_view(s)) {}  // NOLINT

    std::string_view view() const { return {text_, size_}; }
    bool empty() const { return size_ == 0; }
    bool operator==(const Name& o) const { return view() == o.view(); }

private:
    [[noreturn]] static void TooLong(std::string_view s) {
        Misuse("Name: \"" + std::string(s) + "\" has " + std::to_string(s.size()) +
               " characters, more than the " + std::to_string(kMax) +
               " a routine's or delayed call's name may have");
    }

    char text_[kMax] = {};
    unsigned char size_ = 0;
};

}  // namespace keyrain::platform
