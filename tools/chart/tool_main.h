// What the command-line tools share: argument access and the way they fail.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/error.h"

namespace keyrain::chart {

// A wrong command line: reported with a hint to --help, exit code 2.
class UsageError : public Error {
public:
    using Error::Error;
};

// Runs `body` on the arguments after the program name. Error becomes "<name>: <message>" on
// stderr and exit code 1 (2 for UsageError); nothing escapes as an uncaught exception.
int RunTool(std::string_view name, int argc, char** argv,
            const std::function<int(const std::vector<std::string_view>&)>& body);

}  // namespace keyrain::chart
