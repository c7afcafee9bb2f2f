// The desktop entry point. Until the game's scenes land it shows the drawing
// layer's demonstration screen.
#include <cstdio>

#include "app/demo_screen.h"
#include "platform/app.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
    using namespace keyrain::platform;
    CommandLine cli("keyrain", "Falling piano tiles.");
    AppOptions options;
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
    auto app = App::Create(options);
    if (!app) {
        std::fprintf(stderr, "keyrain: %s\n", app.error().c_str());
        return 1;
    }
    keyrain::demo::BuildDemoScreen(app.value()->world());
    return app.value()->Run();
}
