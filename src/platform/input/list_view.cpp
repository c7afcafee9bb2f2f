/*
 * Turns one scroll offset into a small set of recycled row objects. Drag and wheel events change
 * only the offset and speed; the next Update lets Move apply glide or spring, records the offset
 * for the following frame's speed, and calls Layout to place rows. The setters for adapter, item
 * count and offset call Layout themselves, so their effect shows at once. While a drag runs, the
 * offset is recomputed from where the drag began plus its total travel, so anything that moves the
 * list meanwhile must reset both.
 */
#include "platform/input/list_view.h"

#include <cmath>

namespace keyrain::platform {

namespace {

constexpr std::size_t kReservedHolders = 16;
constexpr float kRubberStiffness = 0.55f;    // lower stretches further
constexpr float kVelocityFloor = 1;          // units/s below which a glide stops
constexpr float kCatchSpeed = 100;           // units/s above which a touch only stops the list
constexpr float kSettleDistance = 0.1f;      // units from the end where a spring snaps home
constexpr float kDragVelocityResponse = 10;  // per second: how fast the drag speed follows

// How far content pulled `over` past an end shows, for a viewport of `view`:
// nearly one to one at first, never more than `view`.
float Rubber(float over, float view) {
    if (view <= 0) return 0;
    // With a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, so about 35.5 units show.
    const float shown = (1 - 1 / (std::abs(over) * kRubberStiffness / view + 1)) * view;
    return std::copysign(shown, over);
}

float Unrubber(float shown, float view) {
    if (view <= 0) return 0;
    const float ratio = std::min(std::abs(shown) / view, 0.999f);
    return std::copysign((1 / (1 - ratio) - 1) * view / kRubberStiffness, shown);
}

// A critically damped spring toward `target` that settles in about
// `smoothTime`; `velocity` carries over from frame to frame.
float SpringTowards(float current, float target, float& velocity, float smoothTime, float dt) {
    const float omega = 2 / std::max(smoothTime, 1e-4f);
    const float x = omega * dt;
    // Approximates exp(-x) without calling it: a smoothTime of 0.1 and dt of 0.016 give x = 0.32
    // and a decay of about 0.726.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // Never swing through the target.
    if ((target - current > 0) == (next > target)) {
        next = target;
        velocity = 0;
    }
    return next;
}

}  // namespace

// Content hangs from the viewport's top edge and spans its width, so a positive y of offset_ moves
// it up. Until this has run content_ is null and Layout does nothing.
void RecyclingListView::Awake() {
    UiTarget::Awake();
    holders_.reserve(kReservedHolders);
    content_ = &world().CreateObject("Content", &gameObject());
    Transform& t = content_->transform();
    t.MakeRect({0, 0});
    t.SetAnchors({0, 1}, {1, 1});
    t.SetPivot({0.5f, 1});
    t.SetSizeDelta({0, 0});
    t.SetAnchoredPosition({0, 0});
}

// --- Geometry ----------------------------------------------------------------

float RecyclingListView::stride() const {
    return (adapter_ ? adapter_->rowHeight() : 0) + settings_.spacing;
}

float RecyclingListView::contentHeight() const {
    float h = settings_.paddingTop + settings_.paddingBottom;
    // There is one gap fewer than rows: 10 rows of 50 with spacing 10 take 10 * 60 - 10 = 590,
    // plus padding.
    if (itemCount_ > 0 && adapter_)
        h += static_cast<float>(itemCount_) * stride() - settings_.spacing;
    return h;
}

float RecyclingListView::maxScrollOffset() const {
    return std::max(0.f, contentHeight() - viewportHeight());
}

float RecyclingListView::Overshoot(float offset) const {
    if (offset < 0) return offset;
    const float end = maxScrollOffset();
    return offset > end ? offset - end : 0;
}

// Maps raw finger travel to the offset shown. Inside the range they are equal; past an end only
// the excess is squeezed, or dropped altogether when elasticity is 0.
float RecyclingListView::Stretch(float raw) const {
    const float over = Overshoot(raw);
    if (over == 0) return raw;
    const float shown = settings_.elasticity > 0 ? Rubber(over, viewportHeight()) : 0;
    return raw - over + shown;
}

float RecyclingListView::Unstretch(float offset) const {
    const float over = Overshoot(offset);
    if (over == 0 || settings_.elasticity <= 0) return offset - over;
    return offset - over + Unrubber(over, viewportHeight());
}

// --- Items and scrolling -------------------------------------------------------

void RecyclingListView::SetAdapter(ListAdapter* adapter) {
    if (adapter == adapter_) return;
    // The old rows go before the adapter changes, because their holders were built by the old one
    // and the new one must not be asked to bind them.
    DropAllRows();
    adapter_ = adapter;
    Layout(true);
}

void RecyclingListView::DropAllRows() {
    for (Slot& s : holders_)
        if (GameObject* root = world().Resolve(s.root)) world().Destroy(*root);
    holders_.clear();
}

void RecyclingListView::SetItemCount(int count) {
    itemCount_ = std::max(count, 0);
    if (!settings_.keepVelocityOnCountChange) velocity_ = 0;
    // A drag may hold the list stretched past an end, so its offset is left alone until release.
    if (!dragging_) offset_ = std::clamp(offset_, 0.f, maxScrollOffset());
    lastOffset_ = offset_;
    Layout(true);
}

void RecyclingListView::SetScrollOffset(float offset) {
    offset_ = lastOffset_ = std::clamp(offset, 0.f, maxScrollOffset());
    velocity_ = 0;
    // Restarts the drag from the new offset; otherwise the next OnDrag would jump back to the old
    // position.
    if (dragging_) {
        dragStartOffset_ = offset_;
        dragTravel_ = 0;
    }
    Layout(false);
}

void RecyclingListView::ScrollToItem(int index) {
    SetScrollOffset(settings_.paddingTop + static_cast<float>(std::max(index, 0)) * stride());
}

void RecyclingListView::ScrollToShow(int index) {
    // The first and last items go to the very ends so their padding shows too. A middle row
    // already in full view changes nothing, and a glide goes on.
    if (index <= 0) return SetScrollOffset(0);
    if (index >= itemCount_ - 1) return SetScrollOffset(maxScrollOffset());
    const float top = settings_.paddingTop + static_cast<float>(index) * stride();
    const float bottom = top + (adapter_ ? adapter_->rowHeight() : 0);
    if (top < offset_)
        SetScrollOffset(top);
    else if (bottom > offset_ + viewportHeight())
        SetScrollOffset(bottom - viewportHeight());
}

bool RecyclingListView::OnPotentialDrag(const PointerEvent& /*e*/) {
    // A finger on a moving list holds it; that touch meant "stop", not "pick".
    const bool moving = std::abs(velocity_) > kCatchSpeed || Overshoot(offset_) != 0;
    velocity_ = 0;
    return moving;
}

void RecyclingListView::OnBeginDrag(const PointerEvent& e) {
    if (dragging_) return;  // one finger drives the list
    dragging_ = true;
    dragPointer_ = e.pointerId;
    // Undoes the rubber band first, so catching the list in mid-spring does not squeeze the excess
    // twice and make it jump.
    dragStartOffset_ = Unstretch(offset_);
    dragTravel_ = 0;
}

void RecyclingListView::OnDrag(const PointerEvent& e) {
    if (!dragging_ || e.pointerId != dragPointer_) return;
    const float scale = transform().lossyScale().y;
    // The pointer's travel is divided by the scale to get list units, so a zero scale has no
    // answer.
    if (scale == 0) return;
    // Content follows the finger: a finger moving up scrolls further down.
    dragTravel_ += e.delta.y / scale;
    offset_ = Stretch(dragStartOffset_ + dragTravel_);
}

void RecyclingListView::OnEndDrag(const PointerEvent& e) {
    if (dragging_ && e.pointerId == dragPointer_) dragging_ = false;
}

void RecyclingListView::OnScroll(const PointerEvent& e) {
    if (dragging_) return;
    velocity_ = 0;
    // Two notches up at 60 units each take an offset of 300 to 180. The clamp also ends any
    // stretch at once.
    offset_ = std::clamp(offset_ - e.scroll * settings_.wheelStep, 0.f, maxScrollOffset());
}

void RecyclingListView::Move(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        // The glide speed at release: the drag's recent speed.
        const float now = (offset_ - lastOffset_) / dt;
        // Moves part of the way to the current speed, 16% at a dt of 0.016 and fully from 0.1 s
        // on, so one uneven frame does not decide the glide.
        velocity_ =
            settings_.inertia ? Lerp(velocity_, now, std::min(1.f, dt * kDragVelocityResponse)) : 0;
        return;
    }
    const float over = Overshoot(offset_);
    if (over != 0) {
        const float end = offset_ - over;
        if (settings_.elasticity <= 0) {
            offset_ = end;
            velocity_ = 0;
            return;
        }
        offset_ = SpringTowards(offset_, end, velocity_, settings_.elasticity, dt);
        if (std::abs(velocity_) < kVelocityFloor) velocity_ = 0;
        if (std::abs(offset_ - end) < kSettleDistance) {
            offset_ = end;
            velocity_ = 0;
        }
        return;
    }
    if (!settings_.inertia || velocity_ == 0) {
        velocity_ = 0;
        return;
    }
    // The power makes the slowdown independent of frame rate: at 0.135, two half-second steps each
    // keep about 0.367, which multiplies to 0.135.
    velocity_ *= std::pow(settings_.decelerationRate, dt);
    if (std::abs(velocity_) < kVelocityFloor) velocity_ = 0;
    // May carry the list past an end; the next Move then takes the spring branch with this speed.
    offset_ += velocity_ * dt;
}

