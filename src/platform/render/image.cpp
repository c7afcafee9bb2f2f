/*
 * Draws sprites and raw textures into a world rectangle as textured quads. An image picks one of
 * three paths: a plain coloured rectangle, nine slices, or a single quad that may be fitted to the
 * picture's aspect. In each the fill amount becomes a clip rectangle that cuts the quads, so a
 * partly filled picture is revealed rather than squeezed.
 */
#include "platform/render/image.h"

#include <cmath>

namespace keyrain::platform {

namespace {

// The part of `rect` a fill amount reveals.
Rect FillClip(const Rect& rect, float fill, FillMethod method) {
    return method == FillMethod::Horizontal ? Rect{rect.x, rect.y, rect.w * fill, rect.h}
                                            : Rect{rect.x, rect.y, rect.w, rect.h * fill};
}

// The largest rectangle of the picture's aspect centred in `rect`.
Rect FitAspect(const Rect& rect, Vec2 picture) {
    // An empty picture or rectangle has no usable aspect and would divide by zero below, so the
    // rectangle is returned as it is.
    if (picture.x <= 0 || picture.y <= 0 || rect.w <= 0 || rect.h <= 0) return rect;
    const float aspect = picture.x / picture.y;
    if (rect.w / rect.h > aspect) {
        // A square picture in a 200 x 100 rectangle becomes 100 wide and moves right by 50.
        const float w = rect.h * aspect;
        return {rect.x + (rect.w - w) / 2, rect.y, w, rect.h};
    }
    const float h = rect.w / aspect;
    return {rect.x, rect.y + (rect.h - h) / 2, rect.w, h};
}

void ClippedQuad(Painter& painter, Texture* texture, Rect world, UvRect uv, const Rect& clip,
                 Rgba8 tint, BlendMode blend) {
    if (ClipQuad(world, uv, clip)) painter.Quad(texture, world, uv, tint, blend);
}

}  // namespace

void Image::SetNativeSize() {
    if (sprite_ && sprite_->valid()) transform().SetSize(sprite_->size());
}

bool Image::DrawInto(DrawContext& context, const Rect& world) {
    // True even though nothing is drawn: false is kept for graphics that can't be drawn into
    // another rectangle.
    if (fill_ <= 0 || (sprite_ && !sprite_->valid())) return true;
    Rect rect = world;
    const Rgba8 tint = Tint(context);
    if (!sprite_) {
        ClippedQuad(context.painter, nullptr, rect, {}, FillClip(rect, fill_, fillMethod_), tint,
                    blend_);
        return true;
    }
    // A sliced image whose sprite has no border falls through to the single quad.
    if (type_ == ImageType::Sliced && sprite_->border.any()) {
        DrawSliced(context.painter, rect, FillClip(rect, fill_, fillMethod_), tint);
        return true;
    }
    // Done before the fill clip is computed, so the fill runs over the fitted picture and not over
    // the empty margins.
    if (preserveAspect_) rect = FitAspect(rect, sprite_->size());
    ClippedQuad(context.painter, sprite_->texture, rect, UvOf(*sprite_->texture, sprite_->source),
                FillClip(rect, fill_, fillMethod_), tint, blend_);
    return true;
}

// Cuts the rectangle and the sprite's source at the border lines and draws up to nine matching
// pieces. All share one clip, so the fill crosses them as if they were one picture.
void Image::DrawSliced(Painter& painter, const Rect& rect, const Rect& clip, Rgba8 tint) const {
    const Sprite& s = *sprite_;
    const Vec3 scale = transform().lossyScale();
    // Border pixels to world units: a 20 pixel border at 2 pixels per unit and scale 1 is 10 units
    // wide. The scale's sign is dropped because a border width can't be negative.
    const float sx = std::abs(scale.x) / s.pixelsPerUnit, sy = std::abs(scale.y) / s.pixelsPerUnit;
    float left = s.border.left * sx, right = s.border.right * sx;
    float bottom = s.border.bottom * sy, top = s.border.top * sy;
    // A rectangle smaller than its corners shrinks them evenly rather than overlap.
    if (left + right > rect.w && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the
        // middle column vanishes.
        const float k = rect.w / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.h && bottom + top > 0) {
        const float k = rect.h / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float wx[4] = {rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
    const float wy[4] = {rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
    const Rect& src = s.source;
    const float px[4] = {src.x, src.x + s.border.left, src.xMax() - s.border.right, src.xMax()};
    const float py[4] = {src.y, src.y + s.border.top, src.yMax() - s.border.bottom, src.yMax()};
    for (int row = 0; row < 3; ++row) {  // bottom to top
        for (int col = 0; col < 3; ++col) {
            const Rect world{wx[col], wy[row], wx[col + 1] - wx[col], wy[row + 1] - wy[row]};
            // Skips the empty pieces left by a zero border or a middle that has shrunk away.
            if (world.w <= 0 || world.h <= 0) continue;
            // World rows count up from the bottom while source rows count down from the top, so
            // row 0 takes py[2] to py[3], the bottom strip.
            const Rect pixels{px[col], py[2 - row], px[col + 1] - px[col],
                              py[3 - row] - py[2 - row]};
            ClippedQuad(painter, s.texture, world, UvOf(*s.texture, pixels), clip, tint, blend_);
        }
    }
}

bool RawImage::DrawInto(DrawContext& context, const Rect& world) {
    const Rect r = uvRect_;
    // uvRect_ measures from the bottom and the quad's v from the top, so y = 0, h = 0.25 becomes v
    // from 0.75 to 1.
    context.painter.Quad(texture_, world, {r.x, 1 - r.yMax(), r.xMax(), 1 - r.y}, Tint(context));
    return true;
}

// Answers true only when full cover is certain, since what lies behind may then be left out.
// Anything that could let it show, such as a partial fill, aspect margins or another blend mode,
// gives false.
bool Image::Hides(const Rect& area, float alpha) const {
    if (!sprite_ || !sprite_->texture || !sprite_->texture->opaque()) return false;
    if (alpha * color().a < 1 || fill_ < 1 || preserveAspect_ || blend_ != BlendMode::Alpha)
        return false;
    const Rect r = WorldRect();
    // Touching edges count as covered, so an image exactly the size of the area hides it.
    return r.x <= area.x && r.y <= area.y && r.xMax() >= area.xMax() && r.yMax() >= area.yMax();
}

}  // namespace keyrain::platform
