/*
 * Places objects in a tree of parents and keeps their activity, components and lookups by path. A
 * transform stores its position and size relative to anchors in the parent's rectangle; local
 * values are derived from these, and the world pose is rebuilt only when read after a change.
 * Activity is cached in a similar way against a change count kept by the world, which is also told
 * when components sleep, wake or are attached.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <string>

#include "platform/core/misuse.h"
#include "platform/core/world.h"

namespace keyrain::platform {

// --- Transform ---------------------------------------------------------------

namespace {
// The parent's rectangle in the parent's own space, or an empty one at its origin.
Rect ParentRect(const GameObject& object) {
    const GameObject* parent = object.parent();
    return parent ? parent->transform().localRect() : Rect{};
}
}  // namespace

// The child's pivot picks the point between the two anchors. In a parent 200 wide with its pivot
// in the middle, anchors 0 and 1 lie at -100 and 100, so a child pivot of 0.25 gives -50.
Vec2 Transform::AnchorReference() const {
    Rect pr = ParentRect(*owner_);
    Vec2 aMin{pr.x + pr.w * anchorMin_.x, pr.y + pr.h * anchorMin_.y};
    Vec2 aMax{pr.x + pr.w * anchorMax_.x, pr.y + pr.h * anchorMax_.y};
    return aMin + (aMax - aMin) * pivot_;
}

Vec3 Transform::localPosition() const {
    Vec2 p = AnchorReference() + anchored_.xy();
    return {p.x, p.y, anchored_.z};
}

void Transform::SetLocalPosition(Vec3 p) {
    Vec2 a = p.xy() - AnchorReference();
    anchored_ = {a.x, a.y, p.z};
    Moved();
}

void Transform::SetLocalX(float x) {
    Vec3 p = localPosition();
    p.x = x;
    SetLocalPosition(p);
}

void Transform::SetLocalY(float y) {
    Vec3 p = localPosition();
    p.y = y;
    SetLocalPosition(p);
}

// Refreshes the ancestors first, up to the root, then rebuilds this pose if it is stale or the
// parent's version differs from the one last used. Each rebuild raises the version, which is how a
// change high in the tree reaches descendants that were never marked stale themselves.
std::uint64_t Transform::Refresh() const {
    const GameObject* parent = owner_->parent();
    if (!parent) {
        if (poseStale_) {
            world_ = {localPosition(), localScale_};
            ++version_;
            poseStale_ = false;
        }
        return version_;
    }
    const Transform& pt = parent->transform();
    const std::uint64_t pv = pt.Refresh();
    if (poseStale_ || pv != parentVersion_) {
        // There is no rotation: a parent at 10 with scale 2 puts a local 3 at 16.
        world_ = {pt.world_.position + pt.world_.scale * localPosition(),
                  pt.world_.scale * localScale_};
        parentVersion_ = pv;
        ++version_;
        poseStale_ = false;
    }
    return version_;
}

void Transform::SetPosition(Vec3 world) {
    const GameObject* parent = owner_->parent();
    if (!parent) {
        SetLocalPosition(world);
        return;
    }
    const auto [pp, s] = parent->transform().worldPose();
    Vec3 d = world - pp;
    // Undoes the parent's pose, so world 16 becomes (16 - 10) / 2 = 3. An axis scaled to zero has
    // no inverse and gets local 0.
    SetLocalPosition(
        {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0});
}

void Transform::Translate(Vec3 worldDelta) {
    SetPosition(position() + worldDelta);
}

Vec2 Transform::WorldToLocal(Vec2 world) const {
    const auto& [p, s] = worldPose();
    Vec2 d = world - p.xy();
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
}

Vec2 Transform::LocalToWorld(Vec2 local) const {
    const auto& [p, s] = worldPose();
    return p.xy() + Vec2{local.x * s.x, local.y * s.y};
}

void Transform::MakeRect(Vec2 size) {
    isRect_ = true;
    SetSize(size);
}

void Transform::SetAnchors(Vec2 min, Vec2 max) {
    // Keep the object where it is and its size as it is.
    Vec3 p = localPosition();
    // Both values are read before the anchors change, since what is stored means something else
    // under new anchors.
    Vec2 s = size();
    anchorMin_ = min;
    anchorMax_ = max;
    SetSize(s);
    SetLocalPosition(p);  // marks the pose stale
}

Vec2 Transform::size() const {
    // Anchors that do not span the parent leave its size out: most objects'
    // sizes are then their own, with no walk up the parents.
    const Vec2 span = anchorMax_ - anchorMin_;
    if (span.x == 0 && span.y == 0) return sizeDelta_;
    Rect pr = ParentRect(*owner_);
    return {pr.w * span.x + sizeDelta_.x, pr.h * span.y + sizeDelta_.y};
}

void Transform::SetSize(Vec2 s) {
    Rect pr = ParentRect(*owner_);
    // Only the difference from the anchored span is stored: a width of 50 across a full parent of
    // 200 is kept as -150, and follows when the parent is resized.
    sizeDelta_ = {s.x - pr.w * (anchorMax_.x - anchorMin_.x),
                  s.y - pr.h * (anchorMax_.y - anchorMin_.y)};
    Moved();
}

Rect Transform::localRect() const {
    Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void Transform::StretchToParent() {
    isRect_ = true;
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {};
    // With no offset and no extra size the rectangle covers the parent's for any pivot; z is kept.
    anchored_.x = anchored_.y = 0;
    Moved();
}

// --- GameObject --------------------------------------------------------------

GameObject::GameObject(World& world, ObjectHandle handle, std::string name)
    : world_(&world), handle_(handle), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition.
    children_.clear();
    while (!components_.empty())
        components_.pop_back();
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    world_->ActivityChanged();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    object_->world().ActivityChanged();
}

void Component::Sleep() {
    // Repeated calls stop here, so the world hears of each change once.
    if (asleep_) return;
    asleep_ = true;
    object_->world().LeftUpdates();
}

void Component::Wake() {
    if (!asleep_) return;
    asleep_ = false;
    object_->world().JoinedUpdates(*this);
}

bool GameObject::activeInHierarchy() const {
    // Asked of every box, emitter and drawn object each frame: the parent
    // chain is walked again only after something's activity changed.
    const std::uint64_t now = world_->changeCount_;
    if (activeAt_ != now) {
        // The recursion stamps the parents it visits too, so siblings asked later under the same
        // count reuse their answers.
        activeCached_ = active_ && (!parent_ || parent_->activeInHierarchy());
        activeAt_ = now;
    }
    return activeCached_;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so parenting an object to itself is caught too; a null
    // parent skips the loop.
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this)
            Misuse("GameObject::SetParent: \"" + parent->name() + "\" is \"" + name() +
                   "\" or one of its children; an object cannot be its own ancestor");
    // Must be read before the move, because it is worked out through the old parent. Only the
    // position is restored, not the world scale.
    Vec3 worldPos = transform_.position();
    world_->Reparent(*this, parent);
    if (keepWorldPosition) transform_.SetPosition(worldPos);
}

// Takes one name per step among direct children, the first match winning: "a/b" finds child a,
// then its child b. An empty path gives this object, a missing name null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == head) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    // Taken before the move empties c. The component is owned and knows its object before it is
    // registered, and Awake comes last so that it can rely on both.
    Component& ref = *c;
    ref.object_ = this;
    components_.push_back(std::move(c));
    world_->RegisterComponent(ref);
    ref.Awake();
}

}  // namespace keyrain::platform
