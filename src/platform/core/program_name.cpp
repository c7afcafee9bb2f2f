#include "platform/core/program_name.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/misuse.h"

namespace keyrain::platform {

namespace {
// A fixed array, not a std::string: the name is read by the misuse stop and the log, which
// must work from anywhere, static destruction included.
struct Name {
    std::array<char, kMaxProgramName + 1> text{'a', 'p', 'p'};
    std::size_t size = 3;
};
Name& Current() {
    static Name name;
    return name;
}
}  // namespace

void SetProgramName(std::string_view name) {
    const bool valid = !name.empty() && name.size() <= kMaxProgramName &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                       });
    if (!valid)
        Misuse("SetProgramName(\"" + std::string(name) +
               "\"): a program's name is 1 to 31 of a-z, 0-9 and '-'");
    Name& current = Current();
    std::copy(name.begin(), name.end(), current.text.begin());
    current.size = name.size();
}

std::string_view ProgramName() {
    const Name& current = Current();
    return {current.text.data(), current.size};
}

}  // namespace keyrain::platform
