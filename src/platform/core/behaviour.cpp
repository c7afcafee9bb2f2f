/*
 * Passes timer requests on to the routines and delayed calls kept by the world, giving an owner on
 * start and the bare `this` to stop or query.
 */
#include "platform/core/behaviour.h"

namespace keyrain::platform {

// Both schedulers were given this pointer, so their entries must go before the object does; the
// world must still be reachable here.
Behaviour::~Behaviour() {
    world().routines().StopAll(this);
    world().delayedCalls().CancelAll(this);
}

void Behaviour::StartRoutine(Name name, Routine routine) {
    world().routines().Start(owner(), name, std::move(routine));
}

void Behaviour::StopRoutine(Name name) {
    world().routines().Stop(this, name);
}
void Behaviour::StopAllRoutines() {
    world().routines().StopAll(this);
}
bool Behaviour::IsRoutineRunning(Name name) const {
    return world().routines().IsRunning(this, name);
}

void Behaviour::Invoke(Name name, float delay, InplaceFunction<void()> call) {
    world().delayedCalls().Schedule(owner(), name, delay, std::move(call));
}

void Behaviour::CancelInvoke(Name name) {
    world().delayedCalls().Cancel(this, name);
}
void Behaviour::CancelAllInvokes() {
    world().delayedCalls().CancelAll(this);
}
bool Behaviour::IsInvoking(Name name) const {
    return world().delayedCalls().IsPending(this, name);
}

}  // namespace keyrain::platform
