// What the play display asks of the run that conducts it: the field's measure,
// the score of a rated tap, how the run ends or goes on after a miss, and the
// column and touch a pause stops. The run implements it; the scene links every
// part of the display to it (their `run`) when it builds the field.
#pragma once

#include <cstdint>

#include "platform/core/misuse.h"

namespace keyrain {

class TapOffsets;
class ThemeManager;

class PlayRun {
public:
    // The field as the run measured it: a tile's height and the tap line's height.
    virtual std::int32_t TileSize() const = 0;
    virtual std::int32_t TapLineY() const = 0;
    // The theme the field wears; none before the first song is loaded.
    virtual const ThemeManager* Theme() const = 0;
    // The stars this run has earned so far.
    virtual std::int32_t StarsWon() const = 0;
    // Endless laps this run has finished.
    virtual std::int32_t LapsWon() const = 0;
    // The run is a kept one playing back: nothing it earns is the player's.
    virtual bool isReplaying() const = 0;
    // The continue offer or the results are up: the run is no longer the player's.
    virtual bool isOfferOrResultsShown() const = 0;

    // A rated tap's points: a Perfect (isPer) builds the combo, any other rating ends it.
    virtual void UpScore(bool isPer, std::int32_t ivalue) = 0;
    // A rated press found its tile `above` world units above the Perfect point (below:
    // negative), for the run's timing figures.
    virtual void TapOffset(float above) = 0;
    // The offsets of this run's rated presses (kept until the next run starts).
    virtual const TapOffsets& Offsets() const = 0;
    // The results, at once.
    virtual void ShowEndGame_Scene() = 0;
    // The continue offer was declined: the results, every other time after an advert.
    virtual void ShowEndGame_Ads() = 0;
    // The results have taken the run's figures: the counters start again.
    virtual void ResetDataGamePlay() = 0;
    // The continue was granted: the column moves back and stands until a press.
    virtual void ContinueRun() = 0;

    // The column moves (the run started, or a press set it going after a continue).
    virtual bool isColumnMoving() const = 0;
    // Stops or restarts the column where it is, for a pause.
    virtual void PauseColumn(bool paused) = 0;
    // Touches and lane keys reach the tiles.
    virtual bool isTouchOn() const = 0;
    virtual void SetTouchOn(bool on) = 0;
    // As if every finger and key were lifted.
    virtual void ReleaseAll() = 0;

protected:
    ~PlayRun() = default;
};

// The run a display part was linked to; reaching it before the scene linked it is a misuse.
inline PlayRun& Linked(PlayRun* run) {
    if (!run)
        platform::Misuse(
            "a part of the play display reached the run before the scene linked them "
            "(scene::LinkPlayDisplay)");
    return *run;
}

}  // namespace keyrain
