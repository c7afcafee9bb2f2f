// A component with per-frame hooks, timed routines and delayed calls.
#pragma once

#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace keyrain::platform {

class BoxCollider;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Unnamed routines can only be stopped all at once (or with the object).
    void StartRoutine(Routine routine) { StartRoutine(Name{}, std::move(routine)); }
    void StartRoutine(Name name, Routine routine);
    // Stops every routine of this behaviour started under that name.
    void StopRoutine(Name name);
    void StopAllRoutines();
    bool IsRoutineRunning(Name name) const;

    // Calls `call` once after `delay` seconds, unless cancelled first.
    void Invoke(Name name, float delay, InplaceFunction<void()> call);
    void CancelInvoke(Name name);
    void CancelAllInvokes();
    bool IsInvoking(Name name) const;

    // Physics: this object's box stopped overlapping `other` (trigger exit).
    virtual void OnTriggerExit2D(BoxCollider& /*other*/) {}

protected:
    bool wantsUpdate() const override { return true; }

private:
    RoutineOwner owner() const { return {this, gameObject().handle()}; }
};

}  // namespace keyrain::platform
