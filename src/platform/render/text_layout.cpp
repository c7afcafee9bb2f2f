/*
 * Lays out styled text runs as textured quads inside a box. Build drives it: Collect turns the
 * runs into measured items, BreakLines groups them into lines, and Place writes the quads and the
 * total size. Lines are index ranges into the shared item list, and the line breaker writes each
 * item's x, which measuring, the ellipsis and placing then read, so the steps must run in that
 * order. Positions are in canvas units, while faces come in whole pixel sizes; each item carries
 * the factor between the two.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/font.h"

namespace keyrain::platform {

namespace {
// Index 0 is a real item, so "none" needs a value no index can reach.
constexpr std::size_t kNoBreak = std::numeric_limits<std::size_t>::max();
constexpr float kTabSpaces = 4;
}  // namespace

// Room for a short label up front; the lists are cleared rather than freed between builds, so they
// keep what they have grown to.
TextLayout::TextLayout() {
    items_.reserve(64);
    lines_.reserve(4);
    sizes_.reserve(4);
    quads_.reserve(64);
}

// Rounds to a whole pixel size and puts the difference into the scale, so text keeps the size
// asked for: 10.3 units at one pixel per unit uses the 10 pixel face at 1.03 units per pixel.
// Sizes above the largest face are scaled up from it.
TextLayout::SizedFace TextLayout::FaceFor(float size, std::string_view font, float pixelsPerUnit,
                                          FontCache& fonts) {
    const int pixels = std::clamp(static_cast<int>(std::lround(size * pixelsPerUnit)), 1,
                                  FontCache::kMaxPixelSize);
    return {fonts.Get(font, pixels), size / static_cast<float>(pixels)};
}

void TextLayout::Collect(std::span<const RichRun> runs, const TextStyle& style, float pixelsPerUnit,
                         FontCache& fonts) {
    items_.clear();
    sizes_.clear();
    // The style's own size is the bottom of the stack and is never popped, so a surplus SizeEnd
    // changes nothing.
    sizes_.push_back(style.size);
    SizedFace current = FaceFor(style.size, style.font, pixelsPerUnit, fonts);
    char32_t previous = 0;  // for kerning; 0 after anything but a character
    for (const RichRun& run : runs) {
        switch (run.kind) {
            case RichRunKind::Size:
            case RichRunKind::SizeEnd:
                if (run.kind == RichRunKind::Size)
                    sizes_.push_back(static_cast<float>(run.value));
                else if (sizes_.size() > 1)
                    sizes_.pop_back();
                current = FaceFor(sizes_.back(), style.font, pixelsPerUnit, fonts);
                // Kerning holds within one face, so no pair is formed across a change of size.
                previous = 0;
                break;
            case RichRunKind::Sprite: {
                previous = 0;
                const Sprite* icon = style.icons ? style.icons->icon(run.value) : nullptr;
                if (!current.face || !icon || !icon->valid() || icon->source.h <= 0) break;
                // As tall as the line, keeping the icon's aspect.
                const float h =
                    (current.face->ascent() + current.face->descent()) * current.unitsPerPixel;
                items_.push_back({nullptr, icon, current.face, current.unitsPerPixel, 0,
                                  h * icon->source.w / icon->source.h, false, false});
                break;
            }
            case RichRunKind::Text: {
                if (!current.face) break;
                FontFace& face = *current.face;
                // NextCodePoint moves i on, so the loop has no step of its own.
                for (std::size_t i = 0; i < run.text.size();) {
                    char32_t c = NextCodePoint(run.text, i);
                    if (c == U'\n') {
                        items_.push_back(
                            {nullptr, nullptr, &face, current.unitsPerPixel, 0, 0, false, true});
                        previous = 0;
                        continue;
                    }
                    // A tab is a space four times as wide, so a line can break at it as well.
                    const bool tab = c == U'\t';
                    if (tab) c = U' ';
                    // `previous` is left alone here, so the characters on either side are kerned
                    // as neighbours.
                    if (c < 0x20 || c == 0x7F) continue;  // other control characters show nothing
                    const Glyph& g = face.glyph(c);
                    // Kerning goes into the advance of the item before, since the next item's x is
                    // the sum of the advances up to it.
                    if (previous != 0 && !items_.empty())
                        items_.back().advance += face.Kerning(previous, c) * current.unitsPerPixel;
                    const float advance =
                        g.advance * current.unitsPerPixel * (tab ? kTabSpaces : 1);
                    items_.push_back({&g, nullptr, &face, current.unitsPerPixel, 0, advance,
                                      c == U' ', false, c == U'/' || c == U'.' || c == U'-'});
                    previous = c;
                }
                break;
            }
        }
    }
}

// Returns whether a word had to be cut in its middle, which Build answers by trying a smaller
// size.
bool TextLayout::BreakLines(const TextStyle& style, float maxWidth, const SizedFace& base) {
    const bool wrap = style.overflow != TextOverflow::SingleLine;
    const bool split = BreakGreedy(wrap, maxWidth);
    if (style.overflow == TextOverflow::Balanced && lines_.size() > 1 && !split) {
        // The narrowest width that still takes as many lines, breaking only at
        // spaces, evens them out.
        const std::size_t count = lines_.size();
        // hi is always a width known to work, lo one to search up from. For two lines in a box 300
        // wide the search runs from 150 to 300, tries 225 first, and stops once the gap is half a
        // unit or less.
        float lo = maxWidth / static_cast<float>(count), hi = maxWidth;
        for (int step = 0; step < 12 && hi - lo > 0.5f; ++step) {
            const float mid = (lo + hi) / 2;
            const bool tooNarrow = BreakGreedy(wrap, mid) || lines_.size() > count;
            (tooNarrow ? lo : hi) = mid;
        }
        // The last width tried may have been too narrow, and each try overwrites the lines and the
        // x positions, so the chosen width is laid out once more.
        BreakGreedy(wrap, hi);
    }
    for (Line& l : lines_)
        Measure(l, base);
    // Comes after measuring because it compares the last line's width; a maxLines of 0 means no
    // limit.
    if (style.maxLines > 0) Ellipsize(style.maxLines, maxWidth, base);
    return split;
}

void TextLayout::Measure(Line& l, const SizedFace& base) const {
    l.width = 0;
    l.ascent = l.descent = l.height = 0;
    for (std::size_t k = l.begin; k < l.end; ++k) {
        const Item& it = items_[k];
        if (!it.space)
            l.width = std::max(l.width, it.x + it.advance);  // trailing spaces don't count
        // Each maximum is taken on its own, so a line with mixed sizes makes room for its tallest
        // item.
        l.ascent = std::max(l.ascent, it.face->ascent() * it.unitsPerPixel);
        l.descent = std::max(l.descent, it.face->descent() * it.unitsPerPixel);
        l.height = std::max(l.height, it.face->lineSkip() * it.unitsPerPixel);
    }
    if (l.height == 0 && base.face) {  // an empty line keeps the label's size
        l.ascent = base.face->ascent() * base.unitsPerPixel;
        l.descent = base.face->descent() * base.unitsPerPixel;
        l.height = base.face->lineSkip() * base.unitsPerPixel;
    }
}

// Acts when lines are left out or when the last kept line is too wide, as a single unwrapped line
// can be.
void TextLayout::Ellipsize(std::size_t maxLines, float maxWidth, const SizedFace& base) {
    if (lines_.empty()) return;
    const std::size_t keep = std::min(maxLines, lines_.size());
    Line& last = lines_[keep - 1];
    const bool cut = keep < lines_.size();
    if (!cut && last.width <= maxWidth + 1e-3f) return;
    // This only shrinks the list, so the reference `last` stays valid. The dropped lines' items
    // are then free to be overwritten below.
    lines_.resize(keep);
    // The ellipsis in the face of the text it follows, where that text still fits beside it.
    FontFace* face = last.end > last.begin ? items_[last.end - 1].face : base.face;
    const float upp =
        last.end > last.begin ? items_[last.end - 1].unitsPerPixel : base.unitsPerPixel;
    if (!face) return;
    const Glyph& dots = face->glyph(U'\u2026');
    const float advance = dots.advance * upp;
    std::size_t end = last.end;
    // Drops items from the end until the ellipsis fits: in a width of 100 with an ellipsis of 12,
    // the last kept item ends at 88 or before. Spaces go too, so the dots follow a visible item.
    while (end > last.begin &&
           (items_[end - 1].space || items_[end - 1].newline ||
            items_[end - 1].x + items_[end - 1].advance + advance > maxWidth + 1e-3f))
        --end;
    // If nothing can be kept, the ellipsis stands alone at the line's start, even in a box
    // narrower than itself.
    const float x = end > last.begin ? items_[end - 1].x + items_[end - 1].advance : 0;
    const Item ellipsisItem{&dots, nullptr, face, upp, x, advance, false, false};
    // The item after the kept text belongs to text left out (or is the line's own end): the
    // ellipsis takes its place.
    if (end < items_.size())
        items_[end] = ellipsisItem;
    else
        items_.push_back(ellipsisItem);
    last.end = end + 1;
    Measure(last, base);
}

// Fills each line as far as it goes and returns true if a word was cut where it has no break.
// Without `wrap`, lines end only at newlines.
bool TextLayout::BreakGreedy(bool wrap, float maxWidth) {
    lines_.clear();
    bool split = false;
    Line line;
    float x = 0;
    std::size_t lastSpace = kNoBreak;
    std::size_t lastSoft = kNoBreak;  // the last '/', '.' or '-' on the line
    auto finish = [&](std::size_t end) {
        line.end = end;
        lines_.push_back(line);
        line = {};
        x = 0;
        lastSpace = kNoBreak;
        lastSoft = kNoBreak;
    };
    // Items [next, i) start the new line.
    auto carry = [&](std::size_t next, std::size_t i) {
        // Moved items need new x positions counted from the new line's start. A soft break among
        // them is noted again, as finish has just cleared it.
        line.begin = next;
        for (std::size_t k = next; k < i; ++k) {
            items_[k].x = x;
            x += items_[k].advance;
            if (items_[k].softBreak) lastSoft = k;
        }
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (it.newline) {
            // The newline item belongs to neither line, so two in a row leave an empty line
            // between them.
            finish(i);
            line.begin = i + 1;
            continue;
        }
        // A space may hang over the edge, as it adds no width at a line's end. Requiring an item
        // before this one keeps a single item wider than the box from being pushed down forever;
        // the small margin absorbs rounding in the sums.
        if (wrap && !it.space && i > line.begin && x + it.advance > maxWidth + 1e-3f) {
            if (lastSpace != kNoBreak) {
                // Break at the last space; the word that did not fit moves down.
                const std::size_t next = lastSpace + 1;
                // The space itself is left out of both lines. With items 10 wide, "ab cd" in a
                // width of 40 overflows at d: the first line keeps a and b, c moves to x = 0 and d
                // follows at 10.
                finish(lastSpace);
                carry(next, i);
            } else if (lastSoft != kNoBreak) {
                // A word longer than the line (an address) breaks after its last '/', '.' or '-'.
                const std::size_t next = lastSoft + 1;
                // Unlike a space, the break character is visible and stays at the end of the upper
                // line.
                finish(next);
                carry(next, i);
            } else {
                finish(i);  // a word longer than the box breaks where it must
                line.begin = i;
                split = true;
            }
        }
        it.x = x;
        x += it.advance;
        if (it.space) lastSpace = i;
        if (it.softBreak) lastSoft = i;
    }
    // Runs even without items, so empty text still has one line, which Measure gives the base
    // face's height.
    finish(items_.size());
    return split;
}

void TextLayout::Place(const TextStyle& style, const Rect& box) {
    quads_.clear();
    float total = 0, widest = 0;
    for (const Line& l : lines_) {
        total += l.height;
        widest = std::max(widest, l.width);
    }
    size_ = {widest, total};
    float top = box.yMax();
    // y grows upwards here: in a box from 0 to 100 with 40 of text, the first line's top is at 70
    // and the last line ends at 30.
    if (style.vertical == VerticalAlign::Middle) top = box.y + (box.h + total) / 2;
    if (style.vertical == VerticalAlign::Bottom) top = box.y + total;
    for (const Line& l : lines_) {
        float left = box.x;
        if (style.horizontal == HorizontalAlign::Center) left = box.x + (box.w - l.width) / 2;
        if (style.horizontal == HorizontalAlign::Right) left = box.xMax() - l.width;
        // Items of different sizes on a line share this baseline, set by the line's largest
        // ascent.
        const float baseline = top - l.ascent;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const Item& it = items_[k];
            const float upp = it.unitsPerPixel;
            if (it.icon) {
                const float h = (it.face->ascent() + it.face->descent()) * upp;
                quads_.push_back({it.icon->texture,
                                  {left + it.x, baseline - it.face->descent() * upp, it.advance, h},
                                  UvOf(*it.icon->texture, it.icon->source)});
            } else if (it.glyph && it.glyph->page) {
                const Glyph& g = *it.glyph;
                // A glyph's top is counted in pixels down from its face's ascent, so it is
                // subtracted before scaling.
                const float glyphTop = baseline + (it.face->ascent() - g.top) * upp;
                const float h = g.source.h * upp;
                quads_.push_back({g.page,
                                  {left + it.x + g.left * upp, glyphTop - h, g.source.w * upp, h},
                                  UvOf(*g.page, g.source)});
            }
        }
        top -= l.height;
    }
}

void TextLayout::Build(std::span<const RichRun> runs, const TextStyle& style, const Rect& box,
                       float pixelsPerUnit, FontCache& fonts) {
    Collect(runs, style, pixelsPerUnit, fonts);
    bool split = BreakLines(style, box.w, FaceFor(style.size, style.font, pixelsPerUnit, fonts));
    // A word with no place to break: smaller, step by step, until it fits (or to half size).
    TextStyle smaller = style;
    // Seven steps of 0.9 end at about 0.48 of the size, so 40 becomes about 19. Sizes set by runs
    // are absolute and do not shrink. The items hold scaled advances, so each step has to collect
    // them again before breaking lines.
    for (int step = 0; split && step < 7; ++step) {
        smaller.size *= 0.9f;
        Collect(runs, smaller, pixelsPerUnit, fonts);
        split =
            BreakLines(smaller, box.w, FaceFor(smaller.size, smaller.font, pixelsPerUnit, fonts));
    }
    // Place reads only the alignment from the style, which shrinking leaves as it was.
    Place(style, box);
}

}  // namespace keyrain::platform
