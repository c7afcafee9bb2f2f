// Misuse of the engine (a system created mid-frame, a manager reached before
// the scene made it, an empty callback called) is a programming error: it
// stops the program here, in every build type, with a message that says what
// went wrong and what to do instead, rather than crash later somewhere else.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/core/program_name.h"

namespace keyrain::platform {

[[noreturn]] inline void Misuse(std::string_view message) {
    const std::string_view program = ProgramName();
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
                 static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

// The name of a type without its namespaces ("SfxManager"), for those
// messages. Read from the function's own signature, so it costs nothing at run
// time and needs no RTTI.
template <class T>
constexpr std::string_view TypeName() {
    std::string_view s = __PRETTY_FUNCTION__;
    // GCC: "... [with T = X; ...]", Clang: "... [T = X]".
    const std::size_t from = s.find("T = ") + 4;
    s = s.substr(from, s.find_first_of(";]", from) - from);
    const std::size_t scope = s.substr(0, s.find('<')).rfind("::");
    return scope == std::string_view::npos ? s : s.substr(scope + 2);
}

}  // namespace keyrain::platform
