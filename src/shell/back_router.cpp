/*
 * Keeps the steps in a fixed array and runs them in the order added until one returns true.
 */
#include "shell/back_router.h"

#include <string>

#include "platform/core/misuse.h"

namespace keyrain {

void BackRouter::Add(std::string_view name, Step step) {
    if (count_ == steps_.size())
        platform::Misuse("BackRouter::Add: more than " + std::to_string(kMaxSteps) + " steps");
    steps_[count_++] = {name, std::move(step)};
}

bool BackRouter::Back() {
    lastTaken_ = {};
    for (std::size_t i = 0; i < count_; ++i) {
        // An empty step is skipped; a step returning false passes the back to the next.
        if (steps_[i].step && steps_[i].step()) {
            lastTaken_ = steps_[i].name;
            return true;
        }
    }
    return false;
}

void BackRouter::Quit() {
    if (onQuit) onQuit();
}

}  // namespace keyrain
