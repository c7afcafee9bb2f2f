/*
 * Carries a label from text to painted quads in stages. SetText parses into runs at once, while
 * layout waits: setters only raise the dirty flag, so several changes between two draws cost one
 * rebuild. Draw then lays out the runs if needed and paints the stored quads.
 */
#include "platform/render/label.h"

#include <algorithm>

namespace keyrain::platform {

Label::Label(std::string_view text, float fontSize, std::string_view font) : font_(font) {
    style_.size = fontSize;
    SetText(text);
}

void Label::Reserve(std::size_t characters) {
    text_.reserve(characters);
    // A guess of one run per four characters plus four: 40 characters reserve 14 runs.
    runs_.reserve(characters / 4 + 4);
}

void Label::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);  // reuses the string's capacity
    ParseRichText(text_, runs_);
    Invalidate();
}

void Label::SetFont(std::string_view fontPath) {
    if (fontPath == font_) return;
    font_.assign(fontPath);
    Invalidate();
}

void Label::SetFontSize(float size) {
    if (size == style_.size) return;
    style_.size = size;
    Invalidate();
}

void Label::SetAlignment(HorizontalAlign h, VerticalAlign v) {
    style_.horizontal = h;
    style_.vertical = v;
    Invalidate();
}

void Label::SetOverflow(TextOverflow o) {
    style_.overflow = o;
    Invalidate();
}

void Label::SetMaxLines(int lines) {
    // Clamped before narrowing, so 300 becomes 255 instead of wrapping to 44.
    style_.maxLines = static_cast<std::uint8_t>(std::clamp(lines, 0, 255));
    Invalidate();
}

void Label::SetIconSheet(const IconSheet* sheet) {
    style_.icons = sheet;
    Invalidate();
}

void Label::OpenFace(float pixelsPerUnit, FontCache& fonts) const {
    TextLayout::FaceFor(style_.size, font_, pixelsPerUnit, fonts);
}

void Label::Draw(DrawContext& context) {
    // Leaving here keeps the dirty flag set, so a later draw still rebuilds.
    if (text_.empty() || !context.fonts) return;
    Painter& painter = context.painter;
    const Rect box = transform().localRect();
    const float ppu = painter.camera().pixelsPerUnit();
    if (dirty_ || box.w != laidBox_.x || box.h != laidBox_.y || ppu != laidPixelsPerUnit_) {
        style_.font = font_;
        layout_.Build(runs_, style_, box, ppu, *context.fonts);
        laidBox_ = {box.w, box.h};
        laidPixelsPerUnit_ = ppu;
        dirty_ = false;
    }
    const Transform& t = transform();
    const auto [p, s] = t.worldPose();
    const Rgba8 tint = Tint(context);
    for (const LaidQuad& q : layout_.quads()) {
        // Quads are laid out in local units: with p.x 100 and s.x 2, x 10 and width 5 become 120
        // and 10.
        const Rect world{p.x + q.rect.x * s.x, p.y + q.rect.y * s.y, q.rect.w * s.x,
                         q.rect.h * s.y};
        painter.Quad(q.texture, world, q.uv, tint);
    }
}

}  // namespace keyrain::platform
