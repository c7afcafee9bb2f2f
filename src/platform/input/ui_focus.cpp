/*
 * Decides which button has the focus and lays the ring over it. Move and Update both start from
 * current_, a handle to the focused button, and use CanReach to see whether it still counts;
 * Reachable fills scratch_ with the candidates in reading order. Move chooses among them by order
 * or by Cost, lets StepList overrule the choice at a list's row, then ends in Focus and Place.
 * Hiding the ring leaves current_ alone, so the next Move can show it again on the same button.
 * Awake has to run first, as it fetches the systems used by the rest.
 */
#include "platform/input/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/input/list_view.h"
#include "platform/input/ui_input.h"
#include "platform/render/graphic.h"

namespace keyrain::platform {

namespace {

constexpr std::size_t kReserved = 128;
// Centres this close in height read as one row.
constexpr float kRowBand = 24;
// A move sideways costs this much more than the same way straight on. Left and right keep to
// the row: a button in line (overlapping in height) always comes before one that is not.
constexpr float kSidewaysWeight = 2;
constexpr float kOutOfLine = 1e5f;

// The object counts as within itself, so a button sitting on the row's root object is found too.
bool Within(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// Reading order: the higher row first (world y is up), then from the left.
bool ReadsBefore(const Button* a, const Button* b) {
    const Vec2 ca = a->worldRect().center(), cb = b->worldRect().center();
    // Rounding to fixed bands keeps the order consistent across three or more buttons, which
    // std::sort requires; a test on the difference of two heights would not. Heights 240 and 250
    // both round to band 10 and are then ordered by x.
    const float rowA = std::round(ca.y / kRowBand), rowB = std::round(cb.y / kRowBand);
    if (rowA != rowB) return rowA > rowB;
    return ca.x < cb.x;
}

// How far apart two ranges are; 0 when they overlap.
float Gap(float minA, float maxA, float minB, float maxB) {
    // At most one of the two differences is positive. For 0 to 10 and 15 to 20 they are 5 and -20,
    // so the gap is 5.
    return std::max({0.f, minB - maxA, minA - maxB});
}

// The cost of going from `from` to `to` in a direction; negative when `to` is not that way.
float Cost(const Rect& from, const Rect& to, FocusMove move) {
    const Vec2 a = from.center(), b = to.center();
    const bool across = move == FocusMove::Left || move == FocusMove::Right;
    if (!across && move != FocusMove::Up && move != FocusMove::Down) return -1;
    const float ahead = move == FocusMove::Up      ? b.y - a.y
                        : move == FocusMove::Down  ? a.y - b.y
                        : move == FocusMove::Right ? b.x - a.x
                                                   : a.x - b.x;
    // Something level with the start, or less than a unit ahead, is not in that direction.
    if (ahead <= 1) return -1;
    const float side = across ? Gap(from.y, from.yMax(), to.y, to.yMax())
                              : Gap(from.x, from.xMax(), to.x, to.xMax());
    // In the row: either centre within the other's height.
    const bool inRow = (b.y >= from.y && b.y <= from.yMax()) || (a.y >= to.y && a.y <= to.yMax());
    // Going right from a 40 by 40 button centred at (0, 0), one of the same size at (300, 0) costs
    // 300. One at (60, 50) has a gap of 10 in height and is out of line, so it costs 60 + 2 * 10 +
    // 100000 and loses although it is nearer.
    return ahead + kSidewaysWeight * side + (across && !inRow ? kOutOfLine : 0);
}

}  // namespace

void FocusRing::Awake() {
    events_ = &world().system<UiEvents>();
    input_ = &world().system<Input>();
    scratch_.reserve(kReserved);
    // shown_ starts false, so the picture must start hidden to agree with it.
    if (ring) ring->SetActive(false);
}

// Focuses are kept as handles and looked up again at each use. An empty handle, one that no longer
// resolves and an object without a Button all give null.
Button* FocusRing::Resolve(ObjectHandle h) const {
    GameObject* o = h ? world().Resolve(h) : nullptr;
    return o ? o->GetComponent<Button>() : nullptr;
}

Button* FocusRing::focused() const {
    return shown_ ? Resolve(current_) : nullptr;
}

// The button's own state is tested first and the hit test, which goes through the live targets,
// comes last.
bool FocusRing::CanReach(const Button& b) const {
    if (!b.isActiveAndEnabled() || b.gameObject().isDestroying() || !b.interactable() ||
        b.listenerCount() == 0 || !GroupsAllowInteraction(b.gameObject()))
        return false;
    const Rect r = b.worldRect();
    if (r.w <= 0 || r.h <= 0) return false;
    const Vec2 centre = r.center();
    const Camera& camera = input_->camera();
    const Vec2 topLeft = camera.ScreenToWorld({0, 0});
    const Vec2 bottomRight = camera.ScreenToWorld(camera.screenSize());
    // Screen and world y may run in opposite directions, so the corners are sorted with min and
    // max before comparing.
    if (centre.x < std::min(topLeft.x, bottomRight.x) ||
        centre.x > std::max(topLeft.x, bottomRight.x) ||
        centre.y < std::min(topLeft.y, bottomRight.y) ||
        centre.y > std::max(topLeft.y, bottomRight.y))
        return false;
    // A popup above the button makes another target the topmost, and a clipping ancestor makes the
    // button itself not live at that point; either way the result differs from b.
    return events_->HitTest(centre) == &b;
}

void FocusRing::Reachable(std::vector<Button*>& out) const {
    out.clear();
    // CanReach calls LiveTargets again through HitTest, so nothing in this loop may change the
    // world: that would rebuild the very list being walked.
    for (UiTarget* t : events_->LiveTargets())
        if (auto* b = dynamic_cast<Button*>(t); b && CanReach(*b)) out.push_back(b);
    std::sort(out.begin(), out.end(), ReadsBefore);
}

// Climbs from the button, treating o as a possible row root, its parent as the content and its
// grandparent as the list view. item is written only when a holder's root matches.
RecyclingListView* FocusRing::ListOf(const Button& b, int& item) const {
    for (const GameObject* o = &b.gameObject(); o && o->parent(); o = o->parent()) {
        const GameObject* content = o->parent();
        const GameObject* view = content->parent();
        auto* list = view ? view->GetComponent<RecyclingListView>() : nullptr;
        if (!list || &list->content() != content) continue;
        for (std::size_t i = 0; i < list->holderCount(); ++i)
            if (list->holder(i).root == o) {
                item = list->holder(i).itemIndex;
                // A holder with a negative index stands for no item, so there is no row to step
                // from.
                return item >= 0 ? list : nullptr;
            }
        // A direct child of the content that is no holder's root ends the search; lists further
        // out are not tried.
        return nullptr;
    }
    return nullptr;
}

// Overwrites scratch_, so a caller must have finished with its contents; Button pointers copied
// out of it stay usable.
Button* FocusRing::StepList(RecyclingListView& list, int item, int step, float x) {
    const int next = item + step;
    if (next < 0 || next >= list.itemCount()) return nullptr;
    // The scroll comes before the lookups: a row out of view may have no holder yet, and its
    // buttons would fail the hit test in CanReach.
    list.ScrollToShow(next);
    const ListViewsHolder* row = list.FindHolder(next);
    if (!row || !row->root) return nullptr;
    Reachable(scratch_);
    Button* best = nullptr;
    float bestDistance = 0;
    for (Button* b : scratch_) {
        if (!Within(b->gameObject(), *row->root)) continue;
        const float d = std::fabs(b->worldRect().center().x - x);
        // On equal distance the earlier button in reading order stays, as the comparison is
        // strict.
        if (!best || d < bestDistance) {
            best = b;
            bestDistance = d;
        }
    }
    return best;
}

// Null clears the focus. The ring is not touched here, so callers follow with Place.
void FocusRing::Focus(Button* b) {
    current_ = b ? b->gameObject().handle() : ObjectHandle{};
    if (b) KeepInView(*b);
}

void FocusRing::KeepInView(const Button& b) {
    int item = -1;
    if (RecyclingListView* list = ListOf(b, item)) list->ScrollToShow(item);
}

void FocusRing::Move(FocusMove move) {
    Button* from = Resolve(current_);
    // With the ring hidden, a move only shows it: on the old button if that can be reached, else
    // on the first reachable one. Nothing is stepped over unseen.
    if (!shown_ || !from || !CanReach(*from)) {
        shown_ = true;
        if (!from || !CanReach(*from)) {
            Reachable(scratch_);
            Focus(scratch_.empty() ? nullptr : scratch_.front());
        }
        Place();
        return;
    }
    Reachable(scratch_);
    const Rect here = from->worldRect();
    Button* best = nullptr;
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        // from has just passed CanReach, so it is in scratch_; hence i is below n and n is at
        // least 1.
        const auto at = std::find(scratch_.begin(), scratch_.end(), from);
        const auto i = static_cast<std::size_t>(at - scratch_.begin());
        const std::size_t n = scratch_.size();
        // Both ends wrap. Adding n first keeps the unsigned index from going below zero: with n =
        // 3, Previous from 0 gives (0 + 3 - 1) % 3 = 2.
        best = scratch_[move == FocusMove::Next ? (i + 1) % n : (i + n - 1) % n];
    } else {
        float bestCost = 0;
        for (Button* b : scratch_) {
            const float cost = b == from ? -1 : Cost(here, b->worldRect(), move);
            if (cost >= 0 && (!best || cost < bestCost)) {
                best = b;
                bestCost = cost;
            }
        }
    }
    // A list is left only at its ends: until then the next row comes into view.
    int item = -1;
    if (RecyclingListView* list = ListOf(*from, item);
        list && move != FocusMove::Left && move != FocusMove::Right) {
        const int step = move == FocusMove::Down || move == FocusMove::Next ? 1 : -1;
        int bestItem = -1;
        // The choice stands if it lies in the same row or the very next one. From item 4 going
        // down, a button in item 5 is kept, while one in item 7 or below the list is replaced by
        // StepList's button in item 5.
        const bool staysInList = best && ListOf(*best, bestItem) == list &&
                                 (bestItem == item || bestItem == item + step);
        if (!staysInList) {
            const bool byReading = move == FocusMove::Next || move == FocusMove::Previous;
            // Reading on, a row is entered at its first button (or, going back, its last).
            const float x = byReading ? (step > 0 ? -1e9f : 1e9f) : here.center().x;
            // StepList gives null past the first or last item, or when the row has no reachable
            // button; best then stands and the focus may leave the list.
            if (Button* row = StepList(*list, item, step, x)) best = row;
        }
    }
    // With nothing that way the focus stays where it is.
    if (best) Focus(best);
    Place();
}

bool FocusRing::Press() {
    Button* b = focused();
    // Checked again because a popup may have covered the button since the last Update.
    if (!b || !CanReach(*b)) return false;
    b->Click();
    return true;
}

void FocusRing::Hide() {
    shown_ = false;
    Place();
}

void FocusRing::Update(float /*dt*/) {
    bool pointer = input_->mouseWentDown() || input_->scrollDelta() != 0;
    for (const Touch& t : input_->touches())
        pointer = pointer || t.phase == TouchPhase::Began;
    if (pointer) shown_ = false;
    if (shown_) {
        Button* b = Resolve(current_);
        if (!b || !CanReach(*b)) {
            // Back to the focus it had before, if that is there again; else the first button.
            Button* earlier = nullptr;
            // When a popup covers button A, A goes into history_ and the focus moves to the
            // popup's first button. Once the popup closes, that button fails CanReach, A is found
            // here and its slot is emptied.
            for (ObjectHandle& h : history_) {
                Button* e = Resolve(h);
                if (e && CanReach(*e)) {
                    earlier = e;
                    h = {};
                    break;
                }
            }
            if (!earlier) {
                if (b) {
                    // Shifts towards the back, dropping the oldest: A, B, C, D becomes X, A, B, C.
                    // The ranges overlap, so the copy has to run from the end.
                    std::move_backward(history_.begin(), history_.end() - 1, history_.end());
                    history_.front() = current_;
                }
                Reachable(scratch_);
                earlier = scratch_.empty() ? nullptr : scratch_.front();
            }
            // This may be null. shown_ stays true, so the next Update looks for a button again.
            Focus(earlier);
        }
    }
    Place();
}

void FocusRing::Place() {
    if (!ring) return;
    Button* b = focused();
    if (!b) {
        if (ring->activeSelf()) ring->SetActive(false);
        return;
    }
    const Rect r = b->worldRect();
    // The rect is in world units but the ring's size is local to its parent, so the parent's scale
    // is divided out. A button 200 wide under a scale of 2 with a margin of 10 gives 100 + 20 =
    // 120.
    const Vec3 scale = ring->parent() ? ring->parent()->transform().lossyScale() : Vec3::One();
    Transform& t = ring->transform();
    t.SetPosition({r.center().x, r.center().y, 0});
    t.SetSize({r.w / scale.x + 2 * margin, r.h / scale.y + 2 * margin});
    if (!ring->activeSelf()) ring->SetActive(true);
}

}  // namespace keyrain::platform
