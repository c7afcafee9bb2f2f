// The game's command line and its runs: the window, a headless run with a
// report, or the chart command.
#pragma once

#include <string>
#include <vector>

#include "platform/core/inplace_function.h"

namespace keyrain::platform {
class App;
}

namespace keyrain {

// The window's title.
inline constexpr const char* kGameTitle = "Keyrain";
// The engine's name for the program: its messages' prefix, its data and content folders.
inline constexpr const char* kProgramName = "keyrain";

// The arguments with a subcommand (chart, demo: the first word that is neither an option nor an
// option's value) moved to argv[1], so options may come before it: "--data-dir D chart 0" reads
// as "chart --data-dir D 0". Any other command line is given back as it is. Points into argv.
std::vector<char*> SubcommandFirst(int argc, char** argv);

// Says why the window did not open, with a hint when there is no display (exit 1 follows).
void ReportWindowFailure(const std::string& error);

// The process's exit code: 0 done, 1 a failure (a song that cannot be loaded,
// a store that cannot be opened), 2 bad usage.
int RunGame(int argc, char** argv);
// The same, calling `onOpen` once the app and its scene stand, before the
// first frame (benchmarks hook the frame loop there).
int RunGame(int argc, char** argv, platform::InplaceFunction<void(platform::App&)> onOpen);

}  // namespace keyrain
