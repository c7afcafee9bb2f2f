#include "platform/core/static_state.h"

#include <vector>

namespace keyrain::platform {

namespace {
// Built on first use, so registrations from any file's static set-up find it.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

StaticReset::StaticReset(void (*reset)()) {
    Resets().push_back(reset);
}

void ResetStaticState() {
    for (void (*reset)() : Resets())
        reset();
}

}  // namespace keyrain::platform
