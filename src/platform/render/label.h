// A text component: rich text (see rich_text.h) in its object's rectangle.
// The text is parsed when it changes and laid out again only when the text,
// style, rectangle or the device's pixel scale changes; drawing a laid-out
// label allocates nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/graphic.h"
#include "platform/render/text_layout.h"

namespace keyrain::platform {

class Label : public Graphic {
public:
    static constexpr std::string_view kDefaultFont = "Fonts/DejaVuSans.ttf";

    Label() = default;
    explicit Label(std::string_view text, float fontSize = 40,
                   std::string_view font = kDefaultFont);

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    // Room for texts up to this long (and their runs), so a label that changes
    // during play, like a score, never allocates there.
    void Reserve(std::size_t characters);

    const std::string& font() const { return font_; }
    void SetFont(std::string_view fontPath);
    float fontSize() const { return style_.size; }
    void SetFontSize(float size);
    HorizontalAlign horizontalAlign() const { return style_.horizontal; }
    VerticalAlign verticalAlign() const { return style_.vertical; }
    void SetAlignment(HorizontalAlign h, VerticalAlign v);
    TextOverflow overflow() const { return style_.overflow; }
    void SetOverflow(TextOverflow o);
    // At most `lines` lines, the last ending in an ellipsis when text is left out
    // (TextStyle::maxLines; 0: any).
    int maxLines() const { return style_.maxLines; }
    void SetMaxLines(int lines);
    // The sheet <sprite=N> tags draw from (null: the tags take no space).
    const IconSheet* iconSheet() const { return style_.icons; }
    void SetIconSheet(const IconSheet* sheet);

    // The laid-out text's extent in canvas units, as of the last draw.
    Vec2 textSize() const { return layout_.size(); }
    int lineCount() const { return layout_.lineCount(); }
    // The characters (and icons) line i holds, as item indices: [first, second).
    std::pair<std::size_t, std::size_t> lineItems(int i) const { return layout_.lineItems(i); }

    void Draw(DrawContext& context) override;
    // Opens the face this label's text is drawn with at this pixel scale,
    // ahead of its first draw: a font face takes a hundred allocations to
    // open, so a count first set during a run must not open one then.
    void OpenFace(float pixelsPerUnit, FontCache& fonts) const;

private:
    void Invalidate() { dirty_ = true; }

    std::string text_;
    std::string font_{kDefaultFont};
    TextStyle style_;
    std::vector<RichRun> runs_;
    TextLayout layout_;
    bool dirty_ = true;
    Vec2 laidBox_{};
    float laidPixelsPerUnit_ = 0;
};

}  // namespace keyrain::platform