void RecyclingListView::Update(float dt) {
    Move(dt);
    // Recorded only after Move, which measures the drag speed against the previous frame's offset.
    lastOffset_ = offset_;
    Layout(false);
}

// --- Rows ----------------------------------------------------------------------

ListViewsHolder* RecyclingListView::FindHolder(int itemIndex) const {
    for (const Slot& s : holders_)
        if (s.holder->itemIndex == itemIndex) return s.holder.get();
    return nullptr;
}

ListViewsHolder* RecyclingListView::Acquire(int itemIndex) {
    // A hidden spare is used before the adapter is asked for a new row. A null result leaves that
    // item without a row, and the next Layout tries again.
    for (Slot& s : holders_)
        if (s.holder->itemIndex < 0) {
            s.holder->itemIndex = itemIndex;
            s.holder->root->SetActive(true);
            return s.holder.get();
        }
    std::unique_ptr<ListViewsHolder> h = adapter_->CreateViewsHolder(itemIndex);
    if (!h || !h->root) return nullptr;
    GameObject& root = *h->root;
    if (root.parent() != content_) root.SetParent(content_);
    Transform& t = root.transform();
    t.MakeRect({0, 0});
    t.SetAnchors({0, 1}, {1, 1});
    t.SetPivot({0.5f, 1});
    h->itemIndex = itemIndex;
    holders_.push_back({std::move(h), root.handle()});
    // The holder sits on the heap, so this pointer stays valid when the vector grows.
    return holders_.back().holder.get();
}

