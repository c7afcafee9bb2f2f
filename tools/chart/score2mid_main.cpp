// keyrain-score2mid: one of our text scores -> a Standard MIDI File.
#include <cstdio>
#include <filesystem>

#include "chart/score.h"
#include "chart/tool_main.h"
#include "midi/file_io.h"

namespace {

// Command-line front end of ParseScore: Run checks the arguments, parses the input and writes the
// MIDI bytes, while RunTool supplies the arguments and turns errors into messages and exit codes.
constexpr char kUsage[] =
    "Usage: keyrain-score2mid IN.score OUT.mid\n"
    "Reads a song score (see content/songs/README.md), checks every bar against the metre\n"
    "and writes a format 1 Standard MIDI File: a conductor track, then one track per section.\n"
    "OUT is written whole or not at all.\n";

int Run(const std::vector<std::string_view>& args) {
    using keyrain::chart::UsageError;
    std::vector<std::string_view> files;
    for (std::string_view a : args) {
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A path that begins with a dash has to be written as "./-name".
        if (a.starts_with("-")) throw UsageError("unknown option " + std::string(a));
        files.push_back(a);
    }
    if (files.size() != 2) throw UsageError("expected IN.score and OUT.mid");
    const std::filesystem::path in(files[0]);
    // Parsing finishes before the output is touched, so a faulty score leaves an existing OUT as
    // it was. The temporary strings live until ParseScore returns, long enough for its views.
    const auto score = keyrain::chart::ParseScore(keyrain::chart::ReadTextFile(in), in.string());
    keyrain::chart::WriteFileAtomically(std::filesystem::path(files[1]),
                                        keyrain::chart::WriteMidi(score.midi));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return keyrain::chart::RunTool("keyrain-score2mid", argc, argv, Run);
}
