// The game's command line and its runs: the window, a headless run with a
// report, or the chart command.
#pragma once

#include "platform/core/inplace_function.h"

namespace keyrain::platform {
class App;
}

namespace keyrain {

// The window's title.
inline constexpr const char* kGameTitle = "Keyrain";
// The engine's name for the program: its messages' prefix, its data and content folders.
inline constexpr const char* kProgramName = "keyrain";

// The process's exit code: 0 done, 1 a failure (a song that cannot be loaded,
// a store that cannot be opened), 2 bad usage.
int RunGame(int argc, char** argv);
// The same, calling `onOpen` once the app and its scene stand, before the
// first frame (benchmarks hook the frame loop there).
int RunGame(int argc, char** argv, platform::InplaceFunction<void(platform::App&)> onOpen);

}  // namespace keyrain
