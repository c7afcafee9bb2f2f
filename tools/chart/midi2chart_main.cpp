// keyrain-midi2chart: a Standard MIDI File -> a Keyrain chart.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "chart/tool_main.h"
#include "midi/converter.h"
#include "midi/file_io.h"
#include "midi/game_view.h"

namespace {

using keyrain::chart::UsageError;

// Parse matches the option names on its own, so a new option has to be added both there and here.
constexpr char kUsage[] =
    "Usage: keyrain-midi2chart IN.mid OUT [options]\n"
    "       keyrain-midi2chart IN.mid --json [options]\n"
    "       keyrain-midi2chart IN.mid --list\n"
    "Turns a Standard MIDI File (format 0, 1 or 2, bare or RIFF-wrapped) into a chart: the\n"
    "melody becomes the tiles, the other parts sound with them. OUT is written whole or not at\n"
    "all. (The game's own import, keyrain import, also splits a two-handed piano part, makes\n"
    "doubles where both hands strike and ends a long file within four minutes.)\n"
    "\n"
    "Options:\n"
    "  --melody PART   the part that becomes the tiles: a number from --list or a track name\n"
    "                  (default: a track named \"melody\", else one named as a lead or right\n"
    "                  hand, else the highest of the busy, held parts; never drums)\n"
    "  --tile VALUE    the note value one tile lasts, e.g. 1/8 (default: the value lasting\n"
    "                  closest to 0.24 s at the file's tempo; the game scrolls a tile in\n"
    "                  0.21 to 0.27 s, so this sets how fast the song plays)\n"
    "  --hold VALUE    the shortest melody note held as a long tile, e.g. 3/8 (default: one\n"
    "                  and a half times the melody's commonest note spacing, two tiles at least)\n"
    "  --author NAME   the chart's author\n"
    "  --no-doubles    never turn a two-note chord into a double tile\n"
    "  --json          print the chart as JSON, one tile per line; OUT becomes optional\n"
    "  --list          print the file's parts and stop\n"
    "  --verbose       print what the conversion did to stderr\n"
    "  -h, --help      print this help\n";

struct CommandLine {
    // These are views into the arguments' text, which must outlive this struct; the names and note
    // values in options are taken from std::string copies.
    std::vector<std::string_view> files;
    keyrain::chart::ConvertOptions options;
    bool json = false;
    bool list = false;
    bool verbose = false;
    bool help = false;
};

// Walks the arguments once, left to right. A repeated option overwrites its earlier value, and
// --help does not stop the walk, so an unknown option after it still throws.
CommandLine Parse(const std::vector<std::string_view>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Moves i on to the next argument, so the loop does not see it again as an option or a
        // file. Whatever stands there is taken, even if it starts with a dash: "--author --json"
        // sets the author to "--json".
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(std::string(a) + " needs a value");
            return std::string(args[++i]);
        };
        auto noteValue = [&] {
            try {
                return keyrain::chart::ParseNoteValue(value());
            } catch (const UsageError&) {
                // A missing value already has a complete message, so it passes through unchanged;
                // a value that cannot be read gets the option's name put in front below.
                throw;
            } catch (const keyrain::chart::Error& e) {
                throw UsageError(std::string(a) + ": " + e.what());
            }
        };
        if (a == "-h" || a == "--help") {
            cl.help = true;
        } else if (a == "--melody") {
            cl.options.melody = value();
        } else if (a == "--tile") {
            cl.options.tile = noteValue();
        } else if (a == "--hold") {
            cl.options.hold = noteValue();
        } else if (a == "--author") {
            cl.options.author = value();
        } else if (a == "--no-doubles") {
            cl.options.doubles = false;
        } else if (a == "--json") {
            cl.json = true;
        } else if (a == "--list") {
            cl.list = true;
        } else if (a == "--verbose") {
            // A lone "-" is kept as a file name, while any other unmatched argument with a leading
            // dash is refused.
            cl.verbose = true;
        } else if (a.starts_with("-") && a != "-") {
            throw UsageError("unknown option " + std::string(a));
        } else {
            cl.files.push_back(a);
        }
    }
    return cl;
}

// Parts and channels are counted from 0 in the code and printed from 1; the help text offers these
// part numbers as values for --melody.
void PrintParts(const keyrain::chart::MidiFile& midi) {
    const auto parts = keyrain::chart::SplitParts(midi);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& p = parts[i];
        std::printf("%zu: \"%s\" channel %d, %zu notes, mean pitch %.1f\n", i + 1, p.label.c_str(),
                    p.channel + 1, p.notes.size(), p.meanPitch);
    }
}

// Counts doubles a second time from the game's layout, where equal short delays make one, so the
// number seen can differ from the number the converter made. It goes to stderr, which keeps the
// JSON on stdout free of other text.
void PrintReport(const keyrain::chart::ConvertReport& r, const keyrain::chart::Chart& chart) {
    int seen = 0;
    for (const auto& v : keyrain::chart::ViewAsGame(chart))
        seen += v.isDouble ? 1 : 0;
    std::fprintf(stderr,
                 "melody part %d, tile %s = %d ticks, held from %d ticks: %d tiles (%d long, %d "
                 "doubles made, %d seen by the game); %d melody notes merged, %d notes moved, "
                 "%d dropped\n",
                 r.melodyPart, r.tile.ToString().c_str(), r.tickPerTile, r.holdTicks, r.tiles,
                 r.longTiles, r.doubles, seen, r.mergedMelodyNotes, r.movedNotes, r.droppedNotes);
}

// Checks the whole command line before it touches a file. Help comes first and needs no file
// names; --list comes next and returns before any conversion, so it wins over --json.
int Run(const std::vector<std::string_view>& args) {
    const CommandLine cl = Parse(args);
    if (cl.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // One name is enough for --list and --json, and a plain conversion needs two. A second name is
    // allowed with --json, where the chart is both written and printed, but not with --list.
    const std::size_t wanted = cl.list || cl.json ? 1 : 2;
    if (cl.files.size() < wanted || cl.files.size() > 2 || (cl.list && cl.files.size() != 1)) {
        throw UsageError(cl.list ? "--list takes IN.mid only" : "expected IN.mid and OUT");
    }
    const std::filesystem::path in(cl.files[0]);
    if (cl.list) {
        PrintParts(keyrain::chart::ParseMidi(keyrain::chart::ReadFileBytes(in)));
        return 0;
    }
    std::optional<std::filesystem::path> out;
    // With a single name, which only --json lets through to here, out stays empty and the chart is
    // just printed.
    if (cl.files.size() == 2) out = std::filesystem::path(cl.files[1]);
    keyrain::chart::ConvertReport report;
    // Runs before anything is printed, so a conversion that throws leaves neither a report nor
    // partial JSON behind.
    const auto chart = keyrain::chart::ConvertMidiFile(in, out, cl.options, &report);
    if (cl.verbose) PrintReport(report, chart);
    if (cl.json) std::fputs(keyrain::chart::ChartToJson(chart, true).c_str(), stdout);
    return 0;
}

}  // namespace

// Run catches nothing itself, so its usage and conversion errors travel up into RunTool, which
// also supplies the argument list.
int main(int argc, char** argv) {
    return keyrain::chart::RunTool("keyrain-midi2chart", argc, argv, Run);
}
