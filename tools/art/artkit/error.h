#pragma once

#include <stdexcept>

namespace keyrain::art {

// A failure the tool reports and exits on: missing font, unwritable file, broken input.
class ArtError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace keyrain::art