void RecyclingListView::Place(ListViewsHolder& h) const {
    Transform& t = h.root->transform();
    const float rowTop = settings_.paddingTop + static_cast<float>(h.itemIndex) * stride();
    // Anchors span the content, so the width is given as a difference: paddings of 30 left and 10
    // right make it 40 narrower and shift its centre 10 to the right.
    t.SetSizeDelta({-(settings_.paddingLeft + settings_.paddingRight), adapter_->rowHeight()});
    t.SetAnchoredPosition({(settings_.paddingLeft - settings_.paddingRight) / 2, -rowTop});
}

// Rows whose object is gone must be dropped first, since the steps below use the holder's raw root
// pointer.
void RecyclingListView::Layout(bool rebindAll) {
    if (!content_) return;
    // Rows destroyed by someone else are forgotten.
    std::erase_if(holders_, [&](const Slot& s) { return world().Resolve(s.root) == nullptr; });

    Transform& ct = content_->transform();
    ct.SetSizeDelta({0, contentHeight()});
    ct.SetAnchoredPosition({0, offset_});

    // Rows overlapping [offset, offset + viewport) in content space.
    int first = 0;
    // With first at 0 this is an empty range: without items or an adapter, bound rows are hidden
    // and none is placed.
    int last = -1;
    const float step = stride();
    const float rowH = adapter_ ? adapter_->rowHeight() : 0;
    if (adapter_ && itemCount_ > 0 && rowH > 0 && step > 0) {
        const float top = offset_ - settings_.paddingTop;
        // Rows of 50 at a step of 60, top 130 and a viewport of 200 give first = floor(80 / 60) +
        // 1 = 2 and last = ceil(330 / 60) - 1 = 5. Row 1 ends at 110 and is out; row 5 starts at
        // 300 and is in.
        first = std::max(0, static_cast<int>(std::floor((top - rowH) / step)) + 1);
        last = std::min(itemCount_ - 1,
                        static_cast<int>(std::ceil((top + viewportHeight()) / step)) - 1);
    }
    // Rows that left are freed before new ones are acquired, so they can serve the items scrolling
    // in instead of more being built.
    for (Slot& s : holders_) {
        ListViewsHolder& h = *s.holder;
        if (h.itemIndex >= 0 && (h.itemIndex < first || h.itemIndex > last)) {
            h.itemIndex = -1;
            h.root->SetActive(false);
        }
    }
    for (int i = first; i <= last; ++i) {
        ListViewsHolder* h = FindHolder(i);
        const bool fresh = h == nullptr;
        if (fresh) h = Acquire(i);
        if (!h) continue;
        Place(*h);
        // A holder just acquired may still show its former item, so it is bound; one that stayed
        // is only placed again unless a full re-bind is asked for.
        if (fresh || rebindAll) adapter_->UpdateViewsHolder(*h);
    }
}

}  // namespace keyrain::platform
