// keyrain-art: draws every picture of the game as PNG (with .json sidecars) and,
// on request, one contact sheet of them all for review.
//
//   keyrain-art --out <dir> [--font <ttf>] [--contact-sheet <file.png>] [--app-icons <dir>]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "artkit/error.h"
#include "artkit/image.h"
#include "pictures/album.h"
#include "pictures/app_icon.h"
#include "pictures/contact_sheet.h"

namespace {

namespace fs = std::filesystem;
using keyrain::art::ArtError;

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The three outputs are independent of each other; an empty optional means that output was not
// asked for, and ParseArguments insists on at least one.
struct Options {
    std::optional<fs::path> out;
    std::optional<fs::path> contactSheet;
    std::optional<fs::path> appIcons;
    fs::path font = kDefaultFont;
    bool help = false;
};

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: keyrain-art --out <dir> [--font <ttf>] [--contact-sheet <file.png>]\n"
                 "                   [--app-icons <dir>]\n"
                 "  --out            folder that receives the pictures (Art/ of the assets)\n"
                 "  --font           bold TrueType font for digits and captions\n"
                 "  --contact-sheet  also write one PNG showing every picture, labelled\n"
                 "  --app-icons      write the desktop icon at every size as <dir>/<N>x<N>.png\n");
}

// Returns nullopt after printing the problem when the arguments are unusable.
std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help wins over whatever follows it and skips the checks after the loop, but a bad
        // argument in front of it still ends the run with an error.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (arg != "--out" && arg != "--font" && arg != "--contact-sheet" && arg != "--app-icons") {
            std::fprintf(stderr, "keyrain-art: unknown argument '%s'\n", argv[i]);
            return std::nullopt;
        }
        // Every option that gets this far takes a value, so a missing or empty one is refused
        // before argv[++i] could step past the last argument.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
            std::fprintf(stderr, "keyrain-art: %s needs a value\n", argv[i]);
            return std::nullopt;
        }
        // Advancing i makes the loop skip the value. A repeated option replaces the earlier one:
        // "--out a --out b" writes to b alone.
        const fs::path value = argv[++i];
        if (arg == "--out") options.out = value;
        if (arg == "--font") options.font = value;
        if (arg == "--contact-sheet") options.contactSheet = value;
        if (arg == "--app-icons") options.appIcons = value;
    }
    if (!options.out && !options.contactSheet && !options.appIcons) {
        std::fprintf(stderr,
                     "keyrain-art: nothing to do: give --out, --contact-sheet or --app-icons\n");
        return std::nullopt;
    }
    if (options.contactSheet && options.contactSheet->extension() != ".png") {
        std::fprintf(stderr, "keyrain-art: the contact sheet must be a .png file\n");
        return std::nullopt;
    }
    // The error_code overloads keep a path that cannot be queried from throwing, since main calls
    // this outside its try block. A folder that does not exist yet is accepted.
    std::error_code ec;
    if (options.out && fs::exists(*options.out, ec) && !fs::is_directory(*options.out, ec)) {
        std::fprintf(stderr, "keyrain-art: --out %s is not a folder\n", options.out->c_str());
        return std::nullopt;
    }
    return options;
}

}  // namespace

// Exits with 2 for unusable arguments, 1 for a failure while drawing or writing, and 0 for success
// or help.
int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        PrintUsage(stderr);
        return 2;
    }
    if (options->help) {
        PrintUsage(stdout);
        return 0;
    }
    try {
        // Runs before the TextRenderer exists, so a run with only --app-icons does not depend on
        // the font file.
        if (options->appIcons) keyrain::art::WriteAppIcons(*options->appIcons);
        if (!options->out && !options->contactSheet) return 0;
        keyrain::art::TextRenderer text(options->font);
        // The album keeps a reference to text, so text must be declared first and outlive it.
        keyrain::art::Album album(text);
        keyrain::art::DrawEverything(album);
        if (options->out) keyrain::art::WriteAlbum(album, *options->out);
        // Drawn from the album in memory, so the sheet does not need --out.
        if (options->contactSheet) {
            keyrain::art::SavePng(keyrain::art::ToImage(keyrain::art::ContactSheet(album, text)),
                                  *options->contactSheet);
        }
    } catch (const ArtError& e) {
        // ArtError derives from std::runtime_error, so this handler must stay ahead of the
        // std::exception one, or its messages would be labelled internal errors.
        std::fprintf(stderr, "keyrain-art: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keyrain-art: internal error: %s\n", e.what());
        return 1;
    }
    return 0;
}
