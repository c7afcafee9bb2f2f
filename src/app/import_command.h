// `keyrain import FILE... [--data-dir DIR]`: makes songs of MIDI files as a drop on the window
// does, copying each into the player's songs folder, and prints per file the song made (title,
// tiles, taps a second, difficulty) or why there is none.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string_view>

namespace keyrain {

// `songs` is the player's songs folder. Returns 0 when every file became a song (or was one
// already), 1 when one did not, 2 for bad usage.
int RunImportCommand(std::span<const std::string_view> args, const std::filesystem::path& songs,
                     std::ostream& out, std::ostream& err);

}  // namespace keyrain
