/*
 * Wraps a tool's body in one set of handlers, so that its return value or its exception decides
 * the exit code.
 */
#include "chart/tool_main.h"

#include <cstdio>
#include <exception>
#include <new>

namespace keyrain::chart {

int RunTool(std::string_view name, int argc, char** argv,
            const std::function<int(const std::vector<std::string_view>&)>& body) {
    // With argc 0 there is no program name to skip, and the range stays empty.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string prefix(name);
    try {
        return body(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", prefix.c_str(), e.what(),
                     prefix.c_str());
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", prefix.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", prefix.c_str(), e.what());
    }
    // The two handlers without a return end here.
    return 1;
}

}  // namespace keyrain::chart
