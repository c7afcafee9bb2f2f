// The game's command line and its runs: the window, a headless run with a
// report, or the chart command.
#pragma once

namespace keyrain {

// The process's exit code: 0 done, 1 a failure (a song that cannot be loaded,
// a store that cannot be opened), 2 bad usage.
int RunGame(int argc, char** argv);

}  // namespace keyrain
