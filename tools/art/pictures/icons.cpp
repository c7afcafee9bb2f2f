// Interface icons: white glyphs with a soft shadow, drawn at twice their screen size.
#include <string>
#include <utility>
#include <vector>

#include "pictures/album.h"
#include "pictures/glyphs.h"
#include "pictures/surfaces.h"

namespace keyrain::art {

// Builds ten shapes around one shared centre and reach, then gives each its own 128-pixel canvas,
// the same emblem styling and an album entry under UI/.
void DrawIcons(Album& album) {
    using namespace palette;
    constexpr int kSize = 128;
    // The centre is (64, 62), two pixels above the middle, so a reach of 50 leaves 12 pixels above
    // the glyph and 16 below.
    constexpr Vec2 kMid{kSize / 2.f, kSize / 2.f - 2};
    constexpr float kReach = 50;
    const std::vector<std::pair<std::string, Shape>> icons{
        {"IconClose", glyph::Cross(kMid, kReach * 0.85f)},
        {"IconHome", glyph::House(kMid, kReach)},
        {"IconReplay", glyph::Replay(kMid, kReach)},
        {"IconAds", glyph::Video(kMid, kReach)},
        {"IconLock", glyph::Lock(kMid, kReach)},
        {"IconMusic", glyph::BeamedNotes(kMid, kReach)},
        {"IconSound", glyph::Speaker(kMid, kReach)},
        {"IconVibrate", glyph::Vibrate(kMid, kReach)},
        {"IconStar", RoundStar(kMid + Vec2{0, 3}, kReach)},
        {"IconPrivacy", glyph::Shield(kMid, kReach)},
    };
    for (const auto& [name, shape] : icons) {
        Canvas c(kSize, kSize);
        DrawEmblem(c, shape, kWhite, Rgb(0xE4DEFF), WithAlpha(kInk, 0.4f), 3);
        // At two pixels per unit the 128-pixel picture measures 64 units.
        album.Add("UI/" + name, c, {.pixelsPerUnit = 2.f});
    }
}

}  // namespace keyrain::art
