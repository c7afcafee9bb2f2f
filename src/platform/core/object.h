// Scene objects: GameObject (name, tag, active state, parent, children,
// components) and its Transform, which doubles as a RectTransform for
// interface objects.
//
// Ownership: a World owns its root objects, every object owns its children and
// its components. Everything else refers to objects by raw pointer only while
// it knows they are alive, or by ObjectHandle, which stays safe after the
// object is gone (Resolve returns null).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/misuse.h"
#include "platform/core/prefetch.h"

namespace keyrain::platform {

class World;
class GameObject;
class Component;

// A weak reference to an object: index into the world's slot table plus the
// slot's generation at the time the handle was taken.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    bool operator==(const ObjectHandle&) const = default;
};

// Position and scale in the parent's space (no rotation: the game is 2D and
// never turns an object). For interface objects the Unity-style rectangle
// model applies: anchors in the parent's rectangle, a pivot, an anchored
// position and a size delta; the local position is then derived from those,
// so it follows the parent's size.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    void SetLocalY(float y);
    void SetLocalX(float x);

    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Moved();
    }
    void SetLocalScale(float s) { SetLocalScale(Vec3{s, s, s}); }

    // World space (the parent chain applied).
    Vec3 position() const { return worldPose().position; }
    // Position and lossy scale together. Kept from the last time they were
    // asked until this transform, an ancestor's or the parent itself changes,
    // so a box or a drawn object that did not move works out no parent's place.
    struct Pose {
        Vec3 position, scale;
    };
    const Pose& worldPose() const {
        Refresh();
        return world_;
    }
    // The same, and the pose's version: it moves on whenever the pose is
    // worked out again, so a value derived from the pose stays right while
    // the version holds (it starts above 0).
    const Pose& worldPose(std::uint64_t& version) const {
        version = Refresh();
        return world_;
    }
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const { return worldPose().scale; }
    void Translate(Vec3 worldDelta);
    Vec2 WorldToLocal(Vec2 world) const;  // into this object's own space
    Vec2 LocalToWorld(Vec2 local) const;

    // Rectangle model. Every object can act as a rectangle; plain objects keep
    // zero size and centred anchors, so their local position is the anchored one.
    bool isRect() const { return isRect_; }
    void MakeRect(Vec2 size);
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetAnchor(Vec2 both) { SetAnchors(both, both); }
    void SetPivot(Vec2 p) {
        pivot_ = p;
        Moved();
    }
    Vec2 anchoredPosition() const { return anchored_.xy(); }
    void SetAnchoredPosition(Vec2 p) {
        anchored_.x = p.x;
        anchored_.y = p.y;
        Moved();
    }
    void SetAnchoredY(float y) {
        anchored_.y = y;
        Moved();
    }
    void SetAnchoredX(float x) {
        anchored_.x = x;
        Moved();
    }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 s) {
        sizeDelta_ = s;
        Moved();
    }
    // The rectangle's actual size (parent size times anchor span plus delta).
    Vec2 size() const;
    // Sets the actual size, whatever the anchors.
    void SetSize(Vec2 s);
    // This object's rectangle in its own space (the pivot at the origin).
    Rect localRect() const;
    // Stretch to fill the parent's rectangle.
    void StretchToParent();

private:
    friend class World;
    Vec2 AnchorReference() const;  // pivot position in the parent given zero anchored pos
    // Brings world_ up to date, the parents' first, and returns its version.
    std::uint64_t Refresh() const;
    // Something this transform's world pose is made of changed: its own
    // fields (a size or pivot also places its children) or its parent. Its
    // children see it by the version of its pose, without being visited.
    void Moved() { poseStale_ = true; }

    GameObject* owner_;
    mutable Pose world_{};
    mutable std::uint64_t version_ = 0;        // counts the times world_ was worked out
    mutable std::uint64_t parentVersion_ = 0;  // the parent's version it was worked out from
    mutable bool poseStale_ = true;
    Vec3 anchored_{};  // anchored position (x, y) and depth z
    Vec3 localScale_ = Vec3::One();
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{};
    bool isRect_ = false;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    ObjectHandle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // True from Destroy() until the object is freed at the end of the frame.
    bool isDestroying() const { return destroying_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // Asks the memory for what working out the world pose reads of this
    // object (its first bytes, its transform among them) without waiting.
    void PrefetchPose() const { Prefetch(this, 3); }

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t i) const { return *children_.at(i); }
    // Moves this object under another parent (null: a root of the world).
    // keepWorldPosition keeps where it is on screen.
    void SetParent(GameObject* parent, bool keepWorldPosition = false);
    // Finds a descendant by a slash-separated path of names ("Panel/Button").
    GameObject* Find(std::string_view path) const;
    int siblingIndex() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;

    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t i) const { return *components_[i]; }

