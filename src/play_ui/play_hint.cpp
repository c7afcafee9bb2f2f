#include "play_ui/play_hint.h"

#include "data/data_manager.h"
#include "platform/render/shown.h"
#include "play_ui/play_run.h"

namespace keyrain {

using platform::SetActive;
using platform::Shown;

void PlayHint::ShowReady() {
    SetActive(GoOn, false);
    const bool howTo = !DataManager::Get().Get_HowTo_Seen();
    SetActive(HowTo, howTo);
    SetActive(Keys, howTo && keyboard && keyboard());
}

void PlayHint::FirstTap() {
    if (!Shown(HowTo)) return;
    SetActive(HowTo, false);
    SetActive(Keys, false);
    DataManager::Get().Set_HowTo_Seen();
}

void PlayHint::ShowGoOn() {
    SetActive(HowTo, false);
    SetActive(Keys, false);
    SetActive(GoOn, true);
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
