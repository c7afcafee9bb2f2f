// The desktop entry point: the game, or `keyrain demo` for the drawing
// layer's demonstration screen.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/demo_screen.h"
#include "app/game_main.h"
#include "app/key_bindings.h"
#include "platform/app/app.h"
#include "platform/app/backend.h"
#include "platform/core/program_name.h"
#include "platform/text/command_line.h"

namespace {

int RunDemo(int argc, char** argv) {
    using namespace keyrain::platform;
    CommandLine cli("keyrain demo", "The drawing layer's demonstration screen.");
    AppOptions options;
    options.title = keyrain::kGameTitle;
    options.Declare(cli);
    Status parsed = cli.Parse(argc, argv);
    if (parsed) parsed = options.Validate(cli);
    if (!parsed) {
        std::fprintf(stderr, "keyrain: %s\nTry 'keyrain demo --help' for more information.\n",
                     parsed.error().c_str());
        return 2;
    }
    if (cli.helpRequested()) {
        std::fputs(cli.Usage().c_str(), stdout);
        return 0;
    }
    // The window first: without a display this stops at once.
    auto window = backend::OpenWindow(options);
    if (!window) {
        keyrain::ReportWindowFailure(window.error());
        return 1;
    }
    auto services = backend::CreateServices({});
    if (!services) {
        std::fprintf(stderr, "keyrain: %s\n", services.error().c_str());
        return 1;
    }
    App app(options, std::move(window).value(), std::move(services).value());
    keyrain::BindAppKeys(app);  // the demo has no back handler: Escape quits
    keyrain::demo::BuildDemoScreen(app.world());
    return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
    keyrain::platform::SetProgramName(keyrain::kProgramName);
    // Options may come before the subcommand: "keyrain --size 400x700 demo".
    std::vector<char*> args = keyrain::SubcommandFirst(argc, argv);
    const int count = static_cast<int>(args.size());
    if (count >= 2 && std::string_view(args[1]) == "demo")
        return RunDemo(count - 1, args.data() + 1);
    return keyrain::RunGame(count, args.data());
}
