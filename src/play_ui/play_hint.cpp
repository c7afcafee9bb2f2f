/*
 * Switches the hint lines over the play field as a run waits, starts or continues. The how-to line
 * depends on a stored flag, which FirstTap sets; the go-on line is watched by Update, which sleeps
 * whenever that line is hidden.
 */
#include "play_ui/play_hint.h"

#include "data/data_manager.h"
#include "data/player_options.h"
#include "platform/app/key.h"
#include "platform/render/label.h"
#include "platform/render/shown.h"
#include "play_ui/play_run.h"

namespace keyrain {

using platform::SetActive;
using platform::Shown;

std::string KeysHintText() {
    std::string text = "Keys:";
    for (int lane = 0; lane < PlayerOptions::kLanes; ++lane)
        text += " " + std::string(platform::KeyName(PlayerOptions::laneKey(lane)));
    return text + " play the lanes, Escape pauses";
}

void PlayHint::ShowReady() {
    SetActive(GoOn, false);
    const bool howTo = !DataManager::Get().Get_HowTo_Seen();
    SetActive(HowTo, howTo);
    // The callback may be unbound, so it is tested before it is called.
    const bool keys = howTo && keyboard && keyboard();
    if (keys && txtKeys) txtKeys->SetText(KeysHintText());
    SetActive(Keys, keys);
}

void PlayHint::FirstTap() {
    // Only a start with the how-to line showing marks it as seen; later starts write nothing.
    if (!Shown(HowTo)) return;
    SetActive(HowTo, false);
    SetActive(Keys, false);
    DataManager::Get().Set_HowTo_Seen();
}

void PlayHint::ShowGoOn() {
    SetActive(HowTo, false);
    SetActive(Keys, false);
    SetActive(GoOn, true);
    // Update has put itself to sleep by now, and without waking it the line would stay after the
    // column moves.
    Wake();
}

void PlayHint::HideAll() {
    SetActive(HowTo, false);
    SetActive(Keys, false);
    SetActive(GoOn, false);
}

void PlayHint::Update(float) {
    // The press that sets the column going again is the one the line asked for.
    if (Shown(GoOn) && Linked(run).isColumnMoving()) SetActive(GoOn, false);
    // Nothing to watch until a continue shows the line again.
    if (!Shown(GoOn)) Sleep();
}

}  // namespace keyrain
