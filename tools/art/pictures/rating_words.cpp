// The rating words that burst from a tapped key: lettering like the wordmark's (a
// light face over a coloured edge and a soft shadow), one colour per rating. Drawn
// square, as a particle is, with the word across the middle.
#include <array>
#include <string>
#include <string_view>

#include "artkit/effects.h"
#include "pictures/album.h"
#include "pictures/surfaces.h"

namespace keyrain::art {

namespace {

using namespace palette;

struct Word {
    std::string_view name, text;
    Color edgeTop, edgeBottom;
};

Canvas WordPicture(TextRenderer& text, const Word& word) {
    constexpr int kCanvas = 256;
    constexpr int kEdge = 5;
    Canvas c(kCanvas, kCanvas);
    // The widest word fills the picture's width; the others keep the same letter size.
    constexpr int kSize = 58;
    const Mask face = text.Render(word.text, kSize);
    const Mask edge = text.Render(word.text, kSize, kEdge);
    const IRect ink = face.InkBounds();
    const int x = (kCanvas - ink.w) / 2 - ink.x;
    const int y = (kCanvas - ink.h) / 2 - ink.y;
    CastShadow(c, edge, x - kEdge, y - kEdge, {{0, 0}, 7, WithAlpha(word.edgeBottom, 0.8f)});
    CastShadow(c, edge, x - kEdge, y - kEdge, {{0, 3}, 2.5f, WithAlpha(kInk, 0.85f)});
    const float top = static_cast<float>(y + ink.y);
    const float bottom = static_cast<float>(y + ink.Bottom());
    c.FillMask(edge, x - kEdge, y - kEdge,
               Vertical({0, top, 0, bottom - top}, word.edgeTop, word.edgeBottom));
    c.FillMask(
        face, x, y,
        LinearGradient{
            {0, top}, {0, bottom}, {{0, kWhite}, {0.5f, kWhite}, {0.56f, kMist}, {1, kMist}}});
    return c;
}

}  // namespace

void DrawRatingWords(Album& album) {
    const std::array<Word, 3> words{{
        {"Perfect", "Perfect", kGoldLight, kGoldDeep},
        {"Great", "Great", kCyan, Rgb(0x2F7DE0)},
        {"Cool", "Cool", kPink, kViolet},
    }};
    for (const Word& word : words)
        album.Add("Play/Word" + std::string(word.name), WordPicture(album.Text(), word));
}

}  // namespace keyrain::art
