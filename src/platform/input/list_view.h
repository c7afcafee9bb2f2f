// A vertical list that builds rows only for what is on screen and re-binds
// them as they scroll in, so a thousand songs cost a handful of row objects.
//
// The view is its object's rect (the viewport). Rows live under content(),
// one fixed height apart (the adapter's rowHeight plus spacing), inside the
// padding. The scroll offset is how far the content has moved up: 0 shows
// the first row at the top. Dragging (via UiEvents) moves the content; on
// release it glides on, its speed falling to decelerationRate of itself per
// second; past either end it stretches like a rubber band while dragged and
// springs back when let go. A finger put on a moving list stops it, and that
// press clicks no row. The mouse wheel scrolls by whole steps.
//
// Rows: CreateViewsHolder is asked only when no spare holder is left, so there
// are never more holders than rows that fit the viewport plus two; a holder
// scrolled out is hidden and kept for the next row that scrolls in, then
// UpdateViewsHolder binds it to its new holder.itemIndex.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/input/ui_input.h"

namespace keyrain::platform {

struct ListViewsHolder {
    virtual ~ListViewsHolder() = default;
    GameObject* root = nullptr;  // the row object, under the view's content
    int itemIndex = -1;          // the item it shows; -1 while kept spare
};

class ListAdapter {
public:
    virtual ~ListAdapter() = default;
    virtual float rowHeight() const = 0;
    // Builds one row (normally from a template under the view's content()).
    // The view places it and then calls UpdateViewsHolder.
    virtual std::unique_ptr<ListViewsHolder> CreateViewsHolder(int itemIndex) = 0;
    // Shows item holder.itemIndex on the holder's row.
    virtual void UpdateViewsHolder(ListViewsHolder& holder) = 0;
};

class RecyclingListView final : public UiTarget {
public:
    struct Settings {
        float spacing = 0;
        float paddingTop = 0;
        float paddingBottom = 0;
        float paddingLeft = 0;
        float paddingRight = 0;
        bool inertia = true;
        float decelerationRate = 0.135f;  // share of the speed left after one second
        float elasticity = 0.1f;          // spring-back time in seconds; 0: hard ends
        float wheelStep = 60;             // units per wheel notch
        // A change of the item count normally stops a glide; this keeps it.
        bool keepVelocityOnCountChange = false;
    };

    RecyclingListView() = default;
    explicit RecyclingListView(Settings settings) : settings_(settings) {}

    GameObject& content() const { return *content_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

    // Not owned: the adapter outlives the view, or is unset first. Changing
    // it throws the old rows away.
    void SetAdapter(ListAdapter* adapter);
    ListAdapter* adapter() const { return adapter_; }

    int itemCount() const { return itemCount_; }
    // Keeps the scroll offset (clamped to the new end, never pinned to it)
    // and re-binds every visible row at once.
    void SetItemCount(int count);
    // Re-binds the visible rows (their items changed in place).
    void RefreshVisible() { Layout(true); }

    float scrollOffset() const { return offset_; }
    float maxScrollOffset() const;
    float velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    // Jumps (clamped) and stops any glide.
    void SetScrollOffset(float offset);
    // Puts that row at the top, as far as the end allows.
    void ScrollToItem(int index);
    // Scrolls the least that shows the whole row (the first and last with their padding).
    void ScrollToShow(int index);

    // Holders, bound and spare.
    std::size_t holderCount() const { return holders_.size(); }
    const ListViewsHolder& holder(std::size_t i) const { return *holders_.at(i).holder; }
    ListViewsHolder* FindHolder(int itemIndex) const;

    bool handlesDrag() const override { return true; }
    bool handlesScroll() const override { return true; }
    bool clipsChildren() const override { return true; }

protected:
    void Awake() override;
    bool wantsUpdate() const override { return true; }
    void Update(float dt) override;

    bool OnPotentialDrag(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;

private:
    struct Slot {
        std::unique_ptr<ListViewsHolder> holder;
        ObjectHandle root;  // to notice a row destroyed behind our back
    };

    float viewportHeight() const { return transform().size().y; }
    float stride() const;
    float contentHeight() const;
    float Overshoot(float offset) const;  // how far past an end (signed), 0 inside
    float Stretch(float rawOffset) const;
    float Unstretch(float offset) const;
    void Move(float dt);
    void Layout(bool rebindAll);
    ListViewsHolder* Acquire(int itemIndex);
    void Place(ListViewsHolder& h) const;
    void DropAllRows();

    Settings settings_;
    GameObject* content_ = nullptr;
    ListAdapter* adapter_ = nullptr;
    std::vector<Slot> holders_;
    int itemCount_ = 0;

    float offset_ = 0;
    float velocity_ = 0;  // offset units per second
    float lastOffset_ = 0;
    bool dragging_ = false;
    FingerId dragPointer_ = 0;
    float dragStartOffset_ = 0;  // unstretched offset where the drag began
    float dragTravel_ = 0;
};

// The items a list view shows. Every change re-binds the view's visible rows
// and keeps its scroll offset. Index ranges are clamped to the items there are.
template <class T>
class ListItems {
public:
    ListItems() = default;
    explicit ListItems(RecyclingListView& view) { Bind(view); }
    ListItems(const ListItems&) = delete;
    ListItems& operator=(const ListItems&) = delete;

    // Held by handle, so the view may go first.
    void Bind(RecyclingListView& view) {
        world_ = &view.world();
        view_ = view.gameObject().handle();
        Changed();
    }

    int count() const { return static_cast<int>(items_.size()); }
    const T& at(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    T& at(int index) { return items_.at(static_cast<std::size_t>(index)); }
    const std::vector<T>& items() const { return items_; }

    void Append(std::vector<T> items) { InsertAt(count(), std::move(items)); }
    void InsertAt(int index, std::vector<T> items) {
        const auto at = items_.begin() + Clamp(index);
        items_.insert(at, std::make_move_iterator(items.begin()),
                      std::make_move_iterator(items.end()));
        Changed();
    }
    void RemoveRange(int index, int n) {
        const int from = Clamp(index);
        const int to = Clamp(from + std::max(n, 0));
        items_.erase(items_.begin() + from, items_.begin() + to);
        Changed();
    }
    void Reset(std::vector<T> items) {
        items_ = std::move(items);
        Changed();
    }

private:
    int Clamp(int index) const { return std::clamp(index, 0, count()); }
    void Changed() {
        GameObject* o = world_ ? world_->Resolve(view_) : nullptr;
        if (auto* view = o ? o->GetComponent<RecyclingListView>() : nullptr)
            view->SetItemCount(count());
    }

    World* world_ = nullptr;
    ObjectHandle view_;
    std::vector<T> items_;
};

}  // namespace keyrain::platform