private:
    friend class World;
    GameObject(World& world, ObjectHandle handle, std::string name);
    void AttachComponent(std::unique_ptr<Component> c);

    // What every frame asks of an object first, together in its first bytes.
    World* world_;
    GameObject* parent_ = nullptr;
    // activeInHierarchy as of the world's change count activeAt_.
    mutable std::uint64_t activeAt_ = 0;
    bool active_ = true;
    bool destroying_ = false;
    mutable bool activeCached_ = false;
    ObjectHandle handle_;
    Transform transform_{*this};  // next: a world position walks parents and their transforms
    std::string name_;
    std::string tag_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Base of everything attached to an object. Hooks, in the order the world
// calls them: Awake when added (creation), Start before its first Update,
// Update every frame while enabled and active, OnDestroy before it is freed.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    // A component with nothing to do until something happens leaves the
    // frame's updates while it waits: asleep, neither its Update nor a first
    // Start is called, and the update pass does not visit it. Both take
    // effect at once, for the rest of a pass too, as disabling and enabling do;
    // unlike them, they change nothing else (the object still draws, its
    // routines still run), and both are cheap enough to do every few frames.
    // Whatever a sleeper waits for must wake it.
    void Sleep();
    void Wake();
    bool isAsleep() const { return asleep_; }

protected:
    virtual void Awake() {}
    virtual void Start() {}
    // This one does nothing, and marks that there is nothing to call each
    // frame (the world then leaves the component out of its updates).
    virtual void Update(float /*dt*/) { everyFrame_ = false; }
    virtual void OnDestroy() {}
    // Whether the world should call Start/Update at all (plain data components say no).
    virtual bool wantsUpdate() const { return false; }

private:
    friend class World;
    friend class GameObject;
    GameObject* object_ = nullptr;
    std::uint32_t updateSlot_ = 0;  // its place among the world's updatables
    bool enabled_ = true;
    bool asleep_ = false;
    bool started_ = false;
    bool everyFrame_ = true;  // false once Component::Update ran: not overridden
};

// The static `instance` of a manager: set by the first object created, cleared
// when that object goes. Usage: class SpawnNode : public Behaviour,
// public Singleton<SpawnNode> { ... void Awake() override { RegisterInstance(); } };
//
// Game code reaches a manager with Get(), which stops with the manager's name
// when there is none (the scene makes every manager before the first frame).
// A manager the game can legitimately run without (adverts switched off) is
// asked with TryGet(), and the caller says what happens without it.
template <class T>
class Singleton {
public:
    static inline T* instance = nullptr;

    static T& Get() {
        if (instance == nullptr)
            Misuse(std::string(TypeName<T>()) + "::Get(): there is no " +
                   std::string(TypeName<T>()) +
                   "; the scene creates every manager before the first frame (use TryGet() "
                   "where the game runs without it)");
        return *instance;
    }
    static T* TryGet() { return instance; }

protected:
    void RegisterInstance() {
        if (instance == nullptr) instance = static_cast<T*>(this);
    }
    ~Singleton() {
        if (instance == static_cast<T*>(this)) instance = nullptr;
    }
};

}  // namespace keyrain::platform

namespace keyrain::platform {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned));
    return ref;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& c : children_)
        c->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace keyrain::platform
