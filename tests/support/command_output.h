// What a shell command prints on standard output (its standard error as the command line
// sends it), for tests that run the game's binary.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace keyrain::testing {

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        out += buffer.data();
    pclose(pipe);
    return out;
}

}  // namespace keyrain::testing
