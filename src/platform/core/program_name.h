// The program's name as the engine writes it: the prefix of its messages on stderr, the name of
// its data and content folders, its user agent. The program sets it once, first thing in main;
// the engine itself names no program.
#pragma once

#include <string_view>

namespace keyrain::platform {

// A short lowercase name ([a-z0-9-], at most kMaxProgramName characters); anything else is
// misuse. Set it before any other thread starts.
inline constexpr std::size_t kMaxProgramName = 31;
void SetProgramName(std::string_view name);
// "app" until the program sets one.
std::string_view ProgramName();

}  // namespace keyrain::platform
