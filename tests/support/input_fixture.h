// A test world with the Input system on a touch device, and the frame's
// touches as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "support/test_world.h"

namespace keyrain::testing {

using platform::DeviceKind;
using platform::Input;
using platform::Touch;

struct InputTest : ::testing::Test {
    TestWorld tw;
    Input& input = tw.world.system<Input>();

    void SetUp() override { input.SetDeviceKind(DeviceKind::Android); }

    // The frame's touches as "id:phase@x,y".
    std::vector<std::string> Touches() const {
        static const char* const kPhase[] = {"began", "moved", "stationary", "ended", "canceled"};
        std::vector<std::string> out;
        for (const Touch& t : input.touches())
            out.push_back(std::to_string(t.fingerId) + ":" + kPhase[static_cast<int>(t.phase)] +
                          "@" + std::to_string(static_cast<int>(t.position.x)) + "," +
                          std::to_string(static_cast<int>(t.position.y)));
        return out;
    }
    using Strings = std::vector<std::string>;
};

}  // namespace keyrain::testing
