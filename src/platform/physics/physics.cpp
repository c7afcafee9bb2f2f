/*
 * Tracks trigger boxes and, once per physics stage, finds the pairs that have come apart since the
 * stage before. Colliders register on Awake and unregister in their destructor; either one, or a
 * new world change count, has the cached bodies rebuilt. A sweep over these gives a sorted pair
 * list, and merging it with the previous list gives the exits, dispatched last. Point queries read
 * the colliders directly and so see moves made since the stage.
 */
#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/scene_query.h"

namespace keyrain::platform {

namespace {
constexpr std::size_t kReservedColliders = 128;
constexpr std::size_t kReservedPairs = 256;
}  // namespace

// --- BoxCollider -------------------------------------------------------------

void BoxCollider::Awake() {
    world().system<Physics2D>().Register(*this);
}

BoxCollider::~BoxCollider() {
    if (physics_) physics_->Unregister(*this);
}

void BoxCollider::SetSize(Vec2 s) {
    size_ = s;
    // Before Awake there is no physics_ to tell; Register later forces a rebuild that reads the
    // size set here.
    if (physics_) physics_->shapesChanged_ = true;
}

void BoxCollider::SetOffset(Vec2 o) {
    offset_ = o;
    if (physics_) physics_->shapesChanged_ = true;
}

Rect BoxCollider::bounds() const {
    return WorldRect(transform(), localBox());
}

bool BoxCollider::isLive() const {
    return isActiveAndEnabled() && !gameObject().isDestroying();
}

// --- Physics2D ---------------------------------------------------------------

Physics2D::Physics2D(World& /*world*/) {
    colliders_.reserve(kReservedColliders);
    bodies_.reserve(kReservedColliders);
    pairs_.reserve(kReservedPairs);
    scratch_.reserve(kReservedPairs);
    exits_.reserve(kReservedPairs);
}

void Physics2D::Register(BoxCollider& c) {
    c.physics_ = this;
    c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
    bodies_.reserve(colliders_.capacity());  // finding the live boxes again never allocates
    liveAt_ = 0;
}

void Physics2D::Unregister(BoxCollider& c) {
    std::erase(colliders_, &c);
    // bodies_ may still point at c; this makes the next RefreshBodies clear it before reading an
    // entry.
    liveAt_ = 0;
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    // Only reachable mid-dispatch if a handler frees objects outright (World::Clear).
    for (Pair& p : exits_)
        if (p.a == &c || p.b == &c) p.a = p.b = nullptr;
}

BoxCollider* Physics2D::OverlapPoint(Vec2 world) const {
    return Topmost<BoxCollider>(
        colliders_, [&](const BoxCollider& c) { return c.isLive() && c.bounds().Contains(world); });
}

void Physics2D::RefreshBodies(std::uint64_t changeCount) {
    if (liveAt_ != changeCount) {
        bodies_.clear();
        for (BoxCollider* c : colliders_)
            if (c->isLive())
                bodies_.push_back({&c->gameObject(), c, 0, c->localBox(), {}, c->serial_});
        liveAt_ = changeCount;
        shapesChanged_ = false;
    } else if (shapesChanged_) {
        // A new size or offset leaves the pose version alone, so without the zero the loop below
        // would keep the old rectangle.
        for (Body& b : bodies_) {
            b.local = b.collider->localBox();
            b.poseVersion = 0;
        }
        shapesChanged_ = false;
    }
    for (const Body& b : bodies_)
        b.object->PrefetchPose();
    for (Body& b : bodies_) {
        std::uint64_t version = 0;
        const Transform::Pose& pose = b.object->transform().worldPose(version);
        if (version == b.poseVersion) continue;
        b.box = WorldRect(pose, b.local);
        b.poseVersion = version;
    }
}

void Physics2D::FindPairs(std::uint64_t changeCount, std::vector<Pair>& out) {
    out.clear();
    RefreshBodies(changeCount);
    // Sweep along y: the game's boxes fall in lanes, so y separates them best.
    std::sort(bodies_.begin(), bodies_.end(),
              [](const Body& l, const Body& r) { return l.box.y < r.box.y; });
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const Body& bi = bodies_[i];
        // Sorted by lower edge, the first box starting at or above bi's top ends the search. A box
        // from 0 to 10 is tested against one starting at 9, not against one at 10, which only
        // touches.
        for (std::size_t j = i + 1; j < bodies_.size() && bodies_[j].box.y < bi.box.yMax(); ++j) {
            const Body& bj = bodies_[j];
            if (!bi.box.Overlaps(bj.box)) continue;
            if (bi.object == bj.object) continue;  // one object's boxes
            // The y order changes as boxes move; keyed by serial, a pair stays the same pair from
            // stage to stage.
            if (bi.serial < bj.serial)
                out.push_back({bi.serial, bj.serial, bi.collider, bj.collider});
            else
                out.push_back({bj.serial, bi.serial, bj.collider, bi.collider});
        }
    }
    std::sort(out.begin(), out.end());
}

void Physics2D::OnFrame(World& world, float /*dt*/) {
    FindPairs(world.changeCount(), scratch_);
    // Both lists are sorted: one merge walk finds the pairs that ended.
    exits_.clear();
    auto now = scratch_.begin();
    for (const Pair& before : pairs_) {
        // With (1,2), (1,5), (3,4) before and (1,2), (3,4) now, the walk at (1,5) moves on to
        // (3,4), finds it greater and takes (1,5) as ended.
        while (now != scratch_.end() && *now < before)
            ++now;
        const bool stillOverlapping = now != scratch_.end() && !(before < *now);
        if (!stillOverlapping && before.a->isLive() && before.b->isLive()) exits_.push_back(before);
    }
    // Swapped before any handler runs, so a collider destroyed in one is erased from the list the
    // next stage compares against.
    pairs_.swap(scratch_);
    // Handlers may move, disable or create boxes; that shows at the next stage.
    for (std::size_t i = 0; i < exits_.size(); ++i) {
        const Pair p = exits_[i];
        if (!p.a) continue;
        NotifyExit(*p.a, *p.b);
        // Unregister nulls the entry, not the copy p, so the entry is read again in case the first
        // handler destroyed either collider.
        if (exits_[i].a) NotifyExit(*p.b, *p.a);
    }
    exits_.clear();
}

void Physics2D::NotifyExit(BoxCollider& self, BoxCollider& other) {
    GameObject& object = self.gameObject();
    for (std::size_t i = 0; i < object.componentCount(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(&object.component(i))) b->OnTriggerExit2D(other);
}

}  // namespace keyrain::platform
