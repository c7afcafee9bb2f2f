// A particle effect a theme's stage plays, stops, and lets run out as the next
// stage's takes over; the play screen's particle groups are ones.
#pragma once

namespace keyrain {

class ParticleGroup {
public:
    virtual ~ParticleGroup() = default;

    virtual void Play() = 0;  // afresh, its old particles cleared
    virtual void Stop() = 0;
    virtual void Fade() = 0;  // emission stops; the live particles run out
};

}  // namespace keyrain
