// The desktop entry point: the game, or `keyrain demo` for the drawing
// layer's demonstration screen.
#include <cstdio>
#include <string_view>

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
        std::fprintf(stderr, "keyrain: %s\n%s", parsed.error().c_str(), cli.Usage().c_str());
        return 2;
    }
    if (cli.helpRequested()) {
        std::fputs(cli.Usage().c_str(), stdout);
        return 0;
    }
    auto services = backend::CreateServices({});
    auto window = services ? backend::OpenWindow(options)
                           : Result<std::unique_ptr<Window>>::Fail(services.error());
    if (!window) {
        std::fprintf(stderr, "keyrain: %s\n", window.error().c_str());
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
    if (argc >= 2 && std::string_view(argv[1]) == "demo") return RunDemo(argc - 1, argv + 1);
    return keyrain::RunGame(argc, argv);
}
