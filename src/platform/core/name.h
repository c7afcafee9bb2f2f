// Short names for routines and delayed calls, kept inline so starting or
// cancelling by name allocates nothing.
#pragma once

#include <cassert>
#include <cstring>
#include <string_view>

namespace keyrain::platform {

class Name {
public:
    static constexpr std::size_t kMax = 39;

    Name() = default;
    Name(std::string_view s) {  // NOLINT: implicit from literals
        assert(s.size() <= kMax && "name longer than Name::kMax characters");
        size_ = static_cast<unsigned char>(s.size() < kMax ? s.size() : kMax);
        std::memcpy(text_, s.data(), size_);
    }
    Name(const char* s) : Name(std::string_view(s)) {}  // NOLINT

    std::string_view view() const { return {text_, size_}; }
    bool empty() const { return size_ == 0; }
    bool operator==(const Name& o) const { return view() == o.view(); }

private:
    char text_[kMax] = {};
    unsigned char size_ = 0;
};

}  // namespace keyrain::platform
