// The one error type of the chart tools: every refusal carries a message fit for a user.
#pragma once

#include <stdexcept>
#include <string>

namespace keyrain::chart {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace keyrain::chart
