// Lays rich-text runs out in a box: glyphs and icons placed on lines with
// word wrapping and alignment, in canvas units relative to the box. Fonts are
// rasterised at the device's pixel size, so text stays crisp at any window size.
#pragma once

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/painter.h"
#include "platform/render/sprite.h"
#include "platform/text/rich_text.h"

namespace keyrain::platform {

class FontCache;
class FontFace;
struct Glyph;

enum class HorizontalAlign : std::uint8_t { Left, Center, Right };
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };
enum class TextOverflow : std::uint8_t {
    SingleLine,  // runs on past the box (line breaks only at '\n')
    Wrap,        // breaks lines at spaces to fit the box's width; a word longer than the
                 // box breaks after a '/', '.' or '-', else the text shrinks until it fits
    Balanced,    // as Wrap, in as many lines, but as even as they go: no word left alone
};

struct TextStyle {
    std::string_view font;
    float size = 40;  // canvas units
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    TextOverflow overflow = TextOverflow::Wrap;
    const IconSheet* icons = nullptr;
    // At most this many lines (0: any), none wider than the box: text left out ends the last
    // line shown in an ellipsis, so a name of any length stays in its place.
    std::uint8_t maxLines = 0;
};

// One quad of laid-out text, in the box's space (canvas units, y up).
struct LaidQuad {
    Texture* texture = nullptr;
    Rect rect;
    UvRect uv;
};

class TextLayout {
public:
    TextLayout();

    // Replaces the layout. `pixelsPerUnit` picks the raster size of the fonts.
    void Build(std::span<const RichRun> runs, const TextStyle& style, const Rect& box,
               float pixelsPerUnit, FontCache& fonts);

    std::span<const LaidQuad> quads() const { return quads_; }
    // The extent of the laid-out text (canvas units).
    Vec2 size() const { return size_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The items (one a character or an icon) line i holds: [first, second).
    std::pair<std::size_t, std::size_t> lineItems(int i) const {
        const Line& l = lines_.at(static_cast<std::size_t>(i));
        return {l.begin, l.end};
    }

    struct SizedFace {
        FontFace* face = nullptr;
        float unitsPerPixel = 1;
    };
    // The face a text of `size` canvas units is drawn with at this pixel scale.
    static SizedFace FaceFor(float size, std::string_view font, float pixelsPerUnit,
                             FontCache& fonts);

private:
    struct Item {
        const Glyph* glyph = nullptr;  // a character
        const Sprite* icon = nullptr;  // or an icon
        FontFace* face = nullptr;
        float unitsPerPixel = 1;  // the face's pixels to canvas units
        float x = 0;              // pen position on its line, canvas units
        float advance = 0;        // canvas units
        bool space = false;
        bool newline = false;
        bool softBreak = false;  // a long word may break after it: '/', '.' or '-'
    };
    struct Line {
        std::size_t begin = 0, end = 0;
        float width = 0, ascent = 0, descent = 0, height = 0;
    };
    void Collect(std::span<const RichRun> runs, const TextStyle& style, float pixelsPerUnit,
                 FontCache& fonts);
    // True when a word had to be split where it has no place to break.
    bool BreakLines(const TextStyle& style, float maxWidth, const SizedFace& base);
    // Keeps the first `maxLines` lines and ends the last with an ellipsis when any text was left
    // out or it is wider than the box.
    void Ellipsize(std::size_t maxLines, float maxWidth, const SizedFace& base);
    void Measure(Line& line, const SizedFace& base) const;
    // Fills lines_ breaking at spaces (a word longer than the line after a '/', '.' or
    // '-'); true when a word had to be split elsewhere.
    bool BreakGreedy(bool wrap, float maxWidth);
    void Place(const TextStyle& style, const Rect& box);

    std::vector<Item> items_;
    std::vector<Line> lines_;
    std::vector<float> sizes_;
    std::vector<LaidQuad> quads_;
    Vec2 size_{};
};

}  // namespace keyrain::platform
