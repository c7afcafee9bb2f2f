/*
 * Reads the words after `import` into a list of files, then hands each in turn to PrepareSong and
 * MySongs::Add and prints a line on the outcome. Bad usage returns before the songs folder is
 * touched. Once the files are being worked through, a refusal sets the exit code but does not stop
 * the run.
 */
#include "app/import_command.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "data/my_songs.h"
#include "platform/device/log.h"

namespace keyrain {

namespace {

constexpr const char* kUsage =
    "usage: keyrain import FILE... [--data-dir DIR]\n"
    "  FILE            a Standard MIDI File (.mid, .midi, .kar or .rmi); each is copied into\n"
    "                  the songs folder of the player's data and becomes a song of My songs\n"
    "  --data-dir DIR  the player's data folder (default: the user's)\n";
constexpr const char* kTryHelp = "Try 'keyrain import --help' for more information.\n";

std::string OneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

}  // namespace

int RunImportCommand(std::span<const std::string_view> args, const std::filesystem::path& songs,
                     std::ostream& out, std::ostream& err) {
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // As the last word, with no folder after it, this option falls through to the unknown
        // option branch and ends in exit code 2.
        if (a == "--data-dir" && i + 1 < args.size()) {
            ++i;  // read by the caller
        } else if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            err << "keyrain import: unknown option " << a << "\n" << kTryHelp;
            return 2;
        } else {
            files.emplace_back(std::string(a));
        }
    }
    if (files.empty()) {
        err << "keyrain import: which files? give one or more MIDI files\n" << kTryHelp;
        return 2;
    }
    MySongs mine(songs);
    // One scan serves the whole run: it comes before the first Add, and the same list then takes
    // all the files.
    mine.Scan();
    int code = 0;
    for (const std::filesystem::path& file : files) {
        const MySongs::Added added = mine.Add(PrepareSong(file));
        out << file.string() << ": ";
        if (!added.ok) {
            out << added.refusal.message << "\n";
            // The player reads the message on `out`; the cause goes to the log.
            platform::Log::Info("keyrain import: " + file.string() + ": " + added.refusal.cause);
            // The code stays 1 even when later files succeed.
            code = 1;
            continue;
        }
        const chart::SongFacts& f = added.song.facts;
        // The rank counts from 0, so rank 0 prints as "difficulty 1 of 4".
        out << "\"" << added.song.title << "\" (" << added.song.singer << "): " << f.tiles
            << " tiles, " << OneDecimal(f.tapsPerSecond) << " taps a second, "
            << OneDecimal(f.seconds) << " s, difficulty " << f.rank + 1 << " of 4"
            << (added.already ? ", in My songs already"
                              : ", added to My songs as " + added.song.fileName)
            << "\n";
    }
    return code;
}

}  // namespace keyrain
